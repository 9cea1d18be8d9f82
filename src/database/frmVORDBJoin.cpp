/*
 * Merges the movements of several account databases of the data folder into one destination
 * database that the user picks. The first showing queues a scan of the folder, which fills the
 * work area behind the grid; the user then opens a destination and ticks sources, and the merge
 * walks the rows, writing a state into each one it handles. The scan must come first, because it
 * enables the button that opens a destination, and the merge button needs both a destination and a
 * tick. The destination's connection and name live in state shared with the rest of the program,
 * while the busy flag holds off closing during a scan or merge. Afterwards the destination's own
 * row is read again from disk.
 */
#include "database/frmVORDBJoin.h"
#include "database/tool_button.h"

#include "database/database_scan.h"
#include "database/movement_merge.h"
#include "engine/progress.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt.h"
#include "shell/account_database.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/services.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Positions in the work area, so the order must match the field list in newList(). The grid finds
// its fields by name and orders them differently: DBCheck is field 2 here but grid column 1.
enum Field { DBCodice, DBStatus, DBCheck, DBMovimenti, DBSize, DBDataUMovimento, DBFile };

// Gives a fresh, empty list at each call. The scan fills a list of its own and hands it to the
// grid when complete, so the grid keeps showing the previous one meanwhile.
std::shared_ptr<wa::WorkArea> newList() {
    using wa::FieldType;
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"DBCodice", FieldType::Text, 0},
                                                                    {"DBStatus", FieldType::Int32},
                                                                    {"DBCheck", FieldType::Bool},
                                                                    {"DBMovimenti", FieldType::Int64},
                                                                    {"DBSize", FieldType::Int64},
                                                                    {"DBDataUMovimento", FieldType::Date},
                                                                    // the name as on disk, which opens the file
                                                                    {"DBFile", FieldType::Text, 0}});
}

// A disc 10 pixels wide set 3 pixels in, which leaves an even transparent margin in the 16-pixel
// square (3 + 10 + 3).
QIcon dot(const QColor& colour) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(3, 3, 10, 10);
    return QIcon(p);
}

// The bar of the movements copied from the current source.
struct Bars : engine::ProgressSink {
    QProgressBar* movements;
    explicit Bars(QProgressBar* m) : movements(m) {}
    // The maximum goes in before the value, because QProgressBar ignores a value outside its
    // range. The text is not shown.
    void progress(int value, int max, const QString&) override {
        shell::setBarMaximum(movements, max);
        movements->setValue(value);
    }
};

}  // namespace

// Its frame as designed: no minimise or maximise box, as wide as its command frame and
// 100 twips more, centred on the screen.
constexpr int kFrameWidth = 7785, kFrameHeight = 1215;
constexpr shell::WindowFrame kFrame{.widthTwips = kFrameWidth + 100,
                                    .heightTwips = 4920,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

// Builds the controls and leaves both buttons disabled over an empty list. The folder is not read
// here; showEvent() starts that.
frmVORDBJoin::frmVORDBJoin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    using modVORComune::toPixels;
    setObjectName(QStringLiteral("frmVORDBJoin"));
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    database::setGreyFace(this);
    setWindowTitle(QStringLiteral("VOR - Unione DataBase ") + support::Ambiente().PathDati());

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(0, 0, toPixels(kFrameWidth), toPixels(kFrameHeight));
    auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    // The captions broken under the picture, as the design's buttons draw them; the
    // destination's on three lines, since in the window's Tahoma "Apri DataBase" on one
    // line is wider than the button.
    auto makeButton = [&](const char* name, const QString& caption, const QString& tip, QStyle::StandardPixmap icon) {
        QToolButton* b = database::toolButton(m_frame1, name, caption, tip, icon);
        // The accessible name is the caption on one line without its mnemonic:
        // "&Apri\nDataBase\nDestinatario" becomes "Apri DataBase Destinatario". A copy is edited,
        // since remove() and replace() change the string in place.
        b->setAccessibleName(QString(caption).remove(u'&').replace(u'\n', u' '));
        return b;
    };
    m_cmdApriDB = makeButton("cmdApriDB", QStringLiteral("&Apri\nDataBase\nDestinatario"),
                             QStringLiteral("Apre il Database in cui importare i movimenti"), QStyle::SP_DialogOpenButton);
    m_cmdCheck = makeButton("cmdCheck", QStringLiteral("&Unisci\nDataBase"),
                            QStringLiteral("Esegue l'importazione e l'unione dei movimenti selezionati"),
                            QStyle::SP_DialogApplyButton);
    place(m_cmdApriDB, 30, 120, 1245, 1065);
    place(m_cmdCheck, 1275, 120, 1245, 1065);
    m_check1 = new QCheckBox(QStringLiteral("Svuota la Tabella Movimenti"), m_frame1);
    m_check1->setChecked(true);
    // One palette serves all the blue controls: the check box and the label draw with WindowText,
    // the line edits with Text.
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::Text, Qt::blue);
    m_check1->setPalette(blue);
    place(m_check1, 2580, 150, 2625, 285);
    auto number = [&](const char* name) {
        auto* t = new QLineEdit(QStringLiteral("0"), m_frame1);
        t->setObjectName(QLatin1String(name));
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setPalette(blue);
        return t;
    };
    // Text1 shows how many rows are ticked, Text2 how many databases the scan counted.
    m_text1 = number("Text1");
    m_text2 = number("Text2");
    place(m_text1, 6330, 135, 705, 315);
    place(m_text2, 7035, 135, 705, 315);
    // The upper bar counts databases, in the scan as in the merge; the lower one follows the
    // movements of the source being merged, through Bars.
    m_progress1 = new QProgressBar(m_frame1);
    m_progress2 = new QProgressBar(m_frame1);
    m_progress1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress2->setObjectName(QStringLiteral("ProgressBar2"));
    for (QProgressBar* p : {m_progress1, m_progress2})
        p->setTextVisible(false);
    place(m_progress1, 2580, 480, 5175, 195);
    place(m_progress2, 2580, 675, 5175, 195);
    m_lblDB = new QLabel(m_frame1);
    m_lblDB->setAlignment(Qt::AlignCenter);
    QFont italic(QStringLiteral("Tahoma"));
    italic.setPointSizeF(8.25);
    italic.setItalic(true);
    m_lblDB->setFont(italic);
    m_lblDB->setPalette(blue);
    // A long path is centred in the label's place: it never widens the window.
    place(m_lblDB, 2580, 870, 5175, 315);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    std::vector<grid::Column> columns;
    // The reference returned points into the vector and is good only until the next add(), whose
    // push_back may move the elements. Finish with it before adding another column.
    auto add = [&](const char* field, const char* caption, int width) -> grid::Column& {
        grid::Column c;
        c.field = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.locked = true;
        columns.push_back(c);
        return columns.back();
    };
    add("DBCodice", "DataBase", 150);
    grid::Column& sel = add("DBCheck", "Sel", 30);
    sel.locked = false;
    sel.checkBox = true;
    // The keys are the values of DBStatus. The scan writes 0, the dark green dot; the merge writes
    // its own status as a number.
    add("DBStatus", "St", 25).pictures = {{0, dot(QColor(0, 100, 0))}, {1, dot(Qt::red)}, {2, dot(QColor(0, 255, 0))}};
    add("DBMovimenti", "Numero Movimenti", 70);
    add("DBSize", "Dimensione (KB)", 70);
    add("DBDataUMovimento", "Data Ultimo Movimento", 80).mask = QStringLiteral("dd/mm/yyyy");
    m_grid->setColumns(std::move(columns));
    // The captions on two lines over record selectors, every heading whole.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Room for two lines of the window's font and 6 pixels over: a font 14 pixels high gives 34.
    m_grid->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 6);
    grid::showRecordSelectors(m_grid);
    database::fitCaptions(m_grid);
    m_grid->setAllowEdits(true);
    // resizeEvent() uses the command frame and the grid without testing them, so both are created
    // before the window gets its frame.
    shell::applyFrame(this, kFrame);

    m_cmdApriDB->setEnabled(false);
    m_cmdCheck->setEnabled(false);
    // From here on m_list is never null, which ticksChanged() and the merge rely on.
    m_list = newList();
    m_grid->setWorkArea(m_list);
    // The label is cleared before the choice, so a cancelled or refused one leaves it blank and
    // enableMerge() then disables the merge.
    connect(m_cmdApriDB, &QToolButton::clicked, this, [this] {
        m_lblDB->clear();
        Movimenti_DBOpen();
        enableMerge();
    });
    connect(m_cmdCheck, &QToolButton::clicked, this, &frmVORDBJoin::DB_Unisci);
    // The index is the grid's column, not the Field value: 1 is "Sel", the one column that can be
    // edited.
    connect(m_grid, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        if (col == 1)
            ticksChanged();
    });
}

// The command frame along the top; the list under it, 30 twips narrower than the frame,
// leaving 400 twips at the foot.
void frmVORDBJoin::resizeEvent(QResizeEvent* event) {
    using modVORComune::toPixels;
    m_frame1->move(0, 0);
    // The width follows the command frame, whose size is fixed in the constructor; the height
    // follows the window.
    m_grid->setGeometry(shell::keptInside(this, QRect(0, m_frame1->height(), m_frame1->width() - toPixels(30),
                                                      shell::insideUpTo(this, QSize(0, 400)).height() -
                                                          m_frame1->height())));
    QDialog::resizeEvent(event);
}

// The destination stays open in the shared environment after it is chosen, so it is closed here,
// however the dialog ended.
frmVORDBJoin::~frmVORDBJoin() { support::Ambiente().DB_ChiudiConto(); }

// The scan is queued rather than called, so this event returns before the folder is read. The flag
// is set at once, so a second showing does not scan again.
void frmVORDBJoin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_scanned) {
        m_scanned = true;
        QMetaObject::invokeMethod(this, &frmVORDBJoin::DB_Ricerca, Qt::QueuedConnection);
    }
}

// Works in two passes: a quick list of every file, shown at once, then a full scan whose list
// replaces it. During the scan the window answers no events except in the one processEvents()
// call.
void frmVORDBJoin::DB_Ricerca() {
    // Set before events are let in below, so a close request arriving there is ignored.
    m_busy = true;
    const QString folder = support::Ambiente().PathDati();
    auto list = newList();
    std::map<QString, database::ScannedDatabase> read;  // by code, for a stopped scan's list
    // Captures the variable list by reference, not the list it points to: after each list =
    // newList() the same lambda fills the new one.
    auto addRow = [&](const database::ScannedDatabase& r) {
        list->addNew();
        list->setValue(DBCodice, r.codice);
        list->setValue(DBFile, r.fileName);
        list->setValue(DBStatus, 0);
        list->setValue(DBCheck, false);
        list->setValue(DBMovimenti, r.movimenti);
        // The column is in KB: 204800 becomes 200.
        list->setValue(DBSize, r.size / 1024);
        if (r.ultimoMovimento) {
            list->setValue(DBDataUMovimento, *r.ultimoMovimento);
        } else {
            // Until its movements are counted, a database shows the day its file was made.
            const QDate made = modVORComune::File_Creazione(QDir(folder).filePath(r.fileName)).date();
            if (made.isValid())
                list->setValue(DBDataUMovimento, vb::Date::fromYmd(made.year(), made.month(), made.day()));
        }
    };
    // Every database of the folder is listed and counted first, then the window lets the
    // events in once, so the list shows while its movements are read.
    for (const database::ScannedDatabase& r : database::unfilteredList(folder, {})) addRow(r);
    m_list = list;
    m_grid->setWorkArea(m_list);
    // A provisional figure, replaced by the count that scanFolder() returns.
    m_text2->setText(QString::number(m_list->recordCount()));
    QCoreApplication::processEvents();
    // m_list still holds the first list, so the grid keeps its rows while the second is filled.
    list = newList();
    // Kept in a variable so that the wait cursor is taken off below exactly when it was put on
    // here.
    const bool rows = m_list->recordCount() > 0;
    if (rows) {
        shell::setBarMaximum(m_progress1, m_list->recordCount());
        m_progress1->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    database::ScanCallbacks callbacks;
    // The merge reads the movements only: a file without key store is listed by them.
    callbacks.headingKeys = false;
    callbacks.listed = [&](const database::ScannedDatabase& r) {
        // Every database reported is remembered, also one without movements that gets no row, so
        // that the list after a stop can show its figures.
        read[r.codice] = r;
        if (r.movimenti > 0)
            addRow(r);  // only databases with movements are offered
    };
    bool stopped = false;
    // Returning true goes on with the scan, false ends it. The flag is needed afterwards, because
    // a stopped scan gives a different list and keeps the destination button disabled.
    callbacks.failed = [&](const database::ScannedDatabase& r) {
        if (database::askToGoOnAfterUnreadable(r))
            return true;
        stopped = true;
        return false;
    };
    callbacks.progress = [&](int done, int all) {
        shell::setBarMaximum(m_progress1, all);
        m_progress1->setValue(done);
        m_progress1->repaint();  // the scan lets no event in until the list is shown
    };
    m_text2->setText(QString::number(database::scanFolder(folder, callbacks)));
    if (rows)
        QApplication::restoreOverrideCursor();
    if (stopped) {
        // The unfiltered list: every database of the folder, those not read without movements.
        list = newList();
        for (const database::ScannedDatabase& r : database::unfilteredList(folder, read)) addRow(r);
    }
    m_list = list;
    m_grid->setWorkArea(m_list);
    // The new rows all start without a tick, so the count and its box go back to zero with them.
    m_ticked = 0;
    m_text1->setText(QStringLiteral("0"));
    // After a stop the list can be looked at, but no destination can be opened, and without one
    // the merge button stays disabled.
    m_cmdApriDB->setEnabled(!stopped && m_list->recordCount() > 0);
    m_busy = false;
}

// Lets the user choose the destination, checks it and binds it as the current account. Returns
// true only when the file is open and fit to be changed; m_destination is set last, so any other
// way out leaves it empty and DB_Unisci() does nothing.
bool frmVORDBJoin::Movimenti_DBOpen() {
    m_destination.clear();
    shell::DriveDirRequest request;
    request.bFile = true;
    request.dbW5 = true;
    request.Path = support::Ambiente().PathDati();
    request.File = QStringLiteral("VOR_*");
    request.Fext = QStringLiteral("MDB");
    request.Titolo = QStringLiteral("Seleziona il Database");
    const shell::DriveDirResult chosen = shell::services::frmVORDriveDir(request);
    if (!chosen.bSelected)
        return false;
    auto& s = modVORMain::shared();
    s.sCartellaDati = chosen.Path;
    s.sNomeDB = chosen.File;
    s.sEstensioneDB = QStringLiteral("MDB");
    // Keeps what stands before the first point, since the extension is held apart: "VOR_ABC.MDB"
    // gives "VOR_ABC".
    if (const qsizetype point = s.sNomeDB.indexOf(u'.'); point >= 0)
        s.sNomeDB = s.sNomeDB.left(point);
    if (shell::isReservedDatabase(s.sNomeDB + u'.' + s.sEstensioneDB)) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Database ") + s.sNomeDB + QStringLiteral(" non disponibile per l'Utente"));
        return false;
    }
    // The file chosen, wherever it lies, is the one bound, named and changed.
    const QString diskName = modVORComune::File_NomeSuDisco(chosen.Path, s.sNomeDB + u'.' + s.sEstensioneDB);
    if (diskName.isEmpty())
        return false;
    const QString path = QFileInfo(QDir(chosen.Path).filePath(diskName)).absoluteFilePath();
    support::Ambiente env;
    // A file another program journals, that cannot be written, or that brings a trigger
    // or view of its own is refused naming why: the merge's writes would be lost, fail
    // source by source, or run another's code.
    auto refuse = [&](const QString& cause) {
        // Closes the account before the message and returns false, so that a caller can leave with
        // the refusal in one statement.
        env.DB_ChiudiConto();
        shell::refusalBox(s.sNomeDB, cause);
        return false;
    };
    // Asked by path, before the file is opened; the second check below needs the open connection,
    // so it can only follow DB_ApriConto(), which gives 0 on success.
    QString cause = shell::walRefusal(path);
    if (!cause.isEmpty())
        return refuse(cause);
    if (env.DB_ApriConto(QFileInfo(path).absolutePath(), diskName, &cause) != 0)
        return false;
    cause = shell::changeRefusal(*env.ConnConto(), shell::kAccountKind);
    if (!cause.isEmpty())
        return refuse(cause);
    m_destination = path;
    // More than display: enableMerge() takes a label that is not blank as the sign of an open
    // destination.
    m_lblDB->setText(QDir::toNativeSeparators(m_destination));
    return true;
}

// Ticks a row from code. The row counts from 0 and must exist. setValue() writes to the current
// row, hence the move first; the value goes to the list and not through the grid's editing, so the
// grid is refreshed and the ticks are recounted here.
void frmVORDBJoin::setTicked(int row, bool ticked) {
    m_list->setAbsolutePosition(row);
    m_list->setValue(DBCheck, ticked);
    m_grid->syncReloaded();
    ticksChanged();
}

// Counts over the whole list instead of adding or taking one, so the figure holds even if a row is
// set twice to the same value.
void frmVORDBJoin::ticksChanged() {
    int ticked = 0;
    for (int i = 0; i < m_list->recordCount(); ++i)
        if (m_list->valueAt(i, DBCheck).toBool())
            ++ticked;
    m_ticked = ticked;
    m_text1->setText(QString::number(m_ticked));
    enableMerge();
}

void frmVORDBJoin::enableMerge() { m_cmdCheck->setEnabled(m_ticked != 0 && !m_lblDB->text().trimmed().isEmpty()); }

// Merges the ticked databases, in list order, into the open destination. An error passed to the
// callback of add() is reported for that source; one thrown as vb::Error ends the run in the catch
// below, which puts the list back in line with the files.
void frmVORDBJoin::DB_Unisci() {
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    // Both are tested: after a cancelled choice the account opened earlier can still be connected
    // while m_destination is already empty.
    if (m_destination.isEmpty() || !conto)
        return;
    m_busy = true;
    const auto& shared = modVORMain::shared();
    const QString destinationName = shared.sNomeDB + u'.' + shared.sEstensioneDB;
    const QString folder = support::Ambiente().PathDati();
    bool pointer = false;
    // Declared before the merge that is given it, so it is destroyed after it. Both stand outside
    // the try because the catch still reads the statuses.
    Bars bars(m_progress2);
    database::MovementMerge merge(*conto, bars);
    std::vector<int> added;  // the rows, in the order of merge.statuses()
    // The rows' states as the file holds them: after a merge undone, none says merged.
    const auto showStatuses = [&] {
        // Bound by both lengths: a row enters added before its add() runs, so after an exception
        // there may be one row more than there are statuses.
        for (std::size_t k = 0; k < added.size() && k < merge.statuses().size(); ++k)
            m_list->setValueAt(added[k], DBStatus, static_cast<int>(merge.statuses()[k]));
    };
    try {
        // Emptying needs both the check box and a Yes. Answering No does not call off the merge:
        // it goes on and start() is told to keep the existing movements.
        bool emptyFirst = false;
        if (m_check1->isChecked())
            emptyFirst =
                prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                                QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Tutti i movimenti registrati") +
                                    CrLf + QStringLiteral("nel DataBase ") +
                                    QDir::toNativeSeparators(shared.sCartellaDati + u'/' + shared.sNomeDB) + CrLf +
                                    QStringLiteral("saranno Eliminati - Conferma ?"),
                                1) == prompt::Yes;  // No, the second button, is the default
        merge.start(emptyFirst);
        const int rows = m_list->recordCount();
        shell::setBarMaximum(m_progress1, rows);
        m_progress1->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Tells the catch that the wait cursor was put on: if start() throws, there is none to
        // take off.
        pointer = true;
        m_list->moveFirst();
        for (int i = 0; i < rows; ++i) {
            // The loop reads by index, but the current row must follow it, since the catch names
            // the database at the current position.
            m_list->setAbsolutePosition(i);
            const QString code = m_list->valueAt(i, DBCodice).toString().trimmed();
            // Never merged into itself, even when ticked.
            if (m_list->valueAt(i, DBCheck).toBool() && code.compare(destinationName, Qt::CaseInsensitive) != 0) {
                // Clears the state left by an earlier run before the source is tried.
                m_list->setValueAt(i, DBStatus, database::NotMerged);
                // Opened by DBFile, the name as on disk, and not by the trimmed code used for the
                // comparison.
                const QString source = QDir(folder).filePath(m_list->valueAt(i, DBFile).toString());
                added.push_back(i);
                const database::MergeStatus status =
                    merge.add(source, [](const QString& from, const vb::Error& e) {
                        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                                        QStringLiteral("Errore: ") + vb::Hex(e.number()) + CrLf + e.description() +
                                            CrLf + QStringLiteral("Operazione: Unione Movimenti DataBase ") +
                                            QFileInfo(from).fileName() + CrLf);
                    });
                // Shown as soon as the source is done; should the run fail later, showStatuses()
                // writes the states again from the merge.
                m_list->setValueAt(i, DBStatus, static_cast<int>(status));
                m_grid->syncReloaded();
                // Lets the window repaint between sources; closing is refused meanwhile because
                // m_busy is set.
                QCoreApplication::processEvents();
            }
            // Rows passed over count too, so the bar reaches its end: with 5 rows it goes from 1
            // to 5 whatever is ticked.
            m_progress1->setValue(i + 1);
        }
        merge.finish();
        QApplication::restoreOverrideCursor();
        m_list->moveFirst();
        // Comes after finish(), since it reads the file anew by its path, and before the refresh,
        // so the grid shows the new figures.
        destinazioneRilegge();
        m_grid->syncReloaded();
        m_busy = false;
    } catch (const vb::Error& e) {
        m_busy = false;
        if (pointer)
            QApplication::restoreOverrideCursor();
        // Read before anything else touches the list; a negative position means there is no
        // current row, and the message then carries no name.
        const int row = m_list->absolutePosition();
        const QString code = row >= 0 ? m_list->valueAt(row, DBCodice).toString() : QString();
        // States first, then the destination's figures, then the refresh, so the list is already
        // right behind the message box.
        showStatuses();
        destinazioneRilegge();
        m_grid->syncReloaded();
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        e.description() + CrLf + QStringLiteral("in Join DataBase ") + code);
    }
}

void frmVORDBJoin::destinazioneRilegge() {
    // The destination's row shows its movements as the file now holds them: left as the
    // scan counted them, the list gave the count and last date of before the merge.
    const QFileInfo destinazione(m_destination);
    const QString folder = support::Ambiente().PathDati();
    // The list covers the data folder only, so a destination elsewhere has no row to correct.
    // Canonical paths are compared so that links and relative parts do not make one folder look
    // like two.
    if (m_destination.isEmpty() || QFileInfo(folder).canonicalFilePath() != destinazione.absoluteDir().canonicalPath())
        return;
    for (int i = 0; i < m_list->recordCount(); ++i) {
        // File names are matched without regard to case; the first match is handled and ends the
        // search.
        if (m_list->valueAt(i, DBFile).toString().compare(destinazione.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        try {
            const database::ScannedDatabase r = database::scanDatabase(folder, m_list->valueAt(i, DBFile).toString(), false);
            if (r.movementsError)
                return;  // the figures stay as read; the file's own runs name the movement
            m_list->setValueAt(i, DBMovimenti, r.movimenti);
            if (r.ultimoMovimento) {
                m_list->setValueAt(i, DBDataUMovimento, *r.ultimoMovimento);
            } else if (const QDate made = modVORComune::File_Creazione(m_destination).date(); made.isValid()) {
                m_list->setValueAt(i, DBDataUMovimento, vb::Date::fromYmd(made.year(), made.month(), made.day()));
            }
        } catch (const vb::Error&) {
            // The figures of the scan stay: the merge has said what it had to.
        }
        return;
    }
}

// Refuses to close during a scan or merge, which let events in while they still use this window
// and its list.
void frmVORDBJoin::closeEvent(QCloseEvent* event) {
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject() without a close event, so the same guard is needed
// here.
void frmVORDBJoin::reject() {
    if (!m_busy)
        QDialog::reject();
}
