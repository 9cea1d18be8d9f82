#include "statementcheck_ui/frmVORMoviControlloEC.h"

#include "elaboration/frmVORElaborazioneStampa.h"
#include "elaboration/impostazioni.h"
#include "elaboration/viste.h"
#include "engine/error_boxes.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/frmVORPrint.h"
#include "shell/band_panes.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/progress_bar.h"
#include "shell/shared_state.h"
#include "shell/window_geometry.h"
#include "shell/working_window_helpers.h"
#include "statementcheck/aree.h"
#include "statementcheck/stampe.h"
#include "support/ambiente.h"
#include "support/utilita.h"
#include "shell/window_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <tuple>

namespace {

using grid::Currency;

struct Colonna {
    const char* caption;
    const char* field;
    Currency currency = Currency::None;
    bool button = false;
};
// The staircase's columns; 0, 3, 12 and 15 carry a button.
const Colonna kScalare[] = {
    {"Data Valuta", "XXX_DataValuta", Currency::None, true},
    {"Saldi per Valuta £", "XXX_VLSaldi", Currency::Lire},
    {"Saldi per Valuta €", "XXX_VESaldi", Currency::Euro},
    {"Giorni Valuta", "XXX_Giorni", Currency::None, true},
    {"Numeri Debitori", "XXX_VLNumeriD", Currency::Lire},
    {"Numeri Debitori", "XXX_VENumeriD", Currency::Euro},
    {"Numeri Creditori", "XXX_VLNumeriC", Currency::Lire},
    {"Numeri Creditore", "XXX_VENumeriC", Currency::Euro},
    {"Saldo Numeri", "XXX_VLNumeriS", Currency::Lire},
    {"Saldo Numeri", "XXX_VENumeriS", Currency::Euro},
    {"Numeri Progressivi", "XXX_VLNumeriP", Currency::Lire},
    {"Numeri Progressivi", "XXX_VENumeriP", Currency::Euro},
    {"Tasso % Debito", "XXX_PInteresseD", Currency::None, true},
    {"Interessi Debito", "XXX_VLInteresseD", Currency::Lire},
    {"Interessi Debito", "XXX_VEInteresseD", Currency::Euro},
    {"Tasso % Credito", "XXX_PInteresseC", Currency::None, true},
    {"Interessi Credito", "XXX_VLInteresseC", Currency::Lire},
    {"Interessi a Credito", "XXX_VEInteresseC", Currency::Euro},
};
constexpr int kColTassoD = 12, kColTassoC = 15;

const Colonna kMovimenti[] = {
    {"Data Operazione", "XXX_DataOperazione"},       {"Importo Dare  £", "XXX_VLTotaleD", Currency::Lire},
    {"Importo Avere £", "XXX_VLTotaleA", Currency::Lire}, {"Importo Dare €", "XXX_VETotaleD", Currency::Euro},
    {"Importo Avere €", "XXX_VETotaleA", Currency::Euro}, {"Note", "Descrizione"},
};

// One pane of the band detail: the band number, then one side's bands.
std::vector<grid::Column> colonneFasce(char side) {
    const auto campo = [side](const char* stem) { return QString::fromLatin1(stem) + QLatin1Char(side); };
    const struct {
        const char* caption;
        const char* stem;
        Currency currency;
    } lato[] = {
        {"Fino a", "XXX_VELimite", Currency::Euro},   {"Fino a", "XXX_VLLimite", Currency::Lire},
        {"Tasso", "XXX_PInteresse", Currency::None},  {"Interessi", "XXX_VLInteresse", Currency::Lire},
        {"Interessi", "XXX_VEInteresse", Currency::Euro}, {"Numeri", "XXX_VENumeri", Currency::Euro},
        {"Numeri", "XXX_VLNumeri", Currency::Lire},
    };
    grid::Column nr;
    nr.field = QStringLiteral("XXX_Numero");
    nr.caption = QStringLiteral("NR");
    nr.locked = true;
    std::vector<grid::Column> out{nr};
    for (const auto& c : lato) {
        grid::Column col;
        col.field = campo(c.stem);
        col.caption = QString::fromLatin1(c.caption);
        col.currency = c.currency;
        col.locked = true;
        out.push_back(col);
    }
    return out;
}

template <std::size_t N>
std::vector<grid::Column> colonne(const Colonna (&list)[N]) {
    std::vector<grid::Column> out;
    for (const Colonna& c : list) {
        grid::Column col;
        col.field = QString::fromLatin1(c.field);
        col.caption = QString::fromUtf8(c.caption);
        col.currency = c.currency;
        col.locked = true;
        col.button = c.button;
        out.push_back(col);
    }
    return out;
}

// Moves the window's bar and lets it repaint.
struct Barra : engine::ProgressSink {
    QProgressBar* bar;
    shell::HourglassSwitch puntatore;
    explicit Barra(QProgressBar* b) : bar(b) {}
    void hourglass(bool on) override { puntatore.set(on); }
    int senzaPausa = 0;  // steps that move the bar without a yield
    void setYielding(bool on) override { senzaPausa += on ? -1 : 1; }
    void progress(int value, int max, const QString&) override {
        if (!bar->isVisible()) {
            bar->show();
            bar->raise();
        }
        shell::setBarMaximum(bar, max);
        if (max > 0) bar->setValue(std::clamp(value, 0, max));
        // Every step repainted: the phases are a quarter's movements, rates and days.
        if (senzaPausa <= 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void finished() override { bar->hide(); }
};

// Shown columns as wide as their values and the longest word of their heading, which
// wraps onto two lines; a cell button beside the value.
void adattaColonne(grid::DataGrid* g) {
    QHeaderView* header = g->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    header->setMinimumHeight(2 * header->fontMetrics().height() + 8);
    const QAbstractItemView* view = g;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        int parola = 0;
        for (const QString& w : g->column(c).caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            parola = std::max(parola, header->fontMetrics().horizontalAdvance(w));
        int width = std::max(view->sizeHintForColumn(c), parola + 16);
        if (g->column(c).button) width += 20;
        g->setColumnWidth(c, width);
    }
}

int larghezzaVisibile(const grid::DataGrid* g) {
    int w = 2 * g->frameWidth() + g->verticalHeader()->width() + 4;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) w += g->columnWidth(c);
    return w;
}

}  // namespace

// The heading's width: the design's 11895 twips and the print button beside them.
constexpr int kTestata = 11895 + 1215;

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedSingle, .minimizeButton = false, .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORMoviControlloEC::frmVORMoviControlloEC(QWidget* parent) : QDialog(parent) {
    shell::applyFrame(this, kFrame);
    setWindowTitle(QStringLiteral("VOR - Controllo Estratto Conto"));
    // Light grey with blue text, which the heading's controls share.
    QPalette colori = palette();
    colori.setColor(QPalette::Window, QColor(192, 192, 192));
    colori.setColor(QPalette::WindowText, Qt::blue);
    setPalette(colori);
    using modVORComune::placeAt;
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The design's small faces, in Tahoma of their sizes.
    QFont piccolo = tahoma, cornici = tahoma;
    piccolo.setPointSizeF(6);
    cornici.setPointSizeF(6.75);

    // Every control of the heading at its design place. The design's heading starts 60
    // twips above the window's inside, hiding its top border, which this one does not
    // draw: it starts at the top, its controls 60 twips higher in it, where the design
    // has them on the window.
    frmTestata = new QFrame(this);
    const auto inTestata = [](QWidget* c, int left, int top, int width, int height) {
        modVORComune::placeAt(c, left, top - 60, width, height);
    };
    cmdOK = new QPushButton(QStringLiteral("&Esegui\nControllo"), frmTestata);
    cmdOK->setAccessibleName(QStringLiteral("Esegui Controllo"));
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdOK->setFont(piccolo);
    cmdOK->setEnabled(false);
    inTestata(cmdOK, 30, 120, 1185, 795);

    auto* divisore = new QGroupBox(QStringLiteral(" Divisore "), frmTestata);
    divisore->setFont(cornici);
    inTestata(divisore, 1230, 120, 1365, 795);
    const char* divisori[] = {"1", "10", "100", "1000"};
    for (int i = 0; i < 4; ++i) {  // "1" "10" over "100" "1000", in their frame's face
        Option2[i] = new QRadioButton(QString::fromLatin1(divisori[i]), divisore);
        placeAt(Option2[i], i % 2 == 0 ? 30 : 660, i < 2 ? 180 : 480, i % 2 == 0 ? 615 : 675, 255);
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] {
            iDivisore = Option2[i]->text().toInt();
            cmdOK_Click();
        });
    }
    Option2[2]->setChecked(true);

    auto* valuta = new QGroupBox(QStringLiteral(" Valuta"), frmTestata);
    valuta->setFont(cornici);
    inTestata(valuta, 2610, 120, 855, 795);
    // In their frame, at their design places in the heading.
    Option1[0] = new QRadioButton(QStringLiteral("Lira"), valuta);
    Option1[1] = new QRadioButton(QStringLiteral("Euro"), valuta);
    Option1[1]->setChecked(true);
    placeAt(Option1[1], 2700 - 2610, 300 - 120, 735, 255);
    placeAt(Option1[0], 2700 - 2610, 600 - 120, 735, 255);
    for (QRadioButton* b : Option1)
        connect(b, &QRadioButton::clicked, this, [this] {
            bLire = Option1[0]->isChecked();
            cmdOK_Click();
        });

    // Two lines in its design box, as its caption wraps there.
    Check1 = new QCheckBox(QStringLiteral("Visualizza TUTTI\ni giorni"), frmTestata);
    Check1->setAccessibleName(QStringLiteral("Visualizza TUTTI i giorni"));
    inTestata(Check1, 3510, 150, 1485, 375);
    // Its mark is wider than the design's: the box widens to its caption, short of the
    // table lists' labels.
    Check1->resize(std::max(Check1->width(), Check1->sizeHint().width()), Check1->height());
    auto* lblTrimestre = new QLabel(QStringLiteral("Trimestre"), frmTestata);
    cmbTrimestre = new QComboBox(frmTestata);
    cmbTrimestre->setEditable(true);
    cmbTrimestre->setInsertPolicy(QComboBox::NoInsert);  // a typed label is read, never listed
    lblTrimestre->setBuddy(cmbTrimestre);
    inTestata(lblTrimestre, 3570, 630, 4350 - 3570, 255);
    inTestata(cmbTrimestre, 4350, 585, 945, 315);

    for (auto [label, combo, top] : {std::tuple{"Tassi a Debito", &cmbComboD, 225}, std::tuple{"Tassi a Credito", &cmbComboC, 585}}) {
        auto* l = new QLabel(QString::fromLatin1(label), frmTestata);
        *combo = new QComboBox(frmTestata);
        l->setBuddy(*combo);
        inTestata(l, 5490, top + 45, 6600 - 5490, 255);
        inTestata(*combo, 6600, top, 4575, 315);
    }
    // Over the credit list during a run.
    ProgressBar1 = new QProgressBar(frmTestata);
    ProgressBar1->setTextVisible(false);
    inTestata(ProgressBar1, 6630, 585, 4275, 315);
    ProgressBar1->hide();

    auto* Label1 = new QLabel(QStringLiteral("N.Mov."), frmTestata);
    inTestata(Label1, 11160, 330, 675, 255);
    lblElaborati = new QLabel(QStringLiteral("0"), frmTestata);
    lblElaborati->setFrameShape(QFrame::Box);
    lblElaborati->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inTestata(lblElaborati, 11160, 585, 675, 315);

    // The printouts, which no verb of the main window reaches in this modal window: beside
    // the design's heading, which grows by it.
    cmdStampa = new QPushButton(QStringLiteral("&Stampa"), frmTestata);
    cmdStampa->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdStampa->setEnabled(false);
    inTestata(cmdStampa, 11895, 120, 1185, 795);
    placeAt(frmTestata, 0, 0, kTestata, 975);

    grdDataGrid1 = new grid::DataGrid(this);
    grdDataGrid1->setColumns(colonne(kScalare));
    grdDataGrid1->setAllowEdits(false);
    grdDataGrid1->hide();
    placeAt(grdDataGrid1, 30, 900, 11865, 1545);

    TDBGrid1 = new grid::DataGrid(this);
    TDBGrid1->setColumns(colonne(kMovimenti));
    TDBGrid1->setAllowEdits(false);
    TDBGrid1->hide();
    TDBGrid3 = new shell::BandPanes(this, colonneFasce('D'), colonneFasce('C'));
    TDBGrid3D = TDBGrid3->debit;
    TDBGrid3C = TDBGrid3->credit;
    TDBGrid3->hide();

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { Stampa(); });
    connect(grdDataGrid1, &grid::DataGrid::cellButtonClicked, this,
            [this](int row, int col) {
                grdDataGrid1->placeCursor(row);
                grdDataGrid1_ButtonClick(col);
            });
    // As wide as its heading and 100 twips, borders included; as high as designed.
    shell::resizeAsDesigned(this, QSize(kTestata + 100, 7245), true, false);

    // The window sees every key before its controls: Esc, F10 and Enter are its own.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    m_focusWatch.start([this](QWidget*, QWidget* now) { focusCambiato(now); });
}

frmVORMoviControlloEC::~frmVORMoviControlloEC() = default;

// Every showing starts anew but for the currency: lists reloaded, divisor 100, only the
// days with a balance; "Lira" kept from the last showing runs the check at once.
void frmVORMoviControlloEC::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Load();
}

void frmVORMoviControlloEC::Form_Load() {
    iDivisore = 100;
    Option2[2]->setChecked(true);
    Check1->setChecked(false);
    grdDataGrid1->setWorkArea(nullptr);
    shell::GrigliaFormatta(*grdDataGrid1);
    grdDataGrid1->hide();
    TDBGrid1->hide();
    TDBGrid3->hide();
    cmdStampa->setEnabled(false);
    m_controllo = {};
    m_scalare.reset();
    modVORMain::shared().bChildAttivo = true;
    modVORMain::setSalva_Button(false);
    TabelleTassi_Carica();
    if (const int periodi = Periodi_Carica(); periodi <= 0) {
        // A refused movement has shown its own box: the account is not empty.
        if (periodi == 0)
            prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Nessun Movimento Estratto - Controllo Impossibile"));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    cmdOK->setEnabled(true);
    Option1[bLire ? 0 : 1]->setChecked(true);
    modVORComune::Form_Centra(this, false);
    WindowGeometry::keepInside(this);
    if (bLire) cmdOK_Click();
}

int frmVORMoviControlloEC::Periodi_Carica() {
    cmbTrimestre->clear();
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) return 0;
        const auto [primo, ultimo] = controlloec::limitiMovimenti(*conto);
        const QStringList trimestri = controlloec::elencoTrimestri(primo, ultimo);
        cmbTrimestre->addItems(trimestri);
        cmbTrimestre->setCurrentIndex(static_cast<int>(trimestri.size()) - 1);
        return static_cast<int>(trimestri.size());
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Periodi"));
        return -1;
    }
}

void frmVORMoviControlloEC::TabelleTassi_Carica() {
    cmbComboD->clear();
    cmbComboC->clear();
    m_tabelle.clear();
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) return;
        m_tabelle = controlloec::tabelleTassi(*conto);
        const controlloec::Scelte s = controlloec::leggiScelte(modVORMain::shared().sNomeDB);
        for (const controlloec::Tabella& t : m_tabelle) {
            cmbComboD->addItem(t.descrizione, t.id);
            cmbComboC->addItem(t.descrizione, t.id);
        }
        cmbComboD->setCurrentIndex(controlloec::indiceTabella(m_tabelle, s.debito));
        cmbComboC->setCurrentIndex(controlloec::indiceTabella(m_tabelle, s.credito));
    } catch (const vb::Error& e) {
        // This box alone ends on its operation text, with no line break after it.
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Caricamento Tabelle Tassi "));
    }
}

void frmVORMoviControlloEC::cmdOK_Click() {
    if (m_running) return;
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    if (!conto) return;
    const QString nomeDB = modVORMain::shared().sNomeDB;
    controlloec::Impostazioni s;
    s.trimestre = cmbTrimestre->currentText();
    s.tabellaDebito = cmbComboD->currentIndex() > 0 ? cmbComboD->currentData().toInt() : 0;
    s.tabellaCredito = cmbComboC->currentIndex() > 0 ? cmbComboC->currentData().toInt() : 0;
    s.divisore = iDivisore;
    s.tuttiGiorni = Check1->isChecked();
    s.lire = bLire;
    // The account's own year length, not the shared flag: that holds whatever the last
    // settings dialog or TEG run chose, another account's year length entering the interest.
    s.annoCivile = elaborazione::leggiImpostazioni(nomeDB).annoCivile;
    s.movimentiContati = [this](int n) { lblElaborati->setText(QString::number(n)); };

    support::Utilita().FocusRipristina(this);
    m_running = true;
    frmTestata->setEnabled(false);
    cmdStampa->setEnabled(false);
    grdDataGrid1->hide();
    grdDataGrid1->setWorkArea(nullptr);
    // The details were built from the run before: left open, their movements, numbers and
    // interest (another quarter, another divisor) stood beside the new staircase as its own.
    TDBGrid1->hide();
    TDBGrid3->hide();
    Barra barra(ProgressBar1);
    m_controllo = controlloec::Esegui(s, *conto, barra, prompt::current());
    ProgressBar1->hide();
    frmTestata->setEnabled(true);
    m_running = false;
    const QString chiave = elaborazione::chiaveDatabase(nomeDB);
    for (const auto& [valore, id] : {std::pair{controlloec::kValoreDebito, s.tabellaDebito},
                                     std::pair{controlloec::kValoreCredito, s.tabellaCredito}})
        modVORRegistry::Reg_Scrivi(chiave, QLatin1String(valore), id, modVORRegistry::REG_DWORD,
                                   modVORRegistry::HKEY_CURRENT_USER);
    if (!m_controllo.completo) return;
    m_scalare = controlloec::scalareArea(m_controllo);
    Scalare_Visualizza();
    cmdStampa->setEnabled(true);
}

void frmVORMoviControlloEC::Scalare_Visualizza() {
    grdDataGrid1->setWorkArea(m_scalare);
    const bool debito = cmbComboD->currentIndex() > 0, credito = cmbComboC->currentIndex() > 0;
    for (int c = 0; c < grdDataGrid1->columnCount(); ++c) {
        bool visible = true;
        if (kScalare[c].currency == Currency::Lire) visible = bLire;
        if (kScalare[c].currency == Currency::Euro) visible = !bLire;
        if (c >= kColTassoD && c < kColTassoC) visible = visible && debito;
        if (c >= kColTassoC) visible = visible && credito;
        grdDataGrid1->setColumnVisible(c, visible);
    }
    adattaColonne(grdDataGrid1);
    // The shown columns and 100 twips, never narrower than the heading and 100 twips (the
    // outer width, its borders included).
    using modVORComune::toTwips;
    int width = toTwips(larghezzaVisibile(grdDataGrid1)) + 100;
    if (width < toTwips(frmTestata->width())) width = toTwips(frmTestata->width()) + 100;
    shell::resizeAsDesigned(this, QSize(width, 0), true, false);
    modVORComune::Form_Centra(this, false);  // centred on the screen at its new width
    WindowGeometry::keepInside(this);  // on a narrow screen the staircase scrolls sideways
    grdDataGrid1->show();
}

// A pop-up opens under the clicked row, `left` pixels into the staircase. When it would
// pass the staircase's bottom it goes up: the movements cover the row, the bands end
// at its top.
void frmVORMoviControlloEC::posiziona(QWidget* popup, int row, int left, int height, bool copreRiga) {
    const QRect riga = grdDataGrid1->rowRect(row);
    const QRect scalare = grdDataGrid1->geometry();
    QRect place(QPoint(scalare.x() + left, scalare.y() + (riga.isEmpty() ? 0 : riga.bottom() + 1)),
                QSize(popup->width(), height));
    if (!riga.isEmpty() && place.bottom() > scalare.bottom())
        place.moveBottom(scalare.y() + (copreRiga ? riga.bottom() : riga.top() - 1));
    popup->setGeometry(place);
    popup->show();
    popup->raise();
}

void frmVORMoviControlloEC::grdDataGrid1_ButtonClick(int col) {
    if (TDBGrid1->isVisible()) {
        TDBGrid1->hide();
        return;
    }
    const int row = grdDataGrid1->currentRow();
    if (!m_scalare || row < 0 || row >= static_cast<int>(m_controllo.scalare.size())) return;
    const QRect riga = grdDataGrid1->rowRect(row);
    const int rh = riga.isEmpty() ? grdDataGrid1->verticalHeader()->defaultSectionSize() : riga.height();
    const auto formatta = [this](grid::DataGrid* g, std::shared_ptr<wa::WorkArea> area) {
        g->setWorkArea(std::move(area));
        shell::GrigliaFormatta(*g, bLire);
        adattaColonne(g);
    };
    if (col == 0) {
        int n = 0;
        auto area = controlloec::movimentiDelGiorno(m_controllo, row, n);
        if (!area || n < 1) return;
        formatta(TDBGrid1, area);
        const int testa = TDBGrid1->horizontalHeader()->sizeHint().height() + 2 * TDBGrid1->frameWidth();
        TDBGrid1->resize(larghezzaVisibile(TDBGrid1), TDBGrid1->height());
        posiziona(TDBGrid1, row, TDBGrid1->columnWidth(0) + modVORComune::toPixels(100),
                  testa + (std::min(n, 8) + 3) * rh, true);
    } else if (col == kColTassoD || col == kColTassoC) {
        if (TDBGrid3->isVisible()) {
            TDBGrid3->hide();
            return;
        }
        auto area = elaborazione::fasceDelGiorno(*m_scalare, row);
        const int m = area ? area->recordCount() : 0;
        if (m < 1) return;
        for (grid::DataGrid* g : {TDBGrid3D, TDBGrid3C}) formatta(g, area);
        // Caption line and headings over the rows.
        const int testa = std::max(TDBGrid3D->viewport()->y(),
                                   TDBGrid3D->horizontalHeader()->sizeHint().height() + TDBGrid3D->frameWidth()) +
                          TDBGrid3D->frameWidth();
        for (grid::DataGrid* g : {TDBGrid3D, TDBGrid3C}) g->setFixedWidth(larghezzaVisibile(g));
        TDBGrid3->resize(TDBGrid3D->width() + TDBGrid3C->width(), TDBGrid3->height());
        posiziona(TDBGrid3, row, grdDataGrid1->columnWidth(0), testa + (std::min(m, 15) + 2) * rh, false);
    }
}

// Esc closes the movement detail; with the detail closed it goes to the main window's
// close of the active window, as Esc typed in the ledger beneath does, during a run too,
// and the check stays open: the ledger offers no close there (the toolbar reports the
// command unavailable), so nothing unloads the ledger, which owns this modal check, from
// under it. F10 goes to the main window's save. True when the key was taken.
bool frmVORMoviControlloEC::chiave(int key) {
    if (key == Qt::Key_Escape) {
        if (TDBGrid1->isVisible())
            TDBGrid1->hide();
        else
            modVORMain::Tasti_Funzione(modVORMain::vbKeyEscape);
        return true;
    }
    if (key == Qt::Key_F10) {
        modVORMain::Tasti_Funzione(modVORMain::vbKeyF10);
        return true;
    }
    return false;
}

void frmVORMoviControlloEC::keyPressEvent(QKeyEvent* event) {
    if (chiave(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The staircase 30 twips under the heading, 100 twips narrower than the window and 400
// twips above its foot (its height kept in a window too low for that).
void frmVORMoviControlloEC::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    using modVORComune::toPixels;
    const int top = frmTestata->height() + toPixels(30);
    // 100 and 400 twips short of the window's outer edges, title bar and borders included
    const QSize upTo = shell::insideUpTo(this, QSize(100, 400));
    const int h = upTo.height() - frmTestata->height();
    grdDataGrid1->setGeometry(shell::keptInside(this, QRect(0, top, upTo.width(), h > 0 ? h : grdDataGrid1->height())));
}

bool frmVORMoviControlloEC::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this)  // a combo's open list keeps its keys
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (chiave(key)) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const bool avanza = watched == cmbTrimestre || watched == cmbTrimestre->lineEdit() ||
                            watched == cmbComboD || watched == cmbComboC ||
                            std::find(Option2.begin(), Option2.end(), watched) != Option2.end();
        if (avanza) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The choices of the heading show the focus in the program's colours; the run command
// takes the colours away.
void frmVORMoviControlloEC::focusCambiato(QWidget* now) {
    if (!now || now->window() != this) return;
    support::Utilita utilita;
    if (now == cmdOK) {
        utilita.FocusRipristina(this);
        return;
    }
    const bool evidenzia = now == cmbTrimestre || now == cmbTrimestre->lineEdit() || now == cmbComboD ||
                           now == cmbComboC || std::find(Option2.begin(), Option2.end(), now) != Option2.end();
    if (evidenzia) {
        const support::Ambiente ambiente;
        utilita.FocusEvidenzia(this, ambiente.FocusColore1(), ambiente.FocusColore2());
    }
}

void frmVORMoviControlloEC::Valuta() {
    bLire = support::Ambiente().ValutaLire();
    shell::GrigliaFormatta(*grdDataGrid1, bLire);
    for (int c : {6, 7}) {
        grid::Column col = grdDataGrid1->column(c);
        col.mask = QStringLiteral("##,###,##0.00");
        grdDataGrid1->setColumn(c, col);
    }
    for (int c : {11, 13}) {
        grid::Column col = grdDataGrid1->column(c);
        col.mask = QStringLiteral("##,###,##0.0000");
        grdDataGrid1->setColumn(c, col);
    }
    if (m_scalare) Scalare_Visualizza();
}

void frmVORMoviControlloEC::closeEvent(QCloseEvent* event) {
    if (m_running) event->ignore();
    else QDialog::closeEvent(event);
}

void frmVORMoviControlloEC::Stampa() {
    // A run that stopped part-way leaves no staircase shown: its rows printed would pass
    // for a checked quarter.
    if (!m_controllo.completo || m_controllo.scalare.empty()) return;
    // The two summaries are offered too and print nothing here.
    frmVORElaborazioneStampa chooser(this);
    chooser.exec();
    if (!chooser.ok) return;
    if (chooser.iReport == 0) StampaSintetica();
    else if (chooser.iReport == 1) StampaAnalitica();
}

void frmVORMoviControlloEC::StampaSintetica() {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) return;
        controlloec::scriviSintetica(*conto, m_controllo, support::Ambiente().ValutaLire());
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORMoviControlloEC.Stampa Sintetica "));
        return;
    }
    lancia(controlloec::kGruppoSintetica);
}

void frmVORMoviControlloEC::StampaAnalitica() {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) return;
        controlloec::scriviAnalitica(*conto, m_controllo, support::Ambiente().ValutaLire());
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORMoviControlloEC.Stampa Analitica "));
        return;
    }
    lancia(controlloec::kGruppoAnalitica);
}

void frmVORMoviControlloEC::lancia(const char* gruppo) {
    // The rows were walked from the first: the staircase stands on it again.
    if (m_scalare && m_scalare->recordCount() > 0) grdDataGrid1->placeCursor(0);
    auto* print = new frmVORPrint(this);
    print->Codice = QString::fromLatin1(gruppo);
    print->dataS = vb::Today();
    print->optP1 = QString::number(iDivisore);
    print->show();
}
