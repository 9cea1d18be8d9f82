/*
 * Builds the program's three databases from the table lists in the schema headers and adds the
 * rows a new file starts with. createProgramDatabases writes each kind to a side file through
 * createDatabase, then puts it in the place of the old one. createDatabase looks after the file
 * and deletes it on failure, while createSchema does all the inserts inside one transaction. The
 * version, table list and file name are each chosen by DatabaseKind, so a new kind has to be added
 * to all three lookups and to the loop in createProgramDatabases.
 */
#include "schema/databases.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/ddl.h"
#include "schema/keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace schema {

namespace {

// Reports printed through the launcher by group or name whose rows no upgrade step
// writes. Table 0 of every template is the header row VOR_HReports.
constexpr ReportEntry kDeliveredReports[] = {
    {"VOR_CAUSALI", "VOR_CAUSALI", "Tabulato Causali Movimenti", "00NNNNNNNN"},
    {"VOR_INTERESSI", "VOR_PARAMETRI01", "Tabulato Condizioni Conto", "01NNNNNNNN"},
    {"VOR_ELABORAZIONEDC", "VOR_CONTROLLOEC01", "Scalare Sintetico Controllo Estratto Conto", "01NNNNNNNN"},
    {"VOR_SCALAREDC", "VOR_SCALAREDC01", "Scalare Analitico Controllo Estratto Conto", "01NNNNNNNN"},
};

// Gives one placeholder per column, so the caller's values must follow the column order: table T
// with A and B becomes INSERT INTO T (A, B) VALUES (?, ?). Names go into the text unquoted and so
// must be valid identifiers.
QString insertSql(const char* table, std::initializer_list<const char*> columns) {
    QStringList names, marks;
    for (const char* c : columns) {
        names << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

void insertTextKey(db::Connection& conn, const char* code, const QString& description, const QString& text,
                   vb::Date date) {
    namespace k = VOR_TabKeys;
    conn.exec(insertSql(k::name, {k::Codice, k::Descrizione, k::Attivo, k::DataRuriridomento, k::BAS_Tipo,
                                  k::BAS_Numerico, k::BAS_Boolean, k::BAS_Testo}),
              {QString::fromLatin1(code), description, true, date, 2, 0.0, false, text});
}

// The single header row: blank texts, zero numbers, no dates, currency Euro.
void insertHeaderRow(db::Connection& conn) {
    const Table& t = VOR_HReports::table;
    QStringList names, marks;
    db::Params values;
    // Columns come from the table definition, so a column added there gets a value here without
    // further change. Name, mark and value are added in the same pass to keep them aligned.
    for (const Column& c : t.columns) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
        switch (c.kind) {
        case Kind::Text:
        case Kind::Variant: values.emplace_back(QStringLiteral(" ")); break;
        case Kind::Boolean: values.emplace_back(false); break;
        case Kind::Date: values.push_back(vb::Variant::null()); break;
        // Every kind not listed above is stored as a number, including one added later.
        default: values.emplace_back(0.0); break;
        }
    }
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QLatin1String(t.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

}  // namespace

// Mortgage leaves the switch and uses the final return, so a value outside the enumeration would
// also be treated as Mortgage.
const StructureVersion& currentVersion(DatabaseKind kind) {
    switch (kind) {
    case DatabaseKind::Internal: return kInternalVersion;
    case DatabaseKind::Account: return kAccountVersion;
    case DatabaseKind::Mortgage: break;
    }
    return kMortgageVersion;
}

std::span<const Table* const> tablesOf(DatabaseKind kind) {
    switch (kind) {
    case DatabaseKind::Internal: return internalTables;
    case DatabaseKind::Account: return accountTables;
    case DatabaseKind::Mortgage: break;
    }
    return mortgageTables;
}

const char* programFileName(DatabaseKind kind) {
    switch (kind) {
    case DatabaseKind::Internal: return kInternalFile;
    case DatabaseKind::Account: return kAccountTemplateFile;
    case DatabaseKind::Mortgage: break;
    }
    return kMortgageTemplateFile;
}

std::span<const ReportEntry> deliveredReports() { return kDeliveredReports; }

void insertReport(db::Connection& conn, const ReportEntry& r, vb::Date written) {
    namespace rp = VOR_Reports;
    const char* sourceColumns[] = {rp::Rpt_F0T, rp::Rpt_F1T, rp::Rpt_F2T, rp::Rpt_F3T, rp::Rpt_F4T,
                                   rp::Rpt_F5T, rp::Rpt_F6T, rp::Rpt_F7T, rp::Rpt_F8T, rp::Rpt_F9T};
    QStringList names = {rp::Codice,       rp::Descrizione, rp::Attivo,      rp::DataRuriridomento,
                         rp::Rpt_Rapporto, rp::Rpt_Gruppo,  rp::Rpt_Printer, rp::Rpt_Copie,
                         rp::Rpt_OPrinter, rp::Rpt_OFile,   rp::Rpt_ODisplay, rp::Rpt_ORemote,
                         rp::Rpt_OEMail,   rp::Rpt_LCodice, rp::Rpt_LData,    rp::Rpt_SData};
    // Values are matched to the 16 names above by position; insert or move both together.
    db::Params values = {QString::fromLatin1(r.group).toUpper(), QString::fromUtf8(r.title).trimmed(), true, written,
                         QString::fromLatin1(r.report).toUpper(), QStringLiteral(" "), QStringLiteral(" "), 1,
                         true, true, true, true, true, true, true, true};
    const QString sources = QString::fromLatin1(r.sources);
    // Adds ten source columns after the 16 fixed ones. For "01NNNNNNNN" they receive 0, 1 and then
    // eight times -1. A shorter string is filled up with -1, and characters past the tenth are
    // ignored.
    for (int i = 0; i < 10; ++i) {
        names << QLatin1String(sourceColumns[i]);
        // "N" (or nothing) is no table; a digit is the source database.
        const QChar ch = i < sources.size() ? sources.at(i) : QLatin1Char('N');
        values.emplace_back(ch.isDigit() ? ch.digitValue() : -1);
    }
    QStringList marks;
    // Counted only after the loop has added its names, which gives 26 marks.
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QLatin1String(rp::name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

void createSchema(db::Connection& conn, DatabaseKind kind) {
    const StructureVersion& version = currentVersion(kind);
    // The commit is the last step, so an exception from any table or row skips it.
    db::Transaction tx(conn);
    for (const Table* t : tablesOf(kind)) createTable(conn, *t);
    // Every kind carries its own version text and date, taken from the same entry that
    // currentVersion returns.
    insertTextKey(conn, key::BADSI08, QStringLiteral("Numero di Versione Data Base "),
                  QString::fromLatin1(version.text), version.date());
    // Only the internal database receives the rate mask, the header row and the delivered reports.
    if (kind == DatabaseKind::Internal) {
        insertTextKey(conn, key::BAFMT03, QStringLiteral("Maschera Tassi"), QStringLiteral("##0.###0"), vb::Today());
        insertHeaderRow(conn);
        for (const ReportEntry& r : deliveredReports()) insertReport(conn, r, vb::Today());
    }
    tx.commit();
}

void createDatabase(const QString& path, DatabaseKind kind) {
    // Checked before the try block: inside it, the handler would delete the very database that was
    // found to exist.
    if (QFileInfo::exists(path))
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("The database %1 already exists").arg(path));
    try {
        // The connection lives inside the try block, so it is already out of scope when the
        // handler removes the file. Some platforms refuse to delete a file that is still open.
        auto conn = db::Connection::open(path, db::Connection::Mode::Create);
        createSchema(*conn, kind);
        conn->close();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

void createProgramDatabases(const QString& folder) {
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Cannot create the folder %1").arg(folder));
    const QDir dir(folder);
    // Each kind is finished before the next starts, so an error leaves the earlier ones already
    // replaced.
    for (DatabaseKind kind : {DatabaseKind::Internal, DatabaseKind::Account, DatabaseKind::Mortgage}) {
        const QString target = dir.filePath(QLatin1String(programFileName(kind)));
        const QString temporary = target + QStringLiteral(".new");
        // A side file left by an interrupted run would make createDatabase throw.
        QFile::remove(temporary);
        createDatabase(temporary, kind);
        // QFile::rename does not overwrite, so the old file must go first. It is touched only once
        // its replacement is complete; if it cannot be removed, the new file is dropped and the
        // old one stays.
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            QFile::remove(temporary);
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Cannot replace %1").arg(target));
        }
        if (!QFile::rename(temporary, target))
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Cannot rename %1 to %2").arg(temporary, target));
    }
}

}  // namespace schema
