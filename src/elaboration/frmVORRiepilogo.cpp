#include "elaboration/frmVORRiepilogo.h"

#include "elaboration/riepilogo_tabella.h"
#include "elaboration/riepiloghi.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/frmVORPrint.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A figure as the window shows it; a box showing nothing, or no number, reads 0.
double mostrato(const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    try {
        return support::Utilita().TestoInDouble(text);
    } catch (const vb::Error&) {
        return 0;
    }
}

std::shared_ptr<wa::WorkArea> tassiPeriodo(const std::vector<riepilogo::RigaTasso>& righe) {
    auto a = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"XXX_Data", wa::FieldType::Text, 20},
                                                                      {"XXX_PTasso", wa::FieldType::Float},
                                                                      {"XXX_VNumeri", wa::FieldType::Double},
                                                                      {"XXX_VInteressi", wa::FieldType::Double}});
    for (const auto& r : righe) {
        a->addNew();
        a->setText(0, r.data);
        a->setDouble(1, r.tasso);
        a->setDouble(2, r.numeri);
        a->setDouble(3, r.interessi);
    }
    if (a->recordCount() > 0) a->moveFirst();
    return a;
}

const QString kTassoCMS = QStringLiteral("##0.0000");

std::vector<grid::Column> colonneTassi(const QString& numeri, const QString& tassi, const QString& importi) {
    return {{.field = QStringLiteral("XXX_Data"), .caption = QStringLiteral("Data"), .width = 110},
            {.field = QStringLiteral("XXX_PTasso"), .caption = QStringLiteral("Tasso %"), .mask = tassi, .width = 80},
            {.field = QStringLiteral("XXX_VNumeri"), .caption = numeri, .mask = importi, .width = 130},
            {.field = QStringLiteral("XXX_VInteressi"), .caption = QStringLiteral("Interessi"), .mask = importi, .width = 130}};
}

}  // namespace

frmVORRiepilogo::frmVORRiepilogo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("VOR - Riepilogo Estratto Conto"));
    auto* outer = new QVBoxLayout(this);
    auto griglia = [this](const QString& titolo, grid::DataGrid*& g) {
        auto* box = new QGroupBox(titolo, this);
        auto* l = new QVBoxLayout(box);
        g = new grid::DataGrid(box);
        g->setColumns(colonneTassi(QStringLiteral("Numeri"), {}, {}));
        g->setAllowEdits(false);
        l->addWidget(g);
        return box;
    };
    outer->addWidget(griglia(QStringLiteral("Interessi Creditore"), TDBGridA), 1);
    outer->addWidget(griglia(QStringLiteral("Interessi Debitore"), TDBGridD), 1);

    auto label = [this](const QString& t = {}) { return new QLabel(t, this); };
    auto* cms = new QGroupBox(QStringLiteral("Commissione Massimo Scoperto"), this);
    auto* gc = new QGridLayout(cms);
    const char* hc[4] = {"Decorrenza", "Aliq. %", "Base Calcolo", "Imp. Commissione"};
    for (int i = 0; i < 4; ++i) gc->addWidget(label(QString::fromUtf8(hc[i])), 0, i);
    txtCommissioneXSEF = new QLineEdit(this);
    txtCommissioneXSFF = new QLineEdit(this);
    for (int r = 0; r < 3; ++r) {
        lblDataX[r] = label();
        lblNumeriX[r] = label();
        lblInteresseX[r] = label();
        lblNumeriX[r]->setAlignment(Qt::AlignRight);
        lblInteresseX[r]->setAlignment(Qt::AlignRight);
        gc->addWidget(lblDataX[r], r + 1, 0);
        gc->addWidget(lblNumeriX[r], r + 1, 2);
        gc->addWidget(lblInteresseX[r], r + 1, 3);
    }
    lblDataX[2]->setText(QStringLiteral("TOTALE"));
    lblNumeriX[2]->hide();
    gc->addWidget(txtCommissioneXSEF, 1, 1);
    gc->addWidget(txtCommissioneXSFF, 2, 1);
    outer->addWidget(cms);

    auto* spese = new QGroupBox(QStringLiteral("Spese"), this);
    auto* gs = new QGridLayout(spese);
    const char* hs[4] = {"Descrizione", "N.O.", "Importo", "Imp. Commissione"};
    for (int i = 0; i < 4; ++i) gs->addWidget(label(QString::fromUtf8(hs[i])), 0, i);
    const char* ds[3] = {"Costo Operazioni", "Spese Fisse Chiusura", "TOTALE SPESE"};
    for (int r = 0; r < 3; ++r) {
        lblDataS[r] = label(QString::fromUtf8(ds[r]));
        lblInteresseS[r] = label();
        lblInteresseS[r]->setAlignment(Qt::AlignRight);
        gs->addWidget(lblDataS[r], r + 1, 0);
        gs->addWidget(lblInteresseS[r], r + 1, 3);
    }
    txtNumeroOperazioni = new QLineEdit(this);
    txtImportoOperazioni = new QLineEdit(this);
    txtSpeseChiusura = new QLineEdit(this);
    gs->addWidget(txtNumeroOperazioni, 1, 1);
    gs->addWidget(txtImportoOperazioni, 1, 2);
    gs->addWidget(txtSpeseChiusura, 2, 2);
    outer->addWidget(spese);

    auto* riep = new QGroupBox(QStringLiteral("Riepilogo"), this);
    auto* gr = new QGridLayout(riep);
    const char* hr[3] = {"Descrizione", "Importo", "Importo"};
    for (int i = 0; i < 3; ++i) gr->addWidget(label(QString::fromUtf8(hr[i])), 0, i);
    const char* dr[6] = {"Interessi a Credito", "Interessi a Debito", "Commissioni Massimo  Scoperto", "Spese", "TOTALI",
                         "TOTALI"};
    for (int r = 0; r < 6; ++r) {
        lblDataR[r] = label(QString::fromUtf8(dr[r]));
        lblInteressiC[r] = label();
        lblInteressiD[r] = label();
        lblInteressiC[r]->setAlignment(Qt::AlignRight);
        lblInteressiD[r]->setAlignment(Qt::AlignRight);
        lblInteressiC[r]->setStyleSheet(QStringLiteral("color: #008000;"));
        lblInteressiD[r]->setStyleSheet(QStringLiteral("color: #c00000;"));
        gr->addWidget(lblDataR[r], r + 1, 0);
        gr->addWidget(lblInteressiC[r], r + 1, 1);
        gr->addWidget(lblInteressiD[r], r + 1, 2);
    }
    for (int r : {1, 2, 3}) lblInteressiC[r]->hide();
    outer->addWidget(riep);

    auto* buttons = new QHBoxLayout;
    auto* cmdStampa = new QPushButton(QStringLiteral("&Stampa Riepilogo"), this);
    auto* cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    buttons->addStretch();
    buttons->addWidget(cmdStampa);
    buttons->addWidget(cmdChiudi);
    outer->addLayout(buttons);
    connect(cmdStampa, &QPushButton::clicked, this, [this] { Stampa(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    for (QLineEdit* rate : {txtCommissioneXSEF, txtCommissioneXSFF})
        connect(rate, &QLineEdit::editingFinished, this, [this, rate] {
            if (aliquota(rate)) CMS_Totale();
        });
    for (QLineEdit* box : {txtNumeroOperazioni, txtImportoOperazioni, txtSpeseChiusura})
        connect(box, &QLineEdit::editingFinished, this, [this, box] {
            if (box != txtNumeroOperazioni) box->setText(vb::Format(mostrato(box->text()), m_formato));
            Operazioni_Calcola();
        });
    resize(620, 820);
}

bool frmVORRiepilogo::aliquota(QLineEdit* box) {
    const double v = mostrato(box->text());
    if (v < 0) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("L'aliquota non può essere negativa"));
        box->setText(vb::Format(0.0, kTassoCMS));
        box->setFocus();
        return false;
    }
    box->setText(vb::Format(v, kTassoCMS));
    return true;
}

void frmVORRiepilogo::Costruisci(const std::vector<riepilogo::Condizione>& condizioni) {
    const support::Ambiente env;
    m_lire = env.ValutaLire();
    m_formato = m_lire ? env.FormatoLire() : env.FormatoEuro();
    dInteressiC = dInteressiD = dCommissioni = dSpese = 0;
    const auto giorni = rstTemp ? riepilogo::LeggiGiorni(*rstTemp, m_lire) : std::vector<riepilogo::Giorno>{};
    m_dataInizio = giorni.empty() ? vb::Date() : riepilogo::Valuta(giorni.front()).value_or(vb::Date());
    m_dataFine = giorni.empty() ? vb::Date() : riepilogo::Valuta(giorni.back()).value_or(vb::Date());

    const auto c = riepilogo::InteressiC_Calcola(giorni, condizioni);
    if (!c.errore.isEmpty())
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errore: ") + c.errore + QStringLiteral("\nin elaborazione Riepilogo EC - Creditori"));
    dInteressiC = c.dInteressiC;
    const auto d = riepilogo::InteressiD_Calcola(giorni);
    dInteressiD = d.dInteressiD;
    m_c = tassiPeriodo(c.righe);
    m_d = tassiPeriodo(d.righe);
    const QString numeri = QStringLiteral("NUMERI/") + QString::number(div);
    for (grid::DataGrid* g : {TDBGridA, TDBGridD}) g->setColumns(colonneTassi(numeri, env.FormatoTassi(), m_formato));
    TDBGridA->setWorkArea(m_c);
    TDBGridD->setWorkArea(m_d);

    const auto cms = riepilogo::CMS_Calcola(giorni, condizioni, bFido);
    const QString primo = m_dataInizio == vb::Date() ? QString() : vb::Format(m_dataInizio, u"dd/mm/yyyy");
    const riepilogo::RigaCMS* righe[2] = {&cms.entroFido, &cms.fuoriFido};
    QLineEdit* tassi[2] = {txtCommissioneXSEF, txtCommissioneXSFF};
    for (int r = 0; r < 2; ++r) {
        const riepilogo::RigaCMS& x = *righe[r];
        lblDataX[r]->setText(x.calcolata ? x.data : primo);
        tassi[r]->setText(vb::Format(x.aliquota, kTassoCMS));
        lblNumeriX[r]->setText(vb::Format(x.base, m_formato));
    }
    CMS_Totale();

    const auto s = riepilogo::Spese_Calcola(condizioni, m_dataInizio, m_lire);
    txtImportoOperazioni->setText(vb::Format(s.costoOperazione, m_formato));
    txtSpeseChiusura->setText(vb::Format(s.speseChiusura, m_formato));
    txtNumeroOperazioni->setText(QString::number(rstTotaliTipo ? riepilogo::Operazioni_Conta(*rstTotaliTipo) : 0));
    Operazioni_Calcola();
}

void frmVORRiepilogo::CMS_Totale() {
    const auto k = riepilogo::CMS_Totale(mostrato(txtCommissioneXSEF->text()), mostrato(lblNumeriX[0]->text()),
                                         mostrato(txtCommissioneXSFF->text()), mostrato(lblNumeriX[1]->text()));
    lblInteresseX[0]->setText(vb::Format(k.entroFido, m_formato));
    lblInteresseX[1]->setText(vb::Format(k.fuoriFido, m_formato));
    dCommissioni = k.totale;
    lblInteresseX[2]->setText(vb::Format(dCommissioni, m_formato));
    Riepilogo_Mostra();
}

void frmVORRiepilogo::Operazioni_Calcola() {
    // A count typed into the box is used as it stands.
    const auto n = static_cast<long long>(mostrato(txtNumeroOperazioni->text()));
    txtNumeroOperazioni->setText(QString::number(n));
    const auto c = riepilogo::Operazioni_Calcola(n, mostrato(txtImportoOperazioni->text()), mostrato(txtSpeseChiusura->text()));
    lblInteresseS[0]->setText(vb::Format(c.operazioni, m_formato));
    lblInteresseS[1]->setText(vb::Format(mostrato(txtSpeseChiusura->text()), m_formato));
    dSpese = c.totale;
    lblInteresseS[2]->setText(vb::Format(dSpese, m_formato));
    Riepilogo_Mostra();
}

void frmVORRiepilogo::Riepilogo_Mostra() {
    lblInteressiC[0]->setText(vb::Format(dInteressiC, m_formato));
    lblInteressiD[1]->setText(vb::Format(dInteressiD, m_formato));
    lblInteressiD[2]->setText(vb::Format(dCommissioni, m_formato));
    lblInteressiD[3]->setText(vb::Format(dSpese, m_formato));
    lblInteressiC[4]->setText(vb::Format(dInteressiC, m_formato));
    const auto b = riepilogo::Riepilogo_Calcola(dInteressiC, dInteressiD, dCommissioni, dSpese);
    lblInteressiD[4]->setText(vb::Format(b.dare, m_formato));
    lblDataR[5]->setText(b.descrizione());
    lblInteressiC[5]->setText(b.sbilancio ? QString() : vb::Format(b.differenza, m_formato));
    lblInteressiD[5]->setText(b.sbilancio ? vb::Format(b.differenza, m_formato) : QString());
    lblInteressiC[5]->setVisible(!b.sbilancio);
    lblInteressiD[5]->setVisible(b.sbilancio);
}

void frmVORRiepilogo::Stampa() {
    riepilogo::StampaRiepilogo(QStringLiteral("frmVORRiepilogo"), QStringLiteral("VOR_RIEPILOGO01"), m_dataInizio, m_dataFine, div, TEl, m_lire, [&] {
        std::vector<riepilogo::RigaStampa> righe;
        auto tassi = [&](int sezione, const wa::WorkArea& a) {
            std::vector<riepilogo::RigaTasso> t;
            for (int pos = 0; pos < a.recordCount(); ++pos) {
                const wa::RowRef r = a.rowAt(pos);
                t.push_back({r.getText(0), r.getDouble(1), r.getDouble(2), r.getDouble(3)});
            }
            riepilogo::AggiungiTassi(righe, sezione, t);
        };
        if (m_c) tassi(1, *m_c);
        if (m_d) tassi(2, *m_d);
        auto riga = [&](int sezione, const QString& descr, double p, double numeri, double importo) {
            righe.push_back({.sezione = sezione, .descrizione = descr, .importo = importo, .numeri = numeri, .pInteresse = p});
        };
        for (int i = 0; i < 3; ++i)
            riga(3, lblDataX[i]->text(), i == 0 ? mostrato(txtCommissioneXSEF->text()) : i == 1 ? mostrato(txtCommissioneXSFF->text()) : 0,
                 i < 2 ? mostrato(lblNumeriX[i]->text()) : 0, mostrato(lblInteresseX[i]->text()));
        riga(4, lblDataS[0]->text(), mostrato(txtNumeroOperazioni->text()), mostrato(txtImportoOperazioni->text()),
             mostrato(lblInteresseS[0]->text()));
        riga(4, lblDataS[1]->text(), 0, mostrato(txtSpeseChiusura->text()), mostrato(lblInteresseS[1]->text()));
        riga(4, lblDataS[2]->text(), 0, 0, mostrato(lblInteresseS[2]->text()));
        // The hidden side of a row is written as 0.
        for (int i = 0; i < 6; ++i)
            riga(5, lblDataR[i]->text(), 0, lblInteressiC[i]->isHidden() ? 0 : mostrato(lblInteressiC[i]->text()),
                 lblInteressiD[i]->isHidden() ? 0 : mostrato(lblInteressiD[i]->text()));
        return righe;
    });
}
