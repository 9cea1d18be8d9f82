/*
 * Builds a small fixed modal dialog with two options and an OK button, and leaves the answer in
 * two public members for the opener to read after it closes. A click on an option copies its index
 * into iReport; OK sets ok and accepts, so a dialog dismissed in another way leaves ok false.
 */
#include "mortgage/frmZELElaborazioneStampa.h"

#include "shell/modVORComune.h"
#include "shell/option_buttons.h"
#include "shell/window_frame.h"
#include "shell/window_outer.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

namespace {

// Its frame as designed: its frame's width and 100 twips, its height and 450.
constexpr shell::WindowFrame kFrame{.widthTwips = 5565 + 100,
                                    .heightTwips = 1035 + 450,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false, .widthWithFrame = true, .heightWithFrame = true};

}  // namespace

frmZELElaborazioneStampa::frmZELElaborazioneStampa(QWidget* over) : QDialog(over) {
    using modVORComune::placeAt;
    setObjectName(QStringLiteral("frmZELElaborazioneStampa"));
    setWindowTitle(QStringLiteral("ZEL - Selezione del Tabulato "));
    setModal(true);
    auto* frame = new QGroupBox(this);
    placeAt(frame, 0, 0, 5565, 1035);
    m_options = new shell::OptionButtons({QStringLiteral("Scalare &Analitico"), QStringLiteral("Scalare &Sintetico")},
                                         frame);
    m_options->button(0)->setToolTip(QStringLiteral("Seleziona il Rapporto 'SCALARE ANALITICO'"));
    m_options->button(1)->setToolTip(QStringLiteral("Seleziona il Rapporto  'SCALARE SINTETICO'  "));
    // Two rows of 435 twips, one for each option: starting at 135 they end at 1005, inside the
    // frame's 1035.
    placeAt(m_options, 30, 135, 3945, 2 * 435);
    m_cmdOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), frame);
    placeAt(m_cmdOK, 3990, 120, 1515, 885);
    // The options are a choice, not commands: Enter after one prints, through "&OK".
    for (int k = 0; k < m_options->count(); ++k) m_options->button(k)->setAutoDefault(false);
    m_cmdOK->setDefault(true);
    shell::applyFrame(this, kFrame);
    // Done before clicked is connected, so this call does not reach iReport, whose initial 0
    // already agrees with option 0.
    m_options->choose(0);
    connect(m_options, &shell::OptionButtons::clicked, this, [this](int k) { iReport = k; });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        ok = true;
        accept();
    });
    if (over) {
        // Centred by its outer frame, title bar and borders included, as every window is.
        const QRect area = over->frameGeometry();
        // Needs the frame applied above, which gives the dialog its size. An outer size of 400 by
        // 150 puts the corner 200 left of the centre and 75 above it.
        const QSize outer = shell::outerSize(this);
        shell::moveFrameTo(this, area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
}
