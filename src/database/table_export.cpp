/*
 * Writes one table of the shared database to a semicolon-separated text file, column names first.
 * Tabella_Esporta opens the database read-only, finds the table's stored name, then gathers rows
 * into blocks that go to a QSaveFile, each value passing through appendField. A vb::Error raised
 * on the way becomes the returned number; 0 means no such error.
 */
#include "database/table_export.h"

#include "platform/db.h"
#include "platform/error.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"

#include <QByteArray>
#include <QSaveFile>

namespace modVORDBUpdate {

namespace {

// A value holding ";", a quote or a line break goes between quotes: as it stands it
// would split its row into more fields, or more lines, than the header has.
void appendField(QByteArray& out, const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r'))) {
        out += text.toUtf8();
        return;
    }
    QString quoted = text;
    // Inner quotes are doubled so that a reader can tell them from the closing one: a"b is written
    // "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out += '"';
    out += quoted.toUtf8();
    out += '"';
}

// A table name cannot be a bound parameter, so it enters the SQL as a quoted identifier with its
// own quotes doubled.
QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

long Tabella_Esporta(const QString& table, QString& fileName) {
    try {
        const auto& s = modVORMain::shared();
        const QString name = s.sNomeDB + QLatin1Char('.') + s.sEstensioneDB;
        QString onDisk = modVORComune::File_NomeSuDisco(s.sCartellaDati, name);
        if (onDisk.isEmpty())
            onDisk = name;
        auto conn = db::Connection::open(s.sCartellaDati + QLatin1Char('/') + onDisk, db::Connection::Mode::ReadOnly);

        // The request matches without regard to case, and the name as stored is the one used in
        // the query.
        QString stored;
        for (const QString& t : conn->tables())
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                stored = t;
        if (stored.isEmpty())
            throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Tabella inesistente: ") + table);

        // The caller gets the chosen name back through the reference, even when the table turns
        // out empty.
        if (fileName.isEmpty())
            fileName = table;
        db::Query q = conn->query(QStringLiteral("SELECT * FROM ") + quotedName(stored));
        // An empty table returns 0 before any file is opened, so an earlier export stays as it
        // was. Otherwise the query now stands on its first row, hence the do/while below.
        if (!q.next())
            return 0;

        // Replaced only once whole: a failure half way leaves the earlier file, not one
        // that holds part of the rows and passes for the table.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            throw vb::Error(vb::ErrorCode::PathNotFound, file.errorString() + QStringLiteral(": ") + fileName);
        const int columns = q.columnCount();
        QByteArray block;
        for (int c = 0; c < columns; ++c) {
            if (c)
                block += ';';
            appendField(block, q.columnName(c));
        }
        block += "\r\n";
        int rows = 0;
        do {
            for (int c = 0; c < columns; ++c) {
                if (c)
                    block += ';';
                appendField(block, q.getText(c));
            }
            block += "\r\n";
            // Rows are written by the hundred to bound the memory held; the header leaves with the
            // first block.
            if (++rows % 100 == 0) {
                if (file.write(block) != block.size())
                    throw vb::Error(vb::ErrorCode::PathNotFound, file.errorString() + QStringLiteral(": ") + fileName);
                block.clear();
            }
        } while (q.next());
        // Writes what is left, an empty block after exactly 200 rows, and commit then puts the
        // file in place. A throw before that discards the temporary file.
        if (file.write(block) != block.size() || !file.commit())
            throw vb::Error(vb::ErrorCode::PathNotFound, file.errorString() + QStringLiteral(": ") + fileName);
        return 0;
    } catch (const vb::Error& e) {
        return e.number();
    }
}

}  // namespace modVORDBUpdate
