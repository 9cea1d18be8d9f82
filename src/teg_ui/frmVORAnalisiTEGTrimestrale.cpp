#include "teg_ui/frmVORAnalisiTEGTrimestrale.h"

#include "engine/error_boxes.h"
#include "engine/dayrows.h"
#include "engine/rate_loading.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/annex_chooser.h"
#include "shell/event_pace.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"
#include "teg/analysis.h"
#include "teg/extraction.h"
#include "teg/quarterly_credit.h"
#include "teg/quarterly_table.h"
#include "teg_ui/official_dates.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace QT = teg::QT;

namespace {

const QString kChiave = QStringLiteral("VOR_TEGTRIMESTRALE");
const QString kCaption = QStringLiteral("VOR - Analisi TEG Trimestrale");
const vb::Date kLegge108 = vb::Date::fromYmd(1997, 4, 1);

enum class Vista { Sempre, Nascosta, Tasso, Lire, Euro, Verdetto };

struct Colonna {
    const char* caption;
    int field;
    Vista vista;
    int width;  // twips
    const char* tip = nullptr;
};

// The grid's 54 columns, in order.
const Colonna kColonne[] = {
    {"Trimestre", QT::XXX_Trimestre, Vista::Sempre, 1508, "Numero del Trimestre"},
    {"TEB", QT::XXX_PTEB, Vista::Nascosta, 1535},
    {"TEB Periodo", QT::XXX_PTEBP, Vista::Nascosta, 1455},
    {"Scoperto Medio", QT::XXX_VLScopertoMedio, Vista::Nascosta, 2170},
    {"Scoperto Medio", QT::XXX_VEScopertoMedio, Vista::Nascosta, 2170},
    {"TEG Trimestre", QT::XXX_PTEG, Vista::Tasso, 1773, "TEG del Trimestre"},
    {"TEG Progr.", QT::XXX_PTEGP, Vista::Tasso, 1773, "TEG Progressivo da Inizio Rapporto"},
    {"TEG Netto Progr.", QT::XXX_PTEGNETTOP, Vista::Tasso, 1773,
     "TEG Progressivo da Inizio Rapporto al Netto del TEG su C.M.S."},
    {"Soglia Usura GU", QT::XXX_PTEGMedioGUSU, Vista::Tasso, 1455,
     "Interesse Limite Soglia di Usura (Tasso da Gazzetta Ufficiale aumentato del 50%)"},
    {"S", QT::XXX_Soglia, Vista::Verdetto, 529,
     "Verde=TEG Trimestre nei Limiti, Rosso=TEG Trimestre oltre Soglia di Usura, Giallo=TEG Indeterminabile"},
    {"Int. Debito Trimestre", QT::XXX_VLInteressiD, Vista::Lire, 2117, "Interessi Addebitati nel Trimestre"},
    {"Int. Debito Trimestre", QT::XXX_VEInteressiD, Vista::Euro, 2117, "Interessi Addebitati nel Trimestre"},
    {"TEG Int. Trimestre", QT::XXX_PTEGInteressiD, Vista::Tasso, 1508, "TEG sugli Interessi Addebitati nel Trimestre"},
    {"Interessi Debito Progr.", QT::XXX_VLInteressiDP, Vista::Lire, 2117,
     "Interessi Progressivi Addebitati da Inizio Rapporto"},
    {"Interessi Debito Progr.", QT::XXX_VEInteressiDP, Vista::Euro, 2117,
     "Interessi Progressivi Addebitati da Inizio Rapporto"},
    {"TEG Int. Progr.", QT::XXX_PTEGInteressiDP, Vista::Tasso, 1773,
     "TEG Progressivo sugli Interessi Addebitati da Inizio Rapporto"},
    {"C.M.S. Trimestre", QT::XXX_VLCMS, Vista::Lire, 1773, "Commissioni Massimo Scoperto Addebitate nel Trimestre"},
    {"C.M.S. Trimestre", QT::XXX_VECMS, Vista::Euro, 1773, "Commissioni Massimo Scoperto Addebitate nel Trimestre"},
    {"TEG CMS Trimestre", QT::XXX_PTEGCMS, Vista::Tasso, 1508,
     "TEG su Commissioni Massimo Scoperto Addebitate nel Trimestre"},
    {"C.M.S. Progr.", QT::XXX_VLCMSP, Vista::Lire, 2117,
     "Commissioni Massimo Scoperto Progressive Addebitate da Inizio Rapporto"},
    {"C.M.S. Progr.", QT::XXX_VECMSP, Vista::Euro, 2117,
     "Commissioni Massimo Scoperto Progressive Addebitate da Inizio Rapporto"},
    {"TEG CMS Progr.", QT::XXX_PTEGCMSP, Vista::Tasso, 1773,
     "TEG su Commissioni Massimo Scoperto Addebitate da Inizio Rapporto"},
    {"Spese Trimestre", QT::XXX_VLSpeseT, Vista::Lire, 1773, "Spese Addebitate nel Trimestre"},
    {"Spese Trimestre", QT::XXX_VESpeseT, Vista::Euro, 1773, "Spese Addebitate nel Trimestre"},
    {"TEG Spese Trimestre", QT::XXX_PTEGSpeseT, Vista::Tasso, 1508, "TEG su Spese Addebitate nel Trimestre"},
    {"Spese Trimestre Progr.", QT::XXX_VLSpeseTP, Vista::Lire, 1773, "Spese Progressive Addebitate da Inizio Rapporto"},
    {"Spese Trimestre Progr.", QT::XXX_VESpeseTP, Vista::Euro, 1773, "Spese Progressive Addebitate da Inizio Rapporto"},
    {"TEG Spese Trim. Progr.", QT::XXX_PTEGSpeseTP, Vista::Tasso, 1773, "TEG su Spese Addebitate da Inizio Rapporto"},
    {"Spese Varie Trimestre", QT::XXX_VLSpeseV, Vista::Lire, 1773, "Spese Varie Addebitate nel Trimestre"},
    {"Spese Varie Trimestre", QT::XXX_VESpeseV, Vista::Euro, 1773, "Spese Varie Addebitate nel Trimestre"},
    {"TEG Spese Varie Trim.", QT::XXX_PTEGSpeseV, Vista::Tasso, 1508, "TEG su Spese Varie Addebitate nel Trimestre"},
    {"Spese Varie Progr.", QT::XXX_VLSpeseVP, Vista::Lire, 1773,
     "Spese Varie Progressive Addebitate da Inizio Rapporto"},
    {"Spese Varie Progr.", QT::XXX_VESpeseVP, Vista::Euro, 1773,
     "Spese Varie Progressive Addebitate da Inizio Rapporto"},
    {"TEG Spese Varie Progr.", QT::XXX_PTEGSpeseVP, Vista::Tasso, 1773,
     "TEG su Spese Varie Addebitate da Inizio Rapporto"},
    {"Altri Rapporti", QT::XXX_VLAltriR, Vista::Nascosta, 2170},
    {"Altri Rapporti", QT::XXX_VEAltriR, Vista::Nascosta, 2170},
    {"Interessi a Credito ", QT::XXX_VLInteressiC, Vista::Lire, 1826, "Interessi Accreditati nel Trimestre"},
    {"Interessi a Credito ", QT::XXX_VEInteressiC, Vista::Euro, 1826, "Interessi Accreditati nel Trimestre"},
    {"Data Inizio", QT::XXX_DataInizioV, Vista::Nascosta, 1773},
    {"Data Fine", QT::XXX_DataFineV, Vista::Nascosta, 1773},
    {"Durata", QT::XXX_GiorniA, Vista::Sempre, 1402},
    {"N.R.", QT::XXX_Registrazioni, Vista::Nascosta, 1111},
    {"Totale Accrediti", QT::XXX_VLAccrediti, Vista::Nascosta, 2117},
    {"Totale Accrediti", QT::XXX_VEAccrediti, Vista::Nascosta, 2117},
    {"Totale Addebiti", QT::XXX_VLAddebiti, Vista::Nascosta, 2117},
    {"Totale Addebiti", QT::XXX_VEAddebiti, Vista::Nascosta, 2117},
    {"Saldo Periodo", QT::XXX_VLSaldo, Vista::Nascosta, 2170},
    {"Saldo Periodo", QT::XXX_VESaldo, Vista::Nascosta, 2117},
    {"Numeri Trimestre", QT::XXX_VLNumeriDV, Vista::Lire, 2725, "Saldo dei Numeri nel Trimestre"},
    {"Numeri Trimestre", QT::XXX_VENumeriDV, Vista::Euro, 2725, "Saldo dei Numeri nel Trimestre"},
    {"Numeri Progr.", QT::XXX_VLNumeriDC, Vista::Lire, 2725, "Saldo dei Numeri Progressivi da Inizio Rapporto"},
    {"Numeri Progr.", QT::XXX_VENumeriDC, Vista::Euro, 2725, "Saldo dei Numeri Progressivi da Inizio Rapporto"},
    {"Accordato", QT::XXX_VLAccordato, Vista::Lire, 2725},
    {"Accordato", QT::XXX_VEAccordato, Vista::Euro, 2725},
};
static_assert(std::size(kColonne) == 54);
constexpr int kColonnaVerdetto = 9;

QToolButton* pictureButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

QPushButton* commandButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap picture) {
    auto* b = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
    b->setMinimumSize(modVORComune::toPixels(1215), modVORComune::toPixels(795));
    return b;
}

vb::Date dataDi(const QString& text) { return vb::ParseDate(text).value_or(vb::Date()); }

QLineEdit* countBox(QWidget* parent) {
    auto* b = new QLineEdit(QStringLiteral("0"), parent);
    b->setReadOnly(true);
    b->setAlignment(Qt::AlignRight);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// The run's bar and cancel poll; lets the window serve its events every ~50 ms. A run's
// sink shows the hourglass while a step moves the bar, back to the arrow when the step
// ends (before its boxes) and when the run is left.
class frmVORAnalisiTEGTrimestrale::Sink : public engine::ProgressSink {
public:
    explicit Sink(frmVORAnalisiTEGTrimestrale& w, bool clessidra = false) : m_w(w), m_clessidra(clessidra) {}
    ~Sink() override { finished(); }
    void progress(int value, int max, const QString&) override {
        if (m_clessidra && !m_puntatore) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_puntatore = true;
        }
        shell::setBarMaximum(m_w.ProgressBar1, max);
        m_w.ProgressBar1->setValue(std::clamp(value, 0, std::max(max, 1)));
        pump();
    }
    void finished() override {
        if (m_puntatore) QApplication::restoreOverrideCursor();
        m_puntatore = false;
    }
    // A step's own hourglass, where it gives one and takes it back.
    void hourglass(bool on) override {
        if (!on) {
            finished();
        } else if (m_clessidra && !m_puntatore) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_puntatore = true;
        }
    }
    bool cancelled() override {
        pump();
        return m_w.TEGT_ConfermaAnnullamento();
    }
    void yield() override { m_pace.now(); }

private:
    void pump() { m_pace.serve(); }
    frmVORAnalisiTEGTrimestrale& m_w;
    shell::EventPace m_pace;
    bool m_clessidra;
    bool m_puntatore = false;
};

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.widthTwips = 14715,
                                    .heightTwips = 6405,
                                    .place = shell::WindowFrame::Place::CentredThenMaximised,
                                    .widthWithFrame = true,
                                    .heightWithFrame = true};
const QColor kGrey(192, 192, 192);

frmVORAnalisiTEGTrimestrale::frmVORAnalisiTEGTrimestrale(const tegui::TegSideRequest& q, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    shell::applyFrame(this, kFrame);
    setObjectName(QStringLiteral("frmVORAnalisiTEGTrimestrale"));
    setWindowTitle(kCaption);
    dPrimoMovimento = engine::dayText(q.contabileDal);
    dUltimoMovimento = engine::dayText(q.contabileAl);
    tDurataC = q.durataC;
    tRegistrazioniC = q.registrazioniC;
    bValuta = q.lire;
    ID_InteressiGU = q.idInteressiGU;
    ID_InteressiEC = q.idInteressiEC;
    if (!q.TABFormat.isEmpty()) TABFormat = q.TABFormat;
    chkAccordatoOrg = q.accordato;
    chkAccordatoCMSOrg = q.accCMS;
    chkAccordatoSPTOrg = q.accSPT;
    chkAccordatoSPVOrg = q.accSPV;
    buildUi();
    Form_Load();
}

frmVORAnalisiTEGTrimestrale::~frmVORAnalisiTEGTrimestrale() = default;

void frmVORAnalisiTEGTrimestrale::open(QWidget* parent, const tegui::TegSideRequest& request) {
    // A window of its own beside the analysis window: closing that one leaves it (and a
    // run in progress) alone.
    auto* w = new frmVORAnalisiTEGTrimestrale(request, parent ? parent->window() : nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

QString frmVORAnalisiTEGTrimestrale::accordatoHelpText() {
    const char* const lines[] = {
        "Il calcolo del TEG su C.M.S., Spese Trimestrali e Spese Varie può essere effettuato in 2 diversi modi:",
        "1) Utilizzando i Numeri Debitori (metodo di default) ",
        "    Senza spunta delle caselle:  'Calcola con Accordato o Credito Utilizzato', 'TEG C.M.S'., 'Spese ",
        "    Trimestrali' e 'Spese Varie'",
        "    TEG = (Spese Addebitate  * 365 * 100 / Numero Debitori)",
        "",
        "2) Utilizzando il valore dell'Accordato/Utilizzato.",
        "    Con spunta delle caselle:  'Calcola con Accordato o Credito Utilizzato', 'TEG C.M.S'., 'Spese ",
        "    Trimestrali' e 'Spese Varie'",
        "    questo metodo prevede 4 possibili opzioni (selezionabile dalla relativa tendina)",
        "    a) Credito utilizzato effettivemente:",
        "    TEG = (Spese Addebitate * 100) / (Numero Debitori / Giorni del Trimestre) ",
        "    b) Accordato immesso manualmente (da Tabella Accordato)",
        "    TEG = (Spese Addebitate * 365 * 100) / (Accordato del Trimestre * Giorni del Trimestre) ",
        "    c) Scoperto del Trimestre (da Movimenti)",
        "    TEG = (Spese Addebitate * 365 * 100) / (Scoperto Medio del Trimestre * Giorni del Trimestre) ",
        "    d) Soglia da Tabella Interessi (Fido)",
        "    TEG = (Spese Addebitate * 365 * 100 )/ (Fido * Giorni del Trimestre) ",
        "",
        "La scelta delle modalità di calcolo si effettua abilitando/disabilitando le caselle di selezione  presenti "
        "accanto ",
        "alle voci:",
        "TEG C.M.S., TEG Spese Trim., TEG Spese Varie",
        "",
        "L'Accordato Manuale trimestrale deve essere immesso manualmente nella relativa ",
        "Tabella (Menu Parametri, Accordato)",
    };
    QString text;
    for (const char* l : lines) text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return text;
}

QString frmVORAnalisiTEGTrimestrale::legge108HelpText() {
    const char* const lines[] = {
        "La legge 108/96 in vigore dal 1/4/1996 stabilisce",
        "che il Tasso di Usura e' pari al valore del Tasso ",
        "Ufficiale, stabilito dalla Banca d'Italia, incrementato ",
        "del 50%.",
        "Il  programma, in presenza di questa selezione, ",
        "considera tutti i movimenti antecedenti l'1/4/1996 ",
        "solo ai fini del saldo.",
    };
    QString text;
    for (const char* l : lines) text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return text;
}

void frmVORAnalisiTEGTrimestrale::buildUi() {
    using modVORComune::placeAt;
    // Light grey, labels and texts in blue Tahoma, in the palette: a style sheet would drop
    // the fonts the controls take from the window.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    modVORComune::setBackground(this, kGrey);
    {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        setPalette(pal);
    }
    // The band and every control in it at its design place in twips; the resize sets the
    // band's width, the grid under it and the bar's (layoutBand).
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    {
        QPalette pal = Frame1->palette();
        pal.setColor(QPalette::Text, Qt::blue);
        Frame1->setPalette(pal);
    }
    placeAt(Frame1, 0, 0, 15585, 1365);
    // A caption never cut: where the design's twips are too small for it in Tahoma, the
    // control keeps its place and grows to the least size that shows it whole, the width
    // its style asks for and the height of a line (and of a box's mark). In Tahoma 8.25
    // Check1 gains a pixel of height and chkAccordatoCheck one of width; "Euro", in 9.75,
    // five of width.
    const auto whole = [](QWidget* c) {
        int line = c->fontMetrics().height();
        if (qobject_cast<QCheckBox*>(c)) line = std::max(line, c->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, c));
        if (qobject_cast<QRadioButton*>(c))
            line = std::max(line, c->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, c));
        c->resize(std::max(c->width(), c->sizeHint().width()), std::max(c->height(), line));
    };

    cmdTEGTCalcola = commandButton(Frame1, QStringLiteral("&Calcola"), QStyle::SP_MediaPlay);
    cmdTEGTAnnulla = commandButton(Frame1, QStringLiteral("&Annulla"), QStyle::SP_MediaStop);
    commitstep::leavesTyped(cmdTEGTAnnulla);
    cmdTEGTStampa = commandButton(Frame1, QStringLiteral("&Stampa"), QStyle::SP_FileDialogDetailedView);
    cmdTEGTGrafici = commandButton(Frame1, QStringLiteral("&Grafici"), QStyle::SP_FileDialogInfoView);
    // Cancel stands behind Calcola, in its place, and comes to the front during a run.
    placeAt(cmdTEGTCalcola, 30, 120, 1215, 795);
    placeAt(cmdTEGTAnnulla, 30, 120, 1215, 795);
    cmdTEGTAnnulla->lower();
    placeAt(cmdTEGTStampa, 1245, 120, 1215, 795);
    placeAt(cmdTEGTGrafici, 2460, 120, 1215, 795);

    // Period and counts, shown only.
    auto* frame2 = new QFrame(Frame1);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setEnabled(false);
    placeAt(frame2, 3690, 120, 4965, 795);
    const auto label = [&](QWidget* parent, const char* text, int left, int top, int width, int height) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        placeAt(l, left, top, width, height);
        whole(l);
        return l;
    };
    label(frame2, "Date Limite x Operazione", 60, 30, 2655, 225);
    label(frame2, "Inizio", 30, 240, 1335, 195);
    label(frame2, "Fine", 1350, 240, 1335, 195);
    for (std::size_t i = 0; i < 2; ++i) {
        DTPicker2[i] = new datepicker::DTPicker(frame2);
        // The whole date shows in the design's width, beside the drop-down arrow.
        DTPicker2[i]->lineEdit()->setMinimumWidth(
            modVORComune::lineEditWidthFor(DTPicker2[i]->lineEdit(), QStringLiteral("00/00/0000")));
        placeAt(DTPicker2[i], i == 0 ? 30 : 1380, 450, 1335, 345);
    }
    label(frame2, "Durata Rapporto ", 2730, 30, 2175, 225);
    label(frame2, "Giorni", 2730, 240, 645, 195);
    label(frame2, "Trim.", 3390, 240, 555, 195);
    label(frame2, "Movimenti", 3960, 240, 945, 195);
    txtDurata = countBox(frame2);
    txtRecords[1] = countBox(frame2);
    txtRecords[0] = countBox(frame2);
    placeAt(txtDurata, 2730, 450, 645, 345);
    placeAt(txtRecords[1], 3390, 450, 555, 345);
    placeAt(txtRecords[0], 3960, 450, 945, 345);

    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setTextVisible(false);
    placeAt(ProgressBar1, 30, 960, 7635, 375);
    ProgressBar1->hide();
    lblTempo = new QLabel(Frame1);
    lblTempo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        // Red, in the window's Tahoma at the design's 6 points: the design's "Small Fonts"
        // is a bitmap face the font system does not offer.
        QPalette pal = lblTempo->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        lblTempo->setPalette(pal);
        QFont small = tahoma;
        small.setPointSizeF(6);
        lblTempo->setFont(small);
    }
    placeAt(lblTempo, 60, 1050, 2445, 195);
    // The movements the last run took; made after the bar, so that it stays over the
    // bar's right end while a run shows it.
    txtRecords[2] = countBox(Frame1);
    placeAt(txtRecords[2], 7650, 975, 945, 345);

    // Options of a run.
    auto* frame3 = new QFrame(Frame1);
    frame3->setObjectName(QStringLiteral("Frame3"));
    placeAt(frame3, 8670, 120, 3885, 1185);
    Option1[0] = new QRadioButton(QStringLiteral("Lira"), frame3);
    Option1[1] = new QRadioButton(QStringLiteral("Euro"), frame3);
    QFont currencyFont = tahoma;
    currencyFont.setPointSizeF(9.75);
    for (std::size_t i = 0; i < 2; ++i) {
        Option1[i]->setFont(currencyFont);
        placeAt(Option1[i], i == 0 ? 0 : 900, 90, 705, 255);
        whole(Option1[i]);
    }
    Check1 = new QCheckBox(QStringLiteral("Calcola secondo la legge 108/96"), frame3);
    placeAt(Check1, 0, 390, 3375, 195);
    whole(Check1);
    cmdTEB = pictureButton(frame3, QStyle::SP_MessageBoxQuestion, QStringLiteral("Legge 108/96"));
    placeAt(cmdTEB, 3420, 270, 450, 420);
    chkAccordatoCheck = new QCheckBox(QStringLiteral("Calcola con Accordato o Credito Utilizzato"), frame3);
    chkAccordatoCheck->setToolTip(QStringLiteral("Se spuntato usa Accordato altrimenti usa Debito"));
    placeAt(chkAccordatoCheck, 0, 630, 3375, 225);
    whole(chkAccordatoCheck);
    Combo1 = new QComboBox(frame3);
    Combo1->addItems({QStringLiteral("Credito utilizzato effettivemente"), QStringLiteral("Accordato immesso manualmente"),
                      QStringLiteral("Scoperto del Trimestre (da Movimenti)"),
                      QStringLiteral("Soglia da Tabella Interessi")});
    placeAt(Combo1, 30, 870, 3375, 315);
    cmdAccordato = pictureButton(frame3, QStyle::SP_FileDialogContentsView, QStringLiteral("Accordato per Trimestre"));
    // The design's 360 twips run 15 past the foot of its frame, which would cut them off:
    // the button ends at the frame's foot.
    placeAt(cmdAccordato, 3420, 840, 450, 345);

    // The three components on the credit.
    auto* frame4 = new QFrame(Frame1);
    frame4->setObjectName(QStringLiteral("Frame4"));
    frame4->setFrameShape(QFrame::StyledPanel);
    placeAt(frame4, 12600, 420, 2085, 885);
    const char* const labels[] = {"TEG C.M.S.", "TEG Spese Trim.", "TEG Spese Varie"};
    QCheckBox** checks[] = {&chkAccCMSCheck, &chkAccSPTCheck, &chkAccSPVCheck};
    const int labelTops[] = {120, 360, 600};
    const int checkTops[] = {135, 360, 615};
    for (int i = 0; i < 3; ++i) {
        label(frame4, labels[i], 60, labelTops[i], 1275, 255);
        *checks[i] = new QCheckBox(frame4);
        (*checks[i])->setToolTip(QStringLiteral("Se spuntato usa Accordato altrimenti usa Debito"));
        (*checks[i])->setAccessibleName(QString::fromLatin1(labels[i]));
        placeAt(*checks[i], 1350, checkTops[i], 255, 225);
    }
    cmdHelpAcc = pictureButton(frame4, QStyle::SP_MessageBoxQuestion, QStringLiteral("Accordato"));
    placeAt(cmdHelpAcc, 1590, 150, 450, 420);
    buildGrid();

    // The two help frames float over the grid at their design places; a line longer than
    // the box wraps, and the granted credit's text scrolls.
    frmAccordatoHelp = new QGroupBox(QStringLiteral(" Accordato "), this);
    placeAt(frmAccordatoHelp, 6300, 1350, 8415, 4035);
    txtAccordatoHelp = new QPlainTextEdit(accordatoHelpText(), frmAccordatoHelp);
    placeAt(txtAccordatoHelp, 30, 210, 8295, 3795);
    txtAccordatoHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    frmHelp = new QGroupBox(QStringLiteral(" Legge 108/96 "), this);
    placeAt(frmHelp, 8670, 1350, 3915, 1785);
    txt108_96 = new QPlainTextEdit(legge108HelpText(), frmHelp);
    placeAt(txt108_96, 30, 210, 3855, 1515);
    txt108_96->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QPlainTextEdit* t : {txtAccordatoHelp, txt108_96}) {
        t->setReadOnly(true);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QFont f = t->font();
        f.setItalic(true);
        t->setFont(f);
    }
    frmAccordatoHelp->hide();
    frmHelp->hide();


    connect(cmdTEGTCalcola, &QPushButton::clicked, this, [this] { cmdTEGTCalcola_Click(); });
    connect(cmdTEGTAnnulla, &QPushButton::clicked, this, [this] { cmdTEGTAnnulla_Click(); });
    connect(cmdTEGTStampa, &QPushButton::clicked, this, [this] { cmdTEGTStampa_Click(); });
    connect(cmdTEGTGrafici, &QPushButton::clicked, this, [this] { cmdTEGTGrafici_Click(); });
    connect(cmdAccordato, &QToolButton::clicked, this, [this] { cmdAccordato_Click(); });
    connect(cmdTEB, &QToolButton::clicked, this, [this] { toggle(frmHelp); });
    connect(cmdHelpAcc, &QToolButton::clicked, this, [this] { toggle(frmAccordatoHelp); });
    connect(chkAccordatoCheck, &QCheckBox::toggled, Combo1, &QComboBox::setEnabled);
    for (QRadioButton* o : Option1)
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on && m_attivato) TEGT_FormatoGriglia();
        });
}

void frmVORAnalisiTEGTrimestrale::buildGrid() {
    using modVORComune::toPixels;
    grdDataGrid1 = new grid::DataGrid(this);
    const wa::WorkArea layout = teg::WorkAreaTrimestriTEG();
    std::vector<grid::Column> cols;
    for (const Colonna& c : kColonne) {
        grid::Column col;
        col.field = layout.fieldDef(c.field).name;
        col.caption = QString::fromUtf8(c.caption);
        col.locked = true;
        col.width = toPixels(c.width);
        col.visible = c.vista != Vista::Nascosta;
        col.resizable = c.vista != Vista::Nascosta;
        if (c.vista == Vista::Lire) col.currency = grid::Currency::Lire;
        if (c.vista == Vista::Euro) col.currency = grid::Currency::Euro;
        if (c.vista == Vista::Verdetto) {
            col.align = Qt::AlignCenter;
            // Balls 16 pixels across.
            col.pictures = {{teg::kEntroSoglia, grid::dotPicture(QColor(0, 160, 0), 16, 16)},
                            {teg::kSopraSoglia, grid::dotPicture(Qt::red, 16, 16)},
                            {2, grid::dotPicture(Qt::yellow, 16, 16)},
                            {teg::kSogliaNonDeterminata, grid::dotPicture(Qt::yellow, 16, 16)}};
        }
        // A quarter without an official average has no threshold: said so, where a 0 would
        // read as a threshold every TEG is over.
        if (c.field == QT::XXX_PTEGMedioGUSU) col.nullText = QStringLiteral("mancante");
        cols.push_back(col);
        m_larghezze.push_back(c.width);
    }
    grdDataGrid1->setColumns(cols);
    grdDataGrid1->setAllowEdits(false);
    grdDataGrid1->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grdDataGrid1->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 6);  // captions on two lines
    // The lamp column is narrower than the header's usual minimum.
    grdDataGrid1->horizontalHeader()->setMinimumSectionSize(toPixels(300));
    grdDataGrid1->hide();
    grdDataGrid1->setCellTipDelay(1000);  // the tip after the pointer rests a second
    connect(grdDataGrid1, &grid::DataGrid::cellTip, this, [](int, int col, QString& text) {
        if (col >= 0 && col < int(std::size(kColonne)) && kColonne[col].tip) text = QString::fromUtf8(kColonne[col].tip);
    });
    connect(grdDataGrid1, &grid::DataGrid::columnWidthChanged, this, [this](int col, int width) {
        if (col >= 0 && col < int(m_larghezze.size())) m_larghezze[std::size_t(col)] = modVORComune::toTwips(width);
    });
}

void frmVORAnalisiTEGTrimestrale::Form_Load() {
    try {
        const WindowGeometry geometry(kChiave);
        m_larghezze = geometry.columnWidths(m_larghezze);
        cmdTEGTAnnulla->setEnabled(false);
        cmdTEGTAnnulla->lower();
        cmdTEGTAnnulla->hide();  // under "&Calcola" only while a run goes on
        cmdTEGTStampa->setEnabled(false);
        cmdTEGTGrafici->setEnabled(false);
        cmdAccordato->setEnabled(tegui::frmVORAccordatoTrimestre.provided());
        DTPicker2[0]->setValue(dataDi(dPrimoMovimento));
        DTPicker2[1]->setValue(dataDi(dUltimoMovimento));
        txtDurata->setText(QString::number(tDurataC));
        txtRecords[0]->setText(QString::number(tRegistrazioniC));
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORAnalisiTEGTrimestrale"));
    }
}

void frmVORAnalisiTEGTrimestrale::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_attivato) return;
    // The options start from the analysis window's at the first showing.
    Option1[bValuta ? 0 : 1]->setChecked(true);
    Combo1->setCurrentIndex(0);
    chkAccordatoCheck->setChecked(chkAccordatoOrg);
    chkAccCMSCheck->setChecked(chkAccordatoCMSOrg);
    chkAccSPTCheck->setChecked(chkAccordatoSPTOrg);
    chkAccSPVCheck->setChecked(chkAccordatoSPVOrg);
    Combo1->setEnabled(chkAccordatoCheck->isChecked());
    m_attivato = true;
}

void frmVORAnalisiTEGTrimestrale::closeEvent(QCloseEvent* event) {
    if (m_running) {  // a running computation cannot be closed
        event->ignore();
        return;
    }
    try {
        const WindowGeometry geometry(kChiave);
        geometry.save(this);
        // What the grid shows now, for every column with a width kept: before a run, the
        // widths it was built with.
        std::vector<int> attuali(m_larghezze.size(), 0);
        for (std::size_t i = 0; i < attuali.size() && int(i) < grdDataGrid1->columnCount(); ++i)
            if (m_larghezze[i] >= 1) attuali[i] = modVORComune::toTwips(grdDataGrid1->column(int(i)).width);
        geometry.saveColumnWidths(attuali);
    } catch (const vb::Error&) {
        // the window closes all the same
    }
    event->accept();
}

void frmVORAnalisiTEGTrimestrale::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBand();
}

void frmVORAnalisiTEGTrimestrale::layoutBand() {
    using modVORComune::toPixels;
    // The band 100 twips narrower than the window; the grid under it, 465 twips short of
    // the foot; the bar and the time from the band's left as far as the period's frame.
    const QSize upTo = shell::insideUpTo(this, QSize(100, 465));
    Frame1->setGeometry(shell::keptInside(this, QRect(0, 0, upTo.width(), Frame1->height())));
    grdDataGrid1->setGeometry(
        shell::keptInside(this, QRect(0, Frame1->height(), Frame1->width(), upTo.height() - Frame1->height())));
    const QWidget* frame2 = DTPicker2[0]->parentWidget();
    ProgressBar1->setGeometry(Frame1->x() + toPixels(20), ProgressBar1->y(),
                              frame2->x() + frame2->width() - toPixels(40), ProgressBar1->height());
    lblTempo->move(ProgressBar1->x(), lblTempo->y());
}

void frmVORAnalisiTEGTrimestrale::toggle(QWidget* frame) {
    frame->raise();
    frame->setVisible(!frame->isVisible());
}

bool frmVORAnalisiTEGTrimestrale::lire() const { return Option1[0]->isChecked(); }

void frmVORAnalisiTEGTrimestrale::TEGT_FormatoGriglia() {
    try {
        if (m_trimestri) grdDataGrid1->setWorkArea(m_trimestri);
        shell::GrigliaFormatta(*grdDataGrid1, lire());
        for (int i = 0; i < grdDataGrid1->columnCount(); ++i) {
            grid::Column c = grdDataGrid1->column(i);
            if (kColonne[i].vista == Vista::Tasso) c.mask = TABFormat;
            c.resizable = c.visible;
            grdDataGrid1->setColumn(i, std::move(c));
            if (m_larghezze[std::size_t(i)] > 0)
                grdDataGrid1->setColumnWidth(i, modVORComune::toPixels(m_larghezze[std::size_t(i)]));
        }
        grdDataGrid1->setColumnWidth(kColonnaVerdetto, modVORComune::toPixels(300));
    } catch (const vb::Error& e) {
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Visualizzazione Risultati"));
    }
}

// ---- the run ---------------------------------------------------------------------------------

void frmVORAnalisiTEGTrimestrale::cmdTEGTAnnulla_Click() { bAnnulla = true; }

bool frmVORAnalisiTEGTrimestrale::TEGT_ConfermaAnnullamento() {
    // A cancel once confirmed stays confirmed: the steps that follow would ask the same
    // question again right after the user's "Sì".
    if (m_confermato) return true;
    if (!bAnnulla) return false;
    if (prompt::current().message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("TEG Trimestrale"),
                  QStringLiteral("Attenzione !!\r\nConfermate l'Annullamento dell'Elaborazione ?"), 1) == prompt::Yes) {
        m_confermato = true;
        return true;
    }
    bAnnulla = false;
    return false;
}

std::optional<teg::MediaUfficiale> frmVORAnalisiTEGTrimestrale::mediaUfficiale() const {
    if (!ID_InteressiGU || *ID_InteressiGU <= 0) return std::nullopt;
    const db::ConnectionPtr interno = support::Ambiente().internalConnection();
    if (!interno) return std::nullopt;
    teg::MediaUfficiale m;
    m.tabella = engine::readRateTable(static_cast<int>(*ID_InteressiGU), {interno.get(), nullptr, {}});
    // The dates the data file lists tell a quarter skipped on purpose from a missing one.
    m.elenco = tegui::dateElencate(*interno, *ID_InteressiGU);
    return m;
}

void frmVORAnalisiTEGTrimestrale::cmdTEGTCalcola_Click() {
    if (tDurataC == 0) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione !!\r\nla Durata del Rapporto deve essere maggiore di 0\r\n"
                                       "Elaborazione Impossibile"));
        return;
    }
    showMaximized();
    bAnnulla = false;
    m_confermato = false;
    m_running = true;
    cmdTEGTCalcola->setEnabled(false);
    cmdTEGTStampa->setEnabled(false);
    cmdTEGTAnnulla->setEnabled(true);
    cmdTEGTAnnulla->show();
    cmdTEGTAnnulla->raise();
    grdDataGrid1->hide();

    // Everything the computation reads is fixed now, the credit base and the currency too:
    // read again per quarter, a change during the run would give one analysis whose quarters
    // mix bases or currencies.
    teg::ContestoTEGT c;
    c.dal = c.saldoDal = DTPicker2[0]->Value();
    c.al = dataDi(dUltimoMovimento);
    c.legge108 = Check1->isChecked();
    c.opzioni.lire = lire();
    c.opzioni.base = static_cast<teg::Accordato>(std::max(0, Combo1->currentIndex()));
    c.opzioni.accordato = chkAccordatoCheck->isChecked();
    c.opzioni.accCMS = chkAccCMSCheck->isChecked();
    c.opzioni.accSPT = chkAccSPTCheck->isChecked();
    c.opzioni.accSPV = chkAccSPVCheck->isChecked();
    c.opzioni.tabRound = 7;
    c.titoloElaborazione = modVORMain::shared().sTitoloElaborazione;
    const vb::Date dal = c.legge108 ? std::max(c.dal, kLegge108) : c.dal;
    dPrimoMovimento = engine::dayText(dal);
    // Each phase of the extraction that reads any movement shows its count as it starts:
    // those by value date overwrite those by booking date.
    // The day box then holds the days from the start to the end, the end minus the start
    // (one less than the booking period's count the box shows at load).
    c.righeLette = [this, durata = c.al - dal](int righe) {
        txtRecords[2]->setText(QString::number(righe));
        txtDurata->setText(QString::number(durata));
    };

    teg::RisultatoTEGT risultato;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The program's type mask is the run's: all but intermediate balances, computed and
    // detailed competences.
    modVORMain::shared().sTipiMovimento = teg::typeMask({5, 6, 8});
    // The movements and day rows stay this run's own: an interest elaboration keeps its own
    // too, and shared, its detail views and printouts would show this run's movements
    // under the elaboration's period.
    // The clock's second of the day at the driver's start, after the quarters' preparation
    // (its credit lookups) is done.
    int inizio = vb::Now().seconds;
    bool fallito = false;
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun conto aperto"));
        bool accordatiLetti = true;
        // A law start after the period's end fails the preparation with its box and leaves no
        // quarter: rows from 01/04/1997 on would run past the end with days below 0.
        const std::vector<teg::TrimestreTEGT> trimestri = teg::TEGT_PreparaTabella(dal, c.al, prompt::current());
        c.accordati = teg::TEGT_Accordati(*conto, c.opzioni.base, ID_InteressiEC.value_or(0), trimestri,
                                          prompt::current(), &accordatiLetti);
        // The quarters' count stands from their preparation, for the whole run; after a failed
        // preparation it shows the empty table, not the count an earlier run left.
        txtRecords[1]->setText(QString::number(trimestri.size()));
        // From here on the charts show this run's quarters: as prepared, each one replaced
        // by its figures as soon as it is computed.
        m_risultato = {};
        m_risultato.trimestri = trimestri;
        for (std::size_t i = 0; i < trimestri.size() && i < c.accordati.size(); ++i)
            m_risultato.trimestri[i].accordato = c.accordati[i];
        c.trimestreCalcolato = [this](std::size_t i, const teg::TrimestreTEGT& q) {
            if (i < m_risultato.trimestri.size()) m_risultato.trimestri[i] = q;
        };
        inizio = vb::Now().seconds;
        try {
            c.media = mediaUfficiale();
        } catch (const vb::Error& e) {
            c.mediaNonLetta = e;  // said by every quarter, as it comes to be computed
        }
        // After a credit lookup's box no quarter is computed: they stay as prepared.
        if (accordatiLetti) {
            Sink sink(*this, true);
            // Quarters are computed only from a whole extraction: after its box (or a cancel,
            // or an account without movements) they stay as prepared.
            int estratti = 0;
            const auto movimenti = teg::TEG_EstraiMovimentiTipizzati(*conto, sink, prompt::current(), &estratti);
            if (movimenti && estratti > 0 && !m_confermato)
                risultato = teg::TEGT_Elabora(c, *movimenti, sink, prompt::current());
        }
    } catch (const vb::Error& e) {
        fallito = true;
        ProgressBar1->hide();
        prompt::showError(e, QStringLiteral("Elaborazione TEG "));
    }
    // A run stopped early still shows its quarters as prepared.
    if (risultato.trimestri.empty()) {
        risultato.trimestri = teg::TEGT_Trimestri(dal, c.al);
        for (std::size_t i = 0; i < risultato.trimestri.size() && i < c.accordati.size(); ++i)
            risultato.trimestri[i].accordato = c.accordati[i];
    }
    m_risultato = std::move(risultato);
    m_trimestri = std::make_shared<wa::WorkArea>(teg::WorkAreaTrimestriTEG());
    teg::TEGT_RigheTrimestri(*m_trimestri, m_risultato.trimestri);
    txtRecords[1]->setText(QString::number(m_trimestri->recordCount()));
    TEGT_FormatoGriglia();
    if (!fallito) {
        // From the clock's time of day, the boxes' waits included; a run past midnight
        // counts the day it crossed.
        int secondi = vb::Now().seconds - inizio;
        if (secondi < 0) secondi += 24 * 3600;
        lblTempo->setText(QStringLiteral("Calcolo eseguito in %1 secondi").arg(secondi));
    }
    ProgressBar1->hide();

    grdDataGrid1->show();
    cmdTEGTAnnulla->setEnabled(false);
    cmdTEGTAnnulla->lower();
    cmdTEGTAnnulla->hide();
    cmdTEGTCalcola->setEnabled(true);
    const bool righe = m_trimestri->recordCount() > 0;
    cmdTEGTStampa->setEnabled(righe);
    cmdTEGTGrafici->setEnabled(righe && tegui::frmVORAnalisiTEGTrimestraleGrafico.provided());
    m_running = false;
}

// ---- side windows and printing ---------------------------------------------------------------

void frmVORAnalisiTEGTrimestrale::cmdTEGTGrafici_Click() {
    if (!m_trimestri) return;
    tegui::TegQuarterChartRequest q{m_risultato.trimestri, lire()};
    tegui::frmVORAnalisiTEGTrimestraleGrafico(this, q);
}

void frmVORAnalisiTEGTrimestrale::cmdAccordato_Click() {
    // In the currency the analysis window had, not the one chosen here.
    tegui::frmVORAccordatoTrimestre(this, bValuta);
}

void frmVORAnalisiTEGTrimestrale::cmdTEGTStampa_Click() {
    if (!m_trimestri) return;
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    if (!conto) {
        prompt::showError(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun conto aperto"),
                          QStringLiteral("Salvataggio TEG Trimestrale"));
        return;
    }
    Sink sink(*this, true);  // the hourglass while the rows are stored
    if (!teg::TEGT_SalvaTrimestri(*conto, *m_trimestri, sink, prompt::current())) return;
    m_trimestri->moveFirst();
    shell::AnnexChooserSetup s;
    s.group = QStringLiteral("BATABTEGT");
    s.count = 4;
    s.columns = 1;
    // One under the other from the frame's top edge, as wide as the 4365-twip frame less 20.
    s.optionWidthTwips = 4365 - 20;
    s.optionGap = 0;
    s.buttonWidthTwips = 2145;
    s.buttonHeightTwips = 705;
    s.statusLine = false;
    // Slot 0 is the choice, but none shows red until a click; "&OK" on a slot that offers
    // no report only disables and enables the frame again.
    s.choiceShownAtLoad = false;
    s.okWithoutChoice = true;
    s.caption = QStringLiteral("VOR - Stampe Elaborazione TEG Trimestrale");
    s.loadErrorTitle = QStringLiteral("VOR Analisi Trimestrale");
    // The preview belongs to the chooser, so that it can be used while the chooser stays open.
    QWidget* scelta = nullptr;
    for (const char* code : {"VOR_ANALISITEGTR_001", "VOR_ANALISITEGTR_002"})
        s.handlers.insert(QLatin1String(code), [this, code, &scelta](const shell::AnnexChoice& annex) {
            shell::DirectLaunch d;
            d.codiceReport = QLatin1String(code);
            d.codiceInizio = d.codiceFine = QStringLiteral(" ");
            d.dataInizio = dataDi(dPrimoMovimento);
            d.dataFine = dataDi(dUltimoMovimento);
            d.values.n = {0.0, 0.0, lire() ? -1.0 : 0.0, 0.0, 0.0};
            d.values.x = {annex.title, annex.number, QString()};
            d.values.valutaLire = lire();
            d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
            d.windowTitle = QStringLiteral("VOR - Stampe Elaborazione TEG Trimestrale");
            d.errorTitle = QStringLiteral("VOR Analisi Trimestrale");
            d.parent = scelta;
            const bool trimestrali = QString::fromLatin1(code).endsWith(QLatin1String("001"));
            d.errorText = trimestrali
                              ? QStringLiteral("Attenzione !!\r\nErrore %1 in lancio Rapporto %2")
                              : QStringLiteral("Attenzione !!\r\nErrore %1 in Lancio Rapporto %2");
            try {
                shell::Rapporto_LancioDiretto(d);
            } catch (const vb::Error& e) {
                prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, d.errorTitle,
                                QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\n").arg(e.number()).arg(e.description()) +
                                    (trimestrali ? QStringLiteral("Elaborazione Rapporto ") : QStringLiteral("Lancio Rapporto ")) +
                                    QLatin1String(code));
            }
        });
    shell::AnnexChooser chooser(s, this);
    scelta = &chooser;
    chooser.exec();
}
