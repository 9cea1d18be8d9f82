/*
 * Builds the recalculation settings dialog, fills it from the stored options and writes them back
 * on "&Applica". The constructor lays out the controls, connects them, then runs Form_Load; the
 * first showing sizes the window and runs Form_Activate, which reads the date limits and fills the
 * period grid. Choices of date basis and capitalisation go into members as the user makes them,
 * while the check boxes are read only when the settings are applied. Applying gathers both into
 * one record, saves it with the changed schedule, and only then updates the shared movement mask,
 * sets bOk and closes.
 */
#include "recalculation/frmVORRicalcoloSet.h"

#include "engine/date_limits.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "recalculation/frmVORRicalcoloPeriodiCap.h"
#include "recalculation/period_grid_ui.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>

namespace P = recalc::periodi;

namespace {

// For the three switches under the top row: they sit on the dialog itself, outside the groups
// whose style sheet turns captions blue.
const QString kBlue = QStringLiteral("color: #0000ff;");

// Throws where there is no connection, so that loading and applying both meet a missing account
// database in their own catch and show it under their own title.
db::Connection& conto() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    if (!c) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    return *c;
}

QGroupBox* group(const char* title, QWidget* parent) {
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    // Blue captions on the frame and on its options and boxes.
    g->setStyleSheet(QStringLiteral("QGroupBox, QRadioButton, QCheckBox { color: #0000ff; }"));
    return g;
}

// Frames hold their controls close to the edge, as drawn: the five of the top row fit
// a 1024-pixel screen side by side.
template <class L> L* tight(L* layout) {
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedSingle, .minimizeButton = false, .maximizeButton = false, .place = shell::WindowFrame::Place::AsOpened};

frmVORRicalcoloSet::frmVORRicalcoloSet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Parametri di Ricalcolo Competenze"));
    shell::applyFrame(this, kFrame);
    setStyleSheet(QStringLiteral("QDialog { background: #c0c0c0; }"));
    using modVORComune::toPixels;
    // The top row's frames side by side from the left edge, each at least its own width
    // (wider where the screen's font needs it); the row of switches under them at its
    // own places, and the grid below both.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    shell::leaveRoom(this, main, QSize(0, 460));
    main->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    main->addLayout(top);
    const int rowHeight = toPixels(1305);
    // Call it once the widget has its contents, because the minimum size hint is taken here. The
    // minimum width set now is what showEvent adds up through m_riga to size the window, so a
    // top-row frame added some other way would be left out of that sum.
    auto frame = [&](QWidget* w, int width) {
        w->setMinimumSize(std::max(toPixels(width), w->minimumSizeHint().width()),
                          std::max(rowHeight, w->minimumSizeHint().height()));
        top->addWidget(w, 0, Qt::AlignTop);
        m_riga.push_back(w);
    };

    auto* basi = new QWidget(this);
    auto* bl = new QVBoxLayout(basi);
    bl->setContentsMargins(0, 0, 0, 0);
    // The gap is 15 twips: two frames of 645 and the gap between them make 1305, the height of the
    // row.
    bl->setSpacing(toPixels(660 - 645));
    // The array index is the stored number less one: 0 for the value date (stored 1), 1 for the
    // booking date (stored 2). The booking option is created and placed first although its index
    // is 1. Each pair has its own group box as parent, which keeps the debit and credit choices
    // independent of each other.
    auto base = [&](const char* title, std::array<QRadioButton*, 2>& option) {
        QGroupBox* g = group(title, basi);
        g->setMinimumHeight(toPixels(645));
        // One over the other: side by side the five frames would pass 1024 pixels at the
        // screen's font, and the capitalisation frame makes the row this tall anyway.
        auto* l = tight(new QVBoxLayout(g));
        option[1] = new QRadioButton(QStringLiteral("Data &Contabile"), g);
        option[0] = new QRadioButton(QStringLiteral("Data &Valuta"), g);
        l->addWidget(option[1]);
        l->addWidget(option[0]);
        option[1]->setChecked(true);
        bl->addWidget(g);
    };
    base(" Movimenti a Debito ", Option1);
    base(" Movimenti a Credito ", Option2);
    frame(basi, 2745);

    QGroupBox* date = group(" Date Limite ", this);
    auto* dl = tight(new QGridLayout(date));
    dl->addWidget(new QLabel(QStringLiteral("Inizio"), date), 0, 0, 1, 2);
    dl->addWidget(new QLabel(QStringLiteral("Fine"), date), 0, 2, 1, 2);
    for (int i = 0; i < 2; ++i) {
        // Four columns: each picker spans two of them, so that the row below can hold two label
        // and box pairs.
        DTPicker1[i] = new datepicker::DTPicker(date);
        DTPicker1[i]->setEnabled(false);  // display only; the frame itself stays readable
        dl->addWidget(DTPicker1[i], 1, 2 * i, 1, 2);
    }
    auto locked = [&](QWidget* parent) {
        auto* b = new QLineEdit(QStringLiteral("0"), parent);
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setFocusPolicy(Qt::NoFocus);  // in the frame that takes no input
        return b;
    };
    txtDurata = locked(date);
    txtRecords = locked(date);
    dl->addWidget(new QLabel(QStringLiteral("Giorni"), date), 2, 0);
    dl->addWidget(txtDurata, 2, 1);
    dl->addWidget(new QLabel(QStringLiteral("Movimenti"), date), 2, 2);
    dl->addWidget(txtRecords, 2, 3);
    frame(date, 2775);

    QGroupBox* tipi = group(" Tipi Movimenti Inclusi ", this);
    auto* tl = tight(new QVBoxLayout(tipi));
    // The order is the index into Check1, and both the unpacking of the mask in Form_Load and its
    // packing in cmdOK_Click rely on it.
    const char* tipiText[] = {"Includi &Spese varie", "Includi C&MS", "Includi Spese &Trimestrali",
                              "Includi Comp. Altri Rapp."};
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(tipiText[i]), tipi);
        Check1[i]->setChecked(true);
        tl->addWidget(Check1[i]);
    }
    frame(tipi, 2205);

    QGroupBox* cap = group(" Capitalizzazione Interessi ", this);
    auto* cl = tight(new QVBoxLayout(cap));
    for (int i = 0; i < 5; ++i) {
        // The index is the capitalisation number as stored; the last, 4, shares its row with the
        // button that opens the periodicity editor.
        Option3[i] = new QRadioButton(recalc::opzioneCapitalizzazione(i), cap);
        if (i < 4) {
            cl->addWidget(Option3[i]);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(Option3[i]);
            cmdPeriodicita = new QPushButton(QStringLiteral("..."), cap);
            cmdPeriodicita->setAccessibleName(QStringLiteral("Periodicità"));
            cmdPeriodicita->setFixedSize(toPixels(645), toPixels(225));
            row->addWidget(cmdPeriodicita);
            cl->addLayout(row);
        }
    }
    // Checked before the signals are connected, so this default does not open the editor.
    Option3[4]->setChecked(true);
    frame(cap, 2385);

    auto* pulsanti = new QWidget(this);
    auto* buttons = new QHBoxLayout(pulsanti);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    cmdOK = new QPushButton(QStringLiteral("&Applica"), pulsanti);
    cmdEsci = new QPushButton(QStringLiteral("A&nnulla"), pulsanti);
    commitstep::leavesTyped(cmdEsci);
    for (QPushButton* b : {cmdOK, cmdEsci}) {
        b->setFixedSize(toPixels(1485), toPixels(1155));
        buttons->addWidget(b, 0, Qt::AlignTop);
    }
    buttons->addStretch(1);
    frame(pulsanti, 3015);
    top->addStretch(1);

    main->addSpacing(toPixels(1350 - 1305));
    auto* checks = new QHBoxLayout;
    checks->setSpacing(0);
    Check2 = new QCheckBox(QStringLiteral("Gli Interessi Maturano il Giorno dell 'Operazione"), this);
    Check4 = new QCheckBox(QStringLiteral("Applica Ritenuta Fiscale su Interessi Attivi"), this);
    Check3 = new QCheckBox(QStringLiteral("Visualizza TUTTI i Giorni del periodo"), this);
    int right = 0;  // where the previous box ends
    // Gaps are measured from the end of the previous box. In twips, the first ends at 2790 + 3765
    // = 6555, which leaves 240 before 6795. Where the font makes a box wider than drawn, the gap
    // shrinks, down to 0, and the next box is pushed right instead of overlapping.
    for (auto [c, left, width] : {std::tuple{Check2, 2790, 3765}, {Check4, 6795, 3330}, {Check3, 10230, 2895}}) {
        c->setStyleSheet(kBlue);
        c->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
        c->setMinimumWidth(std::max(toPixels(width), c->sizeHint().width()));
        checks->addSpacing(std::max(0, toPixels(left) - right));
        checks->addWidget(c);
        right = std::max(toPixels(left), right) + c->minimumWidth();
    }
    checks->addStretch(1);
    Check2->setChecked(true);
    main->addLayout(checks);
    main->addSpacing(toPixels(50));

    grdDataGrid1 = new grid::DataGrid(this);
    main->addWidget(grdDataGrid1, 1);
    resize(toPixels(13500), toPixels(5500));

    for (int i = 0; i < 2; ++i) {
        // A change of choice toggles two buttons, one off and one on; acting on the "on" alone
        // reads the limits once.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) limiti(true, i);
        });
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) limiti(false, i);
        });
    }
    for (int i = 0; i < 5; ++i)
        connect(Option3[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) capitalizzazione(i);
        });
    connect(cmdPeriodicita, &QPushButton::clicked, this, [this] {
        const vb::Date a = DTPicker1[0]->Value(), b = DTPicker1[1]->Value();
        apriPeriodicita(a.year(), a.month(), b.year(), b.month());
    });
    // The button's handler looks this member up at each click, so a function assigned later takes
    // effect without connecting again.
    apriPeriodicita = [this](int annoInizio, int meseInizio, int annoFine, int meseFine) {
        frmVORRicalcoloPeriodiCap editor(this);
        editor.AnnoInizio = annoInizio;
        editor.meseInizio = meseInizio;
        editor.AnnoFine = annoFine;
        editor.meseFine = meseFine;
        editor.exec();
    };
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);

    m_periodi = new recalc::PeriodGrid(grdDataGrid1, dInizioContabile, dFineContabile, this);

    // Last, because it sets the widgets created above and counts on their connections: a stored
    // value-date basis toggles its button, and that reads the limits.
    Form_Load();
}


void frmVORRicalcoloSet::Form_Load() {
    bOk = false;
    modVORRegistry::Reg_CreaChiave(QStringLiteral("SOFTWARE\\VOR\\") + modVORMain::shared().sNomeDB,
                                   modVORRegistry::HKEY_CURRENT_USER);
    try {
        // Each option is chosen as its key is read: a stored value that names none stops the
        // load there, with the keys after it left as they are. A date basis that changes the
        // selection reads its limits now, as the user's choice would, and the first activation
        // reads them again; the periodicity editor opens only on the user's choice.
        auto scegli = [](auto& opzioni, int indice) {
            if (indice < 0 || indice >= int(opzioni.size()))
                throw vb::Error(vb::ErrorCode::InvalidArgument,
                                QStringLiteral("Opzione inesistente: %1").arg(indice));
            opzioni[std::size_t(indice)]->setChecked(true);
        };
        // Handles the three keys shown as radio buttons and ignores the others. Date bases are
        // stored from 1 and capitalisation from 0, hence n - 1 for the first two only: a stored
        // basis of 2 picks index 1, while 0 gives -1 and throws.
        const auto mostra = [this, &scegli](const char* code, int n) {
            const QLatin1String chiave(code);
            if (chiave == QLatin1String(recalc::chiavi::BaseDebito)) {
                nBaseDebito = n;
                scegli(Option1, n - 1);
            } else if (chiave == QLatin1String(recalc::chiavi::BaseCredito)) {
                nBaseCredito = n;
                scegli(Option2, n - 1);
            } else if (chiave == QLatin1String(recalc::chiavi::Capitalizzazione)) {
                nCapitalizzazione = n;
                // With signals on, choosing option 4 would run capitalizzazione and open the
                // editor during the load. The guard below lifts the block even when scegli throws.
                for (auto* b : Option3) b->blockSignals(true);
                const auto sblocca = qScopeGuard([this] {
                    for (auto* b : Option3) b->blockSignals(false);
                });
                scegli(Option3, n);
            }
        };
        const recalc::ImpostazioniRicalcolo s = recalc::Impostazioni_Carica(conto(), mostra);
        // Reached only when the whole load succeeded; an error leaves the shared mask as it was.
        modVORMain::shared().sTipiMovimento = s.maschera;
        const recalc::RecalcOptions& o = s.opzioni;
        nDivisoreRic = o.nDivisoreRic;
        nDisponibilita = o.nDisponibilita;
        nTuttiGiorni = o.nTuttiGiorni;
        nRitenuta = o.nRitenuta;
        // Done by hand, since capitalizzazione did not run while the signals were blocked.
        cmdPeriodicita->setEnabled(nCapitalizzazione == 4);
        // Fixed on and locked for the user, so applying stores 1 for nDisponibilita whatever value
        // was read above.
        Check2->setChecked(true);
        Check2->setEnabled(false);
        const recalc::TipiInclusi t = recalc::tipiDaMaschera(s.maschera);
        Check1[0]->setChecked(t.speseVarie);
        Check1[1]->setChecked(t.cms);
        Check1[2]->setChecked(t.speseTrimestrali);
        Check1[3]->setChecked(t.altriRapporti);
        Check3->setChecked(nTuttiGiorni != 0);
        Check4->setChecked(nRitenuta != 0);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORRicalcoloSet"));
    }
}

void frmVORRicalcoloSet::showEvent(QShowEvent* event) {
    if (!m_attivato) {
        // As wide as the top row's frames, then centred on the main window: centred
        // first, a dialog that grows at its showing would run off the right of the screen.
        int larghezza = 0;
        for (QWidget* w : m_riga) larghezza += w->minimumWidth();
        larghezza = shell::insideHolding(this, QSize(larghezza, 0), QSize(100, 0)).width();
        resize(std::max(larghezza, minimumSizeHint().width()), height());
        modVORComune::Form_Centra(this, true);
    }
    QDialog::showEvent(event);
    // The flag is still false at the first showing and is set by Form_Activate, so a later showing
    // neither resizes the window nor reads the limits again.
    if (!m_attivato) Form_Activate();
}

// Debit goes first and credit second: both write to the same pickers and counts, so the window
// opens on the limits of the credit side.
void frmVORRicalcoloSet::Form_Activate() {
    m_attivato = true;
    limiti(true, nBaseDebito - 1);
    limiti(false, nBaseCredito - 1);
    m_periodi->caricaTabelle();
    Periodi_Leggi();
}

// Takes the date basis for one side and shows its limits. The dates are kept per basis, not per
// side: debit and credit on the same basis fill the same pair. The pickers, the day count and
// nMovimentiPeriodo are shared, and show whichever side was read last.
void frmVORRicalcoloSet::limiti(bool debito, int indice) {
    // A stored basis that names no option is already in its member when the load stops, and
    // Form_Activate then passes it on: 0 arrives here as -1, 3 as 2.
    if (indice < 0 || indice > 1) return;
    try {
        (debito ? nBaseDebito : nBaseCredito) = indice + 1;
        const db::ConnectionPtr c = support::Ambiente().ConnConto();
        vb::Date& primo = indice == 0 ? dInizioValuta : dInizioContabile;
        vb::Date& ultimo = indice == 0 ? dFineValuta : dFineContabile;
        if (indice == 0) engine::DateLimite_Valuta(c.get(), prompt::current(), primo, ultimo, nMovimentiPeriodo);
        else engine::DateLimite_Contabili(c.get(), prompt::current(), primo, ultimo, nMovimentiPeriodo);
        // With no movements both dates become today, so the boxes show 1 day and 0 movements.
        if (nMovimentiPeriodo == 0) primo = ultimo = vb::Today();
        DTPicker1[0]->setValue(primo);
        DTPicker1[1]->setValue(ultimo);
        // From here the member holds the day after the last one, which makes the difference count
        // both ends: 1 to 31 January becomes 1 January to 1 February, 31 days. The picker got its
        // value before this step and shows the true last day.
        ultimo = ultimo + 1;
        txtDurata->setText(QString::number(ultimo - primo));
        txtRecords->setText(QString::number(nMovimentiPeriodo));
        // Compares the pickers, not the members: ultimo is already a day further on, and would let
        // through an end one day before the start.
        cmdOK->setEnabled(DTPicker1[1]->Value() >= DTPicker1[0]->Value());
    } catch (const vb::Error& e) {
        prompt::showError(e, debito ? QStringLiteral("Impostazione Limiti di Elaborazione Movimenti a Debito")
                                    : QStringLiteral("Impostazione Limiti di Elaborazione Movimenti a Credito"));
    }
}

void frmVORRicalcoloSet::capitalizzazione(int indice) {
    nCapitalizzazione = indice;
    // Option 0 clears the withholding switch but leaves it enabled, so the user can tick it again.
    if (indice == 0) Check4->setChecked(false);
    // Must come before the click below: Qt ignores click() on a disabled button.
    cmdPeriodicita->setEnabled(indice == 4);
    if (indice == 4) cmdPeriodicita->click();
}

void frmVORRicalcoloSet::Periodi_Leggi() { m_periodi->Periodi_Leggi(); }

void frmVORRicalcoloSet::AddNew() { m_periodi->AddNew(); }

void frmVORRicalcoloSet::Edit() { m_periodi->Edit(); }

const recalc::periodi::Schedule& frmVORRicalcoloSet::schedule() const { return m_periodi->schedule(); }

void frmVORRicalcoloSet::cmdOK_Click() {
    // When the grid refuses to close the cell being edited, nothing is gathered or saved and the
    // dialog stays open.
    if (!grdDataGrid1->finishEdit()) return;
    recalc::ImpostazioniRicalcolo s;
    recalc::RecalcOptions& o = s.opzioni;
    o.nBaseDebito = nBaseDebito;
    o.nBaseCredito = nBaseCredito;
    o.nCapitalizzazione = nCapitalizzazione;
    o.nDivisoreRic = nDivisoreRic;
    o.nDisponibilita = Check2->isChecked() ? 1 : 0;
    o.nTuttiGiorni = Check3->isChecked() ? 1 : 0;
    o.nRitenuta = Check4->isChecked() ? 1 : 0;
    s.maschera = recalc::mascheraDaTipi({Check1[0]->isChecked(), Check1[1]->isChecked(), Check1[2]->isChecked(),
                                        Check1[3]->isChecked()});
    // Taken once, before the save, so that the write and the reload further down follow the same
    // answer.
    const bool periodiScritti = schedule().modificati;
    std::optional<shell::Hourglass> clessidra;  // while the periods are written, and over their box
    try {
        db::Connection& c = conto();
        // Stays empty when the schedule is unchanged, and the options are then saved without
        // writing the periods.
        std::function<void()> periodi;
        if (periodiScritti)
            periodi = [&c, &clessidra, this] {
                // Created in the callback but owned by cmdOK_Click: it outlasts the write, and on
                // an error goes only when the function returns, after the message is closed.
                clessidra.emplace();
                P::Periodi_Scrivi(c, *schedule().periodi);
            };
        recalc::Impostazioni_Salva(c, s, periodi);
    } catch (const vb::Error& e) {
        // Nothing was stored: the dialog stays open with its edits for another try (closed
        // as applied, the period edits would be lost and half the keys written).
        prompt::showError(e, QStringLiteral("Scrittura Tabella Ricalcolo"));
        return;
    }
    clessidra.reset();
    if (periodiScritti) Periodi_Leggi();  // the grid as stored
    // These three follow the check boxes only after a successful save; the date bases and the
    // capitalisation were already set when the user chose them.
    nDisponibilita = o.nDisponibilita;
    nTuttiGiorni = o.nTuttiGiorni;
    nRitenuta = o.nRitenuta;
    // Set once stored: after a failed save the shared mask stays the one the keys hold.
    modVORMain::shared().sTipiMovimento = s.maschera;
    // Set before accept(), which closes the dialog and lets the opener go on to read it.
    bOk = true;
    accept();
}

// QDialog's accept and reject both end here, so the toolbar is refreshed after a cancel as well as
// after an apply. The base call comes first: the dialog is already hidden when the buttons are
// worked out.
void frmVORRicalcoloSet::done(int result) {
    QDialog::done(result);
    modVORMain::refreshButtons();
}
