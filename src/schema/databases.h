#pragma once

// The three kinds of database file, their current structure versions, and the
// creation of a complete file of each kind: the internal database VOR_DB.MDB and
// the two templates VOR_DW.MDB (accounts) and ZEL_DW.MDB (mortgages) that the build
// places in the program folder. Files carry no password.

#include "platform/vb.h"
#include "schema/columns.h"

#include <QString>

#include <span>

namespace db {
class Connection;
}

namespace schema {

enum class DatabaseKind { Internal, Account, Mortgage };

// A structure version as the key BADSI08 records it: text "major.minor" and its date.
struct StructureVersion {
    const char* text;
    int year, month, day;
    vb::Date date() const { return vb::Date::fromYmd(year, month, day); }
};

inline constexpr StructureVersion kInternalVersion{"1.1", 2011, 3, 6};
inline constexpr StructureVersion kAccountVersion{"1.2", 2012, 6, 1};
inline constexpr StructureVersion kMortgageVersion{"1.0", 2006, 8, 8};

inline constexpr char kInternalFile[] = "VOR_DB.MDB";
inline constexpr char kAccountTemplateFile[] = "VOR_DW.MDB";
inline constexpr char kMortgageTemplateFile[] = "ZEL_DW.MDB";

const StructureVersion& currentVersion(DatabaseKind kind);
std::span<const Table* const> tablesOf(DatabaseKind kind);
const char* programFileName(DatabaseKind kind);

// A catalogue row of VOR_Reports: group code, report name, title and the sources of
// the template's tables 0 to 9, one character each ("N" none, "0" the internal
// database, "1" the open account database).
struct ReportEntry {
    const char* group;
    const char* report;
    const char* title;
    const char* sources;
};

// The catalogue rows the internal database is delivered with: the reports printed
// through the launcher that the structure upgrade does not register.
std::span<const ReportEntry> deliveredReports();

// Writes one catalogue row as the launcher reads it (every option True, Rpt_Copie 1).
void insertReport(db::Connection& conn, const ReportEntry& r, vb::Date written);

// Creates the tables of the kind, with their indexes and delivered rows, in one
// transaction on an empty database.
void createSchema(db::Connection& conn, DatabaseKind kind);

// Creates a new database file of the kind at its current structure version. An
// existing file is refused (vb::Error) and left as it was.
void createDatabase(const QString& path, DatabaseKind kind);

// (Re)creates VOR_DB.MDB, VOR_DW.MDB and ZEL_DW.MDB in the folder: each is built
// under a temporary name and only then replaces the old file.
void createProgramDatabases(const QString& folder);

}  // namespace schema
