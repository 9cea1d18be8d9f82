/*
 * Lists the account databases of the data folder in a grid, and aligns or checks the ticked ones.
 * DB_Ricerca scans the folder into a new work area, adds a totals row and hands the area to the
 * grid; DB_Allinea and DB_Controlla then walk that same area row by row and write their result
 * back as a lamp number. While one of them runs, the button frame is disabled, and that state
 * doubles as the busy flag read by a new scan and by closing. The scan runs on the window's own
 * thread and pumps events as it goes, which is why the flag matters. A separate tick box keeps the
 * update flag in the registry.
 */
#include "database/frmVORDB.h"

#include "database/database_check.h"
#include "database/database_scan.h"
#include "database/tool_button.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/progress_bar.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// These values index the fields of the work area, so their order has to follow the definitions in
// newList and the names array in the constructor. The grid shows its columns in another order,
// with the tick before the lamp.
enum Field { DBCodice, DBDescrizione, DBVersione, DBStatus, DBCheck, DBMovimenti, DBDataUMovimento, DBTotale, DBFile };

// Gives an empty area, so a scan can fill its own list while the grid still shows the previous
// one. Descriptions and versions are cut to 64 and 18 characters by the scan before they are
// stored. DBTotale marks the totals row, which the align and check walks pass over.
std::shared_ptr<wa::WorkArea> newList() {
    using wa::FieldType;
    // The name whole, not cut to 32: a longer name cut would name no file.
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"DBCodice", FieldType::Text, 0},
                                                                    {"DBDescrizione", FieldType::Text, 64},
                                                                    {"DBVersione", FieldType::Text, 18},
                                                                    {"DBStatus", FieldType::Int32},
                                                                    {"DBCheck", FieldType::Bool},
                                                                    {"DBMovimenti", FieldType::Int64},
                                                                    {"DBDataUMovimento", FieldType::Date},
                                                                    {"DBTotale", FieldType::Bool},
                                                                    // the name as on disk, which opens the file
                                                                    {"DBFile", FieldType::Text, 0}});
}

// The disc is drawn 11 pixels wide inside a grey 16 by 16 square, so the three lamps differ in
// colour alone.
QIcon lamp(const QColor& colour) {
    QPixmap p(16, 16);
    p.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    painter.drawEllipse(2, 2, 11, 11);
    return QIcon(p);
}

// Indexed by the grid's visible column, not by Field: entry 3 is the tick and entry 4 the lamp,
// while in Field DBStatus is 3 and DBCheck is 4. Moving a column in the constructor means moving
// its tip here.
const char* const kTips[] = {"Nome Windows del DataBase",
                             "Descrizione del DataBase",
                             "Versione del DataBase Utente",
                             "Abilita il Controllo/Allineamento del DataBase",
                             "Stato Verde Spento=N.A., Verde Acceso=DB già Allineato/OK, Rosso=DB Allineato all'Ultima Versione",
                             "Numero di Movimenti Caricati",
                             "Data dell'Ultimo Movimento Caricato"};

// The parent owns the button, so the caller keeps a plain pointer and deletes nothing. The
// position is left to the caller.
QToolButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6);
    b->setFont(small);
    return b;
}

}  // namespace

// With seven tips, columns 0 to 6 have a text; -1 or 7 gives an empty string instead of reading
// outside the table.
QString frmVORDB::columnTip(int column) {
    return column >= 0 && column < static_cast<int>(std::size(kTips)) ? QString::fromUtf8(kTips[column]) : QString();
}

// Its frame as designed: resizable, no minimise button, centred on the screen; at load
// as wide as its button frame and 100 twips more.
constexpr shell::WindowFrame kFrame{.widthTwips = 11865 + 100,
                                    .heightTwips = 5430,
                                    .border = shell::WindowFrame::Border::Sizable,
                                    .minimizeButton = false,
                                    .maximizeButton = true,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

// Builds the controls, then the grid, then the connections, and leaves the scan to showEvent. The
// resize handler dereferences both the frame and the grid, so both must exist before a resize
// event can reach the window.
frmVORDB::frmVORDB(QWidget* parent) : QDialog(parent) {
    using modVORComune::toPixels;
    setObjectName(QStringLiteral("frmVORDB"));
    setWindowTitle(QStringLiteral("VOR - Controllo DataBase"));
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame->setGeometry(0, 0, toPixels(11865), toPixels(1095));
    // Takes the design's twips, measured from the top left of the button frame since the controls
    // placed with it are children of that frame.
    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    m_cmdCheck = button(m_frame, "cmdCheck", QStringLiteral("&Controlla DataBase"),
                        QStringLiteral("Controlla la Consistenza della Tabella Movimenti (Elimina Null)"),
                        QStyle::SP_DialogApplyButton);
    m_cmdAllinea = button(m_frame, "cmdAllinea", QStringLiteral("Allinea &DataBase"),
                          QStringLiteral("Rurirido tutti i Database Riportandoli all'Ultima Versione"),
                          QStyle::SP_ArrowUp);
    m_cmdRurirido = button(m_frame, "cmdRurirido", QStringLiteral("&Rurirido Griglia"),
                           QStringLiteral("Rurirido la griglia di Visualizzazione 'Stato dei DataBase'"),
                           QStyle::SP_BrowserReload);
    place(m_cmdCheck, 30, 150, 1605, 885);
    place(m_cmdAllinea, 1635, 150, 1605, 885);
    place(m_cmdRurirido, 3240, 150, 1605, 885);
    m_check1 = new QCheckBox(QStringLiteral("All'Avvio di VOR forza l'Ruriridomento dei DataBase"), m_frame);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setToolTip(QStringLiteral("Imposta la richiesta di Ruriridomento dei DataBase al prossimo avvio di VOR"));
    m_check1->setStyleSheet(QStringLiteral("color: blue;"));
    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setPointSizeF(8.25);
    m_check1->setFont(boxFont);
    place(m_check1, 4890, 180, 6945, 240);
    m_lblVersione = new QLabel(QStringLiteral("Ultimo Livello di Ruriridomento Disponibile"), m_frame);
    m_lblVersione->setObjectName(QStringLiteral("lblVersione"));
    m_lblVersione->setStyleSheet(QStringLiteral("color: blue;"));
    place(m_lblVersione, 4890, 450, 6945, 225);
    m_progress = new QProgressBar(m_frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    // Hidden until busy shows it for the length of a run.
    m_progress->hide();
    place(m_progress, 4890, 720, 6945, 315);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    struct Col {
        const char* caption;
        Field field;
        int width;
    } cols[] = {{"DataBase", DBCodice, 160},         {"Descrizione DB", DBDescrizione, 220},
                {"Versione", DBVersione, 110},       {"Check", DBCheck, 45},
                {"S", DBStatus, 24},                 {"Movimenti Caricati", DBMovimenti, 75},
                {"Data Ultimo Movimento", DBDataUMovimento, 85}};
    std::vector<grid::Column> columns;
    for (const Col& c : cols) {
        grid::Column col;
        // Listed in Field order so that a Field value picks its name. DBTotale and DBFile have
        // names here but no column: they serve the code and are not shown.
        static const char* const names[] = {"DBCodice",    "DBDescrizione",    "DBVersione", "DBStatus", "DBCheck",
                                            "DBMovimenti", "DBDataUMovimento", "DBTotale",   "DBFile"};
        col.field = QLatin1String(names[c.field]);
        col.caption = QString::fromUtf8(c.caption);
        col.width = c.width;
        // only the tick is edited: a typed name would send the alignment elsewhere
        col.locked = c.field != DBCheck;
        col.checkBox = c.field == DBCheck;
        if (c.field == DBDataUMovimento)
            col.mask = QStringLiteral("dd/mm/yyyy");
        // The lamp numbers used throughout: 0 is dark green, 1 red and 2 bright green. The scan
        // writes 0 or 1; the align and check runs store the number they get back.
        if (c.field == DBStatus)
            col.pictures = {{0, lamp(QColor(0, 128, 0))}, {1, lamp(QColor(255, 0, 0))}, {2, lamp(QColor(0, 255, 0))}};
        columns.push_back(col);
    }
    m_grid->setColumns(std::move(columns));
    m_grid->setAllowEdits(true);
    // Two heading lines, each heading whole on them.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 6);
    grid::showRecordSelectors(m_grid);
    database::fitCaptions(m_grid);

    connect(m_cmdRurirido, &QToolButton::clicked, this, &frmVORDB::DB_Ricerca);
    connect(m_cmdAllinea, &QToolButton::clicked, this, &frmVORDB::DB_Allinea);
    connect(m_cmdCheck, &QToolButton::clicked, this, &frmVORDB::DB_Controlla);
    m_grid->setCellTipDelay(1000);  // the tip after the pointer rests a second
    connect(m_grid, &grid::DataGrid::cellTip, this, [](int, int col, QString& text) { text = columnTip(col); });

    const QString flag = modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QStringLiteral("FL_UPDATEDB"),
                                                   registry::HKEY_CURRENT_USER)
                             .toString();
    // The handler follows clicked, which a user's click emits and setChecked does not, so the load
    // below has to call Check1_Click itself to write the value back.
    connect(m_check1, &QCheckBox::clicked, this, &frmVORDB::Check1_Click);
    // Ticked at load, the box writes its value back, as a click would: any number but 0 becomes 1.
    if (vb::Val(flag) != 0) {
        m_check1->setChecked(true);
        Check1_Click();
    }
    // A fixed text, not looked up anywhere: when the structure moves to a newer version, this line
    // has to be changed by hand.
    m_lblVersione->setText(QStringLiteral("Ultima Versione Disponibile: 1.2 del 01/06/2012"));
    // An empty list stands in until the first scan ends, so the align and check methods find a
    // valid m_list with no rows rather than a null pointer.
    m_list = newList();
    m_grid->setWorkArea(m_list);
    shell::applyFrame(this, kFrame);
}

// The button frame along the top, 100 twips short of the window's width; the list below
// it, 30 twips narrower than the frame, leaving 465 twips at the foot.
void frmVORDB::resizeEvent(QResizeEvent* event) {
    using modVORComune::toPixels;
    // The frame is placed first because the list takes its top edge and its width from it.
    m_frame->setGeometry(
        shell::keptInside(this, QRect(0, 0, shell::insideUpTo(this, QSize(100, 0)).width(), m_frame->height())));
    m_grid->setGeometry(shell::keptInside(this, QRect(0, m_frame->height(), m_frame->width() - toPixels(30),
                                                      shell::insideUpTo(this, QSize(0, 465)).height() -
                                                          m_frame->height())));
    QDialog::resizeEvent(event);
}

// The scan is queued, not called, so it starts after the show event has been handled and the
// window can come up before the folder is read. A show event that arrives during a run queues
// another scan, which returns at once because the frame is disabled.
void frmVORDB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QMetaObject::invokeMethod(this, &frmVORDB::DB_Ricerca, Qt::QueuedConnection);
}

// Disabling the frame blocks the three buttons and the tick box, and marks the window as busy.
// Override cursors are stacked in Qt, so a call with true must be matched by exactly one restore,
// either from busy(false, 0) or from endAfterFailure.
void frmVORDB::busy(bool on, int rows) {
    m_frame->setEnabled(!on);
    shell::setBarMaximum(m_progress, rows);
    m_progress->setValue(0);
    m_progress->setVisible(on);
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The bar hidden and the pointer back before the box; the buttons only once it is answered.
void frmVORDB::endAfterFailure(const QString& text) {
    // Takes the place of busy(false, 0) on a failed run; calling both would restore the cursor
    // twice. As the frame stays disabled while the box is open, the window cannot be closed behind
    // it.
    m_progress->hide();
    QApplication::restoreOverrideCursor();
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), text);
    m_frame->setEnabled(true);
}

// Reads the whole folder into a local list and swaps it in at the end, so the grid never shows a
// half-filled list while events are pumped. The enabled test turns away a scan requested during
// another run.
void frmVORDB::DB_Ricerca() {
    if (!m_frame->isEnabled())
        return;
    auto list = newList();
    const QString folder = support::Ambiente().PathDati();
    busy(true, 100);
    long long total = 0;
    std::map<QString, int> rowOf;
    database::ScanCallbacks callbacks;
    // A database read only in part shows the box, keeps what was read and gets the red lamp.
    auto failure = [&](const database::ScannedDatabase& r, const QString& why) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        why + QStringLiteral("\r\nin Ricerca DataBase ") + r.fileName.trimmed());
        list->setValue(DBStatus, 1);
        list->setValue(DBMovimenti, 0);
    };
    // Fills one row in stages and leaves at the first thing it cannot read. The row starts ticked,
    // with the dark lamp and no movements, so an early return still leaves usable values in it.
    auto addRow = [&](const database::ScannedDatabase& r) {
        list->addNew();
        list->setValue(DBCodice, r.fileName.trimmed());
        list->setValue(DBFile, r.fileName);
        list->setValue(DBStatus, 0);
        list->setValue(DBCheck, true);
        list->setValue(DBMovimenti, 0);
        list->setValue(DBTotale, false);
        if (!r.heading.holderFound && !r.heading.keysEmpty) {
            // Keys without the holder's: the file is said in the refresh's box and its
            // version is not looked for either.
            failure(r, QStringLiteral("Chiave BADSI01 non trovata nella Tabella Chiavi"));
            return;
        }
        // An empty key table is searched for nothing: no holder, no version, its movements
        // counted all the same.
        if (!r.heading.keysEmpty) {
            list->setValue(DBDescrizione, r.heading.descrizione.left(64));
            // The version is optional, and so is its date: text "1.2" without a date is stored as
            // "1.2 ", and a database with no recorded version leaves the field unset.
            if (const auto v = database::recordedVersion(QDir(folder).filePath(r.fileName)))
                list->setValue(DBVersione, (v->text + u' ' + (v->date ? v->date->toString() : QString())).left(18));
        }
        if (r.movementsError) {
            failure(r, r.movementsError->description());
            return;
        }
        if (!r.movementsTable) {
            failure(r, QStringLiteral("Tabella VOR_Movimenti non trovata"));
            return;
        }
        list->setValue(DBMovimenti, r.movimenti);
        if (r.ultimoMovimento)
            list->setValue(DBDataUMovimento, *r.ultimoMovimento);
        // Reached only when the movements were read, so failed rows add nothing: databases with
        // 120 and 30 movements and a third that failed give a total of 150.
        total += r.movimenti;
    };
    callbacks.listed = addRow;
    // The row and its box are left to addRow; returning true lets the scan go on to the next file.
    callbacks.failed = [&](const database::ScannedDatabase& r) {
        addRow(r);
        return true;
    };
    // Has nothing but the upper-cased code to go on, so DBFile stays empty here. That empty field
    // is how the loop after the scan recognises these rows.
    auto unreadRow = [&](const QString& codice) {
        list->addNew();
        list->setValue(DBCodice, codice);
        list->setValue(DBStatus, 1);
        list->setValue(DBCheck, true);
        list->setValue(DBMovimenti, 0);
        list->setValue(DBTotale, false);
    };
    // a file that does not open keeps its row, with the red lamp and no box
    callbacks.unusable = [&](const QString& codice, const vb::Error&) { unreadRow(codice); };
    // one that opens without its key table is said, as any table it cannot read
    callbacks.noKeyStore = [&](const QString& codice, const vb::Error& why) {
        unreadRow(codice);
        QString name = codice;
        // The code is the trimmed, upper-cased name, so the names on disk are put in the same form
        // to find the original spelling for the box. If none matches, the code itself is shown.
        for (const QString& n : database::accountFiles(folder))
            if (n.trimmed().toUpper() == codice)
                name = n.trimmed();
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        why.description() + QStringLiteral("\r\nin Ricerca DataBase ") + name);
        return true;
    };
    // One step a file listed, those passed over included, up to the bar's 100.
    int steps = 0;
    // Counts files rather than a percentage: 40 files end at 40, and from the hundredth on the bar
    // stays full. Events are pumped so the window keeps painting; the disabled frame holds back
    // the buttons meanwhile.
    auto step = [&] {
        ++steps;
        m_progress->setValue(std::min(steps, 100));
        QCoreApplication::processEvents();
    };
    callbacks.progress = [&](int, int) { step(); };
    callbacks.passedOver = [&](const QString&) { step(); };
    // The callbacks hold references to this method's locals, so they must not be kept beyond it.
    database::scanFolder(folder, callbacks);
    // the unusable rows need their names as on disk too
    const QStringList names = database::accountFiles(folder);
    // Gives the rows of unreadable files their real name. For a file " Conti.mdb" the code
    // "CONTI.MDB" becomes "Conti.mdb" for display, while DBFile keeps the leading space because
    // that is the name that opens it.
    for (int i = 0; i < list->recordCount(); ++i) {
        list->setAbsolutePosition(i);
        if (list->getText(DBFile).isEmpty())
            for (const QString& n : names)
                if (n.trimmed().toUpper() == list->getText(DBCodice)) {
                    list->setValue(DBCodice, n.trimmed());
                    list->setValue(DBFile, n);
                }
    }
    list->addNew();
    list->setValue(DBCodice, QStringLiteral("*TOTALI"));
    list->setValue(DBDescrizione, QStringLiteral(" "));
    list->setValue(DBVersione, QStringLiteral(" "));
    list->setValue(DBStatus, 0);
    list->setValue(DBCheck, false);
    list->setValue(DBMovimenti, total);
    // The tick column can be edited on this row too, so the later walks rely on this mark and not
    // on the tick being off.
    list->setValue(DBTotale, true);
    m_list = list;
    m_grid->setWorkArea(m_list);
    // The totals row was just added, so there is at least one record and the cursor lands on the
    // totals.
    m_grid->placeCursor(m_list->recordCount() - 1);
    busy(false, 0);
}

// Walks the list from the top and aligns the ticked databases one at a time, moving the grid's
// cursor along. The totals row and unticked rows still advance the bar, so it is full at the last
// row.
void frmVORDB::DB_Allinea() {
    const QString folder = support::Ambiente().PathDati();
    busy(true, m_list->recordCount());
    // Declared outside the try so that the handler below can name the row that failed.
    int i = 0;
    try {
        for (; i < m_list->recordCount(); ++i) {
            m_grid->placeCursor(i);
            // value and setValue work on the current record, so the position is set before the row
            // is read.
            m_list->setAbsolutePosition(i);
            if (m_list->value(DBCheck).toBool() && !m_list->value(DBTotale).toBool()) {
                // The dark lamp while the row is worked on; a file not opened, or without
                // a version row, keeps the lamp it had.
                const vb::Variant before = m_list->value(DBStatus);
                m_list->setValue(DBStatus, 0);
                m_grid->syncReloaded();
                std::optional<int> lamp;
                try {
                    lamp = database::alignDatabase(folder, m_list->getText(DBFile));
                } catch (const vb::Error&) {
                    // Puts the earlier lamp back, since the row was darkened before the call, then
                    // passes the error on to the outer handler, which ends the run.
                    m_list->setAbsolutePosition(i);
                    m_list->setValue(DBStatus, before);
                    throw;
                }
                // The position is set again so that the lamp lands on row i even if the current
                // record moved during the alignment. With an earlier lamp of 1, a result of 2
                // turns the row bright green, and no result leaves it at 1.
                m_list->setAbsolutePosition(i);
                m_list->setValue(DBStatus, lamp ? vb::Variant(*lamp) : before);
                m_grid->syncReloaded();
            }
            m_progress->setValue(i + 1);
            QCoreApplication::processEvents();
        }
    } catch (const vb::Error& e) {
        // The alignment ends here; the rows already done keep their lamps.
        m_grid->syncReloaded();
        endAfterFailure(e.description() + QStringLiteral("\r\nin Ruriridomento DataBase ") +
                        m_list->valueAt(i, DBCodice).toString());
        return;
    }
    m_grid->syncReloaded();
    if (m_list->recordCount() > 0)
        m_grid->placeCursor(0);
    busy(false, 0);
}

// Follows the same walk as DB_Allinea but keeps the old lamp until the result is in. Failures come
// in two kinds: a fault that names a table shows its box and the walk goes on, while a thrown
// error ends it.
void frmVORDB::DB_Controlla() {
    const QString folder = support::Ambiente().PathDati();
    busy(true, m_list->recordCount());
    QString codice;  // of the last database the check began
    try {
        for (int i = 0; i < m_list->recordCount(); ++i) {
            m_list->setAbsolutePosition(i);
            if (m_list->value(DBCheck).toBool() && !m_list->value(DBTotale).toBool()) {
                codice = m_list->getText(DBCodice).trimmed().toUpper();
                // Filled by the check but not shown; the lamp is what the user sees of a refusal.
                QString refusal;
                database::CheckFault fault;
                const int lamp =
                    database::checkDatabase(QDir(folder).filePath(m_list->getText(DBFile)), refusal, &fault);
                m_list->setAbsolutePosition(i);
                // A file the check may not use gets the red lamp without a box, as one
                // that does not open: the walk goes through every ticked file.
                m_list->setValue(DBStatus, lamp);
                if (!fault.table.isEmpty())
                    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                                    fault.description + QStringLiteral("\r\nDataBase ") + codice +
                                        QStringLiteral("\r\n") + fault.table);
            }
            m_progress->setValue(i + 1);
        }
    } catch (const vb::Error& e) {
        // Any other failure ends the check.
        m_grid->syncReloaded();
        endAfterFailure(e.description() + QStringLiteral("\r\nin Controllo DataBase ") + codice);
        return;
    }
    m_grid->syncReloaded();
    if (m_list->recordCount() > 0)
        m_grid->placeCursor(0);
    busy(false, 0);
}

// Unticking writes 0 instead of removing the value, and the constructor reads either number back
// as the state of the box.
void frmVORDB::Check1_Click() {
    modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, QStringLiteral("FL_UPDATEDB"),
                               m_check1->isChecked() ? 1 : 0, modVORRegistry::REG_DWORD, registry::HKEY_CURRENT_USER);
}

// A run pumps events, so a close request can arrive in the middle of it; it is ignored because the
// running method still uses this window and its list.
void frmVORDB::closeEvent(QCloseEvent* event) {
    if (!m_frame->isEnabled())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject without passing closeEvent, so the same test is needed
// here as well.
void frmVORDB::reject() {
    if (m_frame->isEnabled())
        QDialog::reject();
}
