/*
 * Builds the period-totals window and keeps its figures in step with the choices made on it.
 * Carica resets the choices and marks, and activation then runs Attiva, which sums the movements
 * into m_totale and calls Numeri_Calcola to turn day rows, sums and choices into label texts. A
 * tick box or the movement list sums again before recalculating, while a radio button only
 * recalculates. Stampa reads the labels back, so the printout follows what the window shows. The
 * caller's rows, movements, divisor and year length must be set before Carica and the first
 * activation.
 */
#include "elaboration/frmVORTotali.h"

#include "elaboration/frmVORTipoMovimento.h"
#include "elaboration/riepilogo_tabella.h"
#include "elaboration/riepiloghi.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "shell/frmVORPrint.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"
#include "shell/window_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Indexed by row number, not by place on the screen, which kOrdine decides. Row 8 is empty here
// because Numeri_Calcola writes its caption together with the rate; the captions of rows 10 and 17
// are replaced there as well.
const char* const kDescrizioni[frmVORTotali::kRighe] = {
    "DARE ENTRO FIDO",
    "DARE FUORI FIDO",
    "DARE TOTALE (Totale Numeri Debitori)",
    "AVERE (Totale Numeri Creditori)",
    "TOTALE NUMERI",
    "SCOPERTO  MEDIO (Totale Numeri/Totale Giorni)",
    "DEBITO MEDIO  (Tot.Numeri Dare/Tot.Giorni Dare)",
    "CREDITO MEDIO (Tot.Numeri Avere/Tot.Giorni Avere)",
    "",
    "TOTALE COMPETENZE BANCA",
    "SCOPERTO MASSIMO",
    "DARE ENTRO FIDO NEL FUORI FIDO",
    "Totale SPESE (CBX+SPE)",
    "Totale Commissioni Massimo Scoperto (CBX+CMS)",
    "Totale Interessi a Debito (CBX+COB)",
    "TEG(2) =(Spese+CMS)*100/Accordato",
    "TEG TOTALE=TEG(1)+TEG(2)",
    "ACCORDATO  (Scoperto Medio*Totale Giorni /365)",
};
// The rows with a day count: 0 to 4, 10 and 11. The day label of the others is hidden, and Stampa
// takes a hidden one as 0 days.
constexpr bool conGiorni(int k) { return k <= 4 || k == 10 || k == 11; }

// Red marks a debit and green a credit. Many figures are shown without their sign, so there the
// colour alone tells the two apart.
const char* const kDebito = "color: #c00000;";
const char* const kCredito = "color: #008000;";

// The three kinds of bank competences: charges (with the charges split from complex
// closing movements by a recalculation), CMS, debit interest.
const int kTipi[3] = {3, 7, 2};

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedSingle, .minimizeButton = false, .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnMain};

// Lays the rows out in kOrdine's order but stores their labels under the row number, so the rest
// of the class addresses a row by number and a change of order touches kOrdine alone.
frmVORTotali::frmVORTotali(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    shell::applyFrame(this, kFrame);
    setWindowTitle(QStringLiteral("VOR - Riepilogo Periodo"));
    // Closing only hides the window: the same object, with its labels and choices, serves the next
    // opening.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    head->addWidget(Label2);
    head->addStretch();
    head->addWidget(Label3);
    outer->addLayout(head);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("DESCRIZIONE"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("GIORNI"), this), 0, 1, Qt::AlignRight);
    lblNumeri = new QLabel(QStringLiteral("NUMERI"), this);
    grid->addWidget(lblNumeri, 0, 2, Qt::AlignRight);
    auto riga = [](int k) {
        for (int line = 0; line < kRighe; ++line)
            if (kOrdine[line] == k) return line + 1;
        return 0;
    };
    // The five radio buttons share one parent, where Qt would let only one of them be checked. Two
    // groups make the TEG basis and the granted-credit basis separate choices.
    auto* group1 = new QButtonGroup(this);
    auto* group2 = new QButtonGroup(this);
    for (int line = 0; line < kRighe; ++line) {
        const int k = kOrdine[line];
        lblDataR[k] = new QLabel(QString::fromUtf8(kDescrizioni[k]), this);
        lblDataR[k]->setStyleSheet(QStringLiteral("color: #0000ff;"));
        lblGiorni[k] = new QLabel(QStringLiteral("0"), this);
        lblGiorni[k]->setVisible(conGiorni(k));
        lblInteressiD[k] = new QLabel(this);
        lblInteressiD[k]->setMinimumWidth(120);
        lblInteressiD[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(lblDataR[k], line + 1, 0);
        grid->addWidget(lblGiorni[k], line + 1, 1, Qt::AlignRight);
        grid->addWidget(lblInteressiD[k], line + 1, 2, Qt::AlignRight);
        // Row 11 is created like the others, so Numeri_Calcola can write to it without a test, but
        // it stays hidden. Stampa leaves it out because its description is hidden.
        if (k == 11) {
            lblDataR[k]->hide();
            lblGiorni[k]->hide();
            lblInteressiD[k]->hide();
        }
    }
    // The rows that carry a radio button, in button order: Option1[0] sits on row 2 and Option1[1]
    // on row 4, Option2 on rows 5, 6 and 10. Numeri_Calcola reads the buttons by these same
    // indexes, so both must change together.
    const int righe1[2] = {2, 4}, righe2[3] = {5, 6, 10};
    const char* tip1[2] = {"Consente di selezionare il campo 'Totale Numeri Debitori' per il calcolo del TEG",
                           "Consente di selezionare il campo 'Totale Numeri' per il calcolo del TEG"};
    const char* tip2[3] = {"Consente di selezionare il campo 'Scoperto Medio' per il calcolo del TEG",
                           "Consente di selezionare il campo 'Debito Medioi' per il calcolo del TEG",
                           "Consente di selezionare il campo 'Scoperto Massimo' per il calcolo del TEG"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(this);
        Option1[i]->setToolTip(QString::fromUtf8(tip1[i]));
        Option1[i]->setAccessibleName(Option1[i]->toolTip());  // no caption of its own
        group1->addButton(Option1[i], i);
        grid->addWidget(Option1[i], riga(righe1[i]), 3);
    }
    for (int i = 0; i < 3; ++i) {
        Option2[i] = new QRadioButton(this);
        Option2[i]->setToolTip(QString::fromUtf8(tip2[i]));
        Option2[i]->setAccessibleName(Option2[i]->toolTip());
        group2->addButton(Option2[i], i);
        grid->addWidget(Option2[i], riga(righe2[i]), 3);
    }
    Option1[1]->setChecked(true);
    Option2[0]->setChecked(true);
    const char* tipCheck[3] = {"Include/Esclude le 'Spese' dal calcolo del TEG",
                               "Include/Esclude le 'Commissioni Massimo Scoperto' dal calcolo del TEG",
                               "Include/Esclude le 'Competenze Bancarie' dal calcolo del TEG"};
    const char* tipOp[3] = {"Consente di selezionare le 'Spese' da includere nel calcolo del TEG",
                            "Consente di selezionare le ' Commisioni di Massimo Scoperto' da includere nel calcolo del TEG",
                            "Consente di selezionare le  'Comptenze Bancarie' da includere nel calcolo del TEG"};
    const char* tipPic[3] = {"Indica che vi sono 'Spese' non incluse nel calcolo",
                             "Indica che vi sono Commissioni Massimo Scoprto' non incluse nel calcolo",
                             "Indica che vi sono 'Competenze Bancarie' non incluse nel calcolo"};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(this);
        Check1[i]->setChecked(true);
        Check1[i]->setToolTip(QString::fromUtf8(tipCheck[i]));
        Check1[i]->setAccessibleName(Check1[i]->toolTip());
        cmdOperazioni[i] = new QPushButton(QStringLiteral("..."), this);
        cmdOperazioni[i]->setToolTip(QString::fromUtf8(tipOp[i]));
        cmdOperazioni[i]->setAccessibleName(cmdOperazioni[i]->toolTip());
        cmdOperazioni[i]->setFixedWidth(28);
        Picture1[i] = new QLabel(QStringLiteral("!"), this);
        Picture1[i]->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        Picture1[i]->setToolTip(QString::fromUtf8(tipPic[i]));
        Picture1[i]->hide();
        // Shown or not, it keeps its place: the window's fixed size does not change.
        QSizePolicy keep = Picture1[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        Picture1[i]->setSizePolicy(keep);
        const int r = riga(12 + i);
        grid->addWidget(Check1[i], r, 3);
        grid->addWidget(cmdOperazioni[i], r, 4);
        grid->addWidget(Picture1[i], r, 5);
        // The clicked signal comes from the user only. Carica can therefore set the boxes by code
        // without starting a calculation on rows that are not summed yet.
        connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
        connect(cmdOperazioni[i], &QPushButton::clicked, this, [this, i] { cmdOperazioni_Click(i); });
    }
    // The radio buttons change the basis of the rates and not which movements count, so the sums
    // in m_totale stay valid and only the calculation runs again.
    connect(group1, &QButtonGroup::idClicked, this, [this] { Numeri_Calcola(); });
    connect(group2, &QButtonGroup::idClicked, this, [this] { Numeri_Calcola(); });
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    cmdStampa = new QPushButton(QStringLiteral("&Stampa"), this);
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    buttons->addStretch();
    buttons->addWidget(cmdStampa);
    buttons->addWidget(cmdChiudi);
    outer->addLayout(buttons);
    connect(cmdStampa, &QPushButton::clicked, this, [this] { Stampa(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
}

// Prepares the window for a new set of rows without computing anything: the figures come when the
// window is activated and Attiva runs.
void frmVORTotali::Carica() {
    setWindowTitle(TEl == 1 ? QStringLiteral("VOR - Riepilogo Totale Elaborazione per Data Valuta")
                            : QStringLiteral("VOR - Riepilogo Totale Elaborazione per Data Contabile"));
    // The one shared window starts each opening from the designed choices, as a window
    // loaded afresh: every kind included, TEG(1) on the total numbers, the granted credit
    // from the average overdraft.
    Option1[1]->setChecked(true);
    Option2[0]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        Check1[i]->setChecked(true);
        // The sums still belong to the previous set, so they go back to 0 until Attiva fills them
        // from the new movements.
        m_totale[i] = 0;
        Picture1[i]->hide();
    }
    if (movimenti) {
        // Type 19 too: the charges a recalculation splits from a complex closing movement,
        // counted with the charges (left unmarked they would be missing from the total).
        for (int tipo : {3, 19, 7, 2}) modVORComune::Stato_TipoOperazione(movimenti.get(), tipo, true);
    }
    // The size is settled first, since centring depends on it.
    adjustSize();
    modVORComune::Form_Centra(this, true);
}

// The grounds under the rows, from a row's description to its value: light yellow under
// the averages, the maximum and the granted credit, a light-green band under the bank's
// competences and the rates.
void frmVORTotali::paintEvent(QPaintEvent* e) {
    // The grounds are painted on the window itself; the labels are child widgets drawn afterwards,
    // so their text stays on top. The rectangles come from the labels' current geometry at each
    // paint and follow the layout.
    QWidget::paintEvent(e);
    QPainter p(this);
    auto riga = [this](int k) {
        QRect r = lblDataR[k]->geometry();
        r.setRight(lblInteressiD[k]->geometry().right());
        return r;
    };
    for (int k : {5, 6, 10, 17}) p.fillRect(riga(k), QColor(0xff, 0xff, 0xc0));
    // Rows 12 and 16 are the ends of the band. In kOrdine the rows between them are 13, 14, 8 and
    // 15, so the united rectangle covers these six lines; another order would stretch it over
    // other rows.
    p.fillRect(riga(12).united(riga(16)), QColor(0xc0, 0xff, 0xc0));
}

void frmVORTotali::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The event comes both when the window gains activation and when it loses it; only the gain
    // recalculates. Each return to the window therefore picks up changes made to the rows or marks
    // meanwhile.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Attiva();
}

// Fills m_totale[i] from the included movements of one kind. It starts from 0, so an unticked box
// or a missing movement set leaves 0 and not the previous sum.
void frmVORTotali::totaleTipo(int i) {
    m_totale[i] = 0;
    if (!Check1[i]->isChecked() || !movimenti) return;
    double dare = 0, avere = 0;
    modVORComune::Totali_TipoOperazione(movimenti.get(), kTipi[i], dare, avere);
    if (i == 0) {
        // A recalculation splits a complex closing movement's charges as type 19: without
        // them those charges would be missing from the total.
        double dare19 = 0, avere19 = 0;
        modVORComune::Totali_TipoOperazione(movimenti.get(), 19, dare19, avere19);
        dare += dare19;
        avere += avere19;
    }
    // With debits of 120 and credits of 20, charges and CMS count 100, while debit interest counts
    // the full 120.
    m_totale[i] = i == 2 ? dare : dare - avere;  // a credit of debit interest lowers nothing
}

// Without day rows it returns before touching anything, and the labels keep what they showed.
void frmVORTotali::Attiva() {
    if (!rstTemp || rstTemp->recordCount() == 0) return;
    const support::Ambiente env;
    const auto giorni = riepilogo::LeggiGiorni(*rstTemp, env.ValutaLire());
    if (giorni.empty()) return;
    // The period runs from the first day row to the last, so the rows must be in date order. A row
    // whose date cannot be read gives an empty date.
    m_dataInizio = riepilogo::Valuta(giorni.front()).value_or(vb::Date());
    m_dataFine = riepilogo::Valuta(giorni.back()).value_or(vb::Date());
    Label2->setText(QStringLiteral("Periodo Considerato ") + vb::Format(m_dataInizio, u"dd/mm/yyyy") + u'-' +
                    vb::Format(m_dataFine, u"dd/mm/yyyy"));
    Label3->setText(env.ValutaLire() ? QStringLiteral("Valuta: Lire") : QStringLiteral("Valuta: Euro"));
    lblNumeri->setText(QStringLiteral("NUMERI/") + QString::number(div));
    // All three sums must be ready before Numeri_Calcola, which reads m_totale and does not
    // refresh it.
    for (int i = 0; i < 3; ++i) totaleTipo(i);
    Numeri_Calcola();
}

// Reads the day rows afresh on every call but takes the movement sums from m_totale as they are,
// so whoever changes a mark or a box must call totaleTipo first.
void frmVORTotali::Numeri_Calcola() {
    if (!rstTemp) return;
    const support::Ambiente env;
    const bool lire = env.ValutaLire();
    const QString importo = lire ? env.FormatoLire() : env.FormatoEuro();
    const QString tassi = env.FormatoTassi();
    const auto giorni = riepilogo::LeggiGiorni(*rstTemp, lire);
    if (giorni.empty()) return;
    m_lire = lire;  // the currency of the figures shown, which the printout carries
    riepilogo::OpzioniTotali o;
    o.teg = Option1[0]->isChecked() ? riepilogo::BaseTEG::NumeriDebitori : riepilogo::BaseTEG::TotaleNumeri;
    o.accordato = Option2[1]->isChecked()   ? riepilogo::BaseAccordato::DebitoMedio
                  : Option2[2]->isChecked() ? riepilogo::BaseAccordato::ScopertoMassimo
                                            : riepilogo::BaseAccordato::ScopertoMedio;
    o.spese = Check1[0]->isChecked();
    o.cms = Check1[1]->isChecked();
    o.interessi = Check1[2]->isChecked();
    // The year of the first day sets the year length for the whole period, even when the period
    // runs into the next year.
    const int anno = riepilogo::Valuta(giorni.front()).value_or(vb::Date()).year();
    const riepilogo::Totali t = riepilogo::Numeri_Calcola(giorni, div, calendar::Giorni_Anno(anno, annoCivile),
                                                          m_totale[0], m_totale[1], m_totale[2], o);
    m_totali = t;
    // Text and colour are set together, so a figure that changes side between two calculations
    // never keeps the old colour. A value counts as a debit unless the caller says otherwise.
    auto mostra = [&](int k, double v, const QString& mask, bool credito = false) {
        lblInteressiD[k]->setText(vb::Format(v, mask));
        lblInteressiD[k]->setStyleSheet(QString::fromLatin1(credito ? kCredito : kDebito));
    };
    auto giorniDi = [&](int k, int d) { lblGiorni[k]->setText(QString::number(d)); };
    giorniDi(0, t.days1);
    mostra(0, std::abs(t.N1), importo);
    // The result's second pair goes to row 11 and its third to row 1: row numbers do not follow
    // the order of the result's fields.
    giorniDi(11, t.days2);
    mostra(11, std::abs(t.N2), importo);
    giorniDi(1, t.days3);
    mostra(1, std::abs(t.N3), importo);
    giorniDi(2, t.daysD);
    mostra(2, std::abs(t.ND), importo);
    giorniDi(3, t.daysC);
    mostra(3, t.NC, importo, true);
    giorniDi(4, t.daysT);
    // The balance is shown by size, with its side in the colour: credits of 300 against debits of
    // 500 show 200 in red, the reverse shows 200 in green. An even balance counts as a credit, and
    // the days take the same colour.
    mostra(4, std::abs(t.NC - t.ND), importo, t.NC - t.ND >= 0);
    lblGiorni[4]->setStyleSheet(QString::fromLatin1(t.NC - t.ND >= 0 ? kCredito : kDebito));
    mostra(5, std::abs(t.SM), importo, t.SM >= 0);
    mostra(6, std::abs(t.DM), importo);
    if (t.M != 0) {
        lblDataR[10]->setText(QStringLiteral("SCOPERTO MASSIMO (il ") + t.dataMassimo + u')');
        giorniDi(10, t.daysM);
    } else {
        // Without an overdraft the row reads as designed: kept from the last figures, its
        // date and days would be another run's maximum beside this run's 0.
        lblDataR[10]->setText(QString::fromUtf8(kDescrizioni[10]));
        giorniDi(10, 0);
    }
    mostra(10, std::abs(t.M), importo);
    // The caption comes with the result, since it depends on the basis chosen with Option2.
    lblDataR[17]->setText(t.descrizioneAccordato);
    mostra(17, std::abs(t.ACC), importo, t.ACC >= 0);
    mostra(7, t.CM, importo, true);
    // An excluded kind shows 0, in line with the options passed to the calculation.
    mostra(12, o.spese ? m_totale[0] : 0, importo);
    mostra(13, o.cms ? m_totale[1] : 0, importo);
    mostra(14, o.interessi ? m_totale[2] : 0, importo);
    mostra(9, t.TC, importo);
    lblDataR[8]->setText(t.descrizioneTEG1);
    mostra(8, t.TEG1, tassi);
    mostra(15, t.TEG2, tassi);
    mostra(16, t.TEG1 + t.TEG2, tassi);
}

// Only the clicked kind is summed again; the other two sums are unaffected by this box.
void frmVORTotali::Check1_Click(int i) {
    totaleTipo(i);
    Numeri_Calcola();
}

// Opens the list of one kind on the same movement set, so the marks changed there are the ones
// summed here afterwards. TiM must be set before the list's Carica, which builds its caption and
// count from it.
void frmVORTotali::cmdOperazioni_Click(int i) {
    if (!movimenti) return;
    frmVORTipoMovimento list(movimenti, this);
    list.TiM = kTipi[i];
    list.Carica();
    list.exec();
    Picture1[i]->setVisible(list.MovimentiOFF != 0);
    // Called directly so that the new marks reach the figures without depending on an activation
    // event.
    Attiva();
}

void frmVORTotali::Stampa() {
    riepilogo::StampaRiepilogo(QStringLiteral("frmVORTotali"), QStringLiteral("VOR_RIEPILOGO02"), m_dataInizio, m_dataFine, div, TEl, m_lire, [&] {
        const support::Utilita u;
        std::vector<riepilogo::RigaStampa> righe;
        for (int k : kOrdine) {
            // isHidden tells whether the label itself was hidden, whatever the state of the
            // window, so rows are not dropped merely because the window is not on screen.
            if (lblDataR[k]->isHidden()) continue;
            riepilogo::RigaStampa r;
            r.descrizione = lblDataR[k]->text();
            const QString valore = lblInteressiD[k]->text();
            // The number is read back from the formatted text and so carries the rounding seen on
            // screen. A label not yet filled prints as 0.
            r.numeri = valore.trimmed().isEmpty() ? 0 : u.TestoInDouble(valore);
            r.giorni = lblGiorni[k]->isHidden() ? 0 : lblGiorni[k]->text().toLongLong();
            righe.push_back(std::move(r));
        }
        return righe;
    });
}
