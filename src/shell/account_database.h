#pragma once

// Opening, displaying and closing the account database of the bank side, without
// the window: the main window shows what these report through AccountDatabaseView.
//
// DB_Open checks and opens the file on the environment's account connection, reads
// the heading into the shared state, makes sure of BADSI10, upgrades an old
// structure and loads the report titles. A run-time error after the connection was
// opened closes it again and returns false, so the caller never records a database
// that was only half opened.
//
// DB_Display counts the movements, finds the first and last booking dates and
// offers to delete the movements booked outside the accepted range
// (schema/date_bounds.h), together with their complex-movement breakdowns.

#include "platform/vb.h"
#include "schema/date_span.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {
class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;
}

namespace shell {

struct Heading {
    QString intestazione;  // BADSI01
    QString banca;         // BADSI11
    QString numeroConto;   // BADSI12
    QString agenzia;       // BADSI15
};

// Where the open and the display show their results (the main window).
class AccountDatabaseView {
public:
    virtual ~AccountDatabaseView() = default;
    virtual void showDatabasePath(const QString& text) = 0;  // status panel 2
    virtual void showHeading(const Heading& heading) = 0;    // the heading labels
    virtual void showMovements(const QString& text) = 0;     // status panel 4
    virtual void databaseClosed() = 0;                       // the close block: panels 2 and 4 emptied, caption
};

// True for the internal database and the account template (any case).
bool isReservedDatabase(const QString& fileNameWithExtension);

// What a file must be before it is changed: the test that it is of the kind (account or
// mortgage database) and the cause given when it is not.
struct FileKind {
    std::function<bool(db::Connection&)> isOurs;
    QString notOurs;
};
bool isAccountDatabase(db::Connection& conn);
extern const FileKind kAccountKind;

// Why the file may not be opened for changes, or empty: a WAL journal beside it
// (another program's; opening would merge it in).
QString walRefusal(const QString& path);
// Why the open file may not be changed, or empty: read-only, locked by another
// writer, damaged, not of the kind, or holding a trigger or view (foreignObjectsRefusal).
QString changeRefusal(db::Connection& conn, const FileKind& kind);
// Why the open file may not be used, or empty: it holds triggers or views, which the
// program's schemas never create. A file from elsewhere could bring one to run with the
// program's own writes (and change what they store) or to stand in for a table.
QString foreignObjectsRefusal(db::Connection& conn);
// Both checks around an open of its own: the connection, or nullptr with the cause.
// Nothing is written to a refused file.
db::ConnectionPtr openForChange(const QString& path, const FileKind& kind, QString& cause);
// Message 1009 for the file named, with the cause on its own line.
void refusalBox(const QString& name, const QString& cause);

// The open of a chosen database file on the environment's account connection, before
// anything is read from it: the shared state takes its folder and the name and
// extension the disk spells (the folder keeps its case and becomes the data folder); a
// reserved name gets its box under `title`; a file that may not be changed gets message
// 1009 naming why and is closed again. The name on disk, or empty when not opened.
QString openChosenDatabase(const QString& folder, const QString& file, bool (*reserved)(const QString&),
                           const QString& title, const FileKind& kind);

// The text of a key of a database's heading (BADSI01 the holder, BADSI11 the bank...);
// empty when the key is missing.
QString keyText(db::Connection& conn, const QString& code);
QString keyText(db::Connection& conn, const char* code);

// Opens the account database named (empty: asks through the chooser). view may be
// nullptr.
bool DB_Open(const QString& name, AccountDatabaseView* view);
// Movement count and period into the shared state and the view; false after an
// error (shown).
bool DB_Display(AccountDatabaseView* view);
// The close block: closes an open account database; nothing when none is open. The
// open credit-line, conditions and CMS editors are closed first, each through its
// closing question; one that stays open keeps the account open too.
void DB_Close(AccountDatabaseView* view);
// Closes those editors; false when one stayed open.
bool DB_CloseEditors();

// Creates the account database target as a copy of the template source whose heading
// writeHeading writes (returning false after showing why). The copy and its heading
// are made in a private file of the same folder (".<name>.creazione"), under its write
// lock from the copy to the rename, so the file appears under its name only complete;
// every failure removes the private file, and every creation first removes those a
// killed run left behind in the folder (removeStaleCreations). Exists when target is
// there (nothing is replaced) or another process is creating it now, Refused when
// writeHeading returned false; a failed copy or rename raises vb::Error. With replace,
// a target that is there is replaced by the complete copy in one rename (one that a
// connection is writing at that moment refuses it, raising vb::Error).
enum class Creation { Created, Exists, Refused };
Creation createAccountFile(const QString& source, const QString& target,
                           const std::function<bool(db::Connection&)>& writeHeading, bool replace = false);

// Removes from the folder the private copies of account creations (with their
// journals) that no other process is writing: those left by a run killed part way.
void removeStaleCreations(const QString& folder);

// The account's movements: how many, the first and the last booking date, each end read
// through the movements' declaration (schema::dateSpan): a date it refuses at either end
// raises vb::Error(InvalidArgument) naming the movement, never shown as stored. Raises
// vb::Error.
using MovementSpan = schema::DateSpan;
MovementSpan movementSpan(db::Connection& conn);
// Status panel 4: "Movimenti: " count "   Periodo: " first " - " last.
QString movementsText(long count, const QString& first, const QString& last);

// Rows of VOR_Movimenti on that connection; the negated error number on failure.
long Movimenti_Conta(db::Connection& conn);

// The movements booked outside the accepted range, and their deletion with their
// VOR_CBX rows in one transaction (returns the movements deleted).
long outOfRangeMovements(db::Connection& conn);
long deleteOutOfRangeMovements(db::Connection& conn);

}  // namespace shell
