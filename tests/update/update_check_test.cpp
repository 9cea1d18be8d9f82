#include "common/fresh_registry.h"
#include "common/loopback_http.h"
#include "common/modal.h"
#include "common/python_site.h"
#include "common/signing.h"
#include "platform/db.h"
#include "platform/net.h"
#include "platform/prompt_double.h"
#include "platform/settings.h"
#include "schema/databases.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "update/frmVORCheckUpdate.h"
#include "update/update_check.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kUpdateKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\VOR_UPDATE");

// A program folder with its internal database open, an empty settings store and short
// network limits.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        support::Ambiente::resetState();
        schema::createProgramDatabases(folder.path());
        support::Ambiente env;
        env.setPathProgramma(folder.path());
        ASSERT_EQ(env.DB_ApriInterno(), 0);
        modVORMain::shared().sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + folder.path();
        modVORRegistry::Reg_CreaChiave(modVORMain::shared().sRegKey, modVORRegistry::HKEY_CURRENT_USER);
        net::setDefaultLimits({2, 1});
    }
    void TearDown() override {
        net::setDefaultLimits({});
        support::Ambiente().closeInternal();
        support::Ambiente::resetState();
        modVORMain::resetShared();
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    void write(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void versionFile(const QByteArray& firstLine) { write(path("RURIRIDO.TXT"), firstLine + "\r\n"); }
    void logArchive(const QString& code) {
        support::Ambiente().internalConnection()->exec(
            QStringLiteral("INSERT INTO VOR_Patch (Codice, Descrizione, Attivo) VALUES (?, 'x', 1)"), {code});
    }
    void setSite(const QString& url) {
        modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, "SITO_WEB", url, modVORRegistry::REG_SZ,
                                   modVORRegistry::HKEY_CURRENT_USER);
    }
    void setKey(const QString& pem) {
        registry::Key key;
        registry::createKey(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR\\STARTUP", &key);
        registry::setValue(key, "UPDATE_PUBLIC_KEY", registry::Value::sz(registry::storedText(pem)));
    }
    QString pending(const char* name) const {
        return modVORRegistry::Reg_Leggi(kUpdateKey, name, modVORRegistry::HKEY_CURRENT_USER).toString();
    }

    fixture::FreshRegistry fresh;
    QTemporaryDir folder;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
};

TEST_F(UpdateCheck, TheVersionFileAnnouncesOnlyANewerArchiveNotYetInstalled) {
    // No version file: nothing, but the update folder exists afterwards.
    EXPECT_FALSE(modVORVersione::Ruriridomento_Annunciato());
    EXPECT_TRUE(QFileInfo(path("RURIRIDO")).isDir());

    struct Case {
        const char* line;
        bool offered;
    } cases[] = {
        {"KX15161002", false}, {"KX15161003", true},  {"KX14991231", false}, {"KX16000101", true},
        {"KX21000101", true},  {"KX1A170315", false}, {"KX2x170315", true},  {"KX16171315", false},
        {"KX161703151", false}, {"kx16170315", false}, {"KX/.170315", false}, {"KX1\\170315", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        versionFile(c.line);
        EXPECT_EQ(modVORVersione::Ruriridomento_Annunciato().has_value(), c.offered);
    }

    // Installed already: no offer until the file names a newer archive.
    versionFile("KX16170315");
    logArchive("KX16170315.ZIP");
    EXPECT_FALSE(modVORVersione::Ruriridomento_Annunciato());
    EXPECT_FALSE(modVORVersione::Ruriridomento_Annunciato());
    versionFile("KX16170316");
    const auto a = modVORVersione::Ruriridomento_Annunciato();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, QStringLiteral("KX16170316"));
    EXPECT_EQ(a->dateText, QStringLiteral("16/03/2017"));
}

TEST_F(UpdateCheck, TheOfferOpensModallyAndItsCloseBoxSetsNothing) {
    versionFile("KX16170315");
    QString shown;
    fixture::onModal<frmVORCheckUpdate>([&](frmVORCheckUpdate& w) {
        shown = w.Label1->text();
        EXPECT_TRUE(w.Option1[0]->isChecked());
        EXPECT_EQ(w.Option1[0]->text(), QStringLiteral("SCARICA E INSTALLA L'RURIRIDOMENTO"));
        w.reject();
    });
    modVORVersione::Ruriridomenti_Verifica();
    EXPECT_EQ(shown, QStringLiteral("Vi e' un nuovo aggiornamento disponibile (KX16170315 del 15/03/2017)\r\n"
                                    "si vuole scaricarlo e installarlo ?\r\n"
                                    "(l'installazione partirà automaticamente a fine programma VOR)"));
    EXPECT_FALSE(modVORMain::shared().bRurirido);
    EXPECT_FALSE(modVORMain::shared().bRicordaProssima);
    EXPECT_EQ(pending("FILE_UPDATE_NAME"), QString());

    // A database that cannot be read ends the check silently.
    support::Ambiente().closeInternal();
    modVORVersione::Ruriridomenti_Verifica();
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(UpdateCheck, AcceptingStoresOnlyAConfirmedArchiveThenRequestsTheInstallation) {
    fixture::PythonSite site;
    ASSERT_TRUE(site.started());
    const fixture::SigningKey maker;
    const QByteArray archive("PK\x03\x04 version 1.6");
    const QString published = QDir(site.folder()).filePath("download/vor/");
    write(published + "KX16170315.ZIP", archive + "tampered");
    write(published + "KX16170315.ZIP.SIG", maker.signBase64(archive));
    setSite(site.url());
    setKey(maker.publicPem());

    frmVORCheckUpdate w;
    w.nMessaggio = 1;
    w.UpdateName = QStringLiteral("KX16170315");
    w.UpdateDate = QStringLiteral("15/03/2017");
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QDir(path("RURIRIDO")).removeRecursively() || !QFileInfo::exists(path("RURIRIDO")));

    // A tampered archive is refused: the window stays with the failure shown, nothing
    // recorded, nothing stored.
    w.cmdOK->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Errori in Download - Nessun Ruriridomento Scaricato "));
    EXPECT_FALSE(modVORMain::shared().bRurirido);
    EXPECT_EQ(pending("FILE_UPDATE_NAME"), QString());
    EXPECT_TRUE(QFileInfo(path("RURIRIDO")).isDir());  // created before the download
    EXPECT_TRUE(QDir(path("RURIRIDO")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // The genuine archive: stored with its signature, recorded as pending, and the
    // installation requested.
    write(published + "KX16170315.ZIP", archive);
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(modVORMain::shared().bRurirido);
    EXPECT_FALSE(modVORMain::shared().bRicordaProssima);
    EXPECT_EQ(pending("FILE_UPDATE_NAME"), QStringLiteral("KX16170315"));
    EXPECT_EQ(pending("FILE_UPDATE_DATE"), QStringLiteral("15/03/2017"));
    QFile stored(path("RURIRIDO/KX16170315.ZIP"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), archive);
    EXPECT_TRUE(QFile::exists(path("RURIRIDO/KX16170315.ZIP.SIG")));
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(UpdateCheck, WithoutAKeyOrASiteNothingIsDownloadedAndTheReminderStaysOpen) {
    fixture::PythonSite site;
    ASSERT_TRUE(site.started());
    const QByteArray archive("PK\x03\x04 version 1.6");
    write(QDir(site.folder()).filePath("download/vor/KX16170315.ZIP"), archive);
    write(QDir(site.folder()).filePath("download/vor/KX16170315.ZIP.SIG"), fixture::SigningKey().signBase64(archive));

    frmVORCheckUpdate w;
    w.nMessaggio = 1;
    w.UpdateName = QStringLiteral("KX16170315");
    w.UpdateDate = QStringLiteral("15/03/2017");
    w.show();
    for (const QString& url : {site.url(), QStringLiteral("http://127.0.0.1:9")}) {  // no key; nobody there
        SCOPED_TRACE(url.toStdString());
        setSite(url);
        EXPECT_FALSE(w.DownLoad_UpDate(w.UpdateName));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("Errori in Download - Nessun Ruriridomento Scaricato "));
        EXPECT_FALSE(QFile::exists(path("RURIRIDO/KX16170315.ZIP")));
    }

    w.Option1[2]->setChecked(true);
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(modVORMain::shared().bRicordaProssima);
    EXPECT_FALSE(modVORMain::shared().bRurirido);
    EXPECT_EQ(pending("FILE_UPDATE_NAME"), QString());
}

// A site that sends an archive without end: the download stops at the ceiling, the
// label says why, and the update folder holds nothing of it.
TEST_F(UpdateCheck, AnArchiveWithoutEndStopsAtTheCeilingAndSaysSo) {
    net::setDefaultLimits({2, 1, 1 << 20});
    fixture::LoopbackHttp site;
    fixture::LoopbackHttp::Answer endless;
    endless.endless = true;
    site.answer("/download/vor/KX16170315.ZIP", endless);
    setSite(site.url(QString()));
    setKey(fixture::SigningKey().publicPem());

    frmVORCheckUpdate w;
    w.nMessaggio = 1;
    w.UpdateName = QStringLiteral("KX16170315");
    w.UpdateDate = QStringLiteral("15/03/2017");
    w.show();
    w.cmdOK->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Errori in Download - Nessun Ruriridomento Scaricato \r\n"
                                               "Download interrotto: il file supera la dimensione massima di "
                                               "1048576 byte"));
    EXPECT_FALSE(modVORMain::shared().bRurirido);
    EXPECT_EQ(pending("FILE_UPDATE_NAME"), QString());
    EXPECT_TRUE(QDir(path("RURIRIDO")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(UpdateCheck, TheVersionFileIsFetchedWholeOrNotAtAll) {
    fixture::PythonSite site;
    ASSERT_TRUE(site.started());
    write(QDir(site.folder()).filePath("VOR/RURIRIDO.TXT"), "KX16170315\r\n");
    modVORVersione::fetchVersionFile(site.url() + "/VOR/RURIRIDO.TXT", path("RURIRIDO.TXT"));
    modVORVersione::waitForVersionFile();
    QFile f(path("RURIRIDO.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("KX16170315\r\n"));
    f.close();

    modVORVersione::fetchVersionFile(site.url() + "/VOR/MISSING.TXT", path("MISSING.TXT"));
    modVORVersione::waitForVersionFile();
    EXPECT_FALSE(QFile::exists(path("MISSING.TXT")));
}

}  // namespace
