/*
 * Tests modVORVersione::Avvio_Verifica, the checks the launcher makes at start, on real database
 * files in a temporary folder. The checks take in a staged updater, start the update-list program
 * or fetch its version file, compare the structure version of each database (BADSI08) with the
 * current one, and compare the recorded program version (BADSI11) to decide on reloading the
 * standard data. The work itself is done by shell::services, which the fixture replaces with hooks
 * that only record their calls. An error ends the checks with one box and leaves bAvvioCompleto
 * false.
 */
#include "common/fault_vfs.h"
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "shell/modVORMain.h"
#include "shell/startup_checks.h"
#include "shell/services.h"
#include "platform/workarea.h"
#include "platform/zip_writer.h"
#include "support/ambiente.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/frmVORRuriridomento.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using modVORVersione::Avvio_Verifica;
using modVORVersione::Versione_Estrai;

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// The arguments of one upgrade request in the order the hook receives them. The folder and the
// last flag are left out because they are the same in each call and the hook checks them itself.
struct UpgradeCall {
    QString file, major, minor, date, targetMajor, targetMinor, targetDate;
    bool operator==(const UpgradeCall&) const = default;
};

// Lets GoogleTest print a readable line such as "VOR_DB.MDB 1.0 01/01/2005 -> 1.1 06/03/2011" when
// two lists differ.
std::ostream& operator<<(std::ostream& os, const UpgradeCall& c) {
    return os << c.file.toStdString() << " " << c.major.toStdString() << "." << c.minor.toStdString() << " "
              << c.date.toStdString() << " -> " << c.targetMajor.toStdString() << "."
              << c.targetMinor.toStdString() << " " << c.targetDate.toStdString();
}

// A program folder made by the schema code (every file at its current structure),
// the internal database open, and recording hooks in place of the subsystems.
class StartupChecks : public ::testing::Test {
public:
    // The internal database must be open before the checks run, because Avvio_Verifica works on
    // the connection the start has already made. The date is fixed so that nothing depends on the
    // day of the run.
    void SetUp() override {
        modVORMain::resetShared();
        support::Ambiente::resetState();
        vb::setFixedToday(d(2024, 3, 5));
        schema::createProgramDatabases(folder.path());
        support::Ambiente env;
        env.setPathProgramma(folder.path());
        ASSERT_EQ(env.DB_ApriInterno(), 0);

        namespace h = shell::services;
        // Reports success but leaves the file as it was. The version rows keep their old values,
        // so a second run of the checks asks for the same upgrade again.
        h::DB_Ruriridomento.provide([this](const QString& cartella, const QString& file, const QString& major,
                                    const QString& minor, const QString& data, const QString& majorNuovo,
                                    const QString& minorNuovo, const QString& dataNuova, bool mostra) -> long {
            EXPECT_EQ(cartella, folder.path());
            EXPECT_TRUE(mostra);
            upgrades.push_back({file, major, minor, data, majorNuovo, minorNuovo, dataNuova});
            // Plays the part of an upgrade that made the withholding table anew: the checks learn
            // of it through this shared flag, not through the return value.
            if (recreateWithholding)
                modVORMain::shared().bRitenuteRicreate = true;
            return 0;
        });
        h::Tabelle_Standard.provide([this] { calls << QStringLiteral("Tabelle_Standard"); });
        h::Ritenute_Standard.provide([this] { calls << QStringLiteral("Ritenute_Standard"); });
        // The version is added to the entry through a connection of its own, so "Allegati_Carica
        // 1.5" proves that the row was already stored at that moment. A missing row would show as
        // "-".
        h::Allegati_Carica.provide([this] {
            // The version is recorded before the titles are registered.
            calls << QStringLiteral("Allegati_Carica ") + text(schema::kInternalFile, "BADSI11").value_or("-");
        });
        h::Nubex_Rurirido.provide([this] { calls << QStringLiteral("Nubex_Rurirido"); });
        // Nothing is downloaded: address and target file are kept as one text to compare.
        h::fetchVersionFile.provide([this](const QString& address, const QString& file) {
            fetches << address + QStringLiteral(" -> ") + file;
        });
    }
    void TearDown() override {
        namespace h = shell::services;
        // The services are global and the hooks hold a pointer to this fixture, so they must be
        // taken back before it is destroyed. An empty function puts a service back to unprovided,
        // where a call does nothing.
        for (auto* service : {&h::Tabelle_Standard, &h::Ritenute_Standard, &h::Allegati_Carica, &h::Nubex_Rurirido})
            service->provide({});
        h::DB_Ruriridomento.provide({});
        h::fetchVersionFile.provide({});
        modVORMain::resetShared();
        support::Ambiente::resetState();
        vb::setFixedToday(std::nullopt);
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Each call opens a new connection beside the one the program uses, so the tests read what is
    // in the file and not what the program holds in memory.
    db::ConnectionPtr open(const char* file) const { return db::Connection::open(path(QLatin1String(file))); }

    // Rewrites (or with nullopt removes) a version row of a file's key store.
    void setVersion(const char* file, const char* code, std::optional<QString> version, vb::Variant date = {}) {
        namespace k = schema::VOR_TabKeys;
        auto conn = open(file);
        // With nullopt the row is deleted and not written again, which is different from a row
        // with an empty text or a Null date.
        if (!version) {
            conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k::name, k::Codice), {code});
            return;
        }
        // Deleting first makes this work whether or not the row exists, and leaves a single row
        // for the code.
        conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k::name, k::Codice), {code});
        conn->exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, 2, ?, ?)")
                       .arg(k::name, k::Codice, k::BAS_Tipo, k::BAS_Testo, k::DataRuriridomento),
                   {code, *version, date});
    }
    std::optional<QString> text(const char* file, const char* code) const {
        namespace k = schema::VOR_TabKeys;
        const vb::Variant v = open(file)->scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(k::BAS_Testo, k::name, k::Codice), {code});
        // An Empty result means that no row was found, so a missing row comes back as nullopt and
        // can be told from a stored text.
        if (v.isEmpty())
            return std::nullopt;
        return v.toString();
    }
    vb::Variant date(const char* file, const char* code) const {
        namespace k = schema::VOR_TabKeys;
        return open(file)->scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(k::DataRuriridomento, k::name, k::Codice), {code});
    }
    // The program version recorded, so that only structure decisions remain.
    void programVersionCurrent() { setVersion(schema::kInternalFile, "BADSI11", "1.5", d(2016, 10, 2)); }

    // Returns the version label the checks pass to their callback, "1.5 del 02/10/2016" for a
    // complete run. It stays empty when the checks end before they reach the callback.
    QString runChecks() {
        QString shown;
        Avvio_Verifica([&](const QString& v) { shown = v; });
        return shown;
    }

    fixture::FreshRegistry fresh;
    QTemporaryDir folder;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};

    // The hooks append to these three lists. A test that runs the checks more than once clears
    // them between runs or counts the sum.
    std::vector<UpgradeCall> upgrades;
    QStringList calls;
    QStringList fetches;
    bool recreateWithholding = false;
};

const QString kInternal = QStringLiteral("VOR_DB.MDB");
const QString kAccount = QStringLiteral("VOR_DW.MDB");
const QString kMortgage = QStringLiteral("ZEL_DW.MDB");

// An ASSERT can only be used in a function returning void; here it leaves the helper, not the
// calling test.
void writeFile(const QString& file, const QByteArray& content) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that is missing or cannot be opened reads as empty, so a comparison with the expected
// content then fails.
QByteArray readFile(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(VersioneEstrai, SplitsAtTheFirstPointIntoNumericTexts) {
    // The two parts are treated differently. A major that is not a number becomes 0 and the minor
    // is kept ("x.3" gives 0 and 3), but an unusable minor or a missing point sets both to 0
    // ("1.x", "12"). The parts stay texts, so "10.04" keeps its leading zero.
    const struct {
        const char* text;
        const char* major;
        const char* minor;
    } cases[] = {
        {"1.2", "1", "2"},     {" 1.5 ", "1", "5"},  {"12", "0", "0"},    {"", "0", "0"},
        {"x.3", "0", "3"},     {".3", "0", "3"},     {"1.x", "0", "0"},   {"1.", "0", "0"},
        {"1.2.3", "0", "0"},   {"10.04", "10", "04"}, {"-1.2", "-1", "2"},
    };
    for (const auto& c : cases) {
        // Starting from "?" shows that both outputs are set in each case, also when the text has
        // no usable version.
        QString major = "?", minor = "?";
        Versione_Estrai(QString::fromLatin1(c.text), major, minor);
        EXPECT_EQ(major, QLatin1String(c.major)) << c.text;
        EXPECT_EQ(minor, QLatin1String(c.minor)) << c.text;
    }
}

TEST_F(StartupChecks, AFreshInstallationRecordsTheProgramVersionOnceAndUpgradesNothing) {
    EXPECT_EQ(runChecks(), QStringLiteral("1.5 del 02/10/2016"));
    EXPECT_TRUE(upgrades.empty());
    // No program version yet: the standard data and titles are loaded, the version recorded.
    EXPECT_EQ(calls, QStringList({"Nubex_Rurirido", "Tabelle_Standard", "Allegati_Carica 1.5"}));
    EXPECT_EQ(text(schema::kInternalFile, "BADSI11"), QStringLiteral("1.5"));
    EXPECT_EQ(date(schema::kInternalFile, "BADSI11"), vb::Variant(d(2016, 10, 2)));
    EXPECT_EQ(text(schema::kInternalFile, "BAFMT03"), QStringLiteral("##0.###0"));
    EXPECT_TRUE(modVORMain::shared().bAvvioCompleto);
    EXPECT_TRUE(scripted.calls().empty());

    // The version recorded by the first run stops a second reload. Nubex_Rurirido does not depend
    // on it and is called at each start.
    calls.clear();
    runChecks();
    EXPECT_EQ(calls, QStringList({"Nubex_Rurirido"}));
    EXPECT_TRUE(upgrades.empty());
}

TEST_F(StartupChecks, TheRecordedProgramVersionDecidesTheReload) {
    const struct {
        std::optional<QString> version;
        vb::Date date;
        int flag;
        bool reload;
    } cases[] = {
        {"1.5", d(2016, 10, 3), 0, false},
        {"1.5", d(2016, 10, 2), 0, false},
        {"1.5", d(2016, 10, 1), 0, true},  // same version, older build
        {"1.4", d(2020, 1, 1), 0, true},
        {"0.9", d(2020, 1, 1), 1, false},  // major 0: never touched
        {"2.0", d(2010, 1, 1), 0, false},
        {"1.5", d(2016, 10, 3), 1, true},  // forced
        {"15", d(2010, 1, 1), 1, false},   // no point: major 0, never touched
        {std::nullopt, {}, 0, true},       // missing row: appended, then reloaded
    };
    for (const auto& c : cases) {
        const QString label = c.version.value_or("none") + " flag " + QString::number(c.flag);
        setVersion(schema::kInternalFile, "BADSI11", c.version, c.date);
        // The flag is a 16-bit integer in the shared state. It is set anew on each pass so that a
        // forced case does not reach the next one.
        modVORMain::shared().nFlUpdateDB = static_cast<std::int16_t>(c.flag);
        calls.clear();
        runChecks();
        EXPECT_EQ(calls.contains("Tabelle_Standard"), c.reload) << label.toStdString();
        // The entry carries the version, so this also checks that 1.5 was recorded before the
        // titles were loaded.
        EXPECT_EQ(calls.contains("Allegati_Carica 1.5"), c.reload) << label.toStdString();
        if (c.reload) {
            EXPECT_EQ(text(schema::kInternalFile, "BADSI11"), QStringLiteral("1.5")) << label.toStdString();
            EXPECT_EQ(date(schema::kInternalFile, "BADSI11"), vb::Variant(d(2016, 10, 2))) << label.toStdString();
        } else {
            // Without a reload the row must stay exactly as it was set, also when it holds an
            // unusable version such as "15".
            EXPECT_EQ(text(schema::kInternalFile, "BADSI11"), c.version) << label.toStdString();
        }
        EXPECT_TRUE(modVORMain::shared().bAvvioCompleto);
    }
}

// The program version is written twice, its text then its date: a failed first write
// shows its box and the date is written all the same.
TEST_F(StartupChecks, TheProgramVersionsDateIsWrittenAfterAFailedText) {
    setVersion(schema::kInternalFile, "BADSI11", "1.4", d(2015, 1, 1));
    test::FaultVfs faults;
    // The fault is armed inside the hook because the reads before it have to succeed. The next
    // write after the reload is the version's text, and that is the one to fail.
    shell::services::Tabelle_Standard.provide([&] { faults.failAt(1); });  // just before the writes
    runChecks();
    ASSERT_TRUE(faults.failed());
    faults.failAt(0);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0], QStringLiteral("Attenzione !\r\nErrore "),
                                    QStringLiteral("\r\nOperazione Scrittura Chiave BADSI11")));
    // The row ends up with the old text and the new date. Since 1.4 is below 1.5 whatever its
    // date, the next start will reload again.
    EXPECT_EQ(text(schema::kInternalFile, "BADSI11"), QStringLiteral("1.4"));
    EXPECT_EQ(date(schema::kInternalFile, "BADSI11"), vb::Variant(d(2016, 10, 2)));
}

// With the program's version recorded, a data file other than the one loaded reloads
// the standard tables alone; a version reload does not ask.
TEST_F(StartupChecks, AnotherStandardDataFileReloadsTheTables) {
    const struct {
        const char* version;
        bool diverse;
        QStringList calls;
    } cases[] = {
        {"1.5", false, {"Nubex_Rurirido", "Tabelle_Standard_Diverse"}},
        {"1.5", true, {"Nubex_Rurirido", "Tabelle_Standard_Diverse", "Tabelle_Standard"}},
        {"1.4", true, {"Nubex_Rurirido", "Tabelle_Standard", "Allegati_Carica 1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.diverse ? " another file" : " the same file"));
        // The replacement refers to the case of this pass and is undone by its guard at the end of
        // the pass, so it needs no entry in TearDown.
        const auto restore = shell::services::Tabelle_Standard_Diverse.replace([&] {
            calls << QStringLiteral("Tabelle_Standard_Diverse");
            return c.diverse;
        });
        setVersion(schema::kInternalFile, "BADSI11", QString::fromLatin1(c.version), d(2016, 10, 2));
        // A forced reload would not ask about the data file, so the flag has to be 0 for the first
        // two cases.
        modVORMain::shared().nFlUpdateDB = 0;
        calls.clear();
        runChecks();
        // The whole list is compared, so the order counts: the question comes before the tables,
        // and in the 1.4 case it is not asked at all.
        EXPECT_EQ(calls, c.calls);
    }
}

// The current structures are 1.1 of 06/03/2011 for the internal file, 1.2 of 01/06/2012 for the
// account template and 1.0 of 08/08/2006 for the mortgage template. Each case changes the version
// row of one file at most and leaves the others current, so a call for another file can only come
// from the flag.
TEST_F(StartupChecks, StructureVersionsDecideWhichFilesAreUpgradedAndFromWhere) {
    struct Case {
        const char* what;
        const char* file;
        // With a file named, nullopt removes its row. With no file named, version and date are not
        // used.
        std::optional<QString> version;
        vb::Date date;
        int flag;
        // The calls in the order they must come: internal file, account template, mortgage
        // template.
        std::vector<UpgradeCall> expected;
    };
    // A file is upgraded when its version is lower than the current one, equal with an earlier
    // date, or when the flag forces it; major 0 is left alone even then. A missing row is first
    // added as 1.1: the internal file is then upgraded from 1.1 to 1.1, the account from 1.1 to
    // 1.2, and the mortgage template not at all. An account marked 1.4 is upgraded as if it were
    // 1.1 with its own date; when forced, a second call follows with 1.4.
    const Case cases[] = {
        {"all current", nullptr, {}, {}, 0, {}},
        {"all current, forced",
         nullptr,
         {},
         {},
         1,
         {{kInternal, "1", "1", "06/03/2011", "1", "1", "06/03/2011"},
          {kAccount, "1", "2", "01/06/2012", "1", "2", "01/06/2012"},
          {kMortgage, "1", "0", "08/08/2006", "1", "0", "08/08/2006"}}},
        {"internal 1.0", "VOR_DB.MDB", "1.0", d(2005, 1, 1), 0,
         {{kInternal, "1", "0", "01/01/2005", "1", "1", "06/03/2011"}}},
        {"internal 1.1 built earlier", "VOR_DB.MDB", "1.1", d(2011, 3, 5), 0,
         {{kInternal, "1", "1", "05/03/2011", "1", "1", "06/03/2011"}}},
        {"internal without a row", "VOR_DB.MDB", std::nullopt, {}, 0,
         {{kInternal, "1", "1", "06/03/2011", "1", "1", "06/03/2011"}}},
        {"internal 1.3", "VOR_DB.MDB", "1.3", d(2005, 1, 1), 0, {}},
        {"account 1.1", "VOR_DW.MDB", "1.1", d(2011, 3, 6), 0,
         {{kAccount, "1", "1", "06/03/2011", "1", "2", "01/06/2012"}}},
        {"account without a row", "VOR_DW.MDB", std::nullopt, {}, 0,
         {{kAccount, "1", "1", "06/03/2011", "1", "2", "01/06/2012"}}},
        {"account marked 1.4", "VOR_DW.MDB", "1.4", d(2013, 1, 1), 0,
         {{kAccount, "1", "1", "01/01/2013", "1", "2", "01/06/2012"}}},
        {"account marked 1.4, forced",
         "VOR_DW.MDB",
         "1.4",
         d(2013, 1, 1),
         1,
         {{kInternal, "1", "1", "06/03/2011", "1", "1", "06/03/2011"},
          {kAccount, "1", "1", "01/01/2013", "1", "2", "01/06/2012"},
          {kAccount, "1", "4", "01/01/2013", "1", "2", "01/06/2012"},
          {kMortgage, "1", "0", "08/08/2006", "1", "0", "08/08/2006"}}},
        {"mortgage without a row", "ZEL_DW.MDB", std::nullopt, {}, 0, {}},  // 1.1 is above 1.0
        {"mortgage 1.0 built earlier", "ZEL_DW.MDB", "1.0", d(2005, 1, 1), 0,
         {{kMortgage, "1", "0", "01/01/2005", "1", "0", "08/08/2006"}}},
        {"mortgage 0.9", "ZEL_DW.MDB", "0.9", d(2005, 1, 1), 0, {}},  // major 0: never touched
        {"mortgage without a point, forced",
         "ZEL_DW.MDB",
         "10",
         d(2005, 1, 1),
         1,
         {{kInternal, "1", "1", "06/03/2011", "1", "1", "06/03/2011"},
          {kAccount, "1", "2", "01/06/2012", "1", "2", "01/06/2012"}}},
    };
    for (const Case& c : cases) {
        // Each case gets new files, so a row changed by the case before cannot count. The state is
        // reset before the files are made again, and the internal database is opened after that.
        support::Ambiente::resetState();
        schema::createProgramDatabases(folder.path());
        support::Ambiente env;
        env.setPathProgramma(folder.path());
        ASSERT_EQ(env.DB_ApriInterno(), 0);
        // Must follow the creation of the files, which brings no program version. Without it the
        // reload of the standard data would run as well.
        programVersionCurrent();
        if (c.file)
            setVersion(c.file, "BADSI08", c.version, c.date);
        modVORMain::shared().nFlUpdateDB = static_cast<std::int16_t>(c.flag);
        upgrades.clear();
        runChecks();
        EXPECT_EQ(upgrades, c.expected) << c.what;
        EXPECT_TRUE(modVORMain::shared().bAvvioCompleto) << c.what;
        EXPECT_TRUE(scripted.calls().empty()) << c.what;
        if (c.file && !c.version) {  // the appended row
            // The added row says 1.1 whichever file it is in, also in the mortgage template, whose
            // current structure is 1.0.
            EXPECT_EQ(text(c.file, "BADSI08"), QStringLiteral("1.1")) << c.what;
        }
    }
}

TEST_F(StartupChecks, ARecreatedWithholdingTableIsReloadedAfterTheUpgrade) {
    programVersionCurrent();
    // A version below 1.1 is needed for the upgrade hook to be called at all, and only that hook
    // sets the shared flag.
    setVersion(schema::kInternalFile, "BADSI08", "1.0", d(2005, 1, 1));
    recreateWithholding = true;
    runChecks();
    // The program version is current, so the general tables are not reloaded; the withholding data
    // is loaded on its own because of the flag.
    EXPECT_EQ(calls, QStringList({"Nubex_Rurirido", "Ritenute_Standard"}));
}

TEST_F(StartupChecks, WithoutTheUpdateListProgramTheChecksGoOnAndItsFailuresEndThem) {
    // Without the program (its version file is fetched in its place): the request file is
    // written, nothing started, no box, and the databases are still checked, load after load.
    setVersion(schema::kAccountTemplateFile, "BADSI08", "1.1", d(2011, 3, 6));
    for (int load = 0; load < 3; ++load) {
        upgrades.clear();
        runChecks();
        EXPECT_EQ(upgrades.size(), 1u);
    }
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_TRUE(starter.calls().empty());
    EXPECT_TRUE(modVORMain::shared().bAvvioCompleto);
    QFile request(path("SITO.TXT"));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    // After three runs the file still holds a single line, so it is written anew each time and not
    // appended to.
    EXPECT_EQ(request.readAll(), QByteArray("\\VOR\\RURIRIDO.TXT\r\n"));
    request.close();

    // A request file that cannot be written, or the program present and not started: the
    // checks' box, no database tested, the start not complete.
    const auto endsTheChecks = [&](const char* what, const QString& text) {
        SCOPED_TRACE(what);
        modVORMain::resetShared();
        scripted.clear();
        upgrades.clear();
        const QString label = runChecks();
        ASSERT_EQ(scripted.calls().size(), 1u);
        EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(scripted.calls()[0].title, QStringLiteral("VOR Splash"));
        EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Attenzione !!\r\nErrore ") + text);
        EXPECT_TRUE(upgrades.empty());
        EXPECT_FALSE(modVORMain::shared().bAvvioCompleto);
        EXPECT_TRUE(label.isEmpty());
    };
    QFile(path("SITO.TXT")).remove();
    // A folder with the name of the request file makes it impossible to open the file for writing.
    ASSERT_TRUE(QDir(folder.path()).mkdir("SITO.TXT"));
    endsTheChecks("request file", QStringLiteral("75 Errore di accesso al file ") + path("SITO.TXT"));
    // The request file is written before the program is started, so a failure there must leave the
    // starter uncalled.
    EXPECT_TRUE(starter.calls().empty());
    ASSERT_TRUE(QDir(folder.path()).rmdir("SITO.TXT"));

    // An empty file is enough: the checks look for the program on disk, and the recording starter
    // runs nothing.
    QFile nubex(path("NUBEX.EXE"));
    ASSERT_TRUE(nubex.open(QIODevice::WriteOnly));
    nubex.close();
    starter.result = false;
    endsTheChecks("start refused", QStringLiteral("53 Impossibile avviare il programma ") + path("NUBEX.EXE"));
    ASSERT_EQ(starter.calls().size(), 1u);
    EXPECT_EQ(starter.calls()[0].program, path("NUBEX.EXE"));
    EXPECT_TRUE(starter.calls()[0].arguments.isEmpty());
    // The refused start comes after the request was written, so the file is there although the
    // checks ended with an error.
    EXPECT_TRUE(QFile::exists(path("SITO.TXT")));

    // Started: the checks go on.
    starter.result = true;
    modVORMain::resetShared();
    scripted.clear();
    upgrades.clear();
    runChecks();
    EXPECT_EQ(upgrades.size(), 1u);
    EXPECT_TRUE(modVORMain::shared().bAvvioCompleto);
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(StartupChecks, AStagedUpdaterReplacesTheInstalledOneUnlessTheCopyFails) {
    // As a completed installation leaves it: the staged file and the hash of its bytes.
    auto stage = [&](const QString& file, const QByteArray& content) {
        writeFile(file, content);
        // The second file holds the SHA-256 of the staged bytes in hexadecimal. Both must be there
        // and agree for the updater to be taken.
        writeFile(path("RURIRIDO/SALVA/AGGIORNATORE.SHA256"), QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    };
    ASSERT_TRUE(QDir(folder.path()).mkpath("RURIRIDO/TEMP"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("RURIRIDO/SALVA"));
    // The staged name is in lower case while the installed file is VOR_Rurirido, so the search has
    // to ignore case and the copy has to use the installed name.
    const QString staged = path("RURIRIDO/TEMP/vor_rurirido");  // found without regard to case
    stage(staged, "new");
    writeFile(path("VOR_Rurirido"), "old");
    runChecks();
    // Once installed, the staged file and its hash are both removed, so the next start finds
    // nothing to take in.
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_FALSE(QFile::exists(path("RURIRIDO/SALVA/AGGIORNATORE.SHA256")));
    QFile installed(path("VOR_Rurirido"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), QByteArray("new"));
    EXPECT_TRUE(installed.permissions().testFlag(QFileDevice::ExeOwner));  // a program, whatever the archive said

    // A destination that cannot be replaced keeps the staged copy for the next start.
    installed.close();
    QFile::remove(path("VOR_Rurirido"));
    // A folder under the updater's name cannot be replaced by a file, which makes the copy fail on
    // each platform in the same way.
    ASSERT_TRUE(QDir(folder.path()).mkdir("VOR_Rurirido"));
    stage(staged, "newer");
    runChecks();
    // File and hash both stay, as one without the other could not be taken at the next start. The
    // failure shows no box.
    EXPECT_TRUE(QFile::exists(staged));
    EXPECT_TRUE(QFile::exists(path("RURIRIDO/SALVA/AGGIORNATORE.SHA256")));
    EXPECT_TRUE(scripted.calls().empty());
}

// The new updater the start takes is the one the last completed installation extracted,
// with the bytes it extracted: one put into TEMP or changed there while the installation's
// question waited, or since, is never installed, and goes.
TEST_F(StartupChecks, TakesOnlyTheUpdaterTheLastInstallationExtracted) {
    const QString temp = path("RURIRIDO/TEMP/VOR_Rurirido");
    struct Case {
        const char* what;
        bool withUpdater;  // the archive holds one
        // `during` runs while the installation's question is open, `since` after the window has
        // closed and before the checks. Either may be empty.
        std::function<void()> during, since;
        QByteArray installed;
    };
    // "nuovo" is expected in one case only, where the staged bytes are those the archive held. In
    // the other four the file in TEMP has no matching hash from the installation, so "vecchio"
    // stays.
    const Case cases[] = {
        {"extracted", true, {}, {}, "nuovo"},
        {"dropped while asked", false, [&] { writeFile(temp, "estraneo"); }, {}, "vecchio"},
        {"changed while asked", true, [&] { writeFile(temp, "cambiato"); }, {}, "vecchio"},
        {"changed since", true, {}, [&] { writeFile(temp, "cambiato"); }, "vecchio"},
        {"dropped since", false, {}, [&] { writeFile(temp, "estraneo"); }, "vecchio"},
    };
    ASSERT_TRUE(QDir(folder.path()).mkpath("RURIRIDO"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QTemporaryDir src;
            // The archive is written again in each pass, with or without the updater. It is closed
            // before the window below looks for it, since a ZIP's directory is written at its end.
            zipfile::Writer w(path("RURIRIDO/KX16170315.ZIP"));
            writeFile(src.filePath("ZETA.CHM"), "guida");
            w.add(src.filePath("ZETA.CHM"), QStringLiteral("ZETA.CHM"), {});
            if (c.withUpdater) {
                writeFile(src.filePath("VOR_Rurirido"), "nuovo");
                w.add(src.filePath("VOR_Rurirido"), QStringLiteral("VOR_Rurirido"), {});
            }
            w.close();
        }
        writeFile(path("VOR_Rurirido"), "vecchio");
        {
            // This prompt takes over from the fixture's for the length of the block, so the
            // installation's question is not counted among the boxes of the checks, of which there
            // must be none.
            prompt::ScriptedPrompt asked;  // asks the installation's question once `during` has run
            asked.atBox = c.during;
            prompt::ScriptedPrompt::Installer use(asked);
            // The verifier accepts any archive, since these cases are about what happens to the
            // file after the archive has been accepted.
            frmVORRuriridomenti w(updater::Cartelle{folder.path()},
                                  [](const QString&, const QByteArray&, QString*) { return true; });
            // Activating the form fills its list from the folder. One record is expected, for the
            // one archive, and row 0 is then ticked so that cmdApplica has something to install.
            w.Form_Activate();
            ASSERT_EQ(w.WorkAreaRuriridomenti()->recordCount(), 1);
            w.setTicked(0, true);
            w.cmdApplica()->click();
            ASSERT_EQ(asked.messages().size(), 1u);
        }
        // Calling an empty std::function throws, so the cases without a later change are skipped
        // here.
        if (c.since) c.since();
        // What the start finds: the updater of the folder the one it had before.
        writeFile(path("VOR_Rurirido"), "vecchio");
        runChecks();
        EXPECT_EQ(readFile(path("VOR_Rurirido")), c.installed);
        // The staged file and its hash are removed in all five cases, whether the updater was
        // installed or not, so a rejected file is not looked at again.
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_FALSE(QFile::exists(path("RURIRIDO/SALVA/AGGIORNATORE.SHA256")));
    }
    EXPECT_TRUE(scripted.calls().empty());
}

// The updater leaves its own new file in TEMP only after an installation that completed;
// the launcher's next start then puts it in place. After a refused or undone one the
// installed updater stays the old one.
TEST_F(StartupChecks, TakesTheNewUpdaterOnlyAfterACompletedInstallation) {
    const auto accept = [](const QString&, const QByteArray&, QString*) { return true; };
    // A refusal gives its reason through the last argument and returns false.
    const auto refuse = [](const QString&, const QByteArray&, QString* why) {
        *why = QStringLiteral("firma non valida");
        return false;
    };
    struct Case {
        const char* what;
        updater::Verifica verifica;
        bool blocked;  // a folder stands where the archive's last file goes
        QByteArray installed;
    };
    const Case cases[] = {
        {"refused", refuse, false, "vecchio"},
        {"undone", accept, true, "vecchio"},
        {"completed", accept, false, "nuovo"},
    };
    ASSERT_TRUE(QDir(folder.path()).mkpath("RURIRIDO"));
    {
        QTemporaryDir src;
        writeFile(src.filePath("VOR_Rurirido"), "nuovo");
        writeFile(src.filePath("ZETA.CHM"), "guida");
        zipfile::Writer w(path("RURIRIDO/KX16170315.ZIP"));
        // The updater goes in first and ZETA.CHM last. In the blocked case the updater is
        // therefore already extracted when the installation fails, and undoing it has to remove
        // the file from TEMP again.
        w.add(src.filePath("VOR_Rurirido"), QStringLiteral("VOR_Rurirido"), {});
        w.add(src.filePath("ZETA.CHM"), QStringLiteral("ZETA.CHM"), {});
        w.close();
    }
    for (const Case& c : cases) {
        writeFile(path("VOR_Rurirido"), "vecchio");
        // The case before may have left ZETA.CHM as a file or as a folder. QFile::remove deals
        // with the first only, removeRecursively with the second.
        QFile::remove(path("ZETA.CHM"));
        QDir(path("ZETA.CHM")).removeRecursively();
        if (c.blocked) {
            ASSERT_TRUE(QDir(folder.path()).mkdir("ZETA.CHM"));
        }
        QDir().mkpath(path("RURIRIDO/TEMP"));
        writeFile(path("RURIRIDO/TEMP/VOR_Rurirido"), "lasciato da prima");  // emptied by the installation

        // This window is given one update by name, without the .ZIP ending, instead of a ticked
        // list. The verifier of the case decides whether it gets as far as extracting.
        frmVORRuriridomento window(updater::Cartelle{folder.path()}, c.verifica);
        window.UpdateName = QStringLiteral("KX16170315");
        window.UpdateDate = QStringLiteral("15/03/2017");
        window.cmdOK()->click();
        runChecks();
        EXPECT_EQ(readFile(path("VOR_Rurirido")), c.installed) << c.what;
        // TEMP must hold no updater after any of the three outcomes, and that includes the file
        // placed there before the installation.
        EXPECT_FALSE(QFile::exists(path("RURIRIDO/TEMP/VOR_Rurirido"))) << c.what;
    }
}

TEST_F(StartupChecks, AnErrorAfterTheUpdateStepEndsTheChecksWithTheirBox) {
    const struct {
        const char* what;
        // Receives the fixture as an argument, so the table's functions need no captures. The
        // fixture's members are public for this reason.
        std::function<void(StartupChecks&)> arrange;
        QString text;
    } cases[] = {
        {"reload fails",
         [](StartupChecks&) {
             // Stands for a reload that fails with a database error: the exception leaves the hook
             // and must be turned into the box by the checks.
             shell::services::Tabelle_Standard.provide([] {
                 throw vb::Error(3021, QStringLiteral("Nessun record corrente"));
             });
         },
         QStringLiteral("Attenzione !!\r\nErrore 3021 Nessun record corrente")},
        {"version row without a date",
         [](StartupChecks& t) {
             t.programVersionCurrent();
             // The row exists but its date is Null, which is an error. A row that is missing
             // altogether would be added instead.
             t.setVersion(schema::kInternalFile, "BADSI08", "1.1", vb::Variant::null());
         },
         QStringLiteral("Attenzione !!\r\nErrore 94 Uso non valido di Null (versione BADSI08)")},
    };
    // The throwing hook of the first case is still in place during the second, and the flag forces
    // a reload there too. Error 94 instead of 3021 therefore shows that the structure version is
    // read before the standard data is reloaded.
    for (const auto& c : cases) {
        modVORMain::resetShared();
        // The flag makes sure that a reload is due in the first case, whatever version is
        // recorded.
        modVORMain::shared().nFlUpdateDB = 1;
        c.arrange(*this);
        scripted.clear();
        upgrades.clear();
        runChecks();
        ASSERT_EQ(scripted.calls().size(), 1u) << c.what;
        const auto& box = scripted.calls()[0];
        EXPECT_EQ(box.icon, prompt::Icon::Critical);
        EXPECT_EQ(box.title, QStringLiteral("VOR Splash"));
        EXPECT_EQ(box.text, c.text) << c.what;
        // The templates are not reached and the start is not complete.
        for (const UpgradeCall& u : upgrades)
            EXPECT_EQ(u.file, kInternal) << c.what;
        EXPECT_FALSE(modVORMain::shared().bAvvioCompleto) << c.what;
    }
}

TEST_F(StartupChecks, AFileWithATriggerOrAViewEndsTheChecksBeforeTheyWriteToIt) {
    const struct {
        // Each script adds a table `segno` that its trigger writes to whenever the key table is
        // changed in the way named. A row in it would show that the checks had written to the
        // file.
        const char* file;
        const char* script;
        const char* object;
    } cases[] = {
        {schema::kInternalFile,
         "CREATE TABLE segno (x INTEGER); CREATE TRIGGER scatta AFTER UPDATE ON VOR_TabKeys BEGIN "
         "INSERT INTO segno VALUES (1); END;",
         "trigger \"scatta\""},
        {schema::kAccountTemplateFile,
         "CREATE TABLE segno (x INTEGER); CREATE VIEW vista AS SELECT 1; CREATE TRIGGER scatta AFTER INSERT ON "
         "VOR_TabKeys BEGIN INSERT INTO segno VALUES (1); END;",
         "trigger \"scatta\", vista \"vista\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        modVORMain::resetShared();
        programVersionCurrent();
        // The template's check would add the missing version row.
        setVersion(schema::kAccountTemplateFile, "BADSI08", std::nullopt);
        // The script runs after the version rows are arranged, so the trigger cannot fire for the
        // test's own changes to the key table.
        open(c.file)->execScript(QLatin1String(c.script));
        scripted.clear();
        upgrades.clear();
        runChecks();
        ASSERT_EQ(scripted.calls().size(), 1u);
        const auto& box = scripted.calls()[0];
        EXPECT_EQ(box.title, QStringLiteral("VOR Splash"));
        // The box names the file and lists its foreign objects by kind and name, the trigger
        // before the view. The plain table `segno` is not listed.
        EXPECT_EQ(box.text, QStringLiteral("Attenzione !!\r\nErrore %1 Impossibile aprire il database \"%2\": "
                                           "il file contiene oggetti che VOR non crea (%3)")
                                .arg(vb::ErrorCode::DatabaseOpen)
                                .arg(path(QLatin1String(c.file)), QLatin1String(c.object)));
        EXPECT_TRUE(upgrades.empty());
        EXPECT_FALSE(modVORMain::shared().bAvvioCompleto);
        // The test can still open the file with a plain connection, so the refusal belongs to the
        // way the checks open it.
        EXPECT_EQ(open(c.file)->scalar(QStringLiteral("SELECT count(*) FROM segno")).toLongLong(), 0);
        // Both cases use the same folder. If the trigger stayed in the internal file, the second
        // case would end there and never reach the account template. The view exists in the second
        // script only, hence IF EXISTS.
        open(c.file)->execScript(QStringLiteral("DROP TABLE segno; DROP TRIGGER scatta; DROP VIEW IF EXISTS vista;"));
    }
}

TEST_F(StartupChecks, WithoutTheUpdateListProgramTheVersionFileIsFetchedInItsPlace) {
    runChecks();
    // One run makes one request, and the file is to be stored in the program folder under the same
    // name.
    EXPECT_EQ(fetches, QStringList{QStringLiteral("http://www.vor.example/VOR/RURIRIDO.TXT -> ") + path("RURIRIDO.TXT")});

    // Installed: started, and nothing fetched in its place.
    fetches.clear();
    QFile nubex(path("NUBEX.EXE"));
    ASSERT_TRUE(nubex.open(QIODevice::WriteOnly));
    nubex.close();
    runChecks();
    runChecks();
    EXPECT_TRUE(fetches.isEmpty());
    // The program is started once per run, and the start counts as the whole step: with it
    // present, no version file is fetched.
    ASSERT_EQ(starter.calls().size(), 2u);
}
