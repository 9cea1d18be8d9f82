// Build tool: vor_mkdb <program folder>
// (Re)creates the internal database VOR_DB.MDB and the templates VOR_DW.MDB and
// ZEL_DW.MDB in the program folder, from the schema code, and leaves VOR_DB.MDB as a
// first start does: the report catalogue rows of the structure upgrade, the standard
// reference data from the folder's data file, the program version, the annexes.

#include "database/db_upgrade_steps.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "reference/standard_data.h"
#include "reference/standard_series.h"
#include "reports/annex_registration.h"
#include "schema/databases.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/startup_checks.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Boxes become lines: information on the standard output, anything else on the error
// output; an error box fails the build once the step that showed it has ended.
class PrintingPrompt : public prompt::Prompt {
public:
    prompt::Answer message(prompt::Icon icon, prompt::Buttons, const QString& title, const QString& text,
                           int) override {
        const QByteArray lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toLocal8Bit();
        if (icon == prompt::Icon::Information) {
            std::printf("%s\n", lines.constData());
        } else {
            std::fprintf(stderr, "vor_mkdb: %s: %s\n", qPrintable(title), lines.constData());
            failed = true;
        }
        return prompt::OK;
    }
    bool failed = false;
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

// What a first start writes into VOR_DB.MDB. A failure leaves no VOR_DB.MDB, so the
// next build makes it again.
void firstStart(const QString& folder) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(schema::kInternalFile));
    PrintingPrompt printing;
    prompt::setCurrent(&printing);
    support::Ambiente env;
    try {
        env.setPathProgramma(folder);
        if (env.DB_ApriInterno() != 0)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Cannot open %1").arg(path));
        db::Connection& conn = *env.ConnInterno();
        for (const modVORDBUpdate::ReportRow& r : modVORDBUpdate::upgradeReports())
            modVORDBUpdate::Report_Imposta(conn, QLatin1String(r.group), QLatin1String(r.report),
                                           QString::fromUtf8(r.title), QLatin1String(r.flags));
        modVORTabelle::reloadStandardData(conn, printing, modVORTabelle::standardDataFile(folder));
        const QString programma = QString::fromLatin1(schema::key::BADSI11);
        const schema::StructureVersion& v = modVORVersione::kProgramVersion;
        if (!modVORComune::Chiave_Scrivi(conn, programma, QString::fromLatin1(v.text), modVORComune::KeyText,
                                         QStringLiteral("Numero di Versione Programma ")) ||
            !modVORComune::Chiave_Scrivi(conn, programma, v.date(), modVORComune::KeyDate))
            throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Cannot record the program version"));
        modVORTabelle::Allegati_Carica();
        if (printing.failed)
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("An error box was shown"));
        env.closeInternal();
        prompt::setCurrent(nullptr);
    } catch (...) {
        env.closeInternal();
        prompt::setCurrent(nullptr);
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
        firstStart(folder);
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "vor_mkdb: error %ld: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vor_mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
