/*
 * Tests the steps of an installation against real folders: Prepara empties TEMP and SALVA, Estrai
 * checks the archive and extracts it, and Applica copies the files to their places while writing
 * its progress to a Box. Estrai's result carries the file names and their digests to Applica.
 * While it copies, Applica keeps the replaced files in SALVA and a journal on disk; a failure
 * undoes everything at once, and after a kill Ripristina does so from the journal. Most of the
 * checks on failure compare a snapshot of the program folder taken before with one taken after.
 */
#include "common/kill_harness.h"
#include "platform/error.h"
#include "updater/updater_fixture.h"

#include <QThread>

using namespace updater_test;

TEST(UpdaterRouting, EachFileToItsFolder) {
    ProgramFolder p;
    using T = updater::Destinazione::Tipo;
    const QString P = p.dir.path();
    struct Case {
        const char* file;
        T tipo;
        QString folder;
        // Expected for VOR and vor_rurirido alone; STRUMENTO.EXE is copied without it.
        bool executable;
    };
    // Names of the same form can part ways: VOR_NUOVO.MDB is copied to DATABASE, while
    // vor_rossi.mdb, which the fixture already holds there in capitals, counts as a user database.
    // VOR_DW.MDB goes to the program folder itself. The mixed case in the rows checks that case
    // does not matter.
    const std::vector<Case> cases = {
        {"LEGGIMI", T::SenzaEstensione, {}, false},
        {"VOR", T::Cartella, P, true},
        {"vor_rurirido", T::Cartella, P, true},
        {"ICONA.ICO", T::Nessuna, {}, false},
        {"LOGO.BMP", T::Nessuna, {}, false},
        {"PROVA.B.EXE", T::Nessuna, {}, false},  // the extension follows the first "."
        {"STRUMENTO.EXE", T::Cartella, P, false},
        {"GUIDA.CHM", T::Cartella, P, false},
        {"vor_tools.ocx", T::Cartella, P, false},
        {"ALTRO.OCX", T::Cartella, P, false},  // no system folder here
        {"LIB.DLL", T::Cartella, P, false},
        {"B.RPT", T::Cartella, p.path("reports"), false},  // the folder as it is on disk
        {"VOR_DW.MDB", T::Cartella, P, false},
        {"zel_dw.mdb", T::Cartella, P, false},
        {"ZELNUOVO.MDB", T::Cartella, QDir(P).filePath(QStringLiteral("DATABASEMUTUI")), false},
        {"VOR_NUOVO.MDB", T::Cartella, p.path("DATABASE"), false},
        {"VOR_DB.MDB", T::DatabaseUtente, {}, false},
        {"vor_rossi.mdb", T::DatabaseUtente, p.path("DATABASE"), false},
    };
    for (const Case& c : cases) {
        const auto d = updater::Destinazione_Scegli(p.c, QLatin1String(c.file));
        EXPECT_EQ(d.tipo, c.tipo) << c.file;
        // A folder is part of the answer only for a file to be copied; for the other kinds that
        // column is not compared.
        if (c.tipo == T::Cartella) {
            EXPECT_EQ(d.cartella, c.folder) << c.file;
        }
        EXPECT_EQ(d.eseguibile, c.executable) << c.file;
    }
}

// The helpers report through their results only, and never overwrite or force.
TEST(UpdaterFiles, HelpersFailWithoutTouchingWhatTheyCannotHandle) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    // The folder holds a subfolder but no file, so the deletion finds nothing to delete, returns
    // false and must leave the subfolder alone.
    ASSERT_TRUE(d.mkpath(QStringLiteral("vuota/sotto")));
    EXPECT_FALSE(updater::File_Elimina(d.filePath(QStringLiteral("vuota")), QStringLiteral("*.*")));
    EXPECT_TRUE(QDir(d.filePath(QStringLiteral("vuota/sotto"))).exists());

    write(d.filePath(QStringLiteral("A.TXT")), "a");
    write(d.filePath(QStringLiteral("B.TXT")), "b");
    // The target exists, so the move is refused with a code and both files keep their bytes. A
    // plain rename on Unix would have replaced B.TXT.
    EXPECT_EQ(updater::File_Sposta(d.filePath(QStringLiteral("A.TXT")), d.filePath(QStringLiteral("B.TXT"))), 58);
    EXPECT_EQ(read(d.filePath(QStringLiteral("A.TXT"))), "a");
    EXPECT_EQ(read(d.filePath(QStringLiteral("B.TXT"))), "b");
    // A name that matches no file is a failure, not a success with nothing done.
    EXPECT_FALSE(updater::File_Attributi(d.path(), QStringLiteral("NESSUNO.TXT")));

    // A read-only file is not deleted and fails the call; the others go.
    ASSERT_TRUE(QFile::setPermissions(d.filePath(QStringLiteral("B.TXT")), QFileDevice::ReadOwner));
    // On Unix the folder's permissions decide whether a file can be deleted, not the file's own,
    // so the helper itself has to respect the read-only state. One file kept back makes the result
    // false even though A.TXT went.
    EXPECT_FALSE(updater::File_Elimina(d.path(), QStringLiteral("*.TXT")));
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("A.TXT"))));
    EXPECT_TRUE(QFileInfo::exists(d.filePath(QStringLiteral("B.TXT"))));
    // Clears the read-only state, which is what lets the same deletion succeed on the next line.
    EXPECT_TRUE(updater::File_Attributi(d.path(), QStringLiteral("B.TXT")));
    EXPECT_TRUE(updater::File_Elimina(d.path(), QStringLiteral("*.TXT")));
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("B.TXT"))));
}

TEST(UpdaterInstall, CopiesEachFileKeepingTheReplacedOnesAndTheUserDatabases) {
    ProgramFolder p;
    const auto before = snapshot(p.dir.path());
    // Three files to copy and two user databases that must stay as they are.
    p.archive(QStringLiteral("KX15161002.ZIP"), {{QStringLiteral("A.RPT"), "rapporto A nuovo"},
                                                 {QStringLiteral("VOR"), "vor nuovo"},
                                                 {QStringLiteral("ZELNUOVO.MDB"), "mutuo modello"},
                                                 {QStringLiteral("VOR_ROSSI.MDB"), "conto sostitutivo"},
                                                 {QStringLiteral("VOR_DB.MDB"), "interno sostitutivo"}});
    // Has to come before Estrai: it empties the folders that the extraction and the copying then
    // fill.
    updater::Prepara(p.c);
    // The accept callback takes the place of the signature check, which has a test of its own
    // below.
    const updater::Estratti estratti = updater::Estrai(p.c, QStringLiteral("KX15161002.ZIP"), accept);
    Box box;
    const updater::Esito e = updater::Applica(p.c, estratti, box);
    // The files are taken in order of name, not of the archive: ZELNUOVO.MDB is third there and
    // fifth here. A database that is passed over still uses up its number.
    EXPECT_EQ(box.text, QStringLiteral("1) Copia di A.RPT... ..OK\r\n"
                                       "2) Copia di VOR... ..OK\r\n"
                                       "3) Copia di VOR_DB.MDB... ..DataBase Utente non sostituito\r\n"
                                       "4) Copia di VOR_ROSSI.MDB... ..DataBase Utente non sostituito\r\n"
                                       "5) Copia di ZELNUOVO.MDB... ..OK"));
    EXPECT_EQ(e.presenti, 5);
    // 5 present less the 2 databases passed over. That alone makes the installation incomplete,
    // but it is no error, so nothing is undone.
    EXPECT_EQ(e.applicati, 3);
    EXPECT_FALSE(e.completo());
    EXPECT_FALSE(e.ripristinato);
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto A nuovo"));
    EXPECT_EQ(read(p.path("VOR")), QByteArray("vor nuovo"));
    // The extracted file has to be made executable, or the program could not be started after the
    // update.
    EXPECT_TRUE(QFileInfo(p.path("VOR")).permissions().testFlag(QFileDevice::ExeOwner));
    EXPECT_EQ(read(p.path("DATABASEMUTUI/ZELNUOVO.MDB")), QByteArray("mutuo modello"));
    EXPECT_EQ(read(p.path("DATABASE/VOR_ROSSI.MDB")), QByteArray("conto dell'utente"));
    EXPECT_EQ(snapshot(p.dir.path()).at(QStringLiteral("VOR_DB.MDB")), before.at(QStringLiteral("VOR_DB.MDB")));
    // SALVA receives the version that was replaced, which is what an undo would put back.
    EXPECT_EQ(read(p.path("RURIRIDO/SALVA/A.RPT")), QByteArray("rapporto A vecchio"));
    EXPECT_EQ(read(p.path("RURIRIDO/SALVA/VOR")), QByteArray("vor vecchio"));
    // With the journal gone the installation is final; the next start finds nothing to undo.
    EXPECT_FALSE(QFile::exists(p.c.journal()));
    EXPECT_EQ(updater::TestoParziale(e.presenti, e.applicati),
              QStringLiteral(" Degli 5 aggiornamenti presenti, 3 aggiornamenti sono stati applicati con successo"));

    // a completed installation is logged, once per installation
    p.archive(QStringLiteral("KX15161003.ZIP"), {{QStringLiteral("B.RPT"), "rapporto B"}});
    updater::Prepara(p.c);
    EXPECT_FALSE(QFile::exists(p.path("RURIRIDO/SALVA/A.RPT")));  // emptied for the next one
    const updater::Estratti estrattiSecondo = updater::Estrai(p.c, QStringLiteral("KX15161003.ZIP"), accept);
    Box second;
    const updater::Esito done = updater::Applica(p.c, estrattiSecondo, second);
    ASSERT_TRUE(done.completo());
    // The spaces around the name must not reach the database: the row read below holds it trimmed.
    updater::ScriviLog(p.c, QStringLiteral(" KX15161003.ZIP "), QStringLiteral("1.5"), vb::Date::fromYmd(2016, 10, 3));
    // Applica writes no row itself, so the incomplete installation above has left none.
    EXPECT_EQ(p.logRows(), 1);
    {
        // The block ends the query before the next ScriviLog writes to the same database.
        auto q = db::Connection::open(p.path("VOR_DB.MDB"))
                     ->query(QStringLiteral("SELECT Codice, Descrizione, DataRuriridomento FROM VOR_Patch"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("KX15161003.ZIP"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("1.5"));
        EXPECT_EQ(q.value(2).toDate(), vb::Date::fromYmd(2016, 10, 3));
    }

    // a list entry without a date is logged without one, never as 30/12/1899
    updater::ScriviLog(p.c, QStringLiteral("KX15161004.ZIP"), QStringLiteral("1.5"), std::nullopt);
    auto undated = db::Connection::open(p.path("VOR_DB.MDB"))
                       ->query(QStringLiteral("SELECT DataRuriridomento FROM VOR_Patch WHERE Codice = 'KX15161004.ZIP'"));
    ASSERT_TRUE(undated.next());
    EXPECT_TRUE(undated.value(0).isNull());
}

// A file that cannot be moved aside stops the installation: every file goes back as it
// was, and the program folder is byte for byte the old one.
TEST(UpdaterInstall, AFailingFilePutsEveryFileBack) {
    struct Case {
        const char* what;
        // The folder makes moving the old file aside fail at a chosen point of the copying.
        const char* blocked;  // a folder standing where this file goes
        const char* failing;
    };
    // In order of name, C.RPT fails after A and B were copied, with D and the programs still to
    // come. VOR_Rurirido sorts last, so by then the other five are in place and all have to go
    // back.
    for (const Case& c : {Case{"third of five", "reports/C.RPT", "C.RPT"},
                          Case{"the updater's own file", "VOR_Rurirido", "VOR_Rurirido"}}) {
        ProgramFolder p;
        // A folder cannot be created where a file of that name stands.
        if (QFileInfo(p.path(c.blocked)).isFile())
            QFile::remove(p.path(c.blocked));
        QDir().mkpath(p.path(c.blocked));
        // Taken with the obstacle in place, since that is the state the undo has to restore.
        const auto before = snapshot(p.dir.path());
        p.archive(QStringLiteral("KX16170101.ZIP"), {{QStringLiteral("A.RPT"), "A nuovo"},
                                                     {QStringLiteral("B.RPT"), "B nuovo"},
                                                     {QStringLiteral("C.RPT"), "C nuovo"},
                                                     {QStringLiteral("D.RPT"), "D nuovo"},
                                                     {QStringLiteral("VOR"), "vor nuovo"},
                                                     {QStringLiteral("VOR_Rurirido"), "aggiornatore nuovo"}});
        updater::Prepara(p.c);
        const updater::Estratti estratti = updater::Estrai(p.c, QStringLiteral("KX16170101.ZIP"), accept);
        Box box;
        const updater::Esito e = updater::Applica(p.c, estratti, box);
        EXPECT_TRUE(e.ripristinato) << c.what;
        // Copies that were undone do not count, however many had succeeded.
        EXPECT_EQ(e.applicati, 0) << c.what;
        EXPECT_TRUE(e.errore.endsWith(QStringLiteral(" in Copia ") + QLatin1String(c.failing))) << c.what;
        EXPECT_TRUE(box.text.contains(QStringLiteral(" ..Errore Copia\r\nRipristinati i file precedenti"))) << c.what;
        EXPECT_EQ(snapshot(p.dir.path()), before) << c.what;
        // A finished undo removes the journal too, so the next start does not repeat it.
        EXPECT_FALSE(QFile::exists(p.c.journal())) << c.what;
        EXPECT_EQ(p.logRows(), 0) << c.what;
        // After an undone installation no new updater may be left in TEMP.
        updater::ScartaAggiornatore(p.c);
        EXPECT_FALSE(QFile::exists(p.path("RURIRIDO/TEMP/VOR_Rurirido"))) << c.what;
    }
}

// The copies reach the disk before the journal goes: one that cannot be synced (gone
// after it was written) undoes the installation rather than committing it.
TEST(UpdaterInstall, ACopyThatCannotBeSyncedBeforeTheCommitPutsEveryFileBack) {
    ProgramFolder p;
    const auto before = snapshot(p.dir.path());
    p.archive(QStringLiteral("KX16170102.ZIP"), {{QStringLiteral("A.RPT"), "A nuovo"},
                                                 {QStringLiteral("B.RPT"), "B nuovo"},
                                                 {QStringLiteral("VOR"), "vor nuovo"}});
    updater::Prepara(p.c);
    const updater::Estratti estratti = updater::Estrai(p.c, QStringLiteral("KX16170102.ZIP"), accept);
    // Applica calls attendi once after each file. With three files the third call comes when all
    // are copied and the journal still stands, which is the one moment this test needs.
    struct LosingBox : Box {
        QString lost;
        int files = 0;
        void attendi() override {
            if (++files == 3)
                QFile::remove(lost);  // after the last copy, before the commit
        }
    } box;
    // reports/A.RPT is the first copy made, so its loss goes unnoticed until the copies are
    // synced.
    box.lost = p.path("reports/A.RPT");
    const updater::Esito e = updater::Applica(p.c, estratti, box);
    EXPECT_TRUE(e.ripristinato);
    EXPECT_EQ(e.applicati, 0);
    EXPECT_FALSE(e.completo());
    // The result names the file after the cause, whereas the box shows the cause alone.
    const QString cause = QStringLiteral("Impossibile scrivere su disco ") + QDir::toNativeSeparators(box.lost);
    EXPECT_EQ(e.errore, cause + QStringLiteral(" in Copia A.RPT"));
    // The three OK lines stay: they were true when written, and the undo is reported after them.
    EXPECT_EQ(box.text, QStringLiteral("1) Copia di A.RPT... ..OK\r\n2) Copia di B.RPT... ..OK\r\n3) Copia di VOR... ..OK\r\n") +
                            cause + QStringLiteral("\r\nRipristinati i file precedenti"));
    // A.RPT was missing altogether when the undo began, so its old content had to come from SALVA.
    EXPECT_EQ(snapshot(p.dir.path()), before);
    EXPECT_FALSE(QFile::exists(p.c.journal()));
}

TEST(UpdaterInstall, RefusesAnArchiveNotConfirmedOrBadlyNamed) {
    ProgramFolder p;
    const auto before = snapshot(p.dir.path());
    p.archive(QStringLiteral("KX15161002.ZIP"), {{QStringLiteral("VOR"), "vor nuovo"}});
    updater::Prepara(p.c);
    // A checker answers with false and gives its reason through the last argument.
    const auto refuse = [](const QString&, const QByteArray&, QString* why) {
        *why = QStringLiteral("firma di un'altra chiave");
        return false;
    };
    // EXPECT_THROW would not show the text, and the checker's reason has to reach the user in it.
    try {
        updater::Estrai(p.c, QStringLiteral("KX15161002.ZIP"), refuse);
        ADD_FAILURE() << "not refused";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("firma di un'altra chiave")));
    }
    EXPECT_THROW(updater::Estrai(p.c, QStringLiteral("KX15161002.ZIP"), {}), vb::Error);  // nothing to check with
    // One rule broken by each: a slash, a climb to the parent folder, a space, no extension,
    // nothing before the extension. Estrai must refuse them itself, even with a checker that
    // accepts.
    for (const char* name : {"KX/.170315.ZIP", "../KX15161002.ZIP", "KX 1516.ZIP", "KX15161002", ".ZIP"}) {
        EXPECT_FALSE(updater::NomeArchivioValido(QLatin1String(name))) << name;
        EXPECT_THROW(updater::Estrai(p.c, QLatin1String(name), accept), vb::Error) << name;
    }
    // Hyphen, underscore and an extension in small letters are allowed.
    EXPECT_TRUE(updater::NomeArchivioValido(QStringLiteral("KX_15-161002.zip")));
    EXPECT_TRUE(QDir(p.c.temp()).isEmpty());
    EXPECT_EQ(snapshot(p.dir.path()), before);
}

// The child installs a large archive over the program folder until it is killed; the
// next start undoes what it left.
TEST(UpdaterInstallKill, Child) {
    // The parent test starts this one by name in a process of its own; in a normal run it has
    // nothing to do.
    if (!test::isKillChild())
        GTEST_SKIP() << "runs only as the child of a kill test";
    updater::Cartelle c{qEnvironmentVariable("VOR_KILL_FOLDER")};
    Box box;
    test::childReady();
    // TEMP holds what the parent extracted, as extracted.
    updater::Estratti estratti;
    // The parent's Estratti cannot cross into this process, so the names and SHA-256 digests are
    // built again from the files in TEMP.
    for (const QString& f : QDir(c.temp()).entryList(QDir::Files)) {
        estratti.nomi << f;
        estratti.impronte.insert(f, QCryptographicHash::hash(read(QDir(c.temp()).filePath(f)), QCryptographicHash::Sha256));
    }
    updater::Applica(c, estratti, box);
    // Even a finished installation waits here, so the parent always ends the child by killing it.
    for (;;)
        QThread::msleep(10);  // until the kill
}

TEST(UpdaterInstallKill, TheNextStartLeavesTheFolderWhollyOldOrWhollyNew) {
    // These show that the delays reached each outcome; without them the test could pass with every
    // kill falling at the same stage.
    bool sawOld = false, sawNew = false, sawInterrupted = false;
    // The shortest are meant to fall before or during the copying, the last well after its end.
    const int killAfterMs[] = {2, 10, 25, 50, 100, 200, 3000};
    for (int run = 0; run < 7; ++run) {
        ProgramFolder p;
        std::vector<std::pair<QString, QByteArray>> files;
        // R000.RPT to R059.RPT, a little over 64 KB each and nearly 4 MB in all, so that the
        // copying lasts long enough to be interrupted.
        for (int i = 0; i < 60; ++i) {
            const QString name = QStringLiteral("R%1.RPT").arg(i, 3, 10, QLatin1Char('0'));
            write(QDir(p.path("reports")).filePath(name), "vecchio " + name.toLatin1());
            files.emplace_back(name, QByteArray(64 * 1024, 'n') + name.toLatin1());
        }
        p.archive(QStringLiteral("KX16170101.ZIP"), files);
        const auto before = snapshot(p.dir.path());
        updater::Prepara(p.c);
        // Preparation and extraction are done here, so the child's time goes to the copying alone.
        updater::Estrai(p.c, QStringLiteral("KX16170101.ZIP"), accept);
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("UpdaterInstallKill.Child"), killAfterMs[run],
                                         {{QStringLiteral("VOR_KILL_FOLDER"), p.dir.path()}}));
        // Must be read before Ripristina, which removes the journal. A journal still there means
        // that the kill came before the commit.
        sawInterrupted = sawInterrupted || QFile::exists(p.c.journal());
        // Also true when the child had finished and there is no journal to undo.
        ASSERT_TRUE(updater::Ripristina(p.c));
        const auto after = snapshot(p.dir.path());
        if (after == before) {
            sawOld = true;
        } else {
            // If anything differs from the old state, every file must be the new one; a mixture
            // fails here.
            for (const auto& [name, bytes] : files)
                EXPECT_EQ(read(QDir(p.path("reports")).filePath(name)), bytes) << "run " << run << " " << name.toStdString();
            sawNew = true;
        }
        EXPECT_FALSE(QFile::exists(p.c.journal()));
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
    EXPECT_TRUE(sawInterrupted);  // some kill fell inside the copying
}

#include "common/fresh_registry.h"
#include "common/signing.h"
#include "platform/settings.h"

// Only an archive signed by the key the installation was given is confirmed.
TEST(UpdaterSignature, OnlyTheMakersSignatureOfThisArchiveIsConfirmed) {
    fixture::FreshRegistry registry;
    ProgramFolder p;
    // Two archives, so that a genuine signature of one can be laid beside the other.
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "a"}});
    p.archive(QStringLiteral("KX16170316.ZIP"), {{QStringLiteral("B.RPT"), "b"}});
    const QString archive = p.path("RURIRIDO/KX16170315.ZIP");
    const fixture::SigningKey maker, other;
    // The signature is written beside KX16170315.ZIP in every case; the second argument chooses
    // the archive whose bytes are signed.
    const auto sign = [&](const fixture::SigningKey& key, const char* of) {
        write(archive + QStringLiteral(".SIG"), key.signBase64(read(p.path(of))));
    };
    const auto setKey = [](const QString& pem) {
        registry::Key key;
        registry::createKey(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR\\STARTUP", &key);
        registry::setValue(key, "UPDATE_PUBLIC_KEY", registry::Value::sz(registry::storedText(pem)));
    };
    QString why;
    // The signature is right from the start, so the first refusal can only come from the missing
    // key.
    sign(maker, "RURIRIDO/KX16170315.ZIP");
    EXPECT_FALSE(updater::FirmaDelProduttore(archive, read(archive), &why));  // no key set
    EXPECT_EQ(why, QStringLiteral("nessuna chiave del produttore impostata"));
    setKey(maker.publicPem());
    // Nothing but the key has changed since the refusal above.
    EXPECT_TRUE(updater::FirmaDelProduttore(archive, read(archive), &why));
    sign(other, "RURIRIDO/KX16170315.ZIP");
    EXPECT_FALSE(updater::FirmaDelProduttore(archive, read(archive), &why));  // another key
    sign(maker, "RURIRIDO/KX16170316.ZIP");
    EXPECT_FALSE(updater::FirmaDelProduttore(archive, read(archive), &why));  // another archive
    EXPECT_EQ(why, QStringLiteral("firma non valida"));
    // A missing signature gives a reason of its own, distinct from one that does not match.
    QFile::remove(archive + QStringLiteral(".SIG"));
    EXPECT_FALSE(updater::FirmaDelProduttore(archive, read(archive), &why));  // none
    EXPECT_EQ(why, QStringLiteral("firma assente o illeggibile"));

    // refused: nothing extracted, the program folder as it was
    const auto before = snapshot(p.dir.path());
    updater::Prepara(p.c);
    // The .SIG was removed above, so the real check refuses the archive inside Estrai, before
    // anything reaches TEMP.
    EXPECT_THROW(updater::Estrai(p.c, QStringLiteral("KX16170315.ZIP"), updater::FirmaDelProduttore), vb::Error);
    EXPECT_TRUE(QDir(p.c.temp()).isEmpty());
    EXPECT_EQ(snapshot(p.dir.path()), before);
}
