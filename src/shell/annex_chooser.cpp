#include "shell/annex_chooser.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/modVORComune.h"
#include "shell/option_buttons.h"
#include "shell/report_titles.h"
#include "shell/services.h"
#include "shell/window_frame.h"
#include "schema/record_fields.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace shell {

namespace {

const QString kDisponibile = QStringLiteral("Disponibile");

}  // namespace

AnnexChooser::AnnexChooser(AnnexChooserSetup setup, QWidget* parent) : QDialog(parent), m_setup(std::move(setup)) {
    using modVORComune::toPixels;
    setWindowTitle(m_setup.caption);
    // A fixed dialog with a close box only, centred on the screen by its load below.
    applyFrame(this, WindowFrame{.border = WindowFrame::Border::FixedDialog, .minimizeButton = false,
                                 .maximizeButton = false, .place = WindowFrame::Place::AsOpened});
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    Frame1 = new QFrame(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(toPixels(30), toPixels(30), toPixels(30), toPixels(30));
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(Frame1);

    const int count = std::max(m_setup.count, 1);
    m_offered.resize(std::size_t(count));
    QStringList captions;
    for (int k = 0; k < count; ++k) captions << kDisponibile;
    m_options = new OptionButtons(captions, std::max(m_setup.columns, 1), Frame1);
    m_options->layout()->setSpacing(std::max(m_setup.optionGap, 0));
    // The chosen option differs by its colours alone.
    m_options->setChosenBold(false);
    for (int k = 0; k < count; ++k) {
        QPushButton* b = m_options->button(k);
        b->setFont(QFont(QStringLiteral("Tahoma"), 9));
        b->setFixedSize(toPixels(m_setup.optionWidthTwips), toPixels(495));
        b->setEnabled(false);
    }
    connect(m_options, &OptionButtons::clicked, this, [this](int k) { Option1_Click(k); });

    cmdOK = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdImpostaTitoli = new QPushButton(QStringLiteral("&Impostazioni"), Frame1);
    // The window's Tahoma, also where the design gives the two buttons "Small Fonts" 6:
    // that face exists only as a bitmap font at one pixel size, which the font system
    // does not offer, so asking for it would draw them in an unrelated fallback face.
    for (QPushButton* b : {cmdOK, cmdImpostaTitoli})
        b->setFixedSize(toPixels(m_setup.buttonWidthTwips), toPixels(m_setup.buttonHeightTwips));
    // The annex editor lives in another part of the program; without it the button has nothing to open.
    cmdImpostaTitoli->setEnabled(services::frmVORAllegatiSet.provided());
    Label1 = new QLabel(Frame1);
    Label1->setAlignment(Qt::AlignCenter);
    QFont status(QStringLiteral("Tahoma"));
    status.setPointSizeF(11.25);
    status.setBold(true);
    status.setItalic(true);
    Label1->setFont(status);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(pal);
    Label1->setMinimumHeight(toPixels(525));

    // The status line lies under the two buttons, in their band: it shows only while
    // they are hidden, and the band keeps its height meanwhile.
    auto* buttons = new QGridLayout;
    if (m_setup.okLeftTwips >= 0 && m_setup.settingsLeftTwips >= m_setup.okLeftTwips + m_setup.buttonWidthTwips) {
        buttons->setHorizontalSpacing(0);
        // At the design's places: an empty column before each button.
        buttons->addWidget(Label1, 0, 0, 1, 5);
        buttons->setColumnMinimumWidth(0, toPixels(m_setup.okLeftTwips));
        buttons->addWidget(cmdOK, 0, 1);
        buttons->setColumnMinimumWidth(
            2, toPixels(m_setup.settingsLeftTwips) - toPixels(m_setup.okLeftTwips) - toPixels(m_setup.buttonWidthTwips));
        buttons->addWidget(cmdImpostaTitoli, 0, 3);
        buttons->setColumnStretch(4, 1);
    } else {
        buttons->addWidget(Label1, 0, 0, 1, 3);
        buttons->addWidget(cmdOK, 0, 0);
        buttons->setColumnStretch(1, 1);
        buttons->addWidget(cmdImpostaTitoli, 0, 2);
    }
    buttons->setRowMinimumHeight(0, toPixels(m_setup.buttonHeightTwips));
    Label1->lower();
    Label1->hide();
    auto* inner = new QVBoxLayout(Frame1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);  // the buttons' band 120 twips under the options, as drawn
    inner->addWidget(m_options, 0, Qt::AlignHCenter);
    inner->addSpacing(toPixels(120));
    inner->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdImpostaTitoli, &QPushButton::clicked, this, [this] { cmdImpostaTitoli_Click(); });

    Opzioni_Carica();
    // As wide as its title, which would otherwise be cut short in the title bar.
    const int margini = outer->contentsMargins().left() + outer->contentsMargins().right();
    Frame1->setMinimumWidth(modVORComune::titleBarWidth(m_setup.caption, style()) - margini);
    adjustSize();
    modVORComune::Form_Centra(this, false);
}

AnnexChooser::~AnnexChooser() = default;

QPushButton* AnnexChooser::option(int k) const { return m_options->button(k); }

const AnnexChoice& AnnexChooser::choice() const { return m_offered[std::size_t(m_options->chosen())]; }

// A reload forgets what a freed option held and keeps the chosen annex where it moved:
// otherwise "&OK" would print an annex no longer offered, or another than the one chosen.
// A setup that keeps the choice leaves the chosen option, its colours and what the freed
// options held as they were: its window prints what the option chosen holds.
void AnnexChooser::Opzioni_Carica() {
    const QString chosenCode = choice().code;
    const bool keep = m_loaded && m_setup.reloadKeepsChoice;
    for (std::size_t k = 0; k < m_offered.size(); ++k) {
        if (keep) m_offered[k].caption = kDisponibile;
        else m_offered[k] = AnnexChoice{int(k), {}, {}, {}, {}};
        option(int(k))->setText(kDisponibile);
        option(int(k))->setEnabled(false);
    }
    std::size_t i = 0;
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        // The catalogue through its declaration first: a row it refuses is named in the box.
        schema::Allegati_Controlla(*interno, QStringLiteral("VOR"));
        db::Query q = interno->query(QStringLiteral("SELECT Codice, ALL_Titolo, ALL_NumImpostato FROM VOR_Allegati "
                                                    "WHERE ALL_Applicazione = 'VOR' AND ALL_Elaborazione = ? AND "
                                                    "ALL_NumImpostato <> '-1' "
                                                    "ORDER BY ALL_NumImpostato COLLATE BINARY, ALL_NumGruppo ASC"),
                                     {m_setup.group});
        while (q.next()) {
            if (i >= m_offered.size()) throw vb::Error(9, QStringLiteral("Indice non compreso nell'intervallo"));
            // A row without a title ends the load, as a row past the last option does.
            if (q.isNull(1))
                throw vb::Error(vb::ErrorCode::InvalidUseOfNull, QStringLiteral("Uso non valido di Null"));
            AnnexChoice& c = m_offered[i];
            c.title = modVORMain::Titolo_Conto(q.value(1).toString().trimmed());
            c.number = q.value(2).toString().trimmed();
            c.code = q.value(0).toString().trimmed().toUpper();
            c.caption = c.number.isEmpty() ? c.title : c.title + QStringLiteral(" (") + c.number + QStringLiteral(")");
            option(int(i))->setText(c.caption);
            option(int(i))->setEnabled(true);
            ++i;
        }
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, m_setup.loadErrorTitle,
                        QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nCaricamento Titoli Tabulati")
                            .arg(e.number())
                            .arg(e.description()));
    }
    if (!keep) {
        int chosen = 0;
        if (!chosenCode.isEmpty())
            for (std::size_t k = 0; k < i; ++k)
                if (m_offered[k].code == chosenCode) {
                    chosen = int(k);
                    break;
                }
        m_options->choose(chosen);
        if (!m_setup.choiceShownAtLoad && !m_choiceClicked) m_options->showNoneChosen();
    }
    m_loaded = true;
    cmdOK->setEnabled(i > 0 || m_setup.okWithoutChoice);
    // The design's width, which holds every title the program registers. Only a title the
    // user made longer widens them all: cut, its annex number would not show, and the user
    // could not tell which annex the option prints.
    int width = modVORComune::toPixels(m_setup.optionWidthTwips);
    for (std::size_t k = 0; k < m_offered.size(); ++k) width = std::max(width, option(int(k))->sizeHint().width());
    for (std::size_t k = 0; k < m_offered.size(); ++k) option(int(k))->setFixedWidth(width);
}

void AnnexChooser::Option1_Click(int index) {
    if (index < 0 || index >= slotCount()) return;
    m_choiceClicked = true;
    m_options->choose(index);
}

void AnnexChooser::cmdOK_Click() {
    const AnnexChoice chosen = choice();
    if (chosen.code.isEmpty() && !m_setup.okWithoutChoice) return;
    Frame1->setEnabled(false);
    if (m_setup.statusLine) {
        cmdOK->hide();
        cmdImpostaTitoli->hide();
        Label1->setText(QStringLiteral("Preparazione Allegato ") + chosen.caption.trimmed() + QStringLiteral(" in corso"));
        Label1->show();
    }
    const auto handler = m_setup.handlers.constFind(chosen.code);
    if (handler != m_setup.handlers.constEnd()) {
        if (*handler) (*handler)(chosen);
    } else if (m_setup.otherwise) {
        m_setup.otherwise(chosen);
    }
    Frame1->setEnabled(true);
    cmdOK->show();
    cmdImpostaTitoli->show();
    Label1->clear();
    Label1->hide();
}

void AnnexChooser::cmdImpostaTitoli_Click() {
    services::frmVORAllegatiSet(this, QStringLiteral("VOR"));
    Opzioni_Carica();
}

}  // namespace shell
