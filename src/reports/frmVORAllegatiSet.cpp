/*
 * Edits the numbers and titles of one application's annexes in thirty fixed slots laid out in two
 * columns. The first show fills the slots from the store through Titoli_Mostra, and the arrays for
 * buttons, titles, numbers and row ids share one index per slot. Typing sets bTitoliModificati,
 * while m_filling keeps text set by the code from counting as an edit. Titoli_Memorizza writes the
 * filled slots back, either from the confirm button after the duplicate check or from the closing
 * question. A format picked in the chooser is recorded at once by Formato_Imposta, apart from that
 * save.
 */
#include "reports/frmVORAllegatiSet.h"

#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "reports/store_error.h"
#include "platform/vb.h"
#include "reports/frmVORAllegatiFormatSet.h"
#include "reports/title_slots_store.h"
#include "schema/record_fields.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Look of a slot with no row behind it; Titoli_Mostra gives the slots it fills the second look.
const QString kEmptyLook = QStringLiteral("QLineEdit { background: rgb(224,224,224); color: rgb(0,0,192); }");
const QString kFilledLook = QStringLiteral("QLineEdit { background: rgb(192,255,192); color: rgb(0,0,192); }");

}  // namespace

namespace {

constexpr int kFrameWidth = 13515;  // the frame of the rows and the buttons, in twips

// Its frame as designed: as wide as the frame of the rows and 100 twips, centred.
constexpr shell::WindowFrame kFrame{.widthTwips = kFrameWidth + 100,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

}  // namespace

frmVORAllegatiSet::frmVORAllegatiSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORAllegatiSet"));
    setWindowTitle(QStringLiteral("VOR - Impostazione Parametri Allegati"));
    setModal(true);

    QGridLayout* grid = reports::titleSlotGrid(this, QStringLiteral("N.All."));
    for (int i = 0; i < 30; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Slots run down the left column and then the right one: slot 17 lands in grid row 3 and
        // starts at grid column 3. Grid row 0 is left free of slots, and row 16 takes the buttons
        // and the note.
        const int row = 1 + i % 15;
        const int c = (i / 15) * 3;
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdDettaglio%1").arg(i));
        button->setFixedSize(27, 21);
        // In a dialog, Enter presses an auto-default button; with this off, Enter in a text box
        // does not open the format chooser.
        button->setAutoDefault(false);
        button->setEnabled(false);
        auto* title = new QLineEdit(this);
        title->setObjectName(QStringLiteral("txtOption%1").arg(i));
        title->setMaxLength(64);
        title->setFixedWidth(369);
        auto* number = new QLineEdit(this);
        number->setObjectName(QStringLiteral("txtAllegato%1").arg(i));
        number->setMaxLength(8);
        number->setFixedWidth(43);
        number->setAlignment(Qt::AlignRight);
        for (QLineEdit* e : {title, number}) {
            e->setStyleSheet(kEmptyLook);
            e->setEnabled(false);
            e->installEventFilter(this);
            // textChanged also fires for setText, so the load and the format change raise
            // m_filling around their own writes. A text restored by double-click does count as an
            // edit.
            connect(e, &QLineEdit::textChanged, this, [this] {
                if (!m_filling)
                    bTitoliModificati = true;
            });
        }
        connect(button, &QPushButton::clicked, this, [this, i] { cmdDettaglio_Click(i); });
        grid->addWidget(button, row, c);
        grid->addWidget(title, row, c + 1);
        grid->addWidget(number, row, c + 2);
        m_button[k] = button;
        m_title[k] = title;
        m_number[k] = number;
    }
    m_cmdOK = new QPushButton(QStringLiteral("&Imposta"), this);
    m_cmdStandard = new QPushButton(QStringLiteral("&Imposta Titoli Standard"), this);
    for (QPushButton* b : {m_cmdOK, m_cmdStandard}) {
        b->setAutoDefault(false);
        b->setFixedSize(185, 51);
    }
    auto* help = new QLabel(QStringLiteral("Per far apparire il numero del Conto Corrente nel titolo dell'Allegato, "
                                           "Inserire il testo *CONTO*  nella posizione desiderata."),
                            this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    // the buttons under the left column, the note under the right one
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdStandard);
    buttons->addStretch();
    grid->addLayout(buttons, 16, 0, 1, 3);
    grid->addWidget(help, 16, 3, 1, 3);
    // Has to run after the last addition to the grid, or narrowTo would miss a widget. The layout
    // holding the two buttons has no widget of its own and is passed over.
    for (int k = 0; k < grid->count(); ++k) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(k, &row, &column, &rowSpan, &columnSpan);
        if (QWidget* w = grid->itemAt(k)->widget(); w && column >= 3)
            m_rightColumn.push_back(w);
    }
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->setContentsMargins(1, 1, 1, 1);

    QWidget* previous = nullptr;
    for (int i = 0; i < 30; ++i) {
        const auto k = static_cast<std::size_t>(i);
        for (QWidget* w : {static_cast<QWidget*>(m_button[k]), static_cast<QWidget*>(m_title[k]),
                           static_cast<QWidget*>(m_number[k])}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    m_fields = new shell::FieldValidation(this, [this](QWidget* box) { return reports::validateSlotBox(box, m_title, schema::Allegato_NumeroRifiuto); });
    for (int i = 0; i < 30; ++i)
        m_fields->addInputs({m_title[static_cast<std::size_t>(i)], m_number[static_cast<std::size_t>(i)]});
    m_fields->addButton(m_cmdOK);
    m_fields->addButton(m_cmdStandard);
    for (QPushButton* b : m_button)
        m_fields->addButton(b);
    shell::applyFrame(this, kFrame);

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // The typed field is committed first, so the duplicate check sees its final text. A
        // refusal from either step leaves the window open with nothing saved.
        if (!commitstep::commitTyped(this) || !Allegati_Verifica())
            return;
        // A failed save leaves bTitoliModificati as it was, so with edits pending the close()
        // below goes through the closing question in closingAllowed.
        Titoli_Memorizza();
        m_fields->forget();
        close();
    });
    connect(m_cmdStandard, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this))
            Titoli_Mostra(true);
    });
}

frmVORAllegatiSet::~frmVORAllegatiSet() { support::Utilita().FocusRipristina(this); }

void frmVORAllegatiSet::showEvent(QShowEvent* event) {
    // Loading once keeps a later show from overwriting what was typed. Applicazione has to be set
    // before the first show, as the load reads it here.
    if (!m_loaded) {
        m_loaded = true;
        Titoli_Mostra(false);
    }
    QDialog::showEvent(event);
}

// Fills one slot per row, in the order the store returns them, with the stored texts or, when
// standard is true, with the standard ones. An error stops the fill midway: the slots done so far
// keep their new content, and neither the narrowing nor the reset of the modified flag takes
// place.
void frmVORAllegatiSet::Titoli_Mostra(bool standard) {
    m_filling = true;
    try {
        const auto rows = reports::annexRows(*support::Ambiente().internalConnection(), Applicazione.trimmed().toUpper());
        std::size_t n = 0;
        for (const reports::AnnexRow& r : rows) {
            // Row 31 has no slot; the error leaves the first thirty on screen.
            if (n >= 30)
                throw vb::Error(9, QStringLiteral("Indice non incluso nell'intervallo"));
            // Tested before the slot is touched, so a row without a title leaves its slot as it
            // was. The standard load does not use that title and goes on.
            if (!standard && r.titoloNull)
                throw vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull);
            m_number[n]->setStyleSheet(kFilledLook);
            m_title[n]->setStyleSheet(kFilledLook);
            m_ids[n] = r.id;
            // Keeps the text shown just before this fill, which eventFilter puts back on a
            // double-click. After the standard titles are loaded that is the text they replaced;
            // after the first load it is empty.
            m_previousTitles[n] = m_title[n]->text();
            m_previousNumbers[n] = m_number[n]->text();
            if (standard) {
                // The standard number equal to kNumeroMovimenti is shown as an empty box, and
                // Allegati_Verifica ignores empty boxes.
                m_number[n]->setText(r.numStandard == QLatin1String(schema::kNumeroMovimenti) ? QString() : r.numStandard);
                m_title[n]->setText(r.titStandard);
            } else {
                m_number[n]->setText(r.numero);
                m_title[n]->setText(r.titolo);
            }
            m_number[n]->setToolTip(r.sezione + QStringLiteral(" - ") + r.descrizione);
            m_title[n]->setToolTip(r.titStandard);
            // The caption is the standard number padded to two digits, so "7" becomes "07"; a
            // blank number gives a blank caption.
            m_button[n]->setText(r.numStandard.trimmed().isEmpty()
                                     ? QString()
                                     : QStringLiteral("%1").arg(static_cast<int>(vb::Val(r.numStandard)), 2, 10, QLatin1Char('0')));
            // Only a row with a format group above zero can open the chooser.
            m_button[n]->setEnabled(r.gruppo > 0);
            if (r.gruppo > 0)
                m_button[n]->setToolTip(QStringLiteral("Più Formati Disponibili"));
            m_number[n]->setEnabled(true);
            m_title[n]->setEnabled(true);
            ++n;
        }
        narrowTo(n);
    } catch (const vb::Error& e) {
        // The flag must drop here too, or later typing would no longer be noticed as an edit.
        m_filling = false;
        reports::showStoreError(e, "Caricamento Titoli Tabulati", "VOR Analisi Trimestrale");
        return;
    }
    m_filling = false;
    bTitoliModificati = false;
}

void frmVORAllegatiSet::narrowTo(std::size_t filled) {
    // every filled row in the left column: the right one, and the note under it, go
    const bool narrow = filled <= 15;
    for (QWidget* w : m_rightColumn)
        w->setVisible(!narrow);
    if (narrow) {
        // Hiding the widgets only marks the layout for a new calculation. Activating it now renews
        // the minimum width, which could otherwise hold the window at two columns during the
        // resize.
        if (layout())
            layout()->activate();  // the left column's width, not both columns'
        // Half the frame and 100 twips: 13515 / 2 + 100 = 6857 twips, converted to pixels.
        shell::resizeWindow(this, modVORComune::toPixels(kFrameWidth / 2 + 100), height());
        modVORComune::Form_Centra(this, false);
    }
}


// Returns false at the first number used twice, after a message and with the focus on the later of
// the two boxes. Numbers are compared as text without outer blanks or case, so "2a" and " 2A"
// clash; empty boxes may repeat.
bool frmVORAllegatiSet::Allegati_Verifica() {
    for (std::size_t i = 0; i + 1 < 30; ++i) {
        const QString a = m_number[i]->text().trimmed().toUpper();
        if (a.isEmpty())
            continue;
        for (std::size_t j = i + 1; j < 30; ++j)
            if (m_number[j]->text().trimmed().toUpper() == a) {
                reports::showDuplicateNumber(vb::Val(a));
                m_number[j]->setFocus(Qt::OtherFocusReason);
                return false;
            }
    }
    return true;
}

bool frmVORAllegatiSet::Titoli_Memorizza() {
    std::vector<reports::AnnexEdit> edits;
    // An enabled title box marks a slot that Titoli_Mostra has filled, so unused slots, whose id
    // is still 0, are not sent to the store.
    for (std::size_t i = 0; i < 30; ++i)
        if (m_title[i]->isEnabled())
            edits.push_back({m_ids[i], m_number[i]->text(), m_title[i]->text()});
    try {
        reports::saveAnnexRows(*support::Ambiente().internalConnection(), Applicazione, edits);
    } catch (const vb::Error& e) {
        // The modified flag is left alone on failure, so the edits still count as unsaved.
        reports::showStoreError(e, "Memorizzazione Titoli Tabulati", "VOR Analisi Trimestrale");
        return false;
    }
    bTitoliModificati = false;
    return true;
}

void frmVORAllegatiSet::cmdDettaglio_Click(int i) {
    frmVORAllegatiFormatSet chooser(this);
    chooser.Applicazione = QStringLiteral("VOR");
    chooser.Selezionato = static_cast<long>(m_ids.at(static_cast<std::size_t>(i)));
    // exec() returns once the chooser is closed; its pick is used only if it was confirmed.
    chooser.exec();
    if (chooser.bModificato)
        Formato_Imposta(i, chooser.Selezionato);
}

void frmVORAllegatiSet::Formato_Imposta(int i, long long chosenId) {
    const auto k = static_cast<std::size_t>(i);
    try {
        // The number now in the box goes along with the chosen id, even if it has not been saved
        // yet.
        const auto chosen = reports::recordFormat(*support::Ambiente().internalConnection(), Applicazione, chosenId,
                                                  m_number[k]->text());
        // Without a result the slot keeps its old id and title.
        if (!chosen)
            return;
        // From here on the slot stands for the chosen row, so a later Titoli_Memorizza writes its
        // number and title under that id.
        m_ids[k] = chosenId;
        // The user's other unsaved edits keep the close question: clearing it here
        // would drop them without a word when the window closes.
        const bool changed = bTitoliModificati;
        m_filling = true;
        m_title[k]->setText(chosen->titolo);
        m_filling = false;
        m_title[k]->setToolTip(chosen->titStandard);
        bTitoliModificati = changed;
    } catch (const vb::Error& e) {
        m_filling = false;
        reports::showStoreError(e, "Impostazione Formato Tabulati", "VOR Allegati");
    }
}

// Every way out passes the closing question: the close box, and a rejection without a
// close event (the titles typed would go without a word).
bool frmVORAllegatiSet::closingAllowed() {
    // Shared by closeEvent and reject, so both ways out follow the same rule. A false result keeps
    // the window open and the edits in place.
    m_fields->forget();
    if (bTitoliModificati) {
        if (!reports::savedAtClosing([this] { return Titoli_Memorizza(); }))
            return false;
        // QDialog::closeEvent calls reject() on a visible dialog, which comes back here. With the
        // flag cleared, the second pass does not ask again.
        bTitoliModificati = false;
    }
    return true;
}

void frmVORAllegatiSet::closeEvent(QCloseEvent* event) {
    if (!closingAllowed()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmVORAllegatiSet::reject() {
    if (closingAllowed())
        QDialog::reject();
}

// The editor has no cancel button: Esc closes nothing, only the close box and "&Imposta" do.
void frmVORAllegatiSet::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would turn this key into reject(), so the event is accepted before it
    // gets there.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmVORAllegatiSet::eventFilter(QObject* watched, QEvent* event) {
    // Brings back the text the slot held before the last fill. The event is then passed on, so the
    // box still gets its normal double-click.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (std::size_t i = 0; i < 30; ++i) {
            if (watched == m_title[i])
                m_title[i]->setText(m_previousTitles[i]);
            else if (watched == m_number[i])
                m_number[i]->setText(m_previousNumbers[i]);
        }
    }
    return QDialog::eventFilter(watched, event);
}
