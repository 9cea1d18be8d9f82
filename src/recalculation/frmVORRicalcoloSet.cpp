#include "recalculation/frmVORRicalcoloSet.h"

#include "engine/date_limits.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "recalculation/frmVORRicalcoloPeriodiCap.h"
#include "recalculation/period_grid_ui.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "shell/window_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace P = recalc::periodi;

namespace {

const QString kBlue = QStringLiteral("color: #0000ff;");

db::Connection& conto() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    if (!c) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    return *c;
}

QGroupBox* group(const char* title, QWidget* parent) {
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    g->setStyleSheet(QStringLiteral("QGroupBox { color: #0000ff; }"));
    return g;
}

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedSingle, .minimizeButton = false, .maximizeButton = false, .place = shell::WindowFrame::Place::AsOpened};

frmVORRicalcoloSet::frmVORRicalcoloSet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Parametri di Ricalcolo Competenze"));
    shell::applyFrame(this, kFrame);
    setStyleSheet(QStringLiteral("QDialog { background: #c0c0c0; }"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    auto* basi = new QVBoxLayout;
    auto base = [&](const char* title, std::array<QRadioButton*, 2>& option) {
        QGroupBox* g = group(title, this);
        auto* l = new QHBoxLayout(g);
        option[1] = new QRadioButton(QStringLiteral("Data &Contabile"), g);
        option[0] = new QRadioButton(QStringLiteral("Data &Valuta"), g);
        l->addWidget(option[1]);
        l->addWidget(option[0]);
        option[1]->setChecked(true);
        basi->addWidget(g);
    };
    base(" Movimenti a Debito ", Option1);
    base(" Movimenti a Credito ", Option2);
    top->addLayout(basi);

    QGroupBox* date = group(" Date Limite ", this);
    auto* dl = new QGridLayout(date);
    dl->addWidget(new QLabel(QStringLiteral("Inizio"), date), 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("Fine"), date), 0, 1);
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new datepicker::DTPicker(date);
        DTPicker1[i]->setEnabled(false);  // display only
        dl->addWidget(DTPicker1[i], 1, i);
    }
    auto locked = [&](QWidget* parent) {
        auto* b = new QLineEdit(QStringLiteral("0"), parent);
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return b;
    };
    dl->addWidget(new QLabel(QStringLiteral("Giorni"), date), 2, 0);
    dl->addWidget(new QLabel(QStringLiteral("Movimenti"), date), 2, 1);
    txtDurata = locked(date);
    txtRecords = locked(date);
    dl->addWidget(txtDurata, 3, 0);
    dl->addWidget(txtRecords, 3, 1);
    basi->addWidget(date);  // under the bases: the dialog fits a 1024-pixel screen

    QGroupBox* tipi = group(" Tipi Movimenti Inclusi ", this);
    auto* tl = new QVBoxLayout(tipi);
    const char* tipiText[] = {"Includi &Spese varie", "Includi C&MS", "Includi Spese &Trimestrali",
                              "Includi Comp. Altri Rapp."};
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(tipiText[i]), tipi);
        Check1[i]->setChecked(true);
        tl->addWidget(Check1[i]);
    }
    top->addWidget(tipi);

    QGroupBox* cap = group(" Capitalizzazione Interessi ", this);
    auto* cl = new QVBoxLayout(cap);
    for (int i = 0; i < 5; ++i) {
        Option3[i] = new QRadioButton(recalc::opzioneCapitalizzazione(i), cap);
        if (i < 4) {
            cl->addWidget(Option3[i]);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(Option3[i]);
            cmdPeriodicita = new QPushButton(QStringLiteral("..."), cap);
            cmdPeriodicita->setFixedWidth(modVORComune::toPixels(645));
            row->addWidget(cmdPeriodicita);
            cl->addLayout(row);
        }
    }
    Option3[4]->setChecked(true);
    top->addWidget(cap);

    auto* buttons = new QVBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&Applica"), this);
    cmdEsci = new QPushButton(QStringLiteral("A&nnulla"), this);
    for (QPushButton* b : {cmdOK, cmdEsci}) {
        b->setMinimumSize(modVORComune::toPixels(1485), modVORComune::toPixels(500));
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    auto* checks = new QHBoxLayout;
    Check2 = new QCheckBox(QStringLiteral("Gli Interessi Maturano il Giorno dell 'Operazione"), this);
    Check4 = new QCheckBox(QStringLiteral("Applica Ritenuta Fiscale su Interessi Attivi"), this);
    Check3 = new QCheckBox(QStringLiteral("Visualizza TUTTI i Giorni del periodo"), this);
    for (QCheckBox* c : {Check2, Check4, Check3}) {
        c->setStyleSheet(kBlue);
        c->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
        checks->addWidget(c);
    }
    Check2->setChecked(true);
    main->addLayout(checks);

    grdDataGrid1 = new grid::DataGrid(this);
    main->addWidget(grdDataGrid1, 1);
    resize(modVORComune::toPixels(13500), modVORComune::toPixels(5500));

    for (int i = 0; i < 2; ++i) {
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

    Form_Load();
}

int frmVORRicalcoloSet::exec() {
    modVORComune::Form_Centra(this, true);
    return QDialog::exec();
}

void frmVORRicalcoloSet::Form_Load() {
    bOk = false;
    try {
        const recalc::ImpostazioniRicalcolo s = recalc::Impostazioni_Carica(conto());
        const recalc::RecalcOptions& o = s.opzioni;
        nBaseDebito = o.nBaseDebito;
        nBaseCredito = o.nBaseCredito;
        nCapitalizzazione = o.nCapitalizzazione;
        nDivisoreRic = o.nDivisoreRic;
        nDisponibilita = o.nDisponibilita;
        nTuttiGiorni = o.nTuttiGiorni;
        nRitenuta = o.nRitenuta;
        // The limits follow at the first activation; the editor opens only on the user's choice.
        for (auto* b : Option1) b->blockSignals(true);
        for (auto* b : Option2) b->blockSignals(true);
        for (auto* b : Option3) b->blockSignals(true);
        if (nBaseDebito >= 1 && nBaseDebito <= 2) Option1[nBaseDebito - 1]->setChecked(true);
        if (nBaseCredito >= 1 && nBaseCredito <= 2) Option2[nBaseCredito - 1]->setChecked(true);
        if (nCapitalizzazione >= 0 && nCapitalizzazione <= 4) Option3[nCapitalizzazione]->setChecked(true);
        for (auto* b : Option1) b->blockSignals(false);
        for (auto* b : Option2) b->blockSignals(false);
        for (auto* b : Option3) b->blockSignals(false);
        cmdPeriodicita->setEnabled(nCapitalizzazione == 4);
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
    QDialog::showEvent(event);
    if (!m_attivato) Form_Activate();
}

void frmVORRicalcoloSet::Form_Activate() {
    m_attivato = true;
    limiti(true, nBaseDebito - 1);
    limiti(false, nBaseCredito - 1);
    m_periodi->caricaTabelle();
    Periodi_Leggi();
}

void frmVORRicalcoloSet::limiti(bool debito, int indice) {
    if (indice < 0 || indice > 1) return;
    try {
        (debito ? nBaseDebito : nBaseCredito) = indice + 1;
        const db::ConnectionPtr c = support::Ambiente().ConnConto();
        vb::Date& primo = indice == 0 ? dInizioValuta : dInizioContabile;
        vb::Date& ultimo = indice == 0 ? dFineValuta : dFineContabile;
        if (indice == 0) engine::DateLimite_Valuta(c.get(), prompt::current(), primo, ultimo, nMovimentiPeriodo);
        else engine::DateLimite_Contabili(c.get(), prompt::current(), primo, ultimo, nMovimentiPeriodo);
        if (nMovimentiPeriodo == 0) primo = ultimo = vb::Today();
        DTPicker1[0]->setValue(primo);
        DTPicker1[1]->setValue(ultimo);
        ultimo = ultimo + 1;
        txtDurata->setText(QString::number(ultimo - primo));
        txtRecords->setText(QString::number(nMovimentiPeriodo));
        cmdOK->setEnabled(DTPicker1[1]->Value() >= DTPicker1[0]->Value());
    } catch (const vb::Error& e) {
        prompt::showError(e, debito ? QStringLiteral("Impostazione Limiti di Elaborazione Movimenti a Debito")
                                    : QStringLiteral("Impostazione Limiti di Elaborazione Movimenti a Credito"));
    }
}

void frmVORRicalcoloSet::capitalizzazione(int indice) {
    nCapitalizzazione = indice;
    if (indice == 0) Check4->setChecked(false);
    cmdPeriodicita->setEnabled(indice == 4);
    if (indice == 4) cmdPeriodicita->click();
}

void frmVORRicalcoloSet::Periodi_Leggi() { m_periodi->Periodi_Leggi(); }

void frmVORRicalcoloSet::AddNew() { m_periodi->AddNew(); }

void frmVORRicalcoloSet::Edit() { m_periodi->Edit(); }

const recalc::periodi::Schedule& frmVORRicalcoloSet::schedule() const { return m_periodi->schedule(); }

void frmVORRicalcoloSet::cmdOK_Click() {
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
    try {
        db::Connection& c = conto();
        std::function<void()> periodi;
        if (schedule().modificati) periodi = [&c, this] { P::Periodi_Scrivi(c, *schedule().periodi); };
        recalc::Impostazioni_Salva(c, s, periodi);
    } catch (const vb::Error& e) {
        // Nothing was stored: the dialog stays open with its edits for another try (closed
        // as applied, the period edits would be lost and half the keys written).
        prompt::showError(e, QStringLiteral("Scrittura Tabella Ricalcolo"));
        return;
    }
    nDisponibilita = o.nDisponibilita;
    nTuttiGiorni = o.nTuttiGiorni;
    nRitenuta = o.nRitenuta;
    bOk = true;
    accept();
}
