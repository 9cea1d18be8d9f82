#include "mortgage/frmZELElaborazioneStampa.h"

#include "shell/option_buttons.h"
#include "shell/window_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmZELElaborazioneStampa::frmZELElaborazioneStampa(QWidget* over)
    : QDialog(over, Qt::Dialog) {
    setObjectName(QStringLiteral("frmZELElaborazioneStampa"));
    // Centred over the window that opens it, below.
    shell::applyFrame(this, {.border = shell::WindowFrame::Border::FixedDialog,
                             .minimizeButton = false,
                             .maximizeButton = false});
    setWindowTitle(QStringLiteral("ZEL - Selezione del Tabulato "));
    setModal(true);
    auto* frame = new QGroupBox(this);
    auto* row = new QHBoxLayout(frame);
    m_options = new shell::OptionButtons({QStringLiteral("Scalare &Analitico"), QStringLiteral("Scalare &Sintetico")},
                                         frame);
    m_options->button(0)->setToolTip(QStringLiteral("Seleziona il Rapporto 'SCALARE ANALITICO'"));
    m_options->button(1)->setToolTip(QStringLiteral("Seleziona il Rapporto  'SCALARE SINTETICO'  "));
    for (int k = 0; k < 2; ++k)
        m_options->button(k)->setMinimumSize(260, 29);
    m_cmdOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), frame);
    m_cmdOK->setMinimumSize(100, 59);
    row->addWidget(m_options);
    row->addWidget(m_cmdOK);
    auto* layout = new QVBoxLayout(this);
    // A dialog of fixed size: a resizable one gets a resize strip from the desktop.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    m_options->choose(0);
    connect(m_options, &shell::OptionButtons::clicked, this, [this](int k) { iReport = k; });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        ok = true;
        accept();
    });
    adjustSize();
    if (over) {
        const QRect area = over->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}
