// Build tool: vor_mkdb <program folder>
// (Re)creates the internal database VOR_DB.MDB and the templates VOR_DW.MDB and
// ZEL_DW.MDB in the program folder, from the schema code, and writes the standard rows
// the start-up reload writes, so that a fresh program folder works before its first start.

#include "platform/db.h"
#include "platform/error.h"
#include "reference/standard_data.h"
#include "schema/databases.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <exception>

namespace {

void writeStandardRows(const QString& folder) {
    const QString file = QDir(folder).filePath(QString::fromLatin1(schema::kInternalFile));
    const db::ConnectionPtr interno = db::Connection::open(file);
    modVORTabelle::writeStandardTables(*interno);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vor_mkdb <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        schema::createProgramDatabases(folder);
        writeStandardRows(folder);
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "vor_mkdb: error %ld: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vor_mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
