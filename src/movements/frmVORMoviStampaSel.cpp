/*
 * Shows a small modal chooser of movement listings as four option buttons and leaves the choice in
 * public fields for the caller. Captions and enabled states are worked out from the shared title
 * tables by a static function that touches no widget, then applied to the buttons by
 * Titoli_Imposta. That happens once in the constructor and again after the titles editor has been
 * run from here, so an edited title shows without reopening the chooser. A click on an option
 * records its index at once, but the caller should act on it only when ok is true, which the OK
 * button alone sets.
 */
#include "movements/frmVORMoviStampaSel.h"

#include "shell/option_buttons.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kGruppo = QStringLiteral("BATABMOVI");
const QString kLibero = QStringLiteral("Disponibile");
// The position in this array is also the button index and so the value iReport takes; reordering
// the captions would change which listing each one selects.
const std::array<QString, 4> kDesign{QStringLiteral("Stampa per Tipo &Movimento"), QStringLiteral("Stampa per &Causale"),
                                     QStringLiteral("Stampa &Dettaglio Movimenti CBX"), QString()};

constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnMain};

}  // namespace

std::array<frmVORMoviStampaSel::Opzione, 4> frmVORMoviStampaSel::Titoli_Opzioni(const modVORMain::SharedState& state) {
    // A slot without an entry of the group keeps its design caption and stays enabled. The
    // listings are the group's first three entries: the fourth option has none of its own,
    // whatever the group's fourth slot holds, and keeps its empty caption, enabled.
    std::array<Opzione, 4> out{{{kDesign[0], true}, {kDesign[1], true}, {kDesign[2], true}, {kDesign[3], true}}};
    // Counts the group's entries met so far, not table rows: if the group stands at rows 5, 6 and
    // 9, they fill options 0, 1 and 2.
    std::size_t k = 0;
    for (int i = 0; i < state.nTitoli && i < int(state.aGruppi.size()) && k < 3; ++i) {
        if (state.aGruppi[std::size_t(i)] != kGruppo) continue;
        const QString titolo = state.aTitoli[std::size_t(i)];
        Opzione& o = out[k++];
        // The blank test trims but the comparison does not, so "DISPONIBILE" disables the option
        // while " Disponibile" with a leading space counts as a real title. A title " Estratto "
        // with annex 3 becomes "Estratto (Allegato 3)".
        o.enabled = !titolo.trimmed().isEmpty() && titolo.toUpper() != kLibero.toUpper();
        o.caption = o.enabled ? titolo.trimmed() + QStringLiteral(" (Allegato ") + state.aAllegati[std::size_t(i)] + QLatin1Char(')')
                              : kLibero;
    }
    return out;
}

frmVORMoviStampaSel::frmVORMoviStampaSel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORMoviStampaSel"));
    setWindowTitle(QStringLiteral("VOR - Selezione Tipo Stampa Movimenti"));
    auto* frame = new QGroupBox(this);
    Option1 = new shell::OptionButtons({kDesign[0], kDesign[1], kDesign[2], kDesign[3]}, frame);
    Option1->setMinimumWidth(420);
    cmdOK = new QPushButton(QStringLiteral("&OK"), frame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdImpostaTitoli = new QPushButton(QStringLiteral("&Impostazioni"), frame);
    cmdImpostaTitoli->setObjectName(QStringLiteral("cmdImpostaTitoli"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdImpostaTitoli);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(Option1);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    // A fixed dialog: a resizable one gets a resize strip along its bottom edge from the desktop.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(frame);

    connect(Option1, &shell::OptionButtons::clicked, this, [this](int k) { iReport = short(k); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ok = true;
        accept();
    });
    // The titles editor, once the program has it.
    cmdImpostaTitoli->setEnabled(shell::hasWindow(QString::fromLatin1(shell::windowKey::TITOLI)));
    connect(cmdImpostaTitoli, &QPushButton::clicked, this, [this] {
        QPointer<QWidget> editor = shell::createWindow(QString::fromLatin1(shell::windowKey::TITOLI), this);
        if (auto* dialog = qobject_cast<QDialog*>(editor.data())) {
            dialog->exec();
            delete dialog;
        }
        // exec() returns only once the editor is closed, so the tables are read here after its
        // changes.
        Titoli_Imposta();
    });

    ok = false;
    Titoli_Imposta();
    Option1->choose(0);
    // Set explicitly so that it matches the preselected option without relying on choose() to emit
    // clicked.
    iReport = 0;
    adjustSize();
    shell::applyFrame(this, kFrame);
}

void frmVORMoviStampaSel::Titoli_Imposta() {
    const auto opzioni = Titoli_Opzioni(modVORMain::shared());
    // The array holds four entries, matching the four captions given to Option1; a fifth button
    // would read past its end.
    for (int k = 0; k < Option1->count(); ++k) {
        Option1->button(k)->setText(opzioni[std::size_t(k)].caption);
        Option1->button(k)->setEnabled(opzioni[std::size_t(k)].enabled);
    }
}
