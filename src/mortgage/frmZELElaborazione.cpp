#include "mortgage/frmZELElaborazione.h"

#include "mortgage/frmZELElaborazioneStampa.h"
#include "mortgage/mora_readers.h"
#include "mortgage/mora_statement.h"
#include "mortgage/parameters.h"
#include "mortgage/plan_header.h"

#include "schema/keys.h"
#include "schema/record_fields.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

using namespace mortgage::mora;
using modVORComune::toPixels;
using modVORComune::toTwips;

const QString Zel = QStringLiteral("ZEL");
const QString CrLf = QStringLiteral("\r\n");

// Where the columns of one currency and those shown only on request meet the layout.
enum Shown { Always, Lire, Euro, LireAll, EuroAll, All, Never };

struct ColumnDesign {
    const char* field;
    const char* caption;
    int widthTwips;
    Shown shown;
};

const ColumnDesign kDesign[frmZELElaborazione::kColumns] = {
    {"XXX_NumeroRata", "Rata", 600, Always},
    {"XXX_DataScadenza", "Data Operazione", 1500, Always},
    {"XXX_VLDebito", "Addebito Rate", 1500, Lire},
    {"XXX_VEDebito", "Addebito Rate", 1300, Euro},
    {"XXX_VLImportoPagamento", "Accredito Versamenti", 1500, Lire},
    {"XXX_VEImportoPagamento", "Accredito Versamenti", 1300, Euro},
    {"XXX_VLImportoMora", "Addebito More", 1500, Lire},
    {"XXX_VEImportoMora", "Addebito More", 1300, Euro},
    {"XXX_VLSaldo", "Saldo ", 1500, Lire},
    {"XXX_VESaldo", "Saldo", 1300, Euro},
    {"XXX_Stato", "S", 300, Never},
    {"XXX_VLQuotaCapitale", "Saldo Capitale", 1500, Lire},
    {"XXX_VEQuotaCapitale", "Saldo Capitale", 1300, Euro},
    {"XXX_VLQuotaInteressi", "Saldo Interessi", 1500, Lire},
    {"XXX_VEQuotaInteressi", "Saldo Interessi", 1300, Euro},
    {"XXX_VLQuotaMora", "Saldo Mora", 1500, Lire},
    {"XXX_VEQuotaMora", "Saldo Mora", 1300, Euro},
    {"XXX_VLImportoCapitale", "Quota Cap. da Piano", 1500, LireAll},
    {"XXX_VEImportoCapitale", "Quota Cap. da Piano", 1300, EuroAll},
    {"XXX_VLImportoInteressi", "Quota Int. da Piano", 1500, LireAll},
    {"XXX_VEImportoInteressi", "Quota Int. da Piano", 1300, EuroAll},
    {"XXX_VLImportoCapitaleResiduo", "Capitale Residuo", 1500, Lire},
    {"XXX_VEImportoCapitaleResiduo", "Capitale Residuo", 1300, Euro},
    {"XXX_VLImportoInteressiResiduo", "Interessi Residui", 1500, Lire},
    {"XXX_VEImportoInteressiResiduo", "Interessi Residui", 1300, Euro},
    {"XXX_Giorni", "Giorni Valuta", 1000, Always},
    {"XXX_PMora", "Tasso di Mora %", 1000, All},
    {"XXX_VLImportoMora", "Interessi di Mora Addebitati", 1500, LireAll},
    {"XXX_VEImportoMora", "Interessi di Mora Addebitati", 1300, EuroAll},
    {"XXX_VLQuotaMoraR", "Mora Rimborsata", 1500, LireAll},
    {"XXX_VEQuotaMoraR", "Mora Rimborsata", 1300, EuroAll},
    {"XXX_VLQuotaInteressiR", "Interessi Rimborsati", 1500, LireAll},
    {"XXX_VEQuotaInteressiR", "Interessi Rimborsati", 1300, EuroAll},
    {"XXX_VLQuotaCapitaleR", "Capitale Rimborsato", 1500, LireAll},
    {"XXX_VEQuotaCapitaleR", "Capitale Rimborsato", 1300, EuroAll},
    {"XXX_VLImportoTotaleR", "Totale Rimborsato", 1500, LireAll},
    {"XXX_VEImportoTotaleR", "Totale Rimborsato", 1300, EuroAll},
    {"Descrizione", "Descrizione", 3000, Always},
};

bool shownNow(Shown s, bool lire, bool all) {
    switch (s) {
    case Lire: return lire;
    case Euro: return !lire;
    case LireAll: return lire && all;
    case EuroAll: return !lire && all;
    case All: return all;
    case Never: return false;
    case Always: return true;
    }
    return true;
}

grid::Currency currencyOf(Shown s) {
    if (s == Lire || s == LireAll) return grid::Currency::Lire;
    if (s == Euro || s == EuroAll) return grid::Currency::Euro;
    return grid::Currency::None;
}

// The late-interest periods of a row, one line each, and their total.
std::shared_ptr<wa::WorkArea> workAreaMore() {
    using wa::FieldType;
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{QStringLiteral("XXX_DataInizio"), FieldType::Date},
                                                                   {QStringLiteral("XXX_DataFine"), FieldType::Date},
                                                                   {QStringLiteral("XXX_Giorni"), FieldType::Int64},
                                                                   {QStringLiteral("XXX_VLCapitale"), FieldType::Double},
                                                                   {QStringLiteral("XXX_VECapitale"), FieldType::Double},
                                                                   {QStringLiteral("XXX_PMora"), FieldType::Float},
                                                                   {QStringLiteral("XXX_VLMora"), FieldType::Double},
                                                                   {QStringLiteral("XXX_VEMora"), FieldType::Double}});
}

// The progress of a run: the bar advances and the window stays responsive.
class BarProgress : public engine::ProgressSink {
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void progress(int value, int max, const QString&) override {
        shell::setBarMaximum(m_bar, max);
        m_bar->setValue(std::clamp(value, 0, std::max(max, 1)));
        m_bar->show();
        // Painted at once; the run's loops let no other event in.
        m_bar->repaint();
    }
    // The window hides the bar itself: an early stop leaves it as it stands.
    void finished() override {}

private:
    QProgressBar* m_bar;
};

// The bar of a statement's fill, brought to the front; it is painted at each row
// without letting the user's clicks in while the table is written.
class FillProgress : public engine::ProgressSink {
public:
    explicit FillProgress(QProgressBar* bar) : m_bar(bar) {}
    void progress(int value, int max, const QString&) override {
        if (!m_bar->isVisible()) {
            shell::setBarMaximum(m_bar, max);
            m_bar->show();
            m_bar->raise();
        }
        m_bar->setValue(std::clamp(value, 0, std::max(max, 1)));
        m_bar->repaint();
        m_done = value;
    }
    void finished() override { m_bar->hide(); }
    int done() const { return m_done; }  // result rows written

private:
    QProgressBar* m_bar;
    int m_done = 0;
};

QPushButton* pictureButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& name, const QString& tip) {
    auto* b = new QPushButton(parent);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setAccessibleName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* readOnlyBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Its frame as designed: the heading frame's width and 100 twips, the design height, and
// maximised at load.
constexpr shell::WindowFrame kFrame{.widthTwips = 14565 + 100,
                                    .heightTwips = 6510,
                                    .place = shell::WindowFrame::Place::Maximised, .widthWithFrame = true};

}  // namespace

frmZELElaborazione::frmZELElaborazione(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmZELElaborazione"));
    setElaborazione(0);
    buildHeading();
    buildGrid();
    buildPanels();

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { Form_KeyDown(Qt::Key_Escape); });

    // Load
    try {
        m_geometry = std::make_unique<WindowGeometry>(QStringLiteral("ZEL_ELABORAZIONE"));
        for (int i = 0; i < kColumns; ++i) {
            // No design width cuts its column's heading.
            const int heading = toTwips(m_grid->horizontalHeader()->sectionSizeHint(i));
            m_widthsOrig.push_back(std::max(kDesign[i].widthTwips, heading));
            m_resizable.push_back(m_grid->column(i).resizable);
        }
        // The kept widths reach the columns at each showing of a run; till then they
        // have their design widths.
        m_widths = m_geometry->countedColumnWidths(m_widthsOrig);
        m_shownWidths = m_widthsOrig;
        for (int i = 0; i < kColumns; ++i)
            setColumnWidth(i, m_widthsOrig[static_cast<std::size_t>(i)]);
        shell::applyFrame(this, kFrame);
        // Restored, it takes the size and place it was closed with.
        m_geometry->restore(this, 0, true);
        m_progress->hide();
        shell::GrigliaFormatta(*m_grid, m_lire);
        m_grid->setAllowEdits(false);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELElaborazione"), Zel);
    }
}

frmZELElaborazione::~frmZELElaborazione() = default;

void frmZELElaborazione::setElaborazione(int value) {
    m_elaborazione = value;
    setWindowTitle(value != 0 ? QStringLiteral("ZEL - Ricalcolo Interessi e More")
                              : QStringLiteral("ZEL - Elaborazione Interessi e More"));
}

QLineEdit* frmZELElaborazione::txtFields(int index) const { return m_txt[index]; }

QLineEdit* frmZELElaborazione::situationBox(const char* name) const {
    for (QLineEdit* box : m_situation)
        if (box->objectName() == QLatin1String(name))
            return box;
    return nullptr;
}

void frmZELElaborazione::buildHeading() {
    using modVORComune::placeAt;
    m_testata = new QFrame(this);
    m_testata->setObjectName(QStringLiteral("frmTestata"));
    m_testata->setFrameShape(QFrame::StyledPanel);
    // The mortgage windows' font, in which the design's places hold every caption whole.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    m_testata->setFont(tahoma);
    m_testata->setFixedHeight(toPixels(1305));
    // Each control at its design place, in twips, where the resize puts those it moves
    // (the currency and late-interest frames after the totals); the bar and the row
    // buttons follow the heading's right edge (layoutHeading).

    m_cmdOK = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("&Elabora"), m_testata);
    m_cmdOK->setToolTip(QStringLiteral("Avvia del Mutuo"));
    m_cmdStampa = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("&Stampe"), m_testata);
    m_cmdStampa->setEnabled(false);
    placeAt(m_cmdOK, 30, 120, 1215, 1155);
    placeAt(m_cmdStampa, 1245, 120, 1215, 1155);
    for (QPushButton* b : {m_cmdOK, m_cmdStampa}) b->setAutoDefault(false);

    auto* lblFine = new QLabel(QStringLiteral("Data Fine Calcolo"), m_testata);
    lblFine->setObjectName(QStringLiteral("lblDTPicker"));
    placeAt(lblFine, 3780, 120, 1365, 240);
    m_dtFine = new datepicker::DTPicker(m_testata);
    m_dtFine->setToolTip(
        QStringLiteral("Data di Fine Calcolo (Doppio Click per Impostare/Resettare Data Estinzione/Data Odierna)"));
    m_dtFine->lineEdit()->installEventFilter(this);
    placeAt(m_dtFine, 3780, 360, 1365, 315);
    auto* lblEstinzione = new QLabel(QStringLiteral("Data Estinzione"), m_testata);
    lblEstinzione->setObjectName(QStringLiteral("Label8"));
    placeAt(lblEstinzione, 3780, 720, 1365, 210);
    m_dtEstinzione = new datepicker::DTPicker(m_testata);
    placeAt(m_dtEstinzione, 3780, 930, 1365, 315);
    for (datepicker::DTPicker* p : {m_dtFine, m_dtEstinzione}) {
        p->setMessageTitle(Zel);
        // The date whole in the design's width, beside the arrow: the picker's own
        // minimum keeps a spare margin these 1365 twips have no room for.
        p->lineEdit()->setMinimumWidth(modVORComune::lineEditWidthFor(p->lineEdit(), QStringLiteral("00/00/0000")));
    }

    const struct {
        int index;
        const char* caption;
        int left, width;
    } boxes[] = {{0, "Rate", 5190, 555}, {2, "Capitale", 5745, 1485}, {3, "Interesse", 7230, 1485}, {4, "Totale", 8715, 1485}};
    for (const auto& b : boxes) {
        auto* label = new QLabel(QString::fromLatin1(b.caption), m_testata);
        label->setObjectName(QStringLiteral("lblFields%1").arg(b.index));
        placeAt(label, b.left, 120, b.width, 240);
        m_txt[b.index] = readOnlyBox(m_testata);
        m_txt[b.index]->setObjectName(QStringLiteral("txtFields%1").arg(b.index));
        m_txt[b.index]->setAccessibleName(QString::fromLatin1(b.caption));
        placeAt(m_txt[b.index], b.left, 360, b.width, 315);
    }
    m_check2 = new QCheckBox(QStringLiteral("Visualizza tutte le rate del Mutuo"), m_testata);
    placeAt(m_check2, 5190, 810, 2955, 195);
    m_check1 = new QCheckBox(QStringLiteral("Visualizza tutte le colonne della griglia"), m_testata);
    placeAt(m_check1, 5190, 1050, 3045, 195);
    // A box's indicator and caption take a little more than the design's width here: each
    // is as wide as it needs, to the currency frame at most, so that no caption is cut.
    for (QCheckBox* box : {m_check2, m_check1})
        box->resize(std::max(box->width(), std::min(box->sizeHint().width(), toPixels(8715) - box->x())), box->height());

    m_frame4 = new QFrame(m_testata);
    m_frame4->setObjectName(QStringLiteral("Frame4"));
    placeAt(m_frame4, 8715, 750, 825, 495);
    m_option2[0] = new QRadioButton(QStringLiteral("Lire"), m_frame4);
    m_option2[1] = new QRadioButton(QStringLiteral("Euro"), m_frame4);
    placeAt(m_option2[0], 60, 60, 750, 195);
    placeAt(m_option2[1], 60, 285, 750, 195);
    m_option2[0]->setChecked(true);

    m_frame3 = new QFrame(m_testata);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_frame3->setFrameShape(QFrame::StyledPanel);
    placeAt(m_frame3, 8715 + 1485 + 50, 120, 4335, 675);
    const char* baseTexts[] = {"Calcola Mora sulla quota Capitale", "Calcola Mora su quota Capitale+Interesse",
                               "Calcola Mora su quota Capitale+Interesse+Mora"};
    for (int i = 0; i < 3; ++i) {
        m_option1[i] = new QRadioButton(QString::fromLatin1(baseTexts[i]), m_frame3);
        placeAt(m_option1[i], 60, 60 + 195 * i, 4335 - 2 * 60, 195);
    }
    m_option1[0]->setChecked(true);

    m_cmdFirst = pictureButton(m_testata, QStyle::SP_ArrowUp, QStringLiteral("Prima riga"),
                               QStringLiteral("Posizionamento sulla prima riga della Griglia"));
    m_cmdLast = pictureButton(m_testata, QStyle::SP_ArrowDown, QStringLiteral("Ultima riga"),
                              QStringLiteral("Posizionamento sull'ultima riga della Griglia"));
    m_cmdGrid = pictureButton(m_testata, QStyle::SP_BrowserReload, QStringLiteral("Larghezza colonne"),
                              QStringLiteral("Reimpostazione della larghezza delle Colonne"));
    placeAt(m_cmdFirst, 12480, 120, 465, 405);
    placeAt(m_cmdLast, 12480, 525, 465, 405);
    placeAt(m_cmdGrid, 12480, 930, 465, 345);
    // Over the check boxes while a run goes on.
    m_progress = new QProgressBar(m_testata);
    m_progress->setTextVisible(false);
    placeAt(m_progress, 5190, 1050, 4665, 195);
    m_testata->resize(toPixels(14565), m_testata->height());

    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(m_check1, &QCheckBox::clicked, this, [this] {
        if (m_elaborato)
            Griglia_Visualizza();
    });
    connect(m_check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    for (QRadioButton* o : m_option2)
        connect(o, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(m_cmdFirst, &QPushButton::clicked, this, [this] {
        if (m_elaborato && m_rows) {
            m_rows->moveFirst();
            m_grid->syncReloaded();
        }
    });
    connect(m_cmdLast, &QPushButton::clicked, this, [this] {
        if (m_elaborato && m_rows) {
            m_rows->moveLast();
            m_grid->syncReloaded();
        }
    });
    connect(m_cmdGrid, &QPushButton::clicked, this, [this] { cmdGrid_Click(); });
}

void frmZELElaborazione::buildGrid() {
    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdDataGrid1"));
    const support::Ambiente env;
    std::vector<grid::Column> columns;
    for (const ColumnDesign& d : kDesign) {
        grid::Column c;
        c.field = QString::fromLatin1(d.field);
        c.caption = QString::fromLatin1(d.caption);
        c.width = toPixels(d.widthTwips);
        c.locked = true;  // nothing is typed here: no move of the grid's is ever refused
        c.currency = currencyOf(d.shown);
        c.visible = d.shown != Never;
        columns.push_back(std::move(c));
    }
    columns[kColData].mask = env.FormatoData();
    columns[kColData].button = true;
    columns[kColGiorni].button = true;
    columns[26].mask = QStringLiteral("#0.000");
    columns[10].pictures = {{0, grid::dotPicture(Qt::green)}, {1, grid::dotPicture(Qt::yellow)}, {2, grid::dotPicture(Qt::red)}};
    m_grid->setColumns(std::move(columns));
    m_grid->hide();
    m_grouping = new grid::GroupingArea(m_grid, QString(), this);
    m_grouping->hide();

    connect(m_grid, &grid::DataGrid::cellButtonClicked, this, [this](int, int col) { cellButton(col); });
    connect(m_grid, &grid::DataGrid::columnWidthChanged, this, [this](int col, int width) {
        const auto k = static_cast<std::size_t>(col);
        if (col >= 0 && k < m_widths.size() && k < m_shownWidths.size())
            m_widths[k] = m_shownWidths[k] = toTwips(width);
    });
}

void frmZELElaborazione::buildPanels() {
    // The situation of a row: residuals on the left, unpaid amounts on the right.
    m_frame2 = new QFrame(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setFrameShape(QFrame::Box);
    m_frame2->setAutoFillBackground(true);
    m_frame2->resize(toPixels(4275), toPixels(2415));
    m_label5 = new QLabel(m_frame2);
    m_label5->setGeometry(toPixels(60), toPixels(60), toPixels(4155), toPixels(255));
    m_label5->setAlignment(Qt::AlignCenter);
    auto* residui = new QLabel(QStringLiteral("Residui"), m_frame2);
    residui->setGeometry(toPixels(1080), toPixels(360), toPixels(1500), toPixels(255));
    auto* rata = new QLabel(QStringLiteral("Rata"), m_frame2);
    rata->setGeometry(toPixels(2640), toPixels(360), toPixels(1500), toPixels(255));
    const char* rows[] = {"Capitale ", "Interessi ", "More", "Totali"};
    const char* left[] = {"txtCapitale", "txtInteresse", "txtMora", "txtTotale"};
    const char* right[] = {"txtRataC", "txtRataI", nullptr, "txtRataT"};
    for (int r = 0; r < 4; ++r) {
        const int top = 660 + r * 420;
        auto* label = new QLabel(QString::fromLatin1(rows[r]), m_frame2);
        label->setGeometry(toPixels(60), toPixels(top), toPixels(1000), toPixels(315));
        for (const char* name : {left[r], right[r]}) {
            if (!name)
                continue;
            QLineEdit* box = readOnlyBox(m_frame2);
            box->setObjectName(QLatin1String(name));
            box->setAccessibleName(QString::fromLatin1(rows[r]).trimmed() +
                                   (name == left[r] ? QStringLiteral(" Residui") : QStringLiteral(" Rata")));
            box->setGeometry(toPixels(name == left[r] ? 1080 : 2640), toPixels(top), toPixels(1500), toPixels(315));
            m_situation.push_back(box);
        }
    }
    m_frame2->hide();

    // The late-interest periods of a row.
    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::Box);
    m_frame1->setAutoFillBackground(true);
    QPalette yellow = m_frame1->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    m_frame1->setPalette(yellow);
    m_more = new grid::DataGrid(m_frame1);
    m_more->setObjectName(QStringLiteral("TDBGrid1"));
    m_more->move(toPixels(40), toPixels(40));
    m_more->setCaption(QStringLiteral("Dettagli del Calcolo della Mora"));
    // Dates whole in the font in use.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 8;
    m_more->setColumns({{QStringLiteral("XXX_DataInizio"), QStringLiteral("Dal"), QString(), dateWidth},
                        {QStringLiteral("XXX_DataFine"), QStringLiteral("Al"), QString(), dateWidth},
                        {QStringLiteral("XXX_Giorni"), QStringLiteral("Giorni"), QString(), toPixels(600)},
                        {QStringLiteral("XXX_VECapitale"), QStringLiteral("Debito in Mora"), QStringLiteral("###,###,##0.00"), toPixels(1400)},
                        {QStringLiteral("XXX_VLCapitale"), QStringLiteral("Debito in Mora"), QString(), toPixels(1400)},
                        {QStringLiteral("XXX_PMora"), QStringLiteral("Tasso %"), QStringLiteral("#0.000"), toPixels(800)},
                        {QStringLiteral("XXX_VEMora"), QStringLiteral("Mora"), QStringLiteral("###,###,##0.00"), toPixels(1100)},
                        {QStringLiteral("XXX_VLMora"), QStringLiteral("Mora"), QStringLiteral("###,###,##0"), toPixels(1100)}});
    for (int c = 0; c < m_more->columnCount(); ++c)
        m_more->setColumnLocked(c, true);
    m_more->setAllowEdits(false);
    connect(m_more, &grid::DataGrid::rowDoubleClicked, this, [this] {
        m_frame1->hide();
        m_frame1->lower();
    });
    m_frame1->hide();
}

bool frmZELElaborazione::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate && !m_attivato)
        Form_Activate();
    return handled;
}

bool frmZELElaborazione::Form_Activate() {
    if (m_attivato)
        return true;
    try {
        const db::ConnectionPtr conn = support::Ambiente().ConnConto();
        if (!conn)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
        // The currency and the late-interest keys only: the financed amount is the run's to
        // read, and one that is no number stops the run, not every activation of the window.
        const Settings s = readCurrencyAndLateInterest(*conn);
        m_lire = s.mortgageLire;
        m_option2[m_lire ? 0 : 1]->setChecked(true);
        m_tassoMora = s.tassoMora;
        m_moraPiuTasso = s.moraPiuTasso;
        // Default dates: today, and the plan's last due date as the extinction date.
        m_dtFine->setValue(vb::Today());
        m_attivato = true;
        // A plan whose due dates are refused keeps the window usable, its box shown once:
        // the run refuses that plan by name again.
        if (const std::optional<vb::Date> last = lastDueDate(*conn)) m_dtEstinzione->setValue(*last);
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmZELElaborazione"), Zel);
        return false;
    }
}

void frmZELElaborazione::cmdOK_Click() { m_elaborato = Elaborazione_InteressiMore(); }

void frmZELElaborazione::notDone(bool keepBar) {
    m_progress->setVisible(keepBar);
    m_grid->hide();
    m_cmdStampa->setEnabled(false);
    m_testata->setEnabled(true);
    m_running = false;
}

bool frmZELElaborazione::Elaborazione_InteressiMore() {
    m_testata->setEnabled(false);
    m_cmdStampa->setEnabled(false);
    m_grid->hide();
    m_grouping->hide();
    m_frame1->hide();
    m_frame2->hide();
    m_progress->setValue(0);
    m_progress->show();
    m_running = true;
    m_grid->setWorkArea(nullptr);
    m_rows.reset();
    // The run's one yield, once its work areas are new.
    QCoreApplication::processEvents();
    try {
        const db::ConnectionPtr conn = support::Ambiente().ConnConto();
        if (!conn)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
        // The amount financed and the mortgage's currency are the run's to read, once it
        // has counted the plan.
        Settings s = readLateInterest(*conn);
        s.financingFromKeys = true;
        s.recalculation = m_elaborazione != 0;
        s.lire = m_lire;
        // An empty rate table takes MUTUO10 as it stands now, so a rate changed in the
        // parameters with the window open applies at this run; before a table's first
        // date the rate read at activation applies.
        s.tassoMoraPrimaData = m_tassoMora;
        s.moraPiuTasso = m_moraPiuTasso;
        s.base = m_option1[2]->isChecked()   ? Base::CapitalInterestLate
                 : m_option1[1]->isChecked() ? Base::CapitalInterest
                                             : Base::Capital;
        s.situation = m_dtFine->Value();
        BarProgress bar(m_progress);
        m_result = runOn(*conn, s, bar);
    } catch (const vb::Error& e) {
        m_result = Result{};
        prompt::showError(e, QStringLiteral("Elaborazione Scadenze e Pagamenti"), Zel);
        notDone(false);
        return false;
    }
    // The plan's figures are shown as soon as the run has them: a mortgage without
    // payments stops after them and shows its own.
    if (m_result.totals.instalments > 0)
        Totali_Visualizza();
    if (!m_result.completed()) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel, m_result.message());
        // An empty plan or a mortgage without payments stops with the bar still shown.
        notDone(m_result.outcome != mortgage::mora::Outcome::Failed);
        return false;
    }
    m_rows = std::make_shared<wa::WorkArea>(m_result.rows);
    m_rows->moveFirst();
    m_running = false;
    m_elaborato = true;
    Griglia_Visualizza();
    m_cmdStampa->setEnabled(true);
    m_progress->hide();
    m_testata->setEnabled(true);
    return true;
}

void frmZELElaborazione::applyDateFilter() {
    const int date = fields().dataScadenza;
    const vb::Date end = m_dtFine->Value();
    m_rows->setFilter([date, end](const wa::RowRef& row) { return row.getDate(date) <= end; });
}

void frmZELElaborazione::Totali_Visualizza() {
    const support::Ambiente env;
    const Totals& t = m_result.totals;
    const QString mask = m_lire ? env.FormatoLire() : env.FormatoEuro();
    m_txt[0]->setText(QString::number(t.instalments));
    if (!t.figures)
        return;
    m_txt[2]->setText(vb::Format(m_lire ? t.capitaleLire : t.capitaleEuro, mask));
    m_txt[3]->setText(vb::Format(m_lire ? t.interessiLire : t.interessiEuro, mask));
    m_txt[4]->setText(vb::Format(m_lire ? t.totaleRateLire : t.totaleRateEuro, mask));
}

void frmZELElaborazione::Griglia_Visualizza() {
    if (!m_rows)
        return;
    try {
        Totali_Visualizza();
        if (!m_check2->isChecked())
            applyDateFilter();
        if (m_grid->workArea() != m_rows)
            m_grid->setWorkArea(m_rows);
        else
            m_grid->syncReloaded();
        shell::GrigliaFormatta(*m_grid, m_lire);
        const bool all = m_check1->isChecked();
        for (int i = 0; i < kColumns; ++i) {
            // The resizing follows the visibility the currency gives a column (the other
            // columns their visibility before this showing), before "all the columns"
            // applies: the rate column shown by that option stays fixed until the next showing.
            const QLatin1String field(kDesign[i].field);
            const bool byCurrency = field.startsWith(QLatin1String("XXX_VE"))   ? !m_lire
                                    : field.startsWith(QLatin1String("XXX_VL")) ? m_lire
                                                                                : !m_grid->isColumnHidden(i);
            const bool shown = shownNow(kDesign[i].shown, m_lire, all);
            m_grid->setColumnVisible(i, shown);
            applyWidth(i);
            m_grid->setColumnResizable(i, byCurrency && m_resizable[static_cast<std::size_t>(i)]);
        }
        m_grouping->clear();
        m_grouping->addColumn(kColData);
        m_grid->show();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Visualizza Griglia Elaborazione"), Zel);
    }
}

void frmZELElaborazione::Check2_Click() {
    if (!m_elaborato || !m_rows)
        return;
    m_rows->clearFilter();
    if (!m_check2->isChecked())
        applyDateFilter();
    m_grid->syncReloaded();
    m_grouping->clear();
    m_grouping->addColumn(kColData);
}

void frmZELElaborazione::Option2_Click() {
    m_lire = m_option2[0]->isChecked();
    if (m_attivato && m_elaborato)
        Griglia_Visualizza();
}

void frmZELElaborazione::cmdGrid_Click() {
    m_widths = m_widthsOrig;
    if (m_elaborato)
        Griglia_Visualizza();
}

void frmZELElaborazione::applyWidth(int col) {
    const int twips = m_widths[static_cast<std::size_t>(col)];
    if (twips > 0)
        setColumnWidth(col, twips);
}

void frmZELElaborazione::setColumnWidth(int col, int twips) {
    if (static_cast<std::size_t>(col) < m_shownWidths.size())
        m_shownWidths[static_cast<std::size_t>(col)] = twips;
    grid::Column c = m_grid->column(col);
    c.width = toPixels(twips);
    m_grid->setColumn(col, std::move(c));
}

int frmZELElaborazione::panelLeft(int col) const {
    return m_grid->verticalHeader()->width() + m_grid->columnViewportPosition(col) + m_grid->columnWidth(col) +
           m_grid->frameWidth();
}

bool frmZELElaborazione::Situazione_Visualizza() {
    if (!m_rows || m_rows->bof() || m_rows->eof())
        return false;
    const Fields& f = fields();
    const wa::WorkArea& r = *m_rows;
    try {
        const support::Ambiente env;
        const QString mask = m_lire ? env.FormatoLire() : env.FormatoEuro();
        auto pick = [&](Pair p) { return r.getDouble(m_lire ? p.vl : p.ve); };
        m_label5->setText(QStringLiteral("Situazione al ") + r.getDate(f.dataScadenza).toString());
        const double capitale = pick(f.capitaleResiduo), interessi = pick(f.interessiResiduo);
        const double mora = pick(f.importoMora) + pick(f.importoMoraP);
        const double rataC = pick(f.quotaCapitale), rataI = pick(f.quotaInteressi);
        situationBox("txtCapitale")->setText(vb::Format(capitale, mask));
        situationBox("txtInteresse")->setText(vb::Format(interessi, mask));
        situationBox("txtMora")->setText(vb::Format(mora, mask));
        situationBox("txtTotale")->setText(vb::Format(mora + interessi + capitale, mask));
        situationBox("txtRataC")->setText(vb::Format(rataC, mask));
        situationBox("txtRataI")->setText(vb::Format(rataI, mask));
        situationBox("txtRataT")->setText(vb::Format(rataC + rataI, mask));
    } catch (const vb::Error& e) {
        m_progress->hide();
        prompt::showError(e, QStringLiteral("Visualizza Dettagli More"), Zel);
        return false;
    }
    // Two rows under the row; a panel that would pass the grid's bottom goes up by its
    // own height from there.
    QRect at = m_grid->popupRect(m_grid->currentRow(), panelLeft(kColData) - m_grid->frameWidth(), m_frame2->size(),
                                 2, std::numeric_limits<int>::max());
    if (!at.isEmpty()) {
        if (at.bottom() > m_grid->geometry().bottom())
            at.translate(0, -at.height());
        m_frame2->move(at.topLeft());
    }
    return true;
}

bool frmZELElaborazione::DettagliMore_Visualizza() {
    m_moreRows = workAreaMore();
    if (!m_rows || m_rows->bof() || m_rows->eof())
        return false;
    const Fields& f = fields();
    const wa::WorkArea& r = *m_rows;
    int listed = 0;
    try {
        wa::WorkArea& more = *m_moreRows;
        double totalVL = 0, totalVE = 0;
        long long days = 0;
        vb::Date first, last;
        // The panel lists the first ten periods of the row.
        for (int i = 0; i < 10; ++i) {
            const GroupFields& g = f.group[i];
            if (r.getInt(g.giorni) <= 0)
                continue;
            more.addNew();
            more.setValue(0, r.value(g.dataInizio));
            more.setValue(1, r.value(g.dataFine));
            more.setValue(2, r.value(g.giorni));
            more.setValue(3, r.value(g.capitale.vl));
            more.setValue(4, r.value(g.capitale.ve));
            more.setValue(5, r.value(g.pMora));
            more.setValue(6, r.value(g.mora.vl));
            more.setValue(7, r.value(g.mora.ve));
            totalVL += r.getDouble(g.mora.vl);
            totalVE += r.getDouble(g.mora.ve);
            days += r.getInt(g.giorni);
            if (listed == 0)
                first = r.getDate(g.dataInizio);
            last = r.getDate(g.dataFine);
            ++listed;
        }
        if (listed == 0)
            return false;
        if (listed > 1) {
            more.addNew();
            more.setDate(0, first);
            more.setDate(1, last);
            more.setInt(2, days);
            more.setDouble(6, totalVL);
            more.setDouble(7, totalVE);
        }
        more.moveFirst();
        m_more->setWorkArea(m_moreRows);
        m_more->setColumnVisible(3, !m_lire);
        m_more->setColumnVisible(6, !m_lire);
        m_more->setColumnVisible(4, m_lire);
        m_more->setColumnVisible(7, m_lire);
    } catch (const vb::Error& e) {
        m_progress->hide();
        prompt::showError(e, QStringLiteral("Visualizza Dettagli More"), Zel);
        return false;
    }
    // Three rows more than the periods listed (the total row among them) under the caption
    // and heading; then beside the row: below it, above it near the grid's bottom, left of
    // the column near its right edge.
    const int rowHeight = m_more->verticalHeader()->defaultSectionSize();
    int gridWidth = m_more->verticalHeader()->width() + 2 * m_more->frameWidth() + 4;
    for (int c = 0; c < m_more->columnCount(); ++c)
        if (!m_more->isColumnHidden(c))
            gridWidth += m_more->columnWidth(c);
    const int gridHeight =
        rowHeight * (listed + 3) + m_more->viewport()->mapTo(m_more, QPoint(0, 0)).y() + m_more->frameWidth();
    m_more->resize(gridWidth, gridHeight);
    m_frame1->resize(gridWidth + toPixels(80), gridHeight + toPixels(80));
    const QRect grid = m_grid->geometry();
    QRect at = m_grid->popupRect(m_grid->currentRow(), panelLeft(kColGiorni) - m_grid->frameWidth(), m_frame1->size(),
                                 1, grid.bottom());
    if (!at.isEmpty()) {
        if (at.right() > grid.right())
            at.moveLeft(grid.left() + panelLeft(kColGiorni) - m_grid->columnWidth(kColGiorni) - at.width());
        m_frame1->move(at.topLeft());
    }
    return true;
}

void frmZELElaborazione::cellButton(int col) {
    QFrame* panel = col == kColData ? m_frame2 : col == kColGiorni ? m_frame1 : nullptr;
    if (!panel)
        return;
    if (panel->isVisible()) {
        panel->hide();
        panel->lower();
        return;
    }
    const bool filled = col == kColData ? Situazione_Visualizza() : DettagliMore_Visualizza();
    if (filled) {
        panel->show();
        panel->raise();
    }
}

void frmZELElaborazione::DTPicker1_DblClick() {
    const vb::Date extinction = m_dtEstinzione->Value();
    m_dtFine->setValue(m_dtFine->Value() == extinction ? vb::Today() : extinction);
}

void frmZELElaborazione::Form_KeyDown(int key) {
    if (key != Qt::Key_Escape)
        return;
    if (m_frame1->isVisible()) {
        m_frame1->hide();
        m_frame2->hide();
    } else if (m_frame2->isVisible()) {
        m_frame2->hide();
    } else {
        close();  // with no panel to put away, Esc leaves the window
    }
}

bool frmZELElaborazione::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_dtFine->lineEdit() && e->type() == QEvent::MouseButtonDblClick && m_testata->isEnabled()) {
        DTPicker1_DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void frmZELElaborazione::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The heading and the grid across the window up to 100 twips before its right edge, the
    // grid 30 twips under the heading and down to 460 twips before the window's foot.
    const QSize upTo = shell::insideUpTo(this, QSize(100, 460));
    const int inner = upTo.width();
    m_testata->setGeometry(0, 0, inner, m_testata->height());
    // The bar at the second check box, from the totals' left edge to the heading's width
    // less a row button's and 40 twips; the row buttons 20 twips from the right edge.
    m_progress->setGeometry(m_progress->x(), m_check1->y(),
                            std::max(0, inner - m_progress->x() - m_cmdGrid->width() - toPixels(40)), m_progress->height());
    for (QPushButton* b : {m_cmdFirst, m_cmdLast, m_cmdGrid}) b->move(inner - b->width() - toPixels(20), b->y());
    const int gridTop = m_testata->height() + toPixels(30);
    m_grouping->setGeometry(0, gridTop, inner, 0);
    m_grid->setGeometry(0, gridTop, inner, std::max(0, upTo.height() - gridTop));
}

void frmZELElaborazione::closeEvent(QCloseEvent* e) {
    if (m_running || !m_testata->isEnabled()) {
        e->ignore();
        return;
    }
    Form_Unload();
    QWidget::closeEvent(e);
}

void frmZELElaborazione::Form_Unload() {
    if (m_unloaded || !m_geometry)
        return;
    m_unloaded = true;
    try {
        m_geometry->save(this);
        // Each kept column with the width it has now.
        std::vector<int> kept(m_widths.size(), 0);
        for (std::size_t i = 0; i < kept.size() && i < m_shownWidths.size(); ++i)
            if (m_widths[i] >= 1)
                kept[i] = m_shownWidths[i];
        m_geometry->saveCountedColumnWidths(kept);
    } catch (const vb::Error&) {
        // A layout that cannot be kept is not worth a box at closing.
    }
}

void frmZELElaborazione::cmdStampa_Click() {
    const QString title = QStringLiteral("VOR Analisi Trimestrale");
    QString code;
    try {
        bool analitico = true;
        {
            frmZELElaborazioneStampa chooser(this);
            chooser.exec();
            if (!chooser.ok)
                return;
            analitico = chooser.iReport == 0;
        }
        code = analitico ? QStringLiteral("ZEL_ELABORAZIONE_01") : QStringLiteral("ZEL_ELABORAZIONE_02");
        const db::ConnectionPtr conn = support::Ambiente().ConnConto();
        if (!conn || !m_rows)
            return;
        // The rows the grid lists, in their order, from the first.
        wa::WorkArea view = *m_rows;
        int written = 0;
        FillProgress bar(m_progress);
        try {
            written = analitico ? writeAnalytic(*conn, view, m_lire, bar)
                                : writeSummary(*conn, view, m_result.periods, m_lire, bar);
        } catch (const vb::Error& e) {
            // The result stays on the row the fill was writing, and the grid with it.
            if (bar.done() < m_rows->recordCount()) {
                m_rows->setAbsolutePosition(bar.done());
                m_grid->syncReloaded();
            }
            prompt::showError(e, QString::fromLatin1(kOperationStatement), Zel);
            return;
        }
        // A view that lets no row through leaves nothing to print: the report would be a
        // statement of no rows, with a heading that seems to vouch for it.
        if (written == 0)
            return;
        // After the fill the result stands on its first row, and the grid with it.
        m_rows->moveFirst();
        m_grid->syncReloaded();
        const mortgage::StoredParameters stored = mortgage::readParameters(*conn);
        const mortgage::Parameters& p = stored.values;
        const modVORMain::SharedState& s = modVORMain::shared();

        shell::DirectLaunch d;
        d.codiceReport = code;
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        d.dataInizio = d.dataFine = vb::Today();
        d.values.n = {0.0, 0.0, m_lire, 0.0, 0.0};
        d.values.x = {QStringLiteral("Elaborazione del Mutuo"), QStringLiteral("4"), QString()};
        // The heading's currency is the window's, not the program's: the statement's figures,
        // written in the window's currency, would stand under the other currency's name.
        d.values.valutaLire = m_lire;
        d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
        d.other = conn;
        d.afterHeader = [&]() -> long {
            const support::Utilita util;
            // A figure the record does not hold prints as 0; one that is no number stops the
            // print with its box, naming its key.
            if (stored.rifiuto) throw *stored.rifiuto;
            using schema::NumeroInTesto;
            auto figure = [](const char* code, const char* nome, const QString& text, NumeroInTesto come) {
                if (text.trimmed().isEmpty())
                    return 0.0;
                return schema::Chiave_NumeroInTesto(code, nome, text, come);
            };
            double importo = figure(schema::key::MUTUO01, "Importo", p.importo, NumeroInTesto::Double);
            const double durata = figure(schema::key::MUTUO01, "Durata", p.durata, NumeroInTesto::Double);
            const double tasso = figure(schema::key::MUTUO03, "Tasso", p.tasso, NumeroInTesto::Single);
            // The financed amount is kept in the mortgage's currency; the heading shows it in
            // the statement's, else a Lire amount would stand over a Euro statement.
            if (p.lire != m_lire) importo = m_lire ? util.EuroInLire(importo) : util.LireInEuro(importo);
            return mortgage::Report_IntestazioneMutuo(*support::Ambiente().ConnInterno(), prompt::current(), importo,
                                                      p.dataAccensione, durata, static_cast<float>(tasso), p.frequenza);
        };
        d.windowTitle = windowTitle();
        d.maximised = true;
        d.nomeArchivio = s.sNomeDB;
        d.errorTitle = title;
        d.parent = this;
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, title,
                        QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Errore ") + QString::number(e.number()) +
                            QLatin1Char(' ') + e.description() + CrLf + QStringLiteral("Lancio Rapporto ") + code);
    }
}
