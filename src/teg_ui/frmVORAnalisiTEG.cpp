#include "teg_ui/frmVORAnalisiTEG.h"

#include "engine/date_limits.h"
#include "engine/rate_loading.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/date_bounds.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "schema/record_fields.h"
#include "schema/record_fields_condizioni.h"
#include "shell/event_pace.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/scroll_body.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/registro.h"
#include "support/utilita.h"
#include "teg_ui/frmVORAnalisiTEGDebug.h"
#include "teg_ui/frmVORAnalisiTEGDettagli.h"
#include "teg_ui/official_dates.h"
#include "teg_ui/side_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const shell::WorkingForm::Design kDesign{
    shell::windowKey::COMPUTEDC, "frmVORAnalisiTEG", "VOR_ANALISITEG",
    {.widthTwips = 12975 + 100, .heightTwips = 7425 + 500, .place = shell::WindowFrame::Place::CentredOnMain, .widthWithFrame = true, .heightWithFrame = true}};

const vb::Date kRilevazioneGU = vb::Date::fromYmd(1997, 4, 1);

// The category tables offered, in list order.
const char* const kCategoryCodes[] = {"TASSO_03", "TASSO_05", "TASSO_02", "TASSO_18", "TASSO_04"};
// The relationship type stored in the account, as the code of its category table.
const char* const kRelationshipCodes[] = {"TASSO_03", "TASSO_05", "TASSO_02", "TASSO_04"};

const char* const kGridTitles[] = {"Interessi per Data Operazione", "Interessi Anatocistici",
                                   "Ricalcolo Interessi Banca",     "Interessi su C.M.S.",
                                   "Interessi su Spese Trimestrali", "Interessi su Spese Varie",
                                   "Interessi per Giorni Valuta"};

// The height of a text box or list row: the frames hold up to nineteen of them.
constexpr int kRowHeight = 18;

// A frame's rows one under the other, with no room between them.
void tight(QGridLayout* l) {
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(0);
    l->setHorizontalSpacing(4);
}

QLineEdit* resultBox(QWidget* parent, bool totals = false) {
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setFixedHeight(kRowHeight);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFocusPolicy(Qt::NoFocus);
    if (totals) box->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
    return box;
}

// A button with a picture only: screen readers read its tip, or `name` where it has none.
QToolButton* pictureButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& tip,
                           const QString& name = {}) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setFixedSize(kRowHeight + 4, kRowHeight);
    b->setToolTip(tip);
    b->setAccessibleName(name.isEmpty() ? tip : name);
    return b;
}

int listPosition(const QComboBox* list) { return list->currentIndex(); }

}  // namespace

// The run's bars, log and cancel poll; lets the event loop run at most every ~50 ms, also
// where a step yields after each day row. A yield at every day row would put the run past
// its speed bar (3x reading its movements, which it already reaches): on the bench account
// (100,000 movements over 20 years) the value days and numbers passes of a run yield
// 145,512 times, which adds 77-109 ms to its 233-241 ms, +32% under X to +47% offscreen
// (bench_tegyields).
class frmVORAnalisiTEG::Sink : public engine::ProgressSink {
public:
    explicit Sink(frmVORAnalisiTEG& w) : m_w(w) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    void progress(int value, int max, const QString& label) override {
        shell::setBarMaximum(m_w.ProgressBar1, max);
        m_w.ProgressBar1->setValue(std::clamp(value, 0, std::max(max, 1)));
        m_w.ProgressBar1->show();
        if (!label.isEmpty()) {
            m_w.lblElaborazione->setText(label);
            m_w.lblElaborazione->show();
        }
        pump();
    }
    void overall(int value, int max) override {
        shell::setBarMaximum(m_w.ProgressBar2, max);
        m_w.ProgressBar2->setValue(std::clamp(value, 0, std::max(max, 0)));
        m_w.ProgressBar2->show();
        pump();
    }
    void log(const QString& line) override { m_w.Log_Scrivi(line); }
    void finished() override { m_w.ProgressBar1->hide(); }
    void stopped() override {
        m_w.ProgressBar1->hide();
        m_w.ProgressBar2->hide();
        m_w.lblElaborazione->hide();
    }
    void hourglass(bool on) override { m_busy.set(on); }
    bool cancelled() override {
        pump();
        return m_w.m_annulla;
    }
    void yield() override { pump(); }

private:
    void pump() { m_pace.serve(); }
    frmVORAnalisiTEG& m_w;
    shell::EventPace m_pace;
    shell::HourglassSwitch m_busy;
};

frmVORAnalisiTEG::frmVORAnalisiTEG(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("VOR - Determinazione TEG"));
    buildUi();
    Form_Load();
}

frmVORAnalisiTEG::~frmVORAnalisiTEG() = default;

shell::Verbs frmVORAnalisiTEG::offeredVerbs() const {
    using shell::Verb;
    return Verb::Stampa | Verb::Fine | Verb::Valuta;
}

// ---- the window as the user sees it ------------------------------------------------------------

void frmVORAnalisiTEG::buildUi() {
    // The design names no face: Tahoma 8.25 has the widths its twips were drawn for (the
    // system's sans, some 14 % wider, does not fit the frames in the design's size).
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The frame keeps its design size at the window's top-left corner; its rows are tight
    // enough to show every control inside it.
    Frame1 = new QFrame(this);
    Frame1->setFixedSize(modVORComune::toPixels(12975), modVORComune::toPixels(7425));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);
    auto* main = new QGridLayout(Frame1);
    main->setContentsMargins(4, 2, 4, 2);
    main->setSpacing(3);

    // Settings and commands
    auto* settings = new QGridLayout;
    const char* const listCaptions[] = {"Tabella Tassi per Categoria L.108/96",
                                        "Tabella Tassi a Debito da Estratto Conto",
                                        "Tabella Tassi a Credito da Estratto Conto"};
    for (int i = 0; i < 3; ++i) {
        settings->addWidget(new QLabel(QString::fromUtf8(listCaptions[i]), Frame1), 2 * i, 0, 1, 4);
        Combo1[std::size_t(i)] = new QComboBox(Frame1);
        Combo1[std::size_t(i)]->setFixedHeight(kRowHeight);
        settings->addWidget(Combo1[std::size_t(i)], 2 * i + 1, 0, 1, 4);
        connect(Combo1[std::size_t(i)], &QComboBox::activated, this, [this, i] {
            if (i == 0) IDInteressiGU = Combo1[0]->currentData().toInt();
            if (i == 1) {
                IDInteressiEC = Combo1[1]->currentData().toInt();
                try {
                    TEG_AccordatoDaTabella();
                } catch (const vb::Error&) {  // the pair stays at 0
                }
            }
        });
    }
    settings->addWidget(new QLabel(QStringLiteral("Accordato"), Frame1), 6, 0);
    txtAccordato = new QLineEdit(QStringLiteral("0"), Frame1);
    txtAccordato->setAlignment(Qt::AlignRight);
    txtAccordato->installEventFilter(this);
    // The credit line typed is taken before any verb of the window acts: a text that is no
    // number refuses the press, the focus kept in the box, so the run never starts on a
    // credit line of 0.
    commitstep::enrol(txtAccordato, {.typed = [this] { return txtAccordato->text() != m_accordatoPreso; },
                                     .typedData = [] { return false; },
                                     .commit = [this] {
                                         if (txtAccordato_Validate()) return true;
                                         txtAccordato->setFocus();
                                         return false;
                                     },
                                     .ownsEnter = true});
    settings->addWidget(txtAccordato, 6, 1);
    txtAccordato->setFixedHeight(kRowHeight);
    cmdHelpAccordato = pictureButton(Frame1, QStyle::SP_MessageBoxQuestion, {}, QStringLiteral("Aiuto Accordato"));
    settings->addWidget(cmdHelpAccordato, 6, 2);
    chkAccordato = new QCheckBox(QStringLiteral("Calcola usando i 'Numeri Accordato'"), Frame1);
    chkAccordato->setToolTip(QStringLiteral("Se spuntato usa Accordato altrimenti usa Debito"));
    chkAccordato->hide();
    settings->addWidget(chkAccordato, 6, 3);
    chkRitenuta = new QCheckBox(QStringLiteral("Applica Ritenuta Fiscale"), Frame1);
    chkRitenuta->setChecked(true);
    settings->addWidget(chkRitenuta, 7, 0, 1, 2);
    CmbPrecisione = new QComboBox(Frame1);
    for (int p = 3; p <= 7; ++p) CmbPrecisione->addItem(QStringLiteral("TEB con %1 decimali").arg(p));
    CmbPrecisione->hide();
    connect(CmbPrecisione, &QComboBox::currentIndexChanged, this, [this] { CmbPrecisione_Click(); });
    Option1[0] = new QRadioButton(QStringLiteral("Lira"), Frame1);
    Option1[0]->setToolTip(QStringLiteral("Seleziona la Lira come Valuta"));
    Option1[1] = new QRadioButton(QStringLiteral("Euro"), Frame1);
    Option1[1]->setToolTip(QStringLiteral("Seleziona l'Euro come Valuta"));
    for (QRadioButton* o : Option1) connect(o, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    auto* currency = new QHBoxLayout;
    currency->addWidget(Option1[0]);
    currency->addWidget(Option1[1]);
    settings->addLayout(currency, 7, 2, 1, 2);
    tight(settings);
    auto* side = new QVBoxLayout;
    side->setSpacing(3);
    side->addLayout(settings);

    auto* commands = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&Elabora"), Frame1);
    cmdOK->setToolTip(QStringLiteral("Avvia il calcolo del TEG"));
    cmdTEGTrimestrale = new QPushButton(QStringLiteral("&TEG Trimestrale"), Frame1);
    cmdTEGTrimestrale->setToolTip(QStringLiteral("Apre la finestra del calcolo del TEG Trimestrale"));
    cmdStampa = new QPushButton(QStringLiteral("&Stampa Allegati"), Frame1);
    cmdStampa->setToolTip(QStringLiteral("Apre la finestra di Selezione degli Allegati"));
    cmdGrafici = new QPushButton(QStringLiteral("&Grafici"), Frame1);
    cmdHelp = pictureButton(Frame1, QStyle::SP_FileDialogDetailedView, QStringLiteral("Apre la finestra del Log dell'Elaborazione"));
    for (QWidget* b : std::initializer_list<QWidget*>{cmdOK, cmdTEGTrimestrale, cmdStampa, cmdGrafici, cmdHelp})
        commands->addWidget(b);
    commands->addStretch(1);
    main->addLayout(commands, 0, 0, 1, 3);
    auto* progress = new QVBoxLayout;
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar2 = new QProgressBar(Frame1);
    lblElaborazione = new QLabel(Frame1);
    lblTempo = new QLabel(Frame1);
    for (QWidget* w : std::initializer_list<QWidget*>{ProgressBar1, ProgressBar2, lblElaborazione, lblTempo})
        progress->addWidget(w);
    ProgressBar1->hide();
    ProgressBar2->hide();
    side->addLayout(progress);
    side->addStretch(1);

    // The two analyses
    const auto frame = [this](const QString& caption) {
        auto* g = new QGroupBox(caption, Frame1);
        return g;
    };
    QGroupBox* frames[2] = {frame(QStringLiteral("Analisi Banca (Data Valuta)")),
                            frame(QStringLiteral("Analisi TEG (Data Operazione)"))};
    for (int k = 0; k < 2; ++k) {
        auto* l = new QGridLayout(frames[k]);
        auto*& p0 = (k == 0 ? DTPicker1 : DTPicker2)[0];
        auto*& p1 = (k == 0 ? DTPicker1 : DTPicker2)[1];
        p0 = new datepicker::DTPicker(frames[k]);
        p1 = new datepicker::DTPicker(frames[k]);
        for (datepicker::DTPicker* p : {p0, p1}) {
            p->setMinDate(schema::kFirstAcceptedDate);
            p->setMaxDate(schema::kLastAcceptedDate);
            p->setEnterMovesOn(true);
            p->setFixedHeight(kRowHeight);
            connect(p, &datepicker::DTPicker::Taken, this, [this, k] { pairChanged(k); });
        }
        const auto s = std::size_t(k);
        txtDurata[s] = resultBox(frames[k]);
        txtRecords[s] = resultBox(frames[k]);
        txtVersamenti[s] = resultBox(frames[k]);
        txtPrelevamenti[s] = resultBox(frames[k]);
        txtSaldo[s] = resultBox(frames[k], true);
        txtScoperto[s] = resultBox(frames[k]);
        txtTassoBanca[s] = resultBox(frames[k]);
        txtCMS[s] = resultBox(frames[k]);
        txtSpeseTrimestrali[s] = resultBox(frames[k]);
        txtSpeseVarie[s] = resultBox(frames[k]);
        Label14[s] = new QLabel(QStringLiteral("Scoperto Medio"), frames[k]);
        Label14[s]->installEventFilter(this);
        Shape1[s] = new QFrame(frames[k]);
        Shape1[s]->setFixedSize(12, 12);
        Shape1[s]->setStyleSheet(QStringLiteral("background-color: red; border-radius: 6px;"));
        Shape1[s]->hide();
        int row = 0;
        const auto add = [&](const QString& caption, QWidget* box, QWidget* extra = nullptr) {
            l->addWidget(new QLabel(caption, frames[k]), row, 0);
            l->addWidget(box, row, 1);
            if (extra) l->addWidget(extra, row, 2);
            ++row;
        };
        add(QStringLiteral("Inizio"), p0);
        add(QStringLiteral("Fine"), p1);
        add(QStringLiteral("Giorni"), txtDurata[s]);
        add(QStringLiteral("Movimenti"), txtRecords[s]);
        add(QStringLiteral("Totale Accrediti"), txtVersamenti[s]);
        add(QStringLiteral("Totale Addebiti"), txtPrelevamenti[s]);
        add(k == 0 ? QStringLiteral("Saldo per Data Valuta") : QStringLiteral("Saldo per Data Op."), txtSaldo[s]);
        l->addWidget(Label14[s], row, 0);
        l->addWidget(txtScoperto[s], row, 1);
        l->addWidget(Shape1[s], row++, 2);
        if (k == 0) {
            cmdTEB = pictureButton(frames[k], QStyle::SP_FileDialogInfoView, QStringLiteral("Aprela finestra del Dettaglio TEB"));
            add(QStringLiteral("Tasso Eff.Banca (TEB)"), txtTassoBanca[s], cmdTEB);
            add(QStringLiteral("C.M.S."), txtCMS[s]);
            add(QStringLiteral("Spese Trimestrali"), txtSpeseTrimestrali[s]);
            add(QStringLiteral("Spese Varie"), txtSpeseVarie[s]);
            txtInteressiDebito = resultBox(frames[k]);
            txtCompetenze = resultBox(frames[k]);
            txtCompetenzeAddebitate = resultBox(frames[k]);
            txtCompetenzeAltriRapporti = resultBox(frames[k]);
            txtTotaleAddebito = resultBox(frames[k], true);
            txtInteressiCredito = resultBox(frames[k]);
            add(QStringLiteral("Interessi a Debito"), txtInteressiDebito);
            add(QStringLiteral("Totale Competenze"), txtCompetenze);
            add(QStringLiteral("Comp. Addebitate"), txtCompetenzeAddebitate);
            add(QStringLiteral("Comp. Altri Rapporti"), txtCompetenzeAltriRapporti);
            add(QStringLiteral("Totale Addebiti"), txtTotaleAddebito);
            add(QStringLiteral("Interessi a Credito"), txtInteressiCredito);
        } else {
            const auto accCheck = [&] {
                auto* c = new QCheckBox(frames[k]);
                c->setToolTip(QStringLiteral("Se spuntato usa Accordato altrimenti usa Debito"));
                c->hide();
                return c;
            };
            chkAccCMS = accCheck();
            chkAccSPT = accCheck();
            chkAccSPV = accCheck();
            add(QStringLiteral("TEG Int. a Debito"), txtTassoBanca[s]);
            add(QStringLiteral("TEG C.M.S."), txtCMS[s], chkAccCMS);
            add(QStringLiteral("TEG Spese Trim."), txtSpeseTrimestrali[s], chkAccSPT);
            add(QStringLiteral("TEG Spese Varie"), txtSpeseVarie[s], chkAccSPV);
            txtTEGTotale = resultBox(frames[k], true);
            txtTEGNettoCMS = resultBox(frames[k]);
            add(QStringLiteral("TEG "), txtTEGTotale);
            add(QStringLiteral("TEG al Netto CMS"), txtTEGNettoCMS);
            cmdDettaglio = new QPushButton(QStringLiteral("&Dettaglio Numeri"), frames[k]);
            cmdDettaglio->setToolTip(QStringLiteral("Apre la finestra del Dettaglio Numeri"));
            l->addWidget(cmdDettaglio, row++, 1);
            Check1 = new QCheckBox(QStringLiteral("Scomposizione del TEG Eseguita"), frames[k]);
            Check1->hide();
        }
        l->setRowStretch(row, 1);
        tight(l);
        main->addWidget(frames[k], 1, k);
    }

    // Official averages
    auto* frame5 = frame(QStringLiteral("Tassi Medi"));
    auto* l5 = new QGridLayout(frame5);
    txtTassoMedioGU = resultBox(frame5);
    txtTassoMedioEC = resultBox(frame5);
    txtTassoMedioSU = resultBox(frame5, true);
    lblTassoMedioGU = new QLabel(QStringLiteral("Tasso Medio TEG - Rilevazione G.U."), frame5);
    lblTassoMedioSU = new QLabel(QStringLiteral("Tasso Soglia Usura (Tasso Medio+50% dal 01/04/1997 al 30/06/2011 - "
                                                "Tasso Medio + (25% + 4) dal 01/07/2011"),
                                 frame5);
    lblTassoMedioSU->setWordWrap(true);
    l5->addWidget(lblTassoMedioGU, 0, 0);
    l5->addWidget(txtTassoMedioGU, 0, 1);
    l5->addWidget(new QLabel(QStringLiteral("Tasso Medio Indicato in Estratto Conto (Tutto il Periodo)"), frame5), 1, 0);
    l5->addWidget(txtTassoMedioEC, 1, 1);
    l5->addWidget(lblTassoMedioSU, 2, 0);
    l5->addWidget(txtTassoMedioSU, 2, 1);
    tight(l5);
    main->addWidget(frame5, 2, 0, 1, 2);

    // Decomposition of the debit interest, with the log and the help over it
    Frame2 = new QGroupBox(QStringLiteral("Scomposizione degli Interessi a Debito e del TEG relativo "), Frame1);
    auto* l2 = new QGridLayout(Frame2);
    txtInteressiRicalcolati = resultBox(Frame2);
    txtTABRicalcolato = resultBox(Frame2);
    for (std::size_t i = 0; i < 7; ++i) {
        txtInteressi[i] = resultBox(Frame2, i == 2);
        txtTAB[i] = resultBox(Frame2, i == 2);
        cmdGriglia[i] = pictureButton(Frame2, QStyle::SP_FileDialogContentsView,
                                      i == 2 ? QStringLiteral("Apre la griglia di Visualizzazione dei Numeri Interessi Netti")
                                             : QStringLiteral("Apre la griglia di Visualizzazione del Ricalcolo degli Interessi"));
        cmdGriglia[i]->setEnabled(false);
        connect(cmdGriglia[i], &QToolButton::clicked, this, [this, i] { cmdGriglia_Click(int(i)); });
    }
    struct RowDef {
        const char* caption;
        int index;  // -1: the bank recalculation
    };
    const RowDef rows[] = {{"Interessi a Debito Ricalcolati", -1},
                           {"A) Int. Anatocistici Passivi", 1},
                           {"B) Interessi su C.M.S.", 3},
                           {"C) Interessi su Spese Trimestrali", 4},
                           {"D) Interessi su Spese Varie", 5},
                           {"E) Interessi per Giorni Valuta", 6},
                           {"F) Int. Netti x Data Operazione", 0},
                           {"TOTALI (A+B+C+D+E+F)", 2}};
    int r2 = 0;
    for (const RowDef& d : rows) {
        l2->addWidget(new QLabel(QString::fromUtf8(d.caption), Frame2), r2, 0);
        if (d.index < 0) {
            l2->addWidget(txtInteressiRicalcolati, r2, 1);
            l2->addWidget(txtTABRicalcolato, r2, 2);
            l2->addWidget(cmdGriglia[2], r2, 3);
        } else {
            l2->addWidget(txtInteressi[std::size_t(d.index)], r2, 1);
            l2->addWidget(txtTAB[std::size_t(d.index)], r2, 2);
            if (d.index != 2) l2->addWidget(cmdGriglia[std::size_t(d.index)], r2, 3);
        }
        ++r2;
    }
    txtLog = new QPlainTextEdit(Frame2);
    txtLog->setReadOnly(true);
    {  // the log is read while the run holds the window disabled: it keeps its colours
        QPalette p = txtLog->palette();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
        txtLog->setPalette(p);
    }
    txtLog->hide();
    txtAccordatoHelp = new QPlainTextEdit(accordatoHelpText(), Frame2);
    txtAccordatoHelp->setReadOnly(true);
    txtAccordatoHelp->hide();
    tight(l2);
    side->addWidget(Frame2);
    main->addLayout(side, 1, 2, 2, 1);
    main->setRowStretch(1, 1);
    cmdGriglia[2]->setEnabled(false);

    // Outside Frame1: the cancel button over "&Elabora" and the TEB frame
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    commitstep::leavesTyped(cmdAnnulla);
    cmdAnnulla->setToolTip(QStringLiteral("Sospende l'Elaborazione in Corso"));
    cmdAnnulla->setEnabled(false);
    cmdAnnulla->hide();
    Frame6 = new QGroupBox(QStringLiteral(" Calcolo del TEB"), this);
    Frame6->setAutoFillBackground(true);  // it lies over the settings
    auto* l6 = new QGridLayout(Frame6);
    txtInteressiD = resultBox(Frame6);
    txtNumeriDV = resultBox(Frame6);
    auto* text2 = resultBox(Frame6);
    text2->setText(QStringLiteral("36500"));
    // Interest times 36500 over the debit numbers.
    auto* bar = new QFrame(Frame6);
    bar->setFrameShape(QFrame::HLine);
    l6->addWidget(new QLabel(QStringLiteral("Interessi a Debito"), Frame6), 0, 0);
    l6->addWidget(txtInteressiD, 0, 1);
    l6->addWidget(new QLabel(QStringLiteral("X"), Frame6), 0, 2);
    l6->addWidget(text2, 0, 3);
    l6->addWidget(bar, 1, 0, 1, 4);
    l6->addWidget(new QLabel(QStringLiteral("Numeri Debitori"), Frame6), 2, 0);
    l6->addWidget(txtNumeriDV, 2, 1);
    l6->addWidget(new QLabel(QStringLiteral("="), Frame6), 0, 4, 3, 1);
    Frame6->installEventFilter(this);
    Frame6->hide();
    Frame6->resize(Frame6->sizeHint());

    // What comes and goes with a run or a credit line keeps its room, so that the frames
    // do not shift under the user.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdTEB, Shape1[0], Shape1[1], chkAccordato, chkAccCMS, chkAccSPT,
                                                      chkAccSPV, cmdDettaglio}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    Frame2->installEventFilter(this);
    cmdOK->installEventFilter(this);
    shell::scrollBody(Frame1);
    m_built = true;
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    connect(cmdHelp, &QToolButton::clicked, this, [this] { toggle(txtLog); });
    connect(cmdHelpAccordato, &QToolButton::clicked, this, [this] { toggle(txtAccordatoHelp); });
    connect(cmdTEB, &QToolButton::clicked, this, [this] { toggle(Frame6); });
    connect(cmdDettaglio, &QPushButton::clicked, this, [this] { TEG_MostraDettagli(); });
    connect(cmdTEGTrimestrale, &QPushButton::clicked, this, [this] { cmdTEGTrimestrale_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { openSide(0); });
    connect(cmdGrafici, &QPushButton::clicked, this, [this] { openSide(2); });
}

QString frmVORAnalisiTEG::accordatoHelpText() {
    static const char* const lines[] = {
        "Il calcolo del TEG su C.M.S., Spese Trimestrali e Spese Varie",
        "può essere effettuato in 2 diversi modi:",
        "1) Utilizzando i Numeri Debitori (metodo di default)",
        "    TEG = (Spese Addebitate  * 365 * 100 / Numeri Debitori)",
        "    (Senza spunta delle caselle TEG su C.M.S., Spese Trimestrali e Spese Varie)",
        "",
        "2) Utilizzando il valore dell'Accordato. Questo secondo metodo (con ",
        "spunta delle  caselle TEG su C.M.S., Spese Trimestrali e Spese Varie)",
        "prevede due ulteriori opzioni:",
        "2a) Utilizzando i Numeri Accordato:",
        "    TEG = (Spese Addebitate * 365 * 100 / Numeri Accordato)",
        "    (Con spunta della casella Calcola usando i 'Numeri Accordato')\t",
        "2b) Utilizzando l'Accordato",
        "    TEG = (Spese Addebitate * 100 / Accordato)",
        "    (Senza spunta della casella Calcola usando i 'Numeri Accordato')",
        "",
        "La scelta delle modalità di calcolo si effettua abilitando/disabilitando le ",
        "caselle di selezione  presenti accanto alle voci:",
        "TEG C.M.S., TEG Spese Trim., TEG Spese Varie",
        "Le caselle sono visibili solo in presenza di un Accordato > 0",
        "L'Accordato può essere modificato manualmente o azzerato",
        "con il doppio click sulla box 'Accordato',",
        "",
        "Per calcolare il TEG con il metodo dei 'Numeri dell'Accordato' spuntare la ",
        "relativa casella di selezione. ",
    };
    QString text;
    for (const char* line : lines) text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

// ---- loading ---------------------------------------------------------------------------------

QString frmVORAnalisiTEG::regKey() const {
    return QStringLiteral("SOFTWARE\\VOR\\") + modVORMain::shared().sNomeDB;
}

bool frmVORAnalisiTEG::lire() const { return Option1[0]->isChecked(); }

void frmVORAnalisiTEG::Form_Load() {
    try {
        // Sized and centred over the main window at each opening: no geometry is kept.
        highlightInputBoxes();
        TEG_AccordatoDaTabella();
        TEG_LeggiRitenute();
        TEG_CaricaTabelleTassi();
        const support::Registro reg;
        const QString key = regKey();
        const vb::Variant precisione = reg.LeggiValore(key, QStringLiteral("ATG_PRECISIONE"));
        const int p = precisione.isEmpty() ? 0 : precisione.toInt();
        if (p < 0 || p >= CmbPrecisione->count())
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Invalid property value"));
        CmbPrecisione->setCurrentIndex(p);
        CmbPrecisione_Click();
        if (reg.LeggiValore(key, QStringLiteral("ATG_TASSIGU")).isEmpty())
            reg.ScriviValore(key, QStringLiteral("ATG_TASSIGU"), vb::Variant(QStringLiteral("0")), 1);

        // The category list by the account's relationship type, matched by code.
        if (Combo1[0]->count() > 0) {
            int k = 0;
            if (const db::ConnectionPtr conto = support::Ambiente().ConnConto()) {
                const vb::Variant v = modVORComune::Chiave_Leggi(*conto, QStringLiteral("BADSI17"), 0);
                k = v.isNumber() ? v.toInt() : 0;
            }
            int position = 0;
            if (k >= 0 && k < int(std::size(kRelationshipCodes))) {
                for (std::size_t i = 0; i < m_categoryCodes.size(); ++i)
                    if (m_categoryCodes[i] == QLatin1String(kRelationshipCodes[k])) position = int(i);
            }
            Combo1[0]->setCurrentIndex(position);
            IDInteressiGU = Combo1[0]->currentData().toInt();
        }
        selectStored(Combo1[1], QStringLiteral("ATG_TASSIEC"));
        if (Combo1[1]->currentIndex() >= 0) {
            IDInteressiEC = Combo1[1]->currentData().toInt();
            TEG_AccordatoDaTabella();
        }
        selectStored(Combo1[2], QStringLiteral("ATG_TASSIACEC"));
        (support::Ambiente().ValutaLire() ? Option1[0] : Option1[1])->setChecked(true);
        Option1_Click();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORAnalisiTEG"));
    }
}

void frmVORAnalisiTEG::selectStored(QComboBox* list, const QString& value) {
    const support::Registro reg;
    const vb::Variant stored = reg.LeggiValore(regKey(), value);
    int m = 0;
    if (stored.isEmpty()) {
        reg.ScriviValore(regKey(), value, vb::Variant(QStringLiteral("0")), 1);
    } else {
        m = stored.toInt();
        if (m >= list->count()) m = 0;
    }
    if (list->count() > 0) list->setCurrentIndex(m < 0 ? 0 : m);
}

void frmVORAnalisiTEG::TEG_CaricaTabelleTassi() {
    Combo1[0]->clear();
    m_categoryCodes.clear();
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        struct Header {
            QString codice, descrizione;
            long id;
        };
        std::vector<Header> headers;
        db::Query q = interno->query(QStringLiteral("SELECT TIN_ID, Codice, Descrizione FROM VOR_InteressiT ORDER BY Codice ASC"));
        while (q.next())
            headers.push_back({q.value(1).toString(), q.value(2).toString(), long(q.value(0).toLongLong())});
        if (headers.empty()) {
            prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Attenzione !!\r\nNessuna Tabella Tassi per Categoria Definita"));
        }
        for (const char* code : kCategoryCodes) {
            for (const Header& h : headers) {
                if (h.codice != QLatin1String(code)) continue;
                Combo1[0]->addItem(h.descrizione, QVariant::fromValue<int>(int(h.id)));
                m_categoryCodes.push_back(h.codice);
                break;
            }
        }
        if (const db::ConnectionPtr conto = support::Ambiente().ConnConto()) {
            // A kind no writer stores would leave its table out of the lists in silence.
            schema::Tracciato_ControllaColonna(*conto, schema::tracciatoTestateTassi(),
                                               schema::VOR_InteressiT::TIN_Tipo);
            for (int list = 1; list <= 2; ++list) {
                db::Query a = conto->query(QStringLiteral(
                    "SELECT TIN_ID, Descrizione FROM VOR_InteressiT WHERE Attivo<>0 AND TIN_Tipo=0 ORDER BY TIN_ID ASC"));
                while (a.next())
                    Combo1[std::size_t(list)]->addItem(a.value(1).toString().trimmed(),
                                                       QVariant::fromValue<int>(-int(a.value(0).toLongLong())));
            }
        }
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errore: ") + QString::number(e.number(), 16).toUpper() + QStringLiteral("\r\n") +
                            e.description() + QStringLiteral("\r\nOperazione: Caricamento Tabelle Tassi "));
    }
    // A combo box selects its first item as soon as one is added. The lists stay unselected until
    // the loading selects them from the stored positions: a loading stopped before then must not
    // leave a table on show that the window's table ids do not hold.
    for (QComboBox* list : Combo1) list->setCurrentIndex(-1);
}

void frmVORAnalisiTEG::TEG_AccordatoDaTabella() {
    AccordatoMedioE = 0;
    AccordatoMedioL = 0;
    if (Combo1[1]->currentIndex() < 0) return;
    const long id = std::labs(long(Combo1[1]->currentData().toInt()));
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    if (conto) {
        // The limit of the table's latest row, read through the rate rows' declaration: a
        // row it refuses, or a table that cannot be read, is named and the pair stays 0,
        // the loading going on. Not ignored in silence as the list's click would: the run
        // would take a credit line of 0 for the table's own with nothing to say so.
        try {
            const engine::RateTable table =
                engine::readRateTable(static_cast<int>(-id), engine::RateSources{nullptr, conto.get(), {}});
            if (!table.empty()) {
                AccordatoMedioE = table.rows.back().terms.limit[0];
                AccordatoMedioL = table.rows.back().lireLimit[0];
            }
        } catch (const vb::Error& e) {
            prompt::showError(e, QStringLiteral("Ricerca Accordato da Tabella Interessi"));
        }
    }
    Option1_Click();
    showAccordatoChecks();
}

void frmVORAnalisiTEG::TEG_LeggiRitenute() {
    m_ritenute.clear();
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        // Every rate through its declaration, all of them before any is used: a Null rate
        // read as 0 took no withholding from the interest.
        const schema::Tracciato& t = schema::tracciatoRitenute();
        db::Query q = interno->query(schema::Tracciato_Select(t, schema::VOR_Ritenute::DataRuriridomento));
        std::vector<teg::Ritenuta> lette;
        while (q.next()) {
            const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
            lette.push_back({r[0].toDate().serial(), r[1].toDouble()});
        }
        m_ritenute = std::move(lette);
        if (m_ritenute.empty())
            prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Attenzione !!\r\nNessuna Tabella Ritenute Fiscali Definita\r\nElaborazione Impossibile"));
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Lettura Tabelle Ritenute"));
    }
}

void frmVORAnalisiTEG::CmbPrecisione_Click() {
    const int p = std::max(CmbPrecisione->currentIndex(), 0);
    TABFormat = QStringLiteral("##0.") + QString(p + 3, u'0');
    TABRound = p + 3;
}

void frmVORAnalisiTEG::Option1_Click() {
    const support::Ambiente env;
    txtAccordato->setText(lire() ? vb::Format(AccordatoMedioL, env.FormatoLire())
                                 : vb::Format(AccordatoMedioE, env.FormatoEuro()));
    m_accordatoPreso = txtAccordato->text();
}

void frmVORAnalisiTEG::showAccordatoChecks() {
    const bool on = AccordatoMedioE > 0;
    for (QCheckBox* c : {chkAccordato, chkAccCMS, chkAccSPT, chkAccSPV}) c->setVisible(on);
}

// ---- first activation: the periods of the account ---------------------------------------------

// At its first showing the window takes its design size, centred over the main window
// (nothing of an earlier opening is kept). Where the frame's decorations leave less room
// than the main frame's design size it grows by that much, as far as the work area allows,
// and its body scrolls beyond that.
void frmVORAnalisiTEG::showEvent(QShowEvent* event) {
    WorkingForm::showEvent(event);
    setMinimumSize(minimumSizeHint());
    if (m_sized) return;
    m_sized = true;
    QTimer::singleShot(0, this, [this] {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        if (frame->isMaximized()) return;
        shell::resizeAsDesigned(this, QSize(kDesign.frame.widthTwips, kDesign.frame.heightTwips));
        // Room for the whole main frame within the frame's decorations.
        QSize wanted = frame->size().expandedTo(frame->sizeHint()).expandedTo(Frame1->size() + frame->size() - size());
        if (frame != this && frame->parentWidget()) wanted = wanted.boundedTo(frame->parentWidget()->size());
        frame->resize(wanted);
        if (frame == this || !frame->parentWidget()) return;
        modVORComune::Form_Centra(this, true);
        // Kept inside the work area as far as it fits.
        const QSize area = frame->parentWidget()->size();
        frame->move(std::clamp(frame->x(), 0, std::max(0, area.width() - frame->width())),
                    std::clamp(frame->y(), 0, std::max(0, area.height() - frame->height())));
    });
}

bool frmVORAnalisiTEG::firstActivation() {
    DateLimite();
    setSaveState(false);
    return true;
}

void frmVORAnalisiTEG::DateLimite() {
    try {
        cmdAnnulla->setEnabled(false);
        cmdAnnulla->hide();
        cmdDettaglio->hide();
        cmdTEB->hide();
        txtLog->hide();
        lblElaborazione->hide();
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        for (int k = 0; k < 2; ++k) {
            vb::Date primo, ultimo;
            long n = 0;
            if (k == 0)
                engine::DateLimite_Valuta(conto.get(), prompt::current(), primo, ultimo, n);
            else
                engine::DateLimite_Contabili(conto.get(), prompt::current(), primo, ultimo, n);
            if (n == 0) primo = ultimo = vb::Today();
            auto& pair = k == 0 ? DTPicker1 : DTPicker2;
            pair[0]->setValue(primo);
            pair[1]->setValue(ultimo);
            txtDurata[std::size_t(k)]->setText(QString::number(pair[1]->Value() + 1 - pair[0]->Value()));
            txtRecords[std::size_t(k)]->setText(QString::number(n));
        }
        refreshRunButton();
        officialBoxes();
        cmdStampa->setEnabled(false);
        cmdGrafici->setEnabled(false);
        TEG_AzzeraValori();
        showSideButtons(false);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Reset Campi"));
    }
}

void frmVORAnalisiTEG::officialBoxes() {
    const bool show = DTPicker1[1]->Value() >= kRilevazioneGU || DTPicker2[1]->Value() >= kRilevazioneGU;
    for (QWidget* w : std::initializer_list<QWidget*>{txtTassoMedioGU, lblTassoMedioGU, txtTassoMedioSU, lblTassoMedioSU})
        w->setVisible(show);
    if (show && DTPicker1[0]->Value() < kRilevazioneGU && DTPicker2[0]->Value() < kRilevazioneGU) {
        lblTassoMedioGU->setText(QStringLiteral("Tasso Medio TEG (Rilevazione G.U. dal 01/04/1997)"));
        lblTassoMedioSU->setText(QStringLiteral("Tasso Soglia Usura (Tasso Medio+50% dal 01/04/1997 al 30/06/2011 - "
                                                "Tasso Medio + (25% + 4) dal 01/07/2011"));
    }
}

// Both periods in order; a run started on an inverted one anyway is refused by the run's
// own duration check.
void frmVORAnalisiTEG::refreshRunButton() {
    cmdOK->setEnabled(DTPicker1[1]->Value() >= DTPicker1[0]->Value() &&
                      DTPicker2[1]->Value() >= DTPicker2[0]->Value());
}

// A picker sets the run button from its own pair only: the other period is not looked at.
void frmVORAnalisiTEG::pairChanged(int pair) {
    if (m_running) return;
    const auto& p = pair == 0 ? DTPicker1 : DTPicker2;
    cmdOK->setEnabled(p[1]->Value() >= p[0]->Value());
}

// ---- the credit line ---------------------------------------------------------------------------

bool frmVORAnalisiTEG::txtAccordato_Validate() {
    AccordatoMedioL = 0;
    AccordatoMedioE = 0;
    const QString t = txtAccordato->text();
    bool ok = true;
    if (!t.trimmed().isEmpty()) {
        if (!vb::IsNumeric(t)) {
            ok = false;
        } else {
            const support::Utilita u;
            const support::Ambiente env;
            if (lire()) {
                AccordatoMedioL = u.TestoInDouble(t);
                AccordatoMedioE = u.LireInEuro(AccordatoMedioL);
                txtAccordato->setText(vb::Format(AccordatoMedioL, env.FormatoLire()));
            } else {
                AccordatoMedioE = u.TestoInDouble(t);
                AccordatoMedioL = u.EuroInLire(AccordatoMedioE);
                txtAccordato->setText(vb::Format(AccordatoMedioE, env.FormatoEuro()));
            }
        }
    }
    if (ok) m_accordatoPreso = txtAccordato->text();
    showAccordatoChecks();
    return ok;
}

void frmVORAnalisiTEG::txtAccordato_DblClick() {
    AccordatoMedioL = 0;
    AccordatoMedioE = 0;
    Option1_Click();
    for (QCheckBox* c : {chkAccordato, chkAccCMS, chkAccSPT, chkAccSPV}) c->hide();
}

bool frmVORAnalisiTEG::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtAccordato) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            txtAccordato_DblClick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut && !m_validating) {
            m_validating = true;
            if (!txtAccordato_Validate()) txtAccordato->setFocus();  // a non-numeric line keeps the focus
            m_validating = false;
        }
    } else if (m_built && (watched == Frame2 || watched == cmdOK) &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeOverlays();
    } else if (watched == Frame6 && event->type() == QEvent::MouseButtonDblClick) {
        toggle(Frame6);
        return true;
    } else if ((watched == Label14[0] || watched == Label14[1]) && event->type() == QEvent::MouseButtonRelease) {
        TEG_MostraDettagli();
        return true;
    }
    return WorkingForm::eventFilter(watched, event);
}

// ---- log, reset ------------------------------------------------------------------------------

void frmVORAnalisiTEG::Log_Scrivi(const QString& line) {
    // Appended at the end, the new line selected so that a long log scrolls to it.
    const QString t = line.trimmed();
    QTextCursor c(txtLog->document());
    c.movePosition(QTextCursor::End);
    if (!txtLog->toPlainText().trimmed().isEmpty()) c.insertText(QStringLiteral("\r\n"));
    c.insertText(t);
    QCoreApplication::processEvents();
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(t.size()));
    txtLog->setTextCursor(c);
}

void frmVORAnalisiTEG::TEG_AzzeraValori() {
    try {
        ProgressBar1->hide();
        ProgressBar2->hide();
        // Without an account open there is no report table to empty, and nothing failed.
        if (const db::ConnectionPtr conto = support::Ambiente().ConnConto())
            conto->exec(QStringLiteral("DELETE FROM VOR_AnalisiTEG"));
        lblTempo->clear();
        const support::Ambiente env;
        VALFormat = lire() ? env.FormatoLire() : env.FormatoEuro();
        TABFormat = QStringLiteral("##0.000");
        TABRound = 7;
        const QString A = vb::Format(0.0, VALFormat);
        const QString R = vb::Format(0.0, TABFormat);
        Frame6->hide();
        txtNumeriDV->clear();
        txtInteressiD->clear();
        for (std::size_t k = 0; k < 2; ++k) {
            for (QLineEdit* b : {txtVersamenti[k], txtPrelevamenti[k], txtSaldo[k], txtScoperto[k]}) b->setText(A);
            txtTassoBanca[k]->setText(R);
            for (QLineEdit* b : {txtCMS[k], txtSpeseTrimestrali[k], txtSpeseVarie[k]}) b->setText(k == 0 ? A : R);
        }
        // The recalculated interest and its difference are zeroed too: a run whose bank
        // recalculation stops would otherwise show the last run's figures as its own.
        for (QLineEdit* b : {txtInteressiDebito, txtCompetenze, txtCompetenzeAddebitate, txtCompetenzeAltriRapporti,
                             txtTotaleAddebito, txtInteressiCredito, txtInteressiRicalcolati})
            b->setText(A);
        for (QLineEdit* b : {txtTEGNettoCMS, txtTEGTotale, txtTABRicalcolato, txtTassoMedioGU, txtTassoMedioEC, txtTassoMedioSU})
            b->setText(R);
        for (std::size_t i = 0; i < 7; ++i) {
            txtInteressi[i]->setText(A);
            txtTAB[i]->setText(R);
            cmdGriglia[i]->setEnabled(false);
        }
        for (std::size_t k = 0; k < 2; ++k) {
            Shape1[k]->hide();
            Label14[k]->setText(QStringLiteral("Scoperto Medio"));
        }
        Check1->setChecked(false);
        // The totals of numbers and days the numbers detail shows.
        m_results.dataContabile = m_results.dataValutaMGEAIN = m_results.banca = m_results.tm = {};
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Azzeramento Valori"));
    }
}

// ---- the run -----------------------------------------------------------------------------------

teg::RunSettings frmVORAnalisiTEG::settings() const {
    teg::RunSettings s;
    s.valutaDal = DTPicker1[0]->Value();
    s.valutaAl = DTPicker1[1]->Value();
    s.contabileDal = DTPicker2[0]->Value();
    s.contabileAl = DTPicker2[1]->Value();
    if (Combo1[0]->currentIndex() >= 0) s.tabellaCategoria = Combo1[0]->currentData().toInt();
    s.categoriaVisibile = !txtTassoMedioGU->isHidden();
    // The series' dates without a value end the rate before them, as in the quarterly run.
    if (s.tabellaCategoria)
        if (const db::ConnectionPtr interno = support::Ambiente().internalConnection())
            s.elencoCategoria = tegui::dateElencate(*interno, *s.tabellaCategoria);
    if (Combo1[1]->currentIndex() >= 0) {
        s.tabellaDebito = Combo1[1]->currentData().toInt();
        s.testoDebito = Combo1[1]->currentText();
    }
    if (Combo1[2]->currentIndex() >= 0) {
        s.tabellaCredito = Combo1[2]->currentData().toInt();
        s.testoCredito = Combo1[2]->currentText();
    }
    s.opzioni.lire = lire();
    s.opzioni.ritenutaFiscale = chkRitenuta->isChecked();
    s.opzioni.accordato = chkAccordato->isChecked() && !chkAccordato->isHidden();
    s.opzioni.accCMS = chkAccCMS->isChecked() && !chkAccCMS->isHidden();
    s.opzioni.accSPT = chkAccSPT->isChecked() && !chkAccSPT->isHidden();
    s.opzioni.accSPV = chkAccSPV->isChecked() && !chkAccSPV->isHidden();
    s.opzioni.TABRound = TABRound;
    s.opzioni.TABFormat = TABFormat;
    s.AccordatoMedioL = AccordatoMedioL;
    s.AccordatoMedioE = AccordatoMedioE;
    const support::Ambiente env;
    s.formatoEuro = env.FormatoEuro();
    s.formatoLire = env.FormatoLire();
    s.ritenute = m_ritenute;
    return s;
}

bool frmVORAnalisiTEG::cmdOK_Click() {
    bool ok = false;
    try {
        const support::Registro reg;
        const QString key = regKey();
        const QString dateMask = support::Ambiente().FormatoData();
        const std::pair<const char*, datepicker::DTPicker*> dates[] = {{"ATG_DATAINIZIOV", DTPicker1[0]},
                                                                        {"ATG_DATAFINEV", DTPicker1[1]},
                                                                        {"ATG_DATAINIZIOC", DTPicker2[0]},
                                                                        {"ATG_DATAFINEC", DTPicker2[1]}};
        for (const auto& [name, picker] : dates)
            reg.ScriviValore(key, QString::fromLatin1(name), vb::Variant(vb::Format(picker->Value(), dateMask)), 1);
        const std::pair<const char*, QComboBox*> lists[] = {{"ATG_PRECISIONE", CmbPrecisione},
                                                            {"ATG_TASSIGU", Combo1[0]},
                                                            {"ATG_TASSIEC", Combo1[1]},
                                                            {"ATG_TASSIACEC", Combo1[2]}};
        for (const auto& [name, list] : lists)
            reg.ScriviValore(key, QString::fromLatin1(name), vb::Variant(listPosition(list)), 4);

        Frame1->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{cmdTEGTrimestrale, cmdStampa, cmdGrafici, cmdOK})
            w->setEnabled(false);
        placeOverlays();
        cmdAnnulla->setEnabled(true);
        cmdAnnulla->show();
        cmdAnnulla->raise();
        m_annulla = false;
        cmdDettaglio->hide();
        cmdTEB->hide();
        QCoreApplication::processEvents();
        TEG_AzzeraValori();

        teg::RunSettings s = settings();
        // Each component as its variant ends.
        s.mostraScomposizione = [this](const teg::AnalysisResults& r) { showDecomposition(r); };
        // The rates too, as the run reaches them, around its deposit notices.
        s.mostraTassi = [this](const teg::AnalysisResults& r, int passo) { showRates(r, passo); };
        // The credits and debits of each analysis as its phase totals them: the credit
        // difference's notice is read against them.
        s.mostraTotali = [this](const teg::AnalysisResults& r) { showTotals(r); };
        // The charges too: the deposit notices and the bank's check come over them.
        s.mostraCompetenze = [this](const teg::AnalysisResults& r) { showCharges(r); };
        // The durations and counts stand in their boxes before the run goes on or refuses.
        s.mostraPeriodi = [this](const teg::AnalysisResults& r) {
            txtDurata[0]->setText(QString::number(r.durataV));
            txtDurata[1]->setText(QString::number(r.durataC));
            txtRecords[0]->setText(QString::number(r.nMov));
            txtRecords[1]->setText(QString::number(r.nMov));
        };
        // The recalculated interest and its difference stand in their boxes before the check
        // asks or refuses.
        s.mostraRicalcolo = [this](double ricalcolato, double differenza) {
            txtInteressiRicalcolati->setText(vb::Format(ricalcolato, VALFormat));
            txtTABRicalcolato->setText(vb::Format(differenza, TABFormat));
        };

        // A period of no days or less is refused before anything is shown of the run.
        if (s.valutaAl + 1 - s.valutaDal > 0 && s.contabileAl + 1 - s.contabileDal > 0) {
            m_running = true;
            txtLog->clear();
            txtLog->show();
            txtLog->raise();
            ProgressBar2->setRange(0, teg::kRunSteps);
            ProgressBar2->setValue(0);
            ProgressBar2->show();
        }
        Sink sink(*this);
        db::ConnectionPtr interno = support::Ambiente().internalConnection();
        db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        // The run counts every year as 365 days and leaves the shared year flag so.
        modVORMain::shared().bAnnoCivile = false;
        m_results = teg::TEG_Elabora(s, *interno, *conto, sink, prompt::current());
        m_running = false;
        // The run leaves the mask of its last phase as the program's type mask.
        if (!m_results.sTipiMovimento.isEmpty()) modVORMain::shared().sTipiMovimento = m_results.sTipiMovimento;
        ok = m_results.bElaborato;
        showResults();

        Frame1->setEnabled(true);
        for (QToolButton* b : cmdGriglia) b->setEnabled(true);
        m_annulla = false;
        cmdOK->setEnabled(true);
        cmdAnnulla->setEnabled(false);
        cmdAnnulla->hide();
        showSideButtons(ok);
    } catch (const vb::Error& e) {
        m_running = false;
        prompt::showError(e, QStringLiteral("Avvio Elaborazione"));
    }
    return ok;
}

void frmVORAnalisiTEG::cmdAnnulla_Click() {
    m_annulla = prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("Calcolo TEG"),
                                QStringLiteral("Attenzione !!\r\nConfermate l'Annullamento dell'Elaborazione ?"),
                                1) == prompt::Yes;
}

// Every box from this run's results object: a figure the run did not reach reads 0.
void frmVORAnalisiTEG::showResults() {
    const teg::AnalysisResults& r = m_results;
    const auto rate = [this](double v) { return vb::Format(v, TABFormat); };

    txtDurata[0]->setText(QString::number(r.durataV));
    txtDurata[1]->setText(QString::number(r.durataC));
    txtRecords[0]->setText(QString::number(r.nMov));
    txtRecords[1]->setText(QString::number(r.nMov));
    // An average the table gives no day of is left empty, never shown as 0.
    const auto average = [&rate](const std::optional<double>& v) { return v ? rate(*v) : QString(); };
    txtTassoMedioGU->setText(average(r.tMedioGU));
    txtTassoMedioSU->setText(average(r.tMedioGUSU));
    txtTassoMedioEC->setText(average(r.tMedioEC));

    showTotals(r);
    showCharges(r);

    if (r.bElaborato) {
        for (int passo = 1; passo <= 3; ++passo) showRates(r, passo);
        showBankRecalculation();
        showDecomposition(m_results);
    }
    if (r.secondi) {
        lblElaborazione->hide();
        ProgressBar1->hide();
        ProgressBar2->hide();
        lblTempo->setText(QStringLiteral("Calcolo eseguito in %1 secondi").arg(*r.secondi));
        txtLog->hide();
        cmdDettaglio->show();
    } else {
        ProgressBar2->hide();
    }
}

void frmVORAnalisiTEG::showTotals(const teg::AnalysisResults& r) {
    const auto amount = [this](double v) { return vb::Format(v, VALFormat); };
    txtVersamenti[1]->setText(amount(r.tAccreditiC));
    txtPrelevamenti[1]->setText(amount(r.tAddebitiC));
    txtSaldo[1]->setText(amount(r.tAccreditiC - r.tAddebitiC));
    txtVersamenti[0]->setText(amount(r.tAccreditiV));
    txtPrelevamenti[0]->setText(amount(r.tAddebitiV));
    txtSaldo[0]->setText(amount(r.tAccreditiV - r.tAddebitiV));
}

void frmVORAnalisiTEG::showCharges(const teg::AnalysisResults& r) {
    const auto amount = [this](double v) { return vb::Format(v, VALFormat); };
    txtInteressiDebito->setText(amount(r.tInteressiD));
    txtCMS[0]->setText(amount(r.tCMS));
    txtSpeseTrimestrali[0]->setText(amount(r.tSpeseTrimestrali));
    txtCompetenze->setText(amount(r.tCompetenze));
    txtSpeseVarie[0]->setText(amount(r.tSpeseVarie));
    txtCompetenzeAddebitate->setText(amount(r.tCompetenzeAddebitate));
    txtCompetenzeAltriRapporti->setText(amount(r.tCompetenzeAltriRapporti));
    txtTotaleAddebito->setText(amount(r.tCompetenzeTotali));
    txtInteressiCredito->setText(amount(r.tInteressiC));
}

// Step by step as the run reaches them: 1 the bank's average overdraft; 2 its deposit
// marker and the TEB; 3 the TEG side.
void frmVORAnalisiTEG::showRates(const teg::AnalysisResults& r, int passo) const {
    const teg::Tassi& t = r.tassi;
    const auto amount = [this](double v) { return vb::Format(v, VALFormat); };
    const auto rate = [this](double v) { return vb::Format(v, TABFormat); };
    const auto marker = [this](std::size_t k, bool deposito) {
        Shape1[k]->setVisible(deposito);
        if (deposito) Label14[k]->setText(QStringLiteral("Deposito Medio"));
    };
    switch (passo) {
    case 1: txtScoperto[0]->setText(amount(std::fabs(t.tScopertoMedio))); break;
    case 2:
        marker(0, t.tScopertoMedio < 0);
        txtNumeriDV->setText(amount(r.opzioni.lire ? r.banca.numeriDL : r.banca.numeriDE));
        txtTassoBanca[0]->setText(rate(t.tTAB));
        txtInteressiD->setText(amount(r.tInteressiD));
        cmdTEB->show();
        break;
    default:
        marker(1, t.tScopertoMedioTEG < 0);
        txtScoperto[1]->setText(amount(std::fabs(t.tScopertoMedioTEG)));
        txtTassoBanca[1]->setText(rate(t.tTEG));
        txtCMS[1]->setText(rate(t.tTEGCMS));
        txtSpeseTrimestrali[1]->setText(rate(t.tTEGSpeseTrimestrali));
        txtSpeseVarie[1]->setText(rate(t.tTEGSpeseVarie));
        txtTEGTotale->setText(rate(t.tTEGTotale));
        txtTEGNettoCMS->setText(rate(t.tTEGNettoCMS));
        break;
    }
}

void frmVORAnalisiTEG::showDecomposition(const teg::AnalysisResults& r) const {
    const teg::Decomposition& d = r.scomposizione;
    const auto amount = [this](double v) { return vb::Format(v, VALFormat); };
    const auto rate = [this](double v) { return vb::Format(v, TABFormat); };
    const bool inLire = r.opzioni.lire;
    const auto cur = [inLire](double l, double e) { return inLire ? l : e; };
    {
        const std::pair<double, double> quote[7] = {
            {cur(d.QuotaDataOperazioneL, d.QuotaDataOperazioneE), d.TEGQuotaDataOperazione},
            {cur(d.QuotaAnatocisticiL, d.QuotaAnatocisticiE), d.TEGQuotaAnatocistici},
            {cur(d.QuotaTotaleL, d.QuotaTotaleE), d.TEGQuotaTotale},
            {cur(d.QuotaCMSL, d.QuotaCMSE), d.TEGQuotaCMS},
            {cur(d.QuotaSpeseTrimestraliL, d.QuotaSpeseTrimestraliE), d.TEGQuotaSpeseTrimestrali},
            {cur(d.QuotaSpeseVarieL, d.QuotaSpeseVarieE), d.TEGQuotaSpeseVarie},
            {cur(d.QuotaGiorniValutaL, d.QuotaGiorniValutaE), d.TEGQuotaGiorniValuta}};
        for (std::size_t i = 0; i < 7; ++i) {
            txtInteressi[i]->setText(amount(quote[i].first));
            txtTAB[i]->setText(rate(quote[i].second));
        }
        Check1->setChecked(d.Check1);
    }
}

void frmVORAnalisiTEG::showBankRecalculation() {
    const teg::Decomposition& d = m_results.scomposizione;
    txtInteressiRicalcolati->setText(vb::Format(m_results.opzioni.lire ? d.IntRicBancaL : d.IntRicBancaE, VALFormat));
    txtTABRicalcolato->setText(vb::Format(d.differenza, TABFormat));
}

void frmVORAnalisiTEG::showSideButtons(bool runOk) {
    cmdStampa->setEnabled(runOk && tegui::frmVORAnalisiTEGStampa.provided());
    cmdGrafici->setEnabled(runOk && tegui::frmVORAnalisiTEGGrafico.provided());
    cmdTEGTrimestrale->setEnabled(tegui::frmVORAnalisiTEGTrimestrale.provided());
}

// ---- side windows, grids, overlays ---------------------------------------------------------------

void frmVORAnalisiTEG::toggle(QWidget* overlay) {
    if (overlay->isVisible()) {
        overlay->hide();
    } else {
        if (overlay == Frame6) {  // under the TEB's row, inside the window
            const QPoint below = txtTassoBanca[0]->mapTo(this, QPoint(0, txtTassoBanca[0]->height() + 2));
            const int left = Label14[0]->mapTo(this, QPoint(0, 0)).x();
            Frame6->move(std::clamp(left, 0, std::max(0, width() - Frame6->width())),
                         std::clamp(below.y(), 0, std::max(0, height() - Frame6->height())));
        }
        overlay->show();
        overlay->raise();
    }
}

// The layouts place the frames; what lies over them follows: "&Annulla" covers "&Elabora"
// and the log and the credit-line help cover the decomposition frame.
void frmVORAnalisiTEG::placeOverlays() {
    if (!m_built) return;
    ProgressBar1->raise();
    ProgressBar2->raise();
    cmdAnnulla->setGeometry(QRect(cmdOK->mapTo(this, QPoint(0, 0)), cmdOK->size()));
    txtLog->setGeometry(Frame2->rect());
    txtAccordatoHelp->setGeometry(Frame2->rect());
}

void frmVORAnalisiTEG::resizeEvent(QResizeEvent* event) {
    WorkingForm::resizeEvent(event);
    placeOverlays();
}

void frmVORAnalisiTEG::TEG_MostraDettagli() {
    // No quarters of this run yet (none, or a run stopped before its extraction): an
    // earlier run's quarters would be shown beside this run's zeroed totals.
    if (!m_results.secondi) return;
    {
        Sink sink(*this);  // the pass's bar and log line, as in the run
        teg::TEG_NumeriDataOperazione(m_results.contesto, m_results, sink, prompt::current());
    }
    frmVORAnalisiTEGDettagli d(this);
    d.bValuta = lire();
    d.VALFormat = VALFormat;
    d.TABFormat = TABFormat;
    d.setTotals(m_results);
    d.results = &m_results;
    d.exec();
}

void frmVORAnalisiTEG::cmdGriglia_Click(int index) {
    // A run stopped before its extraction has no movements of its own: a variant would
    // show the rows of an earlier run, or of an elaboration, as this run's.
    if (!m_results.secondi || (!m_results.contesto.movimenti && m_results.contesto.rstMovimenti.fieldCount() == 0)) return;
    // The run's own context and periods, not the pickers as they stand now: a variant run
    // over other dates would show its components beside this run's figures.
    teg::AnalysisContext& ctx = m_results.contesto;
    // Buttons 0 to 6: F, A, the bank, B, C, D, E (E's rows are F's pass).
    using V = teg::Variant;
    const V variants[] = {V::Contabile, V::Valuta, V::Banca, V::NoCMS, V::NoSPT, V::NoSPV, V::Contabile};
    Sink sink(*this);
    wa::WorkArea rows = teg::WorkAreaGiorniTEG();
    using Step = bool (*)(teg::AnalysisContext&, teg::AnalysisResults&, engine::ProgressSink&, prompt::Prompt&);
    const Step steps[] = {teg::TEG_ScomposizioneContabile, teg::TEG_ScomposizioneValuta,
                          teg::TEG_ScomposizioneBanca,     teg::TEG_ScomposizioneNoCMS,
                          teg::TEG_ScomposizioneNoSPT,     teg::TEG_ScomposizioneNoSPV,
                          teg::TEG_ScomposizioneContabile};
    if (variants[index] == V::Banca) {
        // The bank's recalculation with its check: the box again, whose answer only closes
        // it, and its two boxes with the figures just computed.
        teg::TEG_ScomposizioneBanca(ctx, m_results, sink, prompt::current());
        showBankRecalculation();
        teg::writeGiorniTEG(m_results.ultimiGiorni, rows);
    } else if (m_results.bElaborato && m_results.scomposizione.Check1) {
        // The variant again, with its log line, its figures and its boxes.
        steps[index](ctx, m_results, sink, prompt::current());
        showDecomposition(m_results);
        teg::writeGiorniTEG(m_results.ultimiGiorni, rows);
    } else {
        // Only the rows when the run's decomposition did not finish: the variants it did not
        // reach hold 0, and a component computed from them would be a wrong figure.
        teg::PassRun p = teg::runPass(ctx, teg::variantPlan(ctx, variants[index]), sink, prompt::current());
        teg::writeGiorniTEG(p.rows, rows);
    }
    ProgressBar1->hide();
    frmVORAnalisiTEGDebug dlg(this);
    dlg.Titolo = QString::fromUtf8(kGridTitles[index]);
    dlg.bValuta = lire();
    dlg.setRows(std::move(rows));
    dlg.exec();
}


void frmVORAnalisiTEG::cmdTEGTrimestrale_Click() {
    if (modVORComune::Form_Caricata(QStringLiteral("frmVORAnalisiTEGTrimestrale"))) return;
    if (m_results.bElaborato &&
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione !!\r\nEseguendo l'Elaborazione del TEG Trimestrale\r\n"
                                       "i dati prodotti dall'Elaborazione del TEG saranno persi.\r\n"
                                       "Se si desidera la stampa degli allegati eseguirla prima di proseguire\r\n"
                                       "Si vuol proseguire comunque ?")) != prompt::Yes)
        return;
    openSide(1);
}

void frmVORAnalisiTEG::openSide(int which) {
    tegui::TegSideRequest q;
    q.results = m_results.secondi ? &m_results : nullptr;
    q.lire = lire();
    q.valutaDal = DTPicker1[0]->Value();
    q.valutaAl = DTPicker1[1]->Value();
    q.contabileDal = DTPicker2[0]->Value();
    q.contabileAl = DTPicker2[1]->Value();
    q.durataC = txtDurata[1]->text().toLong();
    q.registrazioniC = txtRecords[1]->text().toLong();
    if (Combo1[0]->currentIndex() >= 0) q.idInteressiGU = Combo1[0]->currentData().toInt();
    if (Combo1[1]->currentIndex() >= 0) q.idInteressiEC = std::labs(long(Combo1[1]->currentData().toInt()));
    q.TABFormat = TABFormat;
    q.VALFormat = VALFormat;
    q.TABRound = TABRound;
    q.accordato = chkAccordato->isChecked() && !chkAccordato->isHidden();
    q.accCMS = chkAccCMS->isChecked() && !chkAccCMS->isHidden();
    q.accSPT = chkAccSPT->isChecked() && !chkAccSPT->isHidden();
    q.accSPV = chkAccSPV->isChecked() && !chkAccSPV->isHidden();
    q.scomposizione = Check1->isChecked();
    const support::Utilita u;
    // The rates as singles, the amounts as doubles, each from its box as shown.
    q.tegTotale = u.TestoInSingle(txtTEGTotale->text());
    q.tegInteressi = u.TestoInSingle(txtTassoBanca[1]->text());
    q.tegCMS = u.TestoInSingle(txtCMS[1]->text());
    q.tegSpeseTrimestrali = u.TestoInSingle(txtSpeseTrimestrali[1]->text());
    q.tegSpeseVarie = u.TestoInSingle(txtSpeseVarie[1]->text());
    for (std::size_t i = 0; i < 7; ++i) {
        q.interessi[i] = u.TestoInDouble(txtInteressi[i]->text());
        q.tab[i] = u.TestoInSingle(txtTAB[i]->text());
    }
    if (which == 2 && m_results.secondi) {
        Sink sink(*this);
        teg::TEG_NumeriDataOperazione(m_results.contesto, m_results, sink, prompt::current());
    }
    switch (which) {
    case 0: tegui::frmVORAnalisiTEGStampa(this, q); break;
    case 1: tegui::frmVORAnalisiTEGTrimestrale(this, q); break;
    default:
        // The chart window's currency flag is not handed on from here: its amounts and
        // quarter numbers are the Euro ones, whatever the run's currency.
        q.lire = false;
        tegui::frmVORAnalisiTEGGrafico(this, q);
        break;
    }
}

// ---- closing ---------------------------------------------------------------------------------

// The toolbar's "Fine": closes the window with its frame, unless an analysis runs.
void frmVORAnalisiTEG::Fine() {
    if (!m_running) modVORMain::closeWorkingWindow(this);
}


void frmVORAnalisiTEG::closeEvent(QCloseEvent* event) {
    if (m_running) {  // a running analysis cannot be closed
        event->ignore();
        return;
    }
    WorkingForm::closeEvent(event);
}
