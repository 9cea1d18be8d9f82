#include "database/frmVORMoviClear.h"

#include "database/database_scan.h"
#include "database/frmVORMoviDelete.h"
#include "database/tool_button.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace {

enum Field {
    DBCodice, DBStatus, DBCheck, DBMovimenti, DBSize,
    DBDataPMovimento, DBDataUMovimento, DBDataVPMovimento, DBDataVUMovimento,
    DBFile  // the name as on disk, which opens the file wherever names keep their case
};

std::shared_ptr<wa::WorkArea> newList() {
    using wa::FieldType;
    // the file name is kept whole: it is handed on to open the file
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"DBCodice", FieldType::Text, 0},
                                                                    {"DBStatus", FieldType::Int32},
                                                                    {"DBCheck", FieldType::Bool},
                                                                    {"DBMovimenti", FieldType::Int64},
                                                                    {"DBSize", FieldType::Int64},
                                                                    {"DBDataPMovimento", FieldType::Date},
                                                                    {"DBDataUMovimento", FieldType::Date},
                                                                    {"DBDataVPMovimento", FieldType::Date},
                                                                    {"DBDataVUMovimento", FieldType::Date},
                                                                    {"DBFile", FieldType::Text, 0}});
}

// The current row's figures from the file as read.
void setRow(wa::WorkArea& list, const database::ScannedDatabase& r, const QString& folder) {
    list.setValue(DBCodice, r.codice);
    list.setValue(DBFile, r.fileName);
    list.setValue(DBStatus, 0);
    list.setValue(DBCheck, false);
    list.setValue(DBMovimenti, r.movimenti);
    list.setValue(DBSize, r.size / 1024);
    const std::optional<vb::Date> dates[] = {r.primoMovimento, r.ultimoMovimento, r.primaValuta, r.ultimaValuta};
    // Until its movements are counted a database shows the day its file was made.
    const QDateTime made = modVORComune::File_Creazione(QDir(folder).filePath(r.fileName));
    for (int i = 0; i < 4; ++i) {
        if (dates[i])
            list.setValue(DBDataPMovimento + i, *dates[i]);
        else if (r.movimenti == 0 && made.isValid())
            list.setValue(DBDataPMovimento + i, vb::Date::fromYmd(made.date().year(), made.date().month(), made.date().day()));
        else
            list.setNull(DBDataPMovimento + i);
    }
}

}  // namespace

// Its frame as designed: as wide as its command frame and 100 twips, its design height.
constexpr int kFrameWidth = 10275, kFrameHeight = 915;
constexpr shell::WindowFrame kFrame{.widthTwips = kFrameWidth + 100,
                                    .heightTwips = 4920,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

frmVORMoviClear::frmVORMoviClear(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmVORMoviClear"));
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    database::setGreyFace(this);

    using modVORComune::placeAt;
    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    placeAt(m_frame1, 0, 0, kFrameWidth, kFrameHeight);
    // The caption broken under the picture, as the design's button draws it: on one line
    // it is wider than the button.
    m_cmdCheck = database::toolButton(m_frame1, "cmdCheck", QStringLiteral("&Elimina\nMovimenti"),
                                      QStringLiteral("Apre la maschera di impostazione dei limiti di eliminazione movimenti"),
                                      QStyle::SP_TrashIcon);
    m_cmdCheck->setAccessibleName(QStringLiteral("Elimina Movimenti"));
    m_cmdCheck->setMinimumSize(0, 0);
    placeAt(m_cmdCheck, 0, 120, 1245, 765);
    m_progress = new QProgressBar(m_frame1);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    placeAt(m_progress, 1260, 150, 8205, 315);
    m_text2 = new QLineEdit(QStringLiteral("0"), m_frame1);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setReadOnly(true);
    m_text2->setAlignment(Qt::AlignRight);
    placeAt(m_text2, 9465, 150, 795, 315);
    m_lblDB = new QLabel(QStringLiteral("Seleziona il DataBase su cui operare"), m_frame1);
    m_lblDB->setObjectName(QStringLiteral("lblDB"));
    m_lblDB->setStyleSheet(QStringLiteral("color: blue; font-style: italic;"));
    placeAt(m_lblDB, 1290, 540, 8925, 315);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    struct Col {
        const char* caption;
        const char* field;
    } cols[] = {{"DataBase", "DBCodice"},
                {"Numero Movimenti", "DBMovimenti"},
                {"Dimensione (KB)", "DBSize"},
                {"Data Primo Mov. Cont.", "DBDataPMovimento"},
                {"Data Ultimo Mov. Cont.", "DBDataUMovimento"},
                {"Data Primo Mov. Valuta", "DBDataVPMovimento"},
                {"Data Ultimo Mov. Valuta", "DBDataVUMovimento"}};
    std::vector<grid::Column> columns;
    for (const Col& c : cols) {
        grid::Column col;
        col.field = QLatin1String(c.field);
        col.caption = QString::fromUtf8(c.caption);
        col.locked = true;
        if (QLatin1String(c.field).startsWith(QLatin1String("DBData")))
            col.mask = QStringLiteral("dd/mm/yyyy");
        columns.push_back(col);
    }
    m_grid->setColumns(std::move(columns));
    // The captions on two lines over record selectors.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 6);
    grid::showRecordSelectors(m_grid);
    // Every heading and date whole across the list's design width, a long list's scroll
    // bar beside them; where the font needs more, the frame and the window widen with it.
    std::map<int, QString> widest{{1, QStringLiteral("0000000")}, {2, QStringLiteral("0000000")}};
    for (int c = 3; c < 7; ++c) widest[c] = QStringLiteral("00/00/0000");
    const int list = database::fitAcross(m_grid, modVORComune::toPixels(kFrameWidth - 30), 0, widest);
    const int frameWidth = std::max(kFrameWidth, modVORComune::toTwips(list) + 30);
    m_frame1->resize(modVORComune::toPixels(frameWidth), m_frame1->height());
    shell::WindowFrame frame = kFrame;
    frame.widthTwips = frameWidth + 100;
    shell::applyFrame(this, frame);
    m_grid->setAllowEdits(false);

    connect(m_cmdCheck, &QToolButton::clicked, this, &frmVORMoviClear::cmdCheck_Click);
    connect(m_grid, &grid::DataGrid::mouseDown, this, &frmVORMoviClear::rowPicked);
    connect(m_grid, &grid::DataGrid::beforeRowColChange, this, [this](bool&) { rowPicked(); });
}

// The command frame along the top; the list under it, 30 twips narrower than the frame,
// leaving 400 twips at the foot.
void frmVORMoviClear::resizeEvent(QResizeEvent* event) {
    using modVORComune::toPixels;
    QDialog::resizeEvent(event);
    if (!m_grid) return;  // the frame is sized before the controls are made
    m_frame1->move(0, 0);
    m_grid->setGeometry(shell::keptInside(this, QRect(0, m_frame1->height(), m_frame1->width() - toPixels(30),
                                                      shell::insideUpTo(this, QSize(0, 400)).height() -
                                                          m_frame1->height())));
}

int frmVORMoviClear::exec() {
    // Every showing starts afresh: nothing picked, the folder surveyed again.
    setWindowTitle(QStringLiteral("VOR - Riorganizzazione Movimenti ") + support::Ambiente().PathDati());
    m_cmdCheck->setEnabled(false);
    m_lblDB->hide();
    m_list = newList();
    m_grid->setWorkArea(m_list);
    modVORComune::Form_Centra(this, false);
    QTimer::singleShot(0, this, &frmVORMoviClear::DB_Ricerca);
    const int result = QDialog::exec();
    support::Ambiente().DB_ChiudiConto();
    return result;
}

void frmVORMoviClear::DB_Ricerca() {
    m_busy = true;
    const QString folder = support::Ambiente().PathDati();
    m_progress->setValue(0);
    std::map<QString, database::ScannedDatabase> read;  // by code, for a stopped scan's list
    auto list = newList();
    auto addRow = [&](const database::ScannedDatabase& r) {
        list->addNew();
        setRow(*list, r, folder);
        list->update();
    };
    // Every database of the folder is listed and counted first, each with the day its
    // file was made, then the window lets the events in once, so the list shows while
    // the movements are read.
    for (const database::ScannedDatabase& r : database::unfilteredList(folder, {})) addRow(r);
    m_list = list;
    m_grid->setWorkArea(m_list);
    m_text2->setText(QString::number(m_list->recordCount()));
    QCoreApplication::processEvents();
    list = newList();
    const bool rows = m_list->recordCount() > 0;
    if (rows)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    database::ScanCallbacks callbacks;
    // The survey reads the movements only: a file without key store is listed by them.
    callbacks.headingKeys = false;
    callbacks.listed = [&](const database::ScannedDatabase& r) {
        read[r.codice] = r;
        // Only databases with movements are offered; one without drops out silently.
        if (r.movimenti > 0)
            addRow(r);
    };
    bool stopped = false;
    callbacks.failed = [&](const database::ScannedDatabase& r) {
        // The scan ends: the pointer is normal again before the box.
        m_busy = false;
        if (rows)
            QApplication::restoreOverrideCursor();
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        r.movementsError->description() + QStringLiteral("\r\nin Ricerca DataBase ") + r.codice);
        stopped = true;
        return false;
    };
    callbacks.progress = [&](int done, int all) {
        shell::setBarMaximum(m_progress, all);
        m_progress->setValue(done);
        m_progress->repaint();  // the scan lets no event in until the list is shown
    };
    const int met = database::scanFolder(folder, callbacks);
    m_text2->setText(QString::number(met));
    if (stopped) {
        // The unfiltered list: every database of the folder, those not read without movements.
        list = newList();
        for (const database::ScannedDatabase& r : database::unfilteredList(folder, read)) addRow(r);
    }
    if (list->recordCount() > 0)
        list->moveFirst();
    m_list = list;
    m_grid->setWorkArea(m_list);
    if (rows && !stopped)
        QApplication::restoreOverrideCursor();
    ++m_scans;
    m_busy = false;
}

void frmVORMoviClear::rowPicked() {
    if (!m_list || m_list->recordCount() == 0)
        return;
    m_cmdCheck->setEnabled(true);
    m_lblDB->show();
}

void frmVORMoviClear::cmdCheck_Click() {
    const int row = m_grid->currentRow();
    if (!m_list || row < 0 || row >= m_list->recordCount())
        return;
    m_list->setAbsolutePosition(row);
    frmVORMoviDelete deletion(m_list->getText(DBFile), this);
    deletion.exec();
    rowReadAgain(row);
}

// Left with the scan's figures after a deletion, the list showed movements already gone
// as still there, to be picked and deleted again: the file handed over is read again.
void frmVORMoviClear::rowReadAgain(int row) {
    if (!m_list || row >= m_list->recordCount())
        return;
    m_list->setAbsolutePosition(row);
    const QString folder = support::Ambiente().PathDati();
    database::ScannedDatabase r;
    try {
        r = database::scanDatabase(folder, m_list->getText(DBFile), false);
    } catch (const vb::Error&) {
        return;  // no longer readable: the deletion window has said why
    }
    if (r.movementsError)
        return;
    // As in the scan, only a database with movements is offered.
    if (r.movimenti == 0)
        m_list->deleteRow();
    else
        setRow(*m_list, r, folder);
    m_grid->syncReloaded();
    if (m_list->recordCount() == 0)
        m_cmdCheck->setEnabled(false);
}

void frmVORMoviClear::closeEvent(QCloseEvent* event) {
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmVORMoviClear::reject() {
    if (!m_busy)
        QDialog::reject();
}
