#include "common/kill_harness.h"
#include "common/signing.h"
#include "platform/error.h"
#include "support/registro.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/frmVORRuriridomento.h"
#include "updater/updater_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

using namespace updater_test;

namespace {

const QString kInCorso = QStringLiteral("Un'altra installazione degli Ruriridomenti è in corso: nessun file modificato");

// The hidden private folders of extractions in TEMP.
QStringList stagingIn(const QString& temp) {
    return QDir(temp).entryList({QStringLiteral(".estrazione-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The installation of the list window, of the one archive in RURIRIDO.
QString installFromTheList(const updater::Cartelle& c, const updater::Verifica& verifica) {
    frmVORRuriridomenti w(c, verifica);
    w.Form_Activate();
    w.setTicked(0, true);
    w.cmdApplica()->click();  // an empty queue answers Yes to the question
    return w.Label1()->text();
}

}  // namespace

// The archive is read once: a file swapped for another after its signature was checked,
// by a new file under its name or by new bytes in the same file, installs nothing of it.
using UpdaterSameBytes = WindowTest;

TEST_F(UpdaterSameBytes, TheBytesInstalledAreTheBytesWhoseSignatureWasChecked) {
    const fixture::SigningKey maker;
    setMakerKey(maker.publicPem());
    const QString archive = p.path("RURIRIDO/KX16170315.ZIP");
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto firmato"}});
    write(archive + QStringLiteral(".SIG"), maker.signBase64(read(archive)));
    const QByteArray signedBytes = read(archive);
    p.archive(QStringLiteral("FORGED.ZIP"), {{QStringLiteral("A.RPT"), "rapporto contraffatto"},
                                             {QStringLiteral("VOR"), "programma contraffatto"}});
    const QByteArray forged = read(p.path("RURIRIDO/FORGED.ZIP"));
    QFile::remove(p.path("RURIRIDO/FORGED.ZIP"));

    struct Swap {
        const char* what;
        std::function<void()> swap;
    };
    const Swap swaps[] = {
        {"another file under its name",
         [&] {
             write(archive + QStringLiteral(".new"), forged);
             ASSERT_TRUE(std::rename(QFile::encodeName(archive + QStringLiteral(".new")).constData(),
                                     QFile::encodeName(archive).constData()) == 0);
         }},
        {"new bytes in the same file", [&] { write(archive, forged); }},
    };
    for (const Swap& s : swaps) {
        SCOPED_TRACE(s.what);
        write(archive, signedBytes);
        write(p.path("reports/A.RPT"), "rapporto A vecchio");
        bool checked = false;
        const updater::Verifica swapAfterTheCheck = [&](const QString& path, const QByteArray& bytes, QString* why) {
            checked = updater::FirmaDelProduttore(path, bytes, why);
            s.swap();
            return checked;
        };
        const QString title = installFromTheList(p.c, swapAfterTheCheck);
        EXPECT_TRUE(checked);
        EXPECT_EQ(read(archive), forged);  // the swap happened
        EXPECT_EQ(title.toStdString(),
                  " Tutti gli aggiornamenti ricevuti (1) sono stati applicati con successo - Log Ruriridoto");
        EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto firmato"));
        EXPECT_EQ(read(p.path("VOR")), QByteArray("vor vecchio"));
        EXPECT_FALSE(QFile::exists(p.c.temp() + QStringLiteral("/VOR")));
    }
}

// What TEMP comes to hold while the question waits was not in the archive: only the
// files the extraction wrote are installed.
TEST(UpdaterOneInstallation, InstallsTheFilesTheExtractionWroteAndNothingElse) {
    fixture::FreshRegistry registry;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    WhileAsked asked;
    prompt::ScriptedPrompt::Installer useAsked{asked};
    ProgramFolder p;
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    asked.during = [&] {
        write(p.path("RURIRIDO/TEMP/VOR"), "programma estraneo");
        write(p.path("RURIRIDO/TEMP/INTRUSO.RPT"), "rapporto estraneo");
    };
    frmVORRuriridomenti w(p.c, accept);
    w.Form_Activate();
    w.setTicked(0, true);
    w.cmdApplica()->click();
    EXPECT_EQ(w.txtMessage()->toPlainText(), QStringLiteral("1) Copia di A.RPT... ..OK"));
    EXPECT_EQ(w.Label1()->text(),
              QStringLiteral(" Tutti gli aggiornamenti ricevuti (1) sono stati applicati con successo - Log Ruriridoto"));
    EXPECT_EQ(read(p.path("VOR")), QByteArray("vor vecchio"));
    EXPECT_FALSE(QFile::exists(p.path("reports/INTRUSO.RPT")));
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto nuovo"));
}

// A file the extraction wrote, changed while the question waits, is not installed: the
// installation stops on it and puts back every file it had copied.
TEST(UpdaterOneInstallation, AFileChangedWhileAskedIsNotInstalled) {
    fixture::FreshRegistry registry;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    WhileAsked asked;
    prompt::ScriptedPrompt::Installer useAsked{asked};
    ProgramFolder p;
    p.archive(QStringLiteral("KX16170315.ZIP"),
              {{QStringLiteral("A.RPT"), "rapporto A nuovo"}, {QStringLiteral("B.RPT"), "rapporto B nuovo"}});
    write(p.path("reports/A.RPT"), "rapporto A vecchio");
    asked.during = [&] { write(p.path("RURIRIDO/TEMP/B.RPT"), "rapporto estraneo"); };
    frmVORRuriridomenti w(p.c, accept);
    w.Form_Activate();
    w.setTicked(0, true);
    w.cmdApplica()->click();
    EXPECT_EQ(w.txtMessage()->toPlainText(),
              QStringLiteral("1) Copia di A.RPT... ..OK\n2) Copia di B.RPT... ..Errore Copia\nRipristinati i file precedenti\n"
                             "B.RPT modificato dopo l'estrazione in Copia B.RPT"));
    EXPECT_EQ(w.Label1()->text(),
              QStringLiteral(" Degli 2 aggiornamenti presenti, 0 aggiornamenti sono stati applicati con successo"));
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto A vecchio"));
    EXPECT_FALSE(QFile::exists(p.path("reports/B.RPT")));
    EXPECT_EQ(p.logRows(), 0);
}

// While one installation waits on its question, a second one, from either window, says
// so and changes nothing: not TEMP, not SALVA, not the pending record; the first then
// installs its archive whole.
TEST(UpdaterOneInstallation, ASecondInstallationSaysSoAndChangesNothing) {
    fixture::FreshRegistry registry;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    WhileAsked asked;
    prompt::ScriptedPrompt::Installer useAsked{asked};
    ProgramFolder p;
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    p.archive(QStringLiteral("KX16170316.ZIP"), {{QStringLiteral("B.RPT"), "rapporto B"}});
    write(p.path("RURIRIDO/SALVA/VECCHIO.RPT"), "salvato");
    const support::Registro registro;

    const auto rurirido = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& folder : {p.c.temp(), p.c.salva()})
            for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                files[folder + u'/' + f] = read(QDir(folder).filePath(f));
        return files;
    };
    bool asked2 = false;
    asked.during = [&] {
        if (asked2)
            return;
        asked2 = true;
        const auto before = rurirido();
        const auto program = snapshot(p.dir.path());
        {
            frmVORRuriridomenti second(p.c, accept);
            second.Form_Activate();
            second.setTicked(1, true);
            second.cmdApplica()->click();
            EXPECT_EQ(second.Label1()->text(), kInCorso);
            EXPECT_TRUE(second.Label1()->styleSheet().contains(QStringLiteral("#ff0000")));
            EXPECT_TRUE(second.cmdApplica()->isEnabled());  // it may be tried again
            EXPECT_TRUE(second.cmdEsci()->isEnabled());
        }
        registro.ScriviValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_NAME"),
                              QStringLiteral("KX16170316"), 1);
        {
            frmVORRuriridomento pending(p.c, accept);
            pending.UpdateName = QStringLiteral("KX16170316");
            pending.UpdateDate = QStringLiteral("16/03/2017");
            pending.show();
            pending.cmdOK()->click();
            EXPECT_EQ(pending.Label1()->text(), kInCorso);
            EXPECT_EQ(pending.txtMessage()->toPlainText(), kInCorso);
            EXPECT_TRUE(pending.cmdOK()->isEnabled());
            pending.close();
        }
        updater::Avvio(p.c);  // a third updater starting
        EXPECT_EQ(rurirido(), before);
        EXPECT_EQ(snapshot(p.dir.path()), program);
        EXPECT_EQ(registro.LeggiValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_NAME")).toString(),
                  QStringLiteral("KX16170316"));
    };
    frmVORRuriridomenti first(p.c, accept);
    first.Form_Activate();
    first.setTicked(0, true);
    first.cmdApplica()->click();
    EXPECT_TRUE(asked2);
    EXPECT_EQ(first.txtMessage()->toPlainText(), QStringLiteral("1) Copia di A.RPT... ..OK"));
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto nuovo"));
    EXPECT_FALSE(QFile::exists(p.path("reports/B.RPT")));
    EXPECT_EQ(p.logRows(), 1);
    EXPECT_TRUE(updater::Blocco(p.c).preso());  // let go once the first has ended
}

// The child holds the lock of the installation until it is killed.
TEST(UpdaterOneInstallationKill, ChildHoldingTheLock) {
    if (!test::isKillChild())
        GTEST_SKIP() << "runs only as the child of a kill test";
    const updater::Cartelle c{qEnvironmentVariable("VOR_KILL_FOLDER")};
    std::unique_ptr<updater::Blocco> blocco;
    do {
        blocco = std::make_unique<updater::Blocco>(c);  // the parent may be looking at it
    } while (!blocco->preso());
    test::childReady();
    for (;;)
        QThread::msleep(10);  // until the kill
}

// Another process's installation holds the lock; once that process is killed the lock
// is free, nothing to clean up.
TEST(UpdaterOneInstallationKill, TheLockHoldsAcrossProcessesAndDiesWithItsProcess) {
    ProgramFolder p;
    std::atomic<bool> stop = false, sawHeld = false;
    std::thread look([&] {
        while (!stop && !sawHeld) {
            const updater::Blocco blocco(p.c);
            sawHeld = !blocco.preso() && blocco.motivo() == kInCorso;
            QThread::msleep(1);
        }
    });
    const bool killed = test::killChildAfter(QStringLiteral("UpdaterOneInstallationKill.ChildHoldingTheLock"), 300,
                                             {{QStringLiteral("VOR_KILL_FOLDER"), p.dir.path()}});
    stop = true;
    look.join();
    ASSERT_TRUE(killed);
    EXPECT_TRUE(sawHeld);
    EXPECT_TRUE(updater::Blocco(p.c).preso());
}

// At the start, unless another installation runs: the journal of an installation cut
// short is undone and the private folders of a killed extraction go.
TEST(UpdaterOneInstallation, TheStartUndoesAndCleansUpUnlessAnotherInstallationRuns) {
    ProgramFolder p;
    QDir().mkpath(p.path("RURIRIDO/TEMP/.estrazione-Ab12Cd/doc"));
    write(p.path("RURIRIDO/TEMP/.estrazione-Ab12Cd/doc/A.RPT"), "a metà");
    write(p.path("RURIRIDO/TEMP/B.RPT"), "estratto");
    write(p.path("reports/NUOVO.RPT"), "aggiunto dall'installazione interrotta");
    write(p.c.journal(), (QStringLiteral("C\t") + p.path("reports/NUOVO.RPT") + u'\n').toUtf8());
    {
        const updater::Blocco other(p.c);
        ASSERT_TRUE(other.preso());
        updater::Avvio(p.c);
        EXPECT_TRUE(QFile::exists(p.c.journal()));
        EXPECT_TRUE(QFile::exists(p.path("reports/NUOVO.RPT")));
        EXPECT_EQ(stagingIn(p.c.temp()), QStringList{QStringLiteral(".estrazione-Ab12Cd")});
    }
    updater::Avvio(p.c);
    EXPECT_FALSE(QFile::exists(p.c.journal()));
    EXPECT_FALSE(QFile::exists(p.path("reports/NUOVO.RPT")));
    EXPECT_EQ(stagingIn(p.c.temp()), QStringList());
    EXPECT_EQ(read(p.path("RURIRIDO/TEMP/B.RPT")), QByteArray("estratto"));
}

// The child extracts a large archive until it is killed.
TEST(UpdaterOneInstallationKill, ChildExtracting) {
    if (!test::isKillChild())
        GTEST_SKIP() << "runs only as the child of a kill test";
    const updater::Cartelle c{qEnvironmentVariable("VOR_KILL_FOLDER")};
    test::childReady();
    updater::Estrai(c, QStringLiteral("KX16170101.ZIP"), accept);
    for (;;)
        QThread::msleep(10);  // until the kill
}

// An extraction killed part way leaves its private folder in TEMP; the next start
// removes it.
TEST(UpdaterOneInstallationKill, TheNextStartRemovesWhatAKilledExtractionLeft) {
    QByteArray archive;
    {
        ProgramFolder p;
        std::vector<std::pair<QString, QByteArray>> files;
        for (int i = 0; i < 40; ++i) {
            QByteArray bytes(1 << 20, '\0');
            for (qsizetype b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<char>((b * 7919 + i * 104729) >> 5);
            files.emplace_back(QStringLiteral("R%1.RPT").arg(i, 3, 10, QLatin1Char('0')), bytes);
        }
        p.archive(QStringLiteral("KX16170101.ZIP"), files);
        archive = read(p.path("RURIRIDO/KX16170101.ZIP"));
    }
    const auto programFolder = [&](ProgramFolder& p) {
        write(p.path("RURIRIDO/KX16170101.ZIP"), archive);
        updater::Prepara(p.c);
    };
    qint64 runMs = 0;
    {
        ProgramFolder p;
        programFolder(p);
        QElapsedTimer timer;
        timer.start();
        updater::Estrai(p.c, QStringLiteral("KX16170101.ZIP"), accept);
        runMs = std::max<qint64>(timer.elapsed(), 1);
    }
    bool sawLeftover = false;
    for (int run = 0; run < 20 && !sawLeftover; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", extraction " << runMs << " ms");
        ProgramFolder p;
        programFolder(p);
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("UpdaterOneInstallationKill.ChildExtracting"),
                                         test::killDelayMs(runMs, run, false),
                                         {{QStringLiteral("VOR_KILL_FOLDER"), p.dir.path()}}));
        sawLeftover = !stagingIn(p.c.temp()).isEmpty();
        updater::Avvio(p.c);
        EXPECT_EQ(stagingIn(p.c.temp()), QStringList());
    }
    EXPECT_TRUE(sawLeftover) << "no kill fell inside the extraction";
}
