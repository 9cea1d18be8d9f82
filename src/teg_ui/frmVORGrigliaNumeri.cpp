#include "teg_ui/frmVORGrigliaNumeri.h"

#include "engine/dayrows.h"
#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "teg/day_rows.h"
#include "teg/quarterly.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace Mov = engine::Mov;

namespace {

struct Colonna {
    const char* caption;
    const char* field;
    int width;  // twips
    bool shown;
};

const Colonna kGiorni[] = {
    {"Data Valuta", "XXX_DataValuta", 2275, true},
    {"Movimenti del £", "XXX_VLTotali", 2434, false},
    {"Movimenti del €", "XXX_VETotali", 2434, false},
    {"Saldi per Valuta £", "XXX_VLSaldi", 2434, true},
    {"Saldi per Valuta €", "XXX_VESaldi", 2434, true},
    {"Giorni Valuta", "XXX_Giorni", 1217, true},
    {"Numeri Debitori ", "XXX_VLNumeriD", 2619, true},
    {"Numeri Debitori ", "XXX_VENumeriD", 2619, true},
    {"Numeri Creditori", "XXX_VLNumeriC", 2619, true},
    {"Numeri Creditori", "XXX_VENumeriC", 2619, true},
    {"% Int. Debitori", "XXX_PInteresseD", 1561, false},
    {"% Int. Creditore", "XXX_PInteresseC", 1561, false},
    {"Limite Fido £", "XXX_VLFido", 2434, false},
    {"Limite Fido €", "XXX_VEFido", 2434, false},
    {"Numeri Debitori fuori Fido", "XXX_VLNumeriDFF", 2619, false},
    {"Numeri Debitori fuori Fido", "XXX_VENumeriDFF", 2619, false},
    {"% Int. Deb. FF", "XXX_PInteresseDFF", 1561, false},
    {"Interessi a Debito £", "XXX_VLInteresseD", 2619, false},
    {"Interessi a Debito €", "XXX_VEInteresseD", 2619, false},
    {"Interessi a Credito £", "XXX_VLInteresseC", 2619, false},
    {"Interessi a Credito €", "XXX_VEInteresseC", 2619, false},
    {"Saldo Numeri £", "XXX_VLNumeriS", 2990, true},
    {"Saldo Numeri €", "XXX_VENumeriS", 2990, true},
};

// The detail rows of a day.
namespace D {
enum : int { XXX_DataOperazione = 0, XXX_TipoM, XXX_VLTotaleD, XXX_VETotaleD, XXX_VLTotaleA, XXX_VETotaleA,
             Descrizione, XXX_Status, XXX_ID };
}
inline constexpr long long kSaldoCorrente = 9999999;

wa::WorkArea WorkAreaMoviGiorno() {
    using wa::FieldType;
    return wa::WorkArea({{QStringLiteral("XXX_DataOperazione"), FieldType::Date},
                         {QStringLiteral("XXX_TipoM"), FieldType::Text, 12},
                         {QStringLiteral("XXX_VLTotaleD"), FieldType::Double},
                         {QStringLiteral("XXX_VETotaleD"), FieldType::Double},
                         {QStringLiteral("XXX_VLTotaleA"), FieldType::Double},
                         {QStringLiteral("XXX_VETotaleA"), FieldType::Double},
                         {QStringLiteral("Descrizione"), FieldType::Text, 65},
                         {QStringLiteral("XXX_Status"), FieldType::Int32},
                         {QStringLiteral("XXX_ID"), FieldType::Int64}});
}

// A balance row: the side taken from the Euro balance, both amounts shown positive.
void saldo(wa::WorkArea& a, const QString& testo, vb::Date data, double lire, double euro, long long id) {
    a.addNew();
    a.setDate(D::XXX_DataOperazione, data);
    a.setText(D::XXX_TipoM, QStringLiteral("***"));
    const int vl = euro >= 0 ? D::XXX_VLTotaleA : D::XXX_VLTotaleD;
    a.setDouble(vl, std::fabs(lire));
    a.setDouble(vl + 1, std::fabs(euro));
    a.setText(D::Descrizione, testo);
    a.setInt(D::XXX_Status, 2);
    a.setInt(D::XXX_ID, id);
}

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.widthTwips = 12330, .heightTwips = 6420,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORGrigliaNumeri::frmVORGrigliaNumeri(std::shared_ptr<wa::WorkArea> rstWorkArea,
                                         std::shared_ptr<wa::WorkArea> rstMovimenti, int nTipoElaborazione,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_giorni(std::move(rstWorkArea)), m_movimenti(std::move(rstMovimenti)),
      m_tipo(nTipoElaborazione) {
    shell::applyFrame(this, kFrame);
    using modVORComune::toPixels;
    setObjectName(QStringLiteral("frmVORGrigliaNumeri"));
    setWindowTitle(QStringLiteral("VOR - Dettaglio Calcolo dei Numeri"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    grdDataGrid1 = new grid::DataGrid(this);
    grdDataGrid1->setAllowEdits(false);
    // The day's movements float over the day grid.
    TDBGrid1 = new grid::DataGrid(this);
    TDBGrid1->setAllowEdits(false);
    std::vector<grid::Column> cols;
    const struct {
        const char* caption;
        int width;
    } dettaglio[] = {{"Data Operazione", 2090}, {"Tipo Mov.", 1217},        {"Importo Dare  £", 2725},
                     {"Importo Avere £", 2725}, {"Importo Dare €", 2725}, {"Importo Avere €", 2725},
                     {"Note", 6138},            {"S", 582}};
    const wa::WorkArea layoutArea = WorkAreaMoviGiorno();
    const int fields[] = {D::XXX_DataOperazione, D::XXX_TipoM,    D::XXX_VLTotaleD, D::XXX_VLTotaleA,
                          D::XXX_VETotaleD,      D::XXX_VETotaleA, D::Descrizione,  D::XXX_Status};
    for (int i = 0; i < 8; ++i) {
        grid::Column c;
        c.field = layoutArea.fieldDef(fields[i]).name;
        c.caption = QString::fromUtf8(dettaglio[i].caption);
        c.width = toPixels(dettaglio[i].width);
        c.locked = true;
        cols.push_back(c);
    }
    cols[2].currency = cols[3].currency = grid::Currency::Lire;
    cols[4].currency = cols[5].currency = grid::Currency::Euro;
    cols[7].align = Qt::AlignCenter;
    // Balls 16 pixels across.
    cols[7].pictures = {{0, grid::dotPicture(QColor(0, 160, 0), 16, 16)},
                        {1, grid::dotPicture(Qt::red, 16, 16)},
                        {2, grid::dotPicture(Qt::yellow, 16, 16)}};
    TDBGrid1->setColumns(cols);
    shell::fitHeadings(*TDBGrid1);  // every heading whole
    TDBGrid1->hide();
    connect(grdDataGrid1, &grid::DataGrid::cellButtonClicked, this, [this](int row, int col) {
        grdDataGrid1->placeCursor(row);
        grdDataGrid1_ButtonClick(col);
    });
    // The day grid does not move from cell to cell with the arrow keys.
    grdDataGrid1->installEventFilter(this);
    Form_Load();
}

frmVORGrigliaNumeri::~frmVORGrigliaNumeri() = default;

bool frmVORGrigliaNumeri::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdDataGrid1 && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The day grid from the top left corner, 100 twips short of the window's outer width and
// 465 of its outer height; a window too small for it leaves the grid as it was.
void frmVORGrigliaNumeri::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize upTo = shell::insideUpTo(this, QSize(100, 465));
    if (upTo.isEmpty()) return;
    grdDataGrid1->setGeometry(QRect(QPoint(0, 0), upTo));
}

void frmVORGrigliaNumeri::Form_Load() {
    using modVORComune::toPixels;
    std::vector<grid::Column> cols;
    for (const Colonna& c : kGiorni) {
        grid::Column col;
        col.field = QString::fromUtf8(c.field);
        col.caption = QString::fromUtf8(c.caption);
        col.width = toPixels(c.width);
        col.visible = c.shown;
        col.locked = true;
        cols.push_back(col);
    }
    cols[0].button = true;
    // Both currencies side by side, each with its own mask.
    const support::Ambiente env;
    for (grid::Column& c : cols) {
        if (c.field.startsWith(u"XXX_VL")) c.mask = env.FormatoLire();
        else if (c.field.startsWith(u"XXX_VE")) c.mask = env.FormatoEuro();
    }
    grdDataGrid1->setColumns(cols);
    shell::fitHeadings(*grdDataGrid1);  // every heading whole
    bindDays();
}

void frmVORGrigliaNumeri::bindDays() {
    if (!m_giorni) return;
    // A layout without a column's field leaves that column blank and hidden.
    for (int i = 0; i < grdDataGrid1->columnCount(); ++i) {
        grid::Column c = grdDataGrid1->column(i);
        if (!c.field.isEmpty() && m_giorni->fieldIndex(c.field) < 0) {
            c.field.clear();
            c.visible = false;
            grdDataGrid1->setColumn(i, std::move(c));
        }
    }
    grdDataGrid1->setWorkArea(m_giorni);
}

namespace {

// Passes the boxes on with the arrow back: the hourglass of the computation ends before
// its first box.
class ArrowBeforeBox : public prompt::Forwarding {
public:
    using Forwarding::Forwarding;
    ArrowBeforeBox(const ArrowBeforeBox&) = delete;
    ArrowBeforeBox& operator=(const ArrowBeforeBox&) = delete;
    ~ArrowBeforeBox() override { arrow(); }
    void hourglass() {
        if (m_busy) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
    }
    void arrow() {
        if (m_busy) QApplication::restoreOverrideCursor();
        m_busy = false;
    }
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) override {
        arrow();
        return Forwarding::message(icon, buttons, title, text, defaultButton);
    }
    std::optional<QString> input(const QString& title, const QString& label, const QString& defaultText = {}) override {
        arrow();
        return Forwarding::input(title, label, defaultText);
    }

private:
    bool m_busy = false;
};

// The computation lets the event loop run after each movement and each row (the window
// repaints); no input reaches the window meanwhile, and there is no bar to move.
struct Yields : engine::ProgressSink {
    void progress(int, int, const QString&) override {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
};

}  // namespace

bool frmVORGrigliaNumeri::TEGT_CalcolaPeriodoVis() {
    ArrowBeforeBox boxes(prompt::current());
    try {
        // Each run starts on an empty table: a run that builds nothing leaves no earlier
        // table standing as its own.
        m_tabella = std::make_shared<wa::WorkArea>(teg::WorkAreaGiorniTEG());
        // No extraction yet is a failure of the computation, not an empty period.
        if (!m_movimenti)
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun movimento estratto"));
        // The movements the extraction's filter shows (a closing movement whose breakdown
        // stands beside it is hidden), by booking date, in stored order within a day; the
        // extraction keeps that order.
        std::vector<teg::MovimentoTEG> movimenti;
        wa::WorkArea& estratti = *m_movimenti;
        if (estratti.recordCount() > 0) {
            estratti.moveFirst();
            estratti.sort({{Mov::DataRuriridomento}, {Mov::MvB_ID}});
        }
        for (int i = 0; i < estratti.recordCount(); ++i) movimenti.push_back(teg::movimentoTEG(estratti.rowAt(i)));
        // An empty extraction is said with the pointer as it was.
        if (!movimenti.empty()) boxes.hourglass();
        Yields yields;
        const teg::TabellaGiorniTEGT t = teg::TEGT_CalcolaPeriodo(movimenti, dPrimoMovimento, dUltimoMovimento, yields,
                                                                  boxes, modVORMain::shared().sTitoloElaborazione);
        boxes.arrow();
        if (t.stato != teg::TabellaGiorniTEGT::Stato::Completa) return false;
        tVLNumeriD = t.vlNumeriD;
        tVENumeriD = t.veNumeriD;
        tVLNumeriC = t.vlNumeriC;
        tVENumeriC = t.veNumeriC;
        teg::writeGiorniTEG(t.rows, *m_tabella);
        return true;
    } catch (const vb::Error& e) {
        boxes.arrow();
        prompt::showError(e, QStringLiteral("Elaborazione Movimenti"));
        return false;
    }
}

void frmVORGrigliaNumeri::grdDataGrid1_ButtonClick(int col) {
    if (col != 0) return;
    if (TDBGrid1->isVisible()) {
        TDBGrid1->hide();
        TDBGrid1->lower();
        return;
    }
    const int n = Dettagli();
    if (n <= 0) return;
    const int k = std::min(n, 15);
    TDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid draws no record selectors: twice their width would leave no room, and the
    // frame and, past 15 rows, the scroll bar would cover the status column. The frame, the
    // selectors, the columns and the scroll bar when it shows.
    const int selectors = TDBGrid1->verticalHeader()->isHidden() ? 0 : TDBGrid1->verticalHeader()->width();
    int width = 2 * TDBGrid1->frameWidth() + selectors;
    for (int c = 0; c < TDBGrid1->columnCount(); ++c)
        if (!TDBGrid1->isColumnHidden(c)) width += TDBGrid1->columnWidth(c);
    if (n > k) width += TDBGrid1->verticalScrollBar()->sizeHint().width();
    // The headings and k + 2 rows: the caption line and the frame take about one of them.
    const int rowHeight = grdDataGrid1->verticalHeader()->defaultSectionSize();
    const QSize size(width, TDBGrid1->horizontalHeader()->sizeHint().height() + (k + 2) * rowHeight);
    const int row = grdDataGrid1->currentRow();
    const int left = grdDataGrid1->popupLeft();
    const QRect r = grdDataGrid1->popupRect(row, left, size, 0, grdDataGrid1->geometry().bottom());
    if (r.isEmpty()) return;
    TDBGrid1->setGeometry(r);
    TDBGrid1->show();
    TDBGrid1->raise();
}

int frmVORGrigliaNumeri::Dettagli() {
    TDBGrid1->setWorkArea(nullptr);
    try {
        if (!m_giorni) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessuna riga dei giorni"));
        const int row = grdDataGrid1->currentRow();
        if (row < 0 || row >= m_giorni->recordCount())
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessuna riga corrente"));
        const int fData = m_giorni->field(u"XXX_DataValuta");
        const QString testo = m_giorni->rowAt(row).getText(fData).trimmed();
        if (testo == u"TOTALE") return 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Puntatore {
            ~Puntatore() { QApplication::restoreOverrideCursor(); }
        } puntatore;
        const vb::Date giorno = vb::ParseDate(testo).value_or(vb::Date());
        if (giorno == vb::Date()) throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Data non valida: ") + testo);
        const int fVL = m_giorni->field(u"XXX_VLSaldi"), fVE = m_giorni->field(u"XXX_VESaldi");
        double pL = 0, pE = 0;
        vb::Date pd;
        if (row > 0) {
            const wa::RowRef prima = m_giorni->rowAt(row - 1);
            pL = prima.getDouble(fVL);
            pE = prima.getDouble(fVE);
            pd = vb::ParseDate(prima.getText(fData).trimmed()).value_or(vb::Date());
        }
        double sL = pL, sE = pE;
        const bool perValuta = m_tipo == 1;
        const int fGiorno = perValuta ? Mov::MvB_DataValuta : Mov::DataRuriridomento;
        const int fAltra = perValuta ? Mov::DataRuriridomento : Mov::MvB_DataValuta;
        auto dettaglio = std::make_shared<wa::WorkArea>(WorkAreaMoviGiorno());
        int n = 0;
        if (!m_movimenti) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun movimento estratto"));
        // Every movement of the day, whatever filter the extraction was left with.
        const wa::WorkArea tutti = m_movimenti->clone();
        for (int i = 0; i < tutti.recordCount(); ++i) {
            const wa::RowRef m = tutti.rowAt(i);
            if (m.isNull(fGiorno) || m.getDate(fGiorno) != giorno) continue;
            dettaglio->addNew();
            dettaglio->setDate(D::XXX_DataOperazione, m.getDate(fAltra));
            dettaglio->setInt(D::XXX_ID, m.getInt(Mov::MvB_ID));
            const bool dare = m.getText(Mov::MvB_Segno) == u"D";
            const double vl = m.getDouble(Mov::MvB_VLImporto), ve = m.getDouble(Mov::MvB_VEImporto);
            dettaglio->setDouble(dare ? D::XXX_VLTotaleD : D::XXX_VLTotaleA, vl);
            dettaglio->setDouble(dare ? D::XXX_VETotaleD : D::XXX_VETotaleA, ve);
            const bool contato = !m.isNull(Mov::MvB_Status) && m.getBool(Mov::MvB_Status);
            dettaglio->setInt(D::XXX_Status, contato ? 0 : 1);
            if (contato) {
                sL += dare ? -vl : vl;
                sE += dare ? -ve : ve;
            }
            dettaglio->setText(D::Descrizione, m.getText(Mov::Descrizione).trimmed());
            dettaglio->setText(D::XXX_TipoM, m.getText(Mov::MvB_TipoM));
            ++n;
        }
        if (pE != 0) {
            saldo(*dettaglio, QStringLiteral("SALDO PRECEDENTE"), pd, pL, pE, 0);
            ++n;
        }
        saldo(*dettaglio, QStringLiteral("SALDO CORRENTE"), giorno, sL, sE, kSaldoCorrente);
        ++n;
        // By id; a movement whose id equals a balance row's comes after it (a movement of
        // id 9999999 closes the list after "SALDO CORRENTE").
        dettaglio->sort({{D::XXX_ID}, {D::XXX_Status, true}});
        dettaglio->moveFirst();
        grid::Column c0 = TDBGrid1->column(0);
        c0.caption = perValuta ? QStringLiteral("Data Contabile") : QStringLiteral("Data Valuta");
        TDBGrid1->setColumn(0, std::move(c0));
        TDBGrid1->setCaption(QStringLiteral("Dettaglio Movimenti del ") + m_giorni->rowAt(row).getText(fData));
        m_dettaglio = dettaglio;
        TDBGrid1->setWorkArea(m_dettaglio);
        shell::GrigliaFormatta(*TDBGrid1, true);
        // Both currencies side by side, as the day grid shows them.
        for (int i = 2; i <= 5; ++i) TDBGrid1->setColumnVisible(i, true);
        return n;
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, objectName() + QStringLiteral(".Dettagli "));
        return 0;
    }
}
