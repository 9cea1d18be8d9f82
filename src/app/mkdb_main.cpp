// Build tool: vor_mkdb <program folder>
// (Re)creates the internal database VOR_DB.MDB and the templates VOR_DW.MDB and
// ZEL_DW.MDB in the program folder, from the schema code, and loads the standard
// reference data from the folder's data file into VOR_DB.MDB.

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "reference/standard_data.h"
#include "reference/standard_series.h"
#include "schema/databases.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Boxes become lines: information on the standard output, anything else on the error
// output (an error box comes with the failure that stops the tool).
class PrintingPrompt : public prompt::Prompt {
public:
    prompt::Answer message(prompt::Icon icon, prompt::Buttons, const QString& title, const QString& text,
                           int) override {
        const QByteArray lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toLocal8Bit();
        if (icon == prompt::Icon::Information) {
            std::printf("%s\n", lines.constData());
        } else {
            std::fprintf(stderr, "vor_mkdb: %s: %s\n", qPrintable(title), lines.constData());
        }
        return prompt::OK;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

// The standard data as a first start writes it. A failure leaves no VOR_DB.MDB, so
// the next build makes it again.
void loadStandardData(const QString& folder) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(schema::kInternalFile));
    PrintingPrompt printing;
    try {
        const db::ConnectionPtr conn = db::Connection::open(path);
        modVORTabelle::reloadStandardData(*conn, printing, modVORTabelle::standardDataFile(folder));
        conn->close();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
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
        loadStandardData(folder);
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "vor_mkdb: error %ld: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vor_mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
