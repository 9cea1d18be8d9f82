#include "reports/frmVORTuttiTabulatiSet.h"

#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "reports/store_error.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {


struct GroupLook {
    const char* code;
    const char* colour;
    const char* tip;
};
constexpr GroupLook kGroups[] = {{"BATABMOVI", "#C0FFC0", "Tabulati Movimenti"},
                                 {"BATABTEG", "#FFFFC0", "Tabulati Analisi TEG"},
                                 {"BATABTEGT", "#C0FFFF", "Tabulati Analisi TEG Trimestrale"},
                                 {"BATABRICAL", "#FFC0C0", "Tabulati Ricalcolo"}};

}  // namespace

constexpr int kFrame1Width = 13515, kFrame1Height = 5865;

// Its frame as designed: as wide as the frame of the rows and 100 twips, as high as it, centred.
// The width is the client area's: counted with the borders, the "Num.All." headings, widened to
// show their text whole, would run past the window's edge.
constexpr shell::WindowFrame kFrame{.widthTwips = kFrame1Width + 100,
                                    .heightTwips = kFrame1Height,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORTuttiTabulatiSet::frmVORTuttiTabulatiSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORTuttiTabulatiSet"));
    setWindowTitle(QStringLiteral("VOR - Impostazione Completa Titoli Allegati"));
    setModal(true);

    // Every control at its designed place, in twips: the headings of each column, then its
    // fifteen rows one row label high apart.
    // The rows' frame stands at the window's top left corner: its controls are placed on
    // the window itself, at the frame's own coordinates.
    static constexpr int kHeadingHeight = 225, kRowHeight = 315;
    struct Column {
        int top, numero, titolo, allegati;
    };
    constexpr Column kColumns[] = {{10, 10, 10 + 405 + 20, 10 + 405 + 20 + 5530 + 20}, {30, 6840, 7260, 12810}};
    // The headings size to their text: the number's is wider than its boxes.
    const auto heading = [this](const char* text, int left, int top, int width) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        modVORComune::placeAt(label, left, top, width, kHeadingHeight);
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    };
    for (const Column& c : kColumns) {
        heading("N", c.numero, c.top, 405);
        heading("Titolo dell'Allegato", c.titolo, c.top, 5530);
        heading("Num.All.", c.allegati, c.top, 645);
    }
    for (int i = 0; i < 30; ++i) {
        const Column& c = kColumns[i / 15];
        const int top = c.top + kHeadingHeight + (i % 15) * kRowHeight;
        modVORComune::placeAt(new QLabel(QString::number(i + 1), this), c.numero, top, 405, kRowHeight);
        auto* title = new QLineEdit(this);
        title->setObjectName(QStringLiteral("txtOption%1").arg(i));
        title->setMaxLength(60);
        modVORComune::placeAt(title, c.titolo, top - 10, 5535, kRowHeight);
        auto* number = new QLineEdit(this);
        number->setObjectName(QStringLiteral("txtAllegato%1").arg(i));
        number->setMaxLength(3);
        modVORComune::placeAt(number, c.allegati, top - 10, 645, kRowHeight);
        for (QLineEdit* e : {title, number}) {
            e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(224,224,224); color: rgb(0,0,192); }"));
            e->installEventFilter(this);
        }
        connect(title, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                bTitoliModificati = true;
        });
        connect(number, &QLineEdit::textChanged, this, [this] {
            if (!m_filling) {
                bTitoliModificati = true;
                bTitoliStandard = false;
            }
        });
        m_title[static_cast<std::size_t>(i)] = title;
        m_number[static_cast<std::size_t>(i)] = number;
    }
    m_cmdOK = new QPushButton(QStringLiteral("&Imposta"), this);
    m_cmdStandard = new QPushButton(QStringLiteral("&Imposta Titoli Standard"), this);
    modVORComune::placeAt(m_cmdOK, 480, 5100, 2775, 765);
    modVORComune::placeAt(m_cmdStandard, 3270, 5100, 2775, 765);
    for (QPushButton* b : {m_cmdOK, m_cmdStandard})
        b->setAutoDefault(false);

    for (int i = 0; i < 30; ++i) {
        if (i > 0)
            setTabOrder(m_number[static_cast<std::size_t>(i - 1)], m_title[static_cast<std::size_t>(i)]);
        setTabOrder(m_title[static_cast<std::size_t>(i)], m_number[static_cast<std::size_t>(i)]);
    }

    m_fields = new shell::FieldValidation(this, [this](QWidget* box) { return reports::validateSlotBox(box, m_title, reports::annexNumberProblem); });
    for (int i = 0; i < 30; ++i)
        m_fields->addInputs({m_title[static_cast<std::size_t>(i)], m_number[static_cast<std::size_t>(i)]});
    m_fields->addButton(m_cmdOK);
    m_fields->addButton(m_cmdStandard);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this))
            cmdOK_Click();
    });
    connect(m_cmdStandard, &QPushButton::clicked, this, [this] {
        if (!commitstep::commitTyped(this))
            return;
        Titoli_Mostra(true);
        bTitoliStandard = true;
    });

    Titoli_Mostra(false);
    shell::applyFrame(this, kFrame);
}

frmVORTuttiTabulatiSet::~frmVORTuttiTabulatiSet() { support::Utilita().FocusRipristina(this); }

void frmVORTuttiTabulatiSet::Titoli_Mostra(bool standard) {
    const auto& s = modVORMain::shared();
    const std::vector<reports::TitleRow> shown = reports::titleRows(s, standard);
    m_filling = true;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i >= m_title.size()) {
            // more slots than rows: the fill stops there, as far as it came
            m_filling = false;
            reports::showStoreError(vb::Error(9, QStringLiteral("Indice non incluso nell'intervallo")),
                                    "Caricamento Titoli Tabulati", "VOR Analisi Trimestrale");
            return;
        }
        m_title[i]->setText(shown[i].titolo);
        m_number[i]->setText(shown[i].allegato);
        for (const GroupLook& g : kGroups)
            if (s.aGruppi[i] == QLatin1String(g.code)) {
                const QString look = QStringLiteral("QLineEdit { background: %1; color: rgb(0,0,192); }").arg(QLatin1String(g.colour));
                m_title[i]->setStyleSheet(look);
                m_number[i]->setStyleSheet(look);
                m_title[i]->setToolTip(QLatin1String(g.tip));
            }
    }
    m_filling = false;
    bTitoliModificati = false;
}

std::vector<reports::TitleRow> frmVORTuttiTabulatiSet::rows() const {
    std::vector<reports::TitleRow> r;
    for (int i = 0; i < modVORMain::shared().nTitoli && i < 30; ++i)
        r.push_back({m_title[static_cast<std::size_t>(i)]->text(), m_number[static_cast<std::size_t>(i)]->text()});
    return r;
}


bool frmVORTuttiTabulatiSet::Allegati_Verifica() {
    std::vector<reports::TitleRow> all;
    for (int i = 0; i < 30; ++i)
        all.push_back({QString(), m_number[static_cast<std::size_t>(i)]->text()});
    const auto duplicate = reports::findDuplicateNumber(all);
    if (!duplicate)
        return true;
    reports::showDuplicateNumber(duplicate->value);
    m_number[static_cast<std::size_t>(duplicate->row)]->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmVORTuttiTabulatiSet::Titoli_Memorizza(const std::optional<QString>& mode) {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
        reports::saveTitles(*conto, modVORMain::shared(), rows(), mode);
    } catch (const vb::Error& e) {
        reports::showStoreError(e, "Mamorizzazione Titoli Tabulati", "VOR Analisi Trimestrale");
        return false;  // nothing stored: the flag stays, closing asks again
    }
    bTitoliModificati = false;
    return true;
}

void frmVORTuttiTabulatiSet::cmdOK_Click() {
    if (!Allegati_Verifica())
        return;
    // The slots and the mode are stored together or not at all: a save stopped part-way
    // would leave the account's titles half the new ones and half the old, under a mode
    // that names neither. A failed save goes on to the closing question, which offers to save
    // again.
    Titoli_Memorizza(bTitoliStandard ? QStringLiteral("STANDARD") : QStringLiteral("PERSONAL"));
    m_fields->forget();
    close();
}

// Every way out passes the closing question: the close box, and a rejection without a
// close event (the titles typed would go without a word).
bool frmVORTuttiTabulatiSet::closingAllowed() {
    m_fields->forget();
    if (bTitoliModificati) {
        if (!reports::savedAtClosing([this] { return Titoli_Memorizza(std::nullopt); }))
            return false;
        bTitoliModificati = false;
    }
    return true;
}

void frmVORTuttiTabulatiSet::closeEvent(QCloseEvent* event) {
    if (!closingAllowed()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmVORTuttiTabulatiSet::reject() {
    if (closingAllowed())
        QDialog::reject();
}

// The editor has no cancel button: Esc closes nothing, only the close box and "&Imposta" do.
void frmVORTuttiTabulatiSet::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmVORTuttiTabulatiSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // a double click takes back the value of the last opening or save
        const auto& s = modVORMain::shared();
        for (std::size_t i = 0; i < 30 && static_cast<int>(i) < s.nTitoli; ++i) {
            if (watched == m_title[i])
                m_title[i]->setText(s.aTitoli[i]);
            else if (watched == m_number[i])
                m_number[i]->setText(s.aAllegati[i]);
        }
    }
    return QDialog::eventFilter(watched, event);
}
