#include "recalculation/frmVORRicalcoloStampa.h"

namespace {

shell::AnnexChooserSetup setup(frmVORRicalcoloStampa* self) {
    shell::AnnexChooserSetup s;
    s.group = QStringLiteral("BATABRICAL");
    s.count = 4;
    s.columns = 1;
    s.optionWidthTwips = 5175;
    s.caption = QStringLiteral("VOR - Stampe del Ricalcolo");
    s.loadErrorTitle = QStringLiteral("VOR Ricalcolo");
    s.buttonWidthTwips = 2145;
    s.buttonHeightTwips = 705;
    s.optionGap = 0;  // the options one under the other, edge to edge
    s.choiceShownAtLoad = false;  // the first option is the choice, red only once clicked
    // With no annex in the catalogue "&OK" closes all the same: the window prints nothing.
    s.okWithoutChoice = true;
    s.reloadKeepsChoice = true;  // the annex editor leaves the chosen option and the codes held
    // Whatever the code, the recalculation window decides what it prints.
    s.otherwise = [self](const shell::AnnexChoice& c) {
        self->iReport = c.index;
        self->Titolo = c.title;
        self->Allegato = c.number;
        self->Report = c.code;
        self->ok = true;
        self->accept();
    };
    return s;
}

}  // namespace

frmVORRicalcoloStampa::frmVORRicalcoloStampa(QWidget* parent) : shell::AnnexChooser(setup(this), parent) {
    for (std::size_t i = 0; i < Option1.size(); ++i) Option1[i] = option(int(i));
}
