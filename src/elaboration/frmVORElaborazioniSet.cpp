/*
 * Collects the period, date basis, divisor, inclusion rules and excluded movement types of an
 * elaboration, then extracts the movements into the results object the caller passes in.
 * Construction builds the controls with design values and then loads the stored settings over
 * them; the list of types waits for the first show. Some choices reach the shared state as soon as
 * they are made, while "Applica" writes the full set to the shared state and the stored settings,
 * copies it into the run options and starts the extraction. A single flag, raised for the length
 * of the extraction, makes the commands, Esc and the close box refuse to act. The dialog closes as
 * accepted even when the extraction fails, so the outcome has to be read from bOk.
 */
#include "elaboration/frmVORElaborazioniSet.h"

#include "elaboration/progress_bars.h"
#include "engine/date_limits.h"
#include "engine/elaboration.h"
#include "engine/movement_types.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "schema/date_bounds.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "shell/account_database.h"
#include "shell/grid_format.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"
#include "shell/window_frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace elaborazione;

namespace {

// TIM_ID of the type that Form_Activate ticks whatever the stored selection says.
constexpr int kTipoSaldo = 5;

// Which date and unit each spinner steps.
struct SpinnerTarget {
    // Index into DTPicker1: 0 is the start of the period, 1 the end.
    int picker;
    Unita unita;
};
// The position in this table is the UpDown1 index, so the order must not change alone: build()
// lays out 4, 0, 1 under the start and 5, 2, 3 under the end. Index 3, for instance, steps the
// year of the end date.
constexpr SpinnerTarget kSpinners[6] = {{0, Unita::Mese}, {0, Unita::Anno},   {1, Unita::Mese},
                                        {1, Unita::Anno}, {0, Unita::Giorno}, {1, Unita::Giorno}};

// The fixed text form in which the chosen period goes to the shared state and to the stored
// settings. The run options carry the dates themselves instead.
QString dateText(vb::Date d) { return vb::Format(d, u"dd/mm/yyyy"); }

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.minimizeButton = false, .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnScreen};

// The results are filled in place by cmdOK_Click, so the caller's object must outlive the dialog.
frmVORElaborazioniSet::frmVORElaborazioniSet(engine::EngineResults& results, QWidget* parent)
    : QDialog(parent), m_results(results) {
    setWindowTitle(QStringLiteral("VOR - Parametri di Elaborazione"));
    shell::applyFrame(this, kFrame);
    build();
    // Must follow build(): the load writes straight into the controls and ends in applicaRule(),
    // which reads both pickers.
    Form_Load();
}

frmVORElaborazioniSet::~frmVORElaborazioniSet() = default;

// Creates the controls, gives them their design values and lays them out, and only then connects
// the signals. With that order, setting the design values runs no handler and leaves the shared
// state untouched.
void frmVORElaborazioniSet::build() {
    auto* frame1 = new QGroupBox(QStringLiteral(" Tipo di Elaborazione "), this);
    Option1[0] = new QRadioButton(QStringLiteral("Elaborazione per Data &Valuta"), frame1);
    Option1[1] = new QRadioButton(QStringLiteral("Elaborazione per Data &Contabile"), frame1);
    Check6 = new QCheckBox(QStringLiteral("Elabora solo i Numeri (Escludi il calcolo degli Interessi)"), frame1);
    auto* f1 = new QVBoxLayout(frame1);
    f1->addWidget(Option1[0]);
    f1->addWidget(Option1[1]);
    f1->addWidget(Check6);

    auto* frame3 = new QGroupBox(this);
    auto* f3 = new QGridLayout(frame3);
    f3->addWidget(new QLabel(QStringLiteral("Date Contabili "), frame3), 0, 0, 1, 2);
    for (int i = 0; i < 2; ++i) {
        f3->addWidget(new QLabel(i == 0 ? QStringLiteral("Inizio") : QStringLiteral("Fine"), frame3), 1, i);
        DTPicker1[size_t(i)] = new datepicker::DTPicker(frame3);
        DTPicker1[size_t(i)]->setMinDate(schema::kFirstAcceptedDate);
        DTPicker1[size_t(i)]->setMaxDate(schema::kLastAcceptedDate);
        f3->addWidget(DTPicker1[size_t(i)], 2, i);
        auto* spinners = new QHBoxLayout;
        // Under the start: day, month, year (UpDown1 4, 0, 1); under the end: 5, 2, 3.
        const char* units[] = {"Giorno", "Mese", "Anno"};
        // Runs alongside the index list below, which is in day, month, year order, and picks the
        // word for the accessible name.
        int unit = 0;
        for (int index : i == 0 ? std::array{4, 0, 1} : std::array{5, 2, 3}) {
            for (int verso = 0; verso < 2; ++verso) {
                auto* b = new QToolButton(frame3);
                b->setArrowType(verso == 0 ? Qt::UpArrow : Qt::DownArrow);
                // arrows only: screen readers read what each one moves
                b->setAccessibleName(QStringLiteral("%1 %2 %3")
                                         .arg(QLatin1String(units[unit]), i == 0 ? QStringLiteral("Inizio")
                                                                                 : QStringLiteral("Fine"),
                                              verso == 0 ? QStringLiteral("successivo") : QStringLiteral("precedente")));
                b->setAutoRaise(true);
                UpDown1[size_t(index)][size_t(verso)] = b;
                spinners->addWidget(b);
                // Index and direction are captured by value, as both loop variables are gone by
                // the time of a click. The up arrow passes 1, the down arrow -1.
                connect(b, &QToolButton::clicked, this, [this, index, verso] { spin(index, verso == 0 ? 1 : -1); });
            }
            ++unit;
            spinners->addSpacing(6);
        }
        f3->addLayout(spinners, 3, i);
    }
    cmdReset = new QPushButton(QStringLiteral("&Date Limite"), frame3);
    lblRecords = new QLabel(frame3);
    lblRecords->setStyleSheet(QStringLiteral("color: blue"));
    lblRecords->setAlignment(Qt::AlignCenter);
    f3->addWidget(cmdReset, 4, 0);
    f3->addWidget(lblRecords, 4, 1);

    auto* frame2 = new QGroupBox(QStringLiteral(" Divisore "), this);
    auto* f2 = new QVBoxLayout(frame2);
    const char* divisors[] = {"1", "10", "100", "1000"};
    for (int i = 0; i < 4; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromLatin1(divisors[i]), frame2);
        f2->addWidget(Option2[size_t(i)]);
    }

    Check4 = new QCheckBox(QStringLiteral("Includi movimenti precedenti con valuta nel periodo"), this);
    Check2 = new QCheckBox(QStringLiteral("Includi movimenti successivi con valuta nel periodo"), this);
    Check3 = new QCheckBox(QStringLiteral("Escludi movimenti del periodo con valuta precedente"), this);
    chkAnnoStandard = new QCheckBox(QStringLiteral("Nel calcolo Interessi usa Anno Standard di 365 Giorni"), this);
    Check5 = new QCheckBox(QStringLiteral("Interessi Maturano: Giorno Operazione/Giorno Successivo"), this);
    Check1 = new QCheckBox(QStringLiteral("Elaborazione con calcolo del 'Saldo Iniziale'"), this);
    // Hidden and left out of the layouts, yet still in use: it carries the stored saldoIniziale
    // from Form_Load to cmdOK_Click, so that applying the dialog writes the same choice back.
    Check1->hide();

    auto* frame4 = new QGroupBox(QStringLiteral(" Tipi di Operazione da Escludere "), this);
    TDBGrid1 = new grid::DataGrid(frame4);
    std::vector<grid::Column> cols(4);
    const char* fields[] = {"Codice", "Descrizione", "Selezionato", "TIM_ID"};
    const char* captions[] = {"T.O.", "Descrizione Operazione", "S", "N"};
    const int widths[] = {45, 190, 30, 30};
    for (int c = 0; c < 4; ++c) {
        cols[size_t(c)].field = QString::fromLatin1(fields[c]);
        cols[size_t(c)].caption = QString::fromLatin1(captions[c]);
        cols[size_t(c)].width = widths[c];
        // Only the "Selezionato" tick can be edited; code, description and identifier are for
        // reading.
        cols[size_t(c)].locked = c != 2;
    }
    cols[2].checkBox = true;
    cols[3].visible = false;
    TDBGrid1->setColumns(cols);
    // Comes before the sum below, which must measure the columns as they finally stand.
    shell::fitHeadings(*TDBGrid1);
    // Wide enough for every column, the box to tick included, without scrolling sideways.
    int needed = 2 * TDBGrid1->frameWidth() + TDBGrid1->verticalHeader()->sizeHint().width() +
                 TDBGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < TDBGrid1->columnCount(); ++c)
        if (TDBGrid1->column(c).visible) needed += TDBGrid1->columnWidth(c);
    TDBGrid1->setMinimumWidth(needed);
    auto* f4 = new QVBoxLayout(frame4);
    f4->addWidget(TDBGrid1);
    cmdOK = new QPushButton(QStringLiteral("&Applica"), this);
    cmdEsci = new QPushButton(QStringLiteral("A&nnulla"), this);
    commitstep::leavesTyped(cmdEsci);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    // The design values, which a load that stops early leaves showing: "Applica" then
    // stores them, not the blanks of unset controls (a year of 366 days among them).
    Option1[0]->setChecked(true);
    // Index 2 is the divisor 100, the same value cmdOK_Click starts from when it reads the
    // options.
    Option2[2]->setChecked(true);
    for (QCheckBox* c : {Check1, Check5, Check6, chkAnnoStandard}) c->setChecked(true);

    auto* left = new QVBoxLayout;
    left->addWidget(frame1);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(frame3);
    periodRow->addWidget(frame2);
    left->addLayout(periodRow);
    for (QCheckBox* c : {Check4, Check2, Check3, chkAnnoStandard, Check5}) left->addWidget(c);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(frame4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdEsci);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(ProgressBar1);

    for (int i = 0; i < 2; ++i) {
        // toggled also fires when code changes the option, so the load updates the visible boxes
        // too. A switch fires it on both buttons; the test on `on` keeps the handling to the one
        // that became checked.
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on) tipoChanged();
        });
        // clicked fires for the user's choice but not for setChecked(). The basis is stored as 1
        // for value date and 2 for accounting date, and it is shared at once, before "Applica":
        // the printout dialog takes its captions from it, and "Annulla" does not put the earlier
        // value back.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [i] { modVORMain::shared().nTipoElaborazione = i + 1; });
    }
    for (int i = 0; i < 4; ++i)
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [i] {
            // The positions must match the captions given to Option2 in build(); the same list is
            // repeated in Form_Load and cmdOK_Click.
            const int divisors[] = {1, 10, 100, 1000};
            modVORMain::shared().nDivisore = divisors[i];
        });
    for (auto* picker : DTPicker1) {
        picker->setEnterMovesOn(true);
        // A date taken (close-up, Enter, leaving, the commit before a verb) and the spinners
        // apply the rule: "Applica" clicked after an end typed before the start finds itself off.
        connect(picker, &datepicker::DTPicker::Taken, this, [this, picker] {
            // The shared period follows the date as soon as it is taken, without waiting for
            // "Applica".
            QString& period = picker == DTPicker1[0] ? modVORMain::shared().sPeriodoDal : modVORMain::shared().sPeriodoAl;
            period = dateText(picker->Value());
            applicaRule();
        });
    }
    connect(cmdReset, &QPushButton::clicked, this, &frmVORElaborazioniSet::cmdReset_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmVORElaborazioniSet::cmdOK_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmVORElaborazioniSet::cmdEsci_Click);
}

// Brings the stored settings into the controls and the shared state, step by step. An error ends
// the load where it occurs: what was set before it stays, the later controls keep their design
// values, and the message is shown without closing the dialog.
void frmVORElaborazioniSet::Form_Load() {
    // Off until applicaRule() at the end of the load accepts the period, so a load that throws
    // earlier leaves it off.
    cmdOK->setEnabled(false);
    bOk = false;
    try {
        const modVORMain::SharedState& s = modVORMain::shared();
        // The default period is the movements' as they stand now, typed since the account
        // was opened included: the span read at the opening would leave those movements out
        // of a first run without a word (a new account's would be today alone).
        QString primo = s.sPrimoMovimento, ultimo = s.sUltimoMovimento;
        // With no account open, the span read when the account was opened stays as the default
        // period.
        if (const db::ConnectionPtr conto = support::Ambiente().ConnConto()) {
            try {
                const shell::MovementSpan span = shell::movementSpan(*conto);
                const QString mask = support::Ambiente().FormatoData();
                // An account with no movements has no first or last date, so today serves as both
                // ends.
                primo = vb::Format(span.count > 0 ? span.first : vb::Today(), mask);
                ultimo = vb::Format(span.count > 0 ? span.last : vb::Today(), mask);
            } catch (const vb::Error&) {
                // the period the account was opened with
            }
        }
        const Impostazioni imp = caricaImpostazioni(s.sNomeDB, primo, ultimo);
        // The shared options take the stored ones at once; a cancel leaves them so.
        modVORMain::SharedState& shared = modVORMain::shared();
        shared.nTipoElaborazione = imp.tipoElaborazione;
        // The stored flags count as ticked only when they are exactly 1; another value shows as
        // unticked.
        Check1->setChecked(imp.saldoIniziale == 1);
        Check2->setChecked(imp.inclSuccessivi == 1);
        Check3->setChecked(imp.esclPrecedenti == 1);
        Check4->setChecked(imp.inclPrecedenti == 1);
        Check5->setChecked(imp.saldoDisponibile == 1);
        Check6->setChecked(imp.escludiInteressi == 1);
        // A basis the program never stores has no option to show it: the load ends here,
        // "Applica" off until a date is changed.
        if (imp.tipoNonValido) throw vb::Error(340, QStringLiteral("Elemento della matrice di controllo inesistente"));
        Option1[imp.tipoElaborazione == 2 ? 1 : 0]->setChecked(true);
        // The shared flag has the opposite sense to the check box: a ticked "Anno Standard" means
        // annoCivile is false.
        shared.bAnnoCivile = imp.annoCivile;
        shared.nDivisore = imp.divisore;
        // Called outright because a stored basis of 1 finds its option already checked by build(),
        // and then toggled does not fire.
        tipoChanged();
        chkAnnoStandard->setChecked(!imp.annoCivile);
        const int divisors[] = {1, 10, 100, 1000};
        // A stored 10 checks index 1, and the exclusive group clears the 100 set in build(). Qt
        // does not let setChecked(false) clear the checked button of such a group, so a divisor
        // outside the four leaves 100 selected on screen.
        for (int i = 0; i < 4; ++i) Option2[size_t(i)]->setChecked(divisors[i] == imp.divisore);
        // A stored period text that is no date ends the load there, as the basis does.
        const auto showDate = [](datepicker::DTPicker* picker, const QString& text) {
            const std::optional<vb::Date> date = vb::ParseDate(text);
            if (!date) throw vb::RuntimeError(vb::ErrorCode::TypeMismatch);
            picker->setValue(*date);
        };
        shared.sPeriodoDal = imp.dataInizio;
        showDate(DTPicker1[0], imp.dataInizio);
        shared.sPeriodoAl = imp.dataFine;
        showDate(DTPicker1[1], imp.dataFine);
        // Last, because it compares the two dates and needs both of them loaded.
        applicaRule();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORElaborazioniSet"));
    }
}

// The type list at the first activation: ticks from EL_TIPO (thirty "0" written when
// missing); the intermediate balances always offered as left out. Not at every
// activation: the ticks the user made would be dropped on coming back to the dialog.
void frmVORElaborazioniSet::Form_Activate() {
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        // This first load, without a selection, serves to learn whether there are types at all.
        // The second one below refills the same work area with the stored ticks.
        m_tipi = std::make_shared<wa::WorkArea>(engine::TipoMovimenti_Carica(*interno, std::nullopt));
        // The registry is read, and written, only for a list with types.
        if (m_tipi->recordCount() > 0) {
            const QString keyPath = chiaveDatabase(modVORMain::shared().sNomeDB);
            registry::Key key;
            registry::createKey(registry::HKEY_CURRENT_USER, keyPath, &key);
            registry::Value v;
            QString tipo;
            // A value that cannot be read leaves the text empty and is treated like one stored
            // empty: both get the default, which is written back.
            if (registry::queryValue(key, QStringLiteral("EL_TIPO"), v) == registry::Success)
                tipo = registry::textFromStored(v.text);
            if (tipo.isEmpty()) {
                tipo = QString(30, QLatin1Char('0'));
                registry::setValue(key, QStringLiteral("EL_TIPO"), registry::Value::sz(registry::storedText(tipo)));
            }
            *m_tipi = engine::TipoMovimenti_Carica(*interno, tipo);
        }
        if (m_tipi->recordCount() > 0) {
            m_tipi->moveFirst();
            // find() leaves the work area on the matching row, and setBool() then acts on that
            // row. The tick is only a starting point: the user can clear it, and cmdOK_Click takes
            // the list as it then stands.
            if (m_tipi->find([](const wa::RowRef& r) { return r.getInt(engine::TipiMov::TIM_ID) == kTipoSaldo; }))
                m_tipi->setBool(engine::TipiMov::Selezionato, true);
            // Returns to the top, so the grid does not open on the row just ticked.
            m_tipi->moveFirst();
        }
        TDBGrid1->setWorkArea(m_tipi);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmVORElaborazioniSet"));
    }
}

// Qt sends a show event at each showing, so the flag limits the loading of the list to the first.
// It is raised before the call so that a load ending in an error message is not repeated by a
// later show.
void frmVORElaborazioniSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

// Shows the three value-date rules only when working by value date. Hiding does not untick them:
// cmdOK_Click reads, stores and passes on their state for either basis.
void frmVORElaborazioniSet::tipoChanged() {
    const bool byValue = Option1[0]->isChecked();
    for (QCheckBox* c : {Check2, Check3, Check4}) c->setVisible(byValue);
}

// The one place that turns "Applica" on. Whatever changes a date must end here, and the test of
// m_extracting keeps a date changed during the extraction from enabling the button again.
void frmVORElaborazioniSet::applicaRule() {
    cmdOK->setEnabled(!m_extracting && applicaConsentito(DTPicker1[0]->Value(), DTPicker1[1]->Value()));
}

// Moves one date by one unit, back or forward. Index 5 with verso -1, for example, takes the end
// date back one day. The index is not checked and must be from 0 to 5.
void frmVORElaborazioniSet::spin(int index, int verso) {
    const SpinnerTarget t = kSpinners[index];
    datepicker::DTPicker* picker = DTPicker1[size_t(t.picker)];
    picker->setValue(passo(picker->Value(), t.unita, verso));
    applicaRule();
}

// Sets the period to the limits of the account's movements and shows their number. When there are
// none the label says 0 and the dates stay as they were, since primo and ultimo are used only with
// a count above zero.
void frmVORElaborazioniSet::cmdReset_Click() {
    vb::Date primo, ultimo;
    long numero = 0;
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    engine::DateLimite_Contabili(conto.get(), prompt::current(), primo, ultimo, numero);
    lblRecords->setText(QString::number(numero) + QStringLiteral(" Movimenti nel Periodo"));
    if (numero > 0) {
        DTPicker1[0]->setValue(primo);
        DTPicker1[1]->setValue(ultimo);
    }
    applicaRule();
}

void frmVORElaborazioniSet::keyPressEvent(QKeyEvent* event) {
    // QDialog closes on Esc, which would end the dialog while the extraction is still writing into
    // the results; the key is dropped here instead.
    if (event->key() == Qt::Key_Escape && m_extracting) return;
    QDialog::keyPressEvent(event);
}

void frmVORElaborazioniSet::closeEvent(QCloseEvent* event) {
    if (m_extracting) {
        event->ignore();  // not under the running extraction
        return;
    }
    QDialog::closeEvent(event);
}

// Leaves bOk false, as the load set it, so a caller reading it sees that nothing was extracted.
void frmVORElaborazioniSet::cmdEsci_Click() {
    if (m_extracting) return;
    reject();
}

// Works in a fixed order: reads the controls, publishes and stores the settings, builds the run
// options, then extracts. Since the settings are handed over first, they stand even if the
// extraction fails.
void frmVORElaborazioniSet::cmdOK_Click() {
    // The disabled button already stops clicks; the test covers a direct call as well, and a
    // second entry while the extraction is yielding to events.
    if (m_extracting || !cmdOK->isEnabled()) return;
    modVORMain::SharedState& s = modVORMain::shared();
    Impostazioni imp;
    imp.tipoElaborazione = Option1[1]->isChecked() ? 2 : 1;
    imp.divisore = 100;
    const int divisors[] = {1, 10, 100, 1000};
    for (int i = 0; i < 4; ++i)
        if (Option2[size_t(i)]->isChecked()) imp.divisore = divisors[i];
    imp.dataInizio = dateText(DTPicker1[0]->Value());
    imp.dataFine = dateText(DTPicker1[1]->Value());
    imp.saldoIniziale = Check1->isChecked() ? 1 : 0;
    imp.inclSuccessivi = Check2->isChecked() ? 1 : 0;
    imp.esclPrecedenti = Check3->isChecked() ? 1 : 0;
    imp.inclPrecedenti = Check4->isChecked() ? 1 : 0;
    imp.saldoDisponibile = Check5->isChecked() ? 1 : 0;
    imp.escludiInteressi = Check6->isChecked() ? 1 : 0;
    imp.annoCivile = !chkAnnoStandard->isChecked();
    // There is no list when its loading failed at activation; the text is then the same thirty
    // zeros that Form_Activate writes as the default.
    const QString tipi = m_tipi ? engine::TipoMovimenti_Selezione(*m_tipi) : QString(30, QLatin1Char('0'));

    // Records that the settings were taken, apart from whether the extraction succeeds, which is
    // what bOk tells.
    m_applicato = true;
    s.sPeriodoDal = imp.dataInizio;
    s.sPeriodoAl = imp.dataFine;
    s.nTipoElaborazione = imp.tipoElaborazione;
    s.nDivisore = imp.divisore;
    s.bAnnoCivile = imp.annoCivile;
    s.bInclSuccessivi = imp.inclSuccessivi == 1;
    s.bEsclPrecedenti = imp.esclPrecedenti == 1;
    s.bInclPrecedenti = imp.inclPrecedenti == 1;
    // Opposite senses again: Check5 ticked gives saldoDisponibile 1 and so false here; unticked
    // gives true.
    s.bMaturanoGiornoOperazione = imp.saldoDisponibile == 0;
    s.bSoloNumeri = imp.escludiInteressi == 1;
    s.sTipiMovimento = tipi;
    salvaImpostazioni(s.sNomeDB, imp, tipi);

    // Starts from a fresh value, so no field from an earlier "Applica" lingers in the options.
    m_options = {};
    m_options.sPeriodoDal = DTPicker1[0]->Value();
    m_options.sPeriodoAl = DTPicker1[1]->Value();
    m_options.nTipoElaborazione = imp.tipoElaborazione;
    m_options.nDivisore = imp.divisore;
    m_options.sTipiMovimento = tipi;
    m_options.bAnnoCivile = imp.annoCivile;
    m_options.bInclSuccessivi = s.bInclSuccessivi;
    m_options.bEsclPrecedenti = s.bEsclPrecedenti;
    m_options.bInclPrecedenti = s.bInclPrecedenti;
    m_options.bMaturanoGiornoOperazione = s.bMaturanoGiornoOperazione;
    m_options.bSoloNumeri = s.bSoloNumeri;

    // Raised before the extraction starts, because its yields let events in: the handlers of Esc,
    // closing and the buttons, and applicaRule() too, look at this flag.
    m_extracting = true;
    for (QWidget* w : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdEsci), static_cast<QWidget*>(cmdReset)})
        w->setEnabled(false);
    // Stays false when an exception cuts the extraction short, and bOk then reports the failure.
    bool extracted = false;
    try {
        const support::Ambiente env;
        const db::ConnectionPtr conto = env.ConnConto();
        const db::ConnectionPtr interno = env.internalConnection();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        // The extraction's yields serve clicks and keys too: the dialog's commands, Esc and
        // the close box refuse themselves while it runs.
        ProgressBars bars(ProgressBar1, nullptr, nullptr, ProgressBars::Input::Served);
        extracted = engine::extractForRun(m_results, *conto, *interno, m_options, bars, prompt::current(), false);
        ProgressBar1->hide();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Estrazione Movimenti"));
    }
    // Lowered on the failure path too, as the errors caught above end up here, and before
    // accept(), so that the guard in closeEvent() no longer holds the dialog open.
    m_extracting = false;
    bOk = extracted;
    accept();
}
