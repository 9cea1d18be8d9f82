#include "teg_ui/frmVORAnalisiTEGStampa.h"

shell::AnnexChooserSetup frmVORAnalisiTEGStampa::setup(frmVORAnalisiTEGStampa* self) {
    shell::AnnexChooserSetup s;
    s.group = QStringLiteral("BATABTEG");
    s.count = 22;
    s.columns = 2;
    // Two columns edge to edge, each option half the 9375-twip frame less 20, no gap
    // between rows.
    s.optionWidthTwips = 9375 / 2 - 20;
    s.optionGap = 0;
    // The two buttons under the options, each about the middle of its column.
    s.okLeftTwips = 975;
    s.settingsLeftTwips = 5580;
    s.caption = QStringLiteral("VOR - Stampa Allegati alla Relazione ");
    s.loadErrorTitle = QStringLiteral("VOR Analisi Trimestrale");
    s.choiceShownAtLoad = false;  // the first option is the choice, red only once clicked
    s.okWithoutChoice = true;     // with nothing offered "&OK" prints nothing
    for (const auto& [code, launcher] : tegui::annexLaunchers())
        s.handlers.insert(QLatin1String(code), [self, launcher](const shell::AnnexChoice& annex) {
            // Printed only from a run's results.
            if (self->m_request.results) launcher(tegui::AnnexLaunch{self->m_request, annex, self});
        });
    return s;
}

frmVORAnalisiTEGStampa::frmVORAnalisiTEGStampa(const tegui::TegSideRequest& request, QWidget* parent)
    : shell::AnnexChooser(setup(this), parent), m_request(request) {}

void frmVORAnalisiTEGStampa::open(QWidget* parent, const tegui::TegSideRequest& request) {
    frmVORAnalisiTEGStampa w(request, parent);
    w.exec();
}
