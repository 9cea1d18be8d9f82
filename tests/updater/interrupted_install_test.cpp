#include "common/kill_harness.h"
#include "platform/error.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/frmVORRuriridomento.h"
#include "updater/updater_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <functional>

using namespace updater_test;

namespace {

const QString kInterrupted = QStringLiteral("Impossibile ripristinare l'installazione interrotta");

// An installation interrupted half way whose undo cannot finish: A.RPT was replaced
// (its old copy in SALVA), NUOVO.RPT was added and stands there as a folder that
// cannot be removed, as a locked file would; one of its files is still in TEMP.
// Returns the journal as written.
QByteArray interrupt(ProgramFolder& p) {
    write(p.path("RURIRIDO/SALVA/A.RPT"), "rapporto A vecchio");
    write(p.path("reports/A.RPT"), "rapporto A nuovo a metà");
    write(p.path("reports/NUOVO.RPT/bloccato"), "x");
    write(p.path("RURIRIDO/TEMP/VECCHIO.RPT"), "lasciato dall'installazione interrotta");
    const QByteArray journal = (QStringLiteral("R\t") + p.path("reports/A.RPT") + u'\t' +
                                p.path("RURIRIDO/SALVA/A.RPT") + QStringLiteral("\nC\t") + p.path("reports/NUOVO.RPT") +
                                u'\n')
                                   .toUtf8();
    write(p.c.journal(), journal);
    return journal;
}

QByteArray digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The program folder's files and digests, the internal database left out (its update log
// grows), as text that reads in a failure.
std::string folderState(const std::map<QString, QByteArray>& files) {
    std::string out;
    for (const auto& [name, hash] : files)
        if (name != u"VOR_DB.MDB")
            out += name.toStdString() + ' ' + hash.toHex().left(8).toStdString() + '\n';
    return out;
}
std::string folderState(const QString& folder) { return folderState(snapshot(folder)); }

// The steps both windows run: a failed preparation is reported and the installation
// goes on; a failed extraction ends it. The errors, one a line.
updater::Esito installLikeTheWindows(const updater::Cartelle& c, const QString& archive, Box& box, QString* errors) {
    try {
        updater::Prepara(c);
    } catch (const vb::Error& e) {
        *errors += e.description() + u'\n';
    }
    updater::Estratti estratti;
    try {
        estratti = updater::Estrai(c, archive, accept);
    } catch (const vb::Error& e) {
        *errors += e.description() + u'\n';
        return {};
    }
    return updater::Applica(c, estratti, box);
}

}  // namespace

// What an earlier installation left in TEMP is never installed with the next archive,
// and nothing is installed over a journal that cannot be undone: that journal stays as
// it is.
TEST(UpdaterInterrupted, AnInstallationInstallsItsArchiveAloneAndNeverOverAJournalItCannotUndo) {
    {
        ProgramFolder p;
        p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("B.RPT"), "rapporto B nuovo"}});
        updater::Prepara(p.c);
        write(p.path("RURIRIDO/TEMP/VECCHIO.RPT"), "lasciato da un'installazione precedente");
        const updater::Estratti estratti = updater::Estrai(p.c, QStringLiteral("KX16170315.ZIP"), accept);
        Box box;
        const updater::Esito e = updater::Applica(p.c, estratti, box);
        EXPECT_EQ(box.text.toStdString(), "1) Copia di B.RPT... ..OK");
        EXPECT_TRUE(e.completo());
        EXPECT_FALSE(QFile::exists(p.path("reports/VECCHIO.RPT")));
    }

    ProgramFolder p;
    const QByteArray journal = interrupt(p);
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("B.RPT"), "rapporto B nuovo"}});
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { updater::Prepara(p.c); },
             [&] { updater::Estrai(p.c, QStringLiteral("KX16170315.ZIP"), accept); }}) {
        try {
            step();
            ADD_FAILURE() << "not refused";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), kInterrupted);
        }
    }
    // Run on its own, the copying does not start either.
    Box box;
    const updater::Esito e = updater::Applica(p.c, {{QStringLiteral("B.RPT")}, {}}, box);
    EXPECT_FALSE(e.completo());
    EXPECT_EQ(e.applicati, 0);
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(" ..Errore Copia\r\n") + kInterrupted)) << box.text.toStdString();
    EXPECT_EQ(read(p.c.journal()), journal);
    EXPECT_FALSE(QFile::exists(p.path("reports/VECCHIO.RPT")));
    EXPECT_FALSE(QFile::exists(p.path("reports/B.RPT")));
}

// A journal that cannot be removed once every file is copied leaves the installation
// uncommitted: it is undone at once, or kept to stop the next installations where it
// cannot be, and the failure is reported, never a success.
TEST(UpdaterInterrupted, AJournalThatCannotBeRemovedUndoesTheInstallationAndSaysSo) {
    struct BlockingBox : Box {
        QString journal;
        void attendi() override {
            // the journal stands as a folder that cannot be removed, as a locked file would
            if (QFileInfo(journal).isFile() && QFile::remove(journal)) write(journal + QStringLiteral("/bloccato"), "x");
        }
    };
    ProgramFolder p;
    write(p.path("reports/A.RPT"), "rapporto A vecchio");
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto A nuovo"}});
    updater::Prepara(p.c);
    const updater::Estratti estratti = updater::Estrai(p.c, QStringLiteral("KX16170315.ZIP"), accept);
    BlockingBox box;
    box.journal = p.c.journal();
    updater::Esito e;
    EXPECT_NO_THROW(e = updater::Applica(p.c, estratti, box));
    EXPECT_FALSE(e.completo());
    EXPECT_EQ(e.applicati, 0);
    EXPECT_TRUE(e.ripristinato);
    EXPECT_TRUE(e.errore.startsWith(QStringLiteral("Impossibile eliminare"))) << e.errore.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral(" ..OK\r\nImpossibile eliminare"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(kInterrupted)) << box.text.toStdString();
    EXPECT_THROW(updater::Prepara(p.c), vb::Error);  // the next installation stops
}

// Through either window: while the journal cannot be undone every installation stops,
// nothing says success and the journal stays; once it can be, the folder goes back to
// what it was and the archive's own entries are installed, and nothing else.
TEST(UpdaterInterrupted, BothWindowsStopUntilTheJournalIsUndone) {
    fixture::FreshRegistry registry;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};

    // Runs the installation of KX16170315.ZIP in the window; its title and text box.
    struct Window {
        const char* what;
        std::function<std::pair<QString, QString>(const updater::Cartelle&)> install;
    };
    const Window windows[] = {
        {"update list",
         [](const updater::Cartelle& c) {
             frmVORRuriridomenti w(c, accept);
             w.Form_Activate();
             w.setTicked(0, true);
             w.cmdApplica()->click();  // an empty queue answers Yes to the question
             return std::pair{w.Label1()->text(), w.txtMessage()->toPlainText()};
         }},
        {"pending update",
         [](const updater::Cartelle& c) {
             frmVORRuriridomento w(c, accept);
             w.UpdateName = QStringLiteral("KX16170315");
             w.UpdateDate = QStringLiteral("15/03/2017");
             w.show();
             w.cmdOK()->click();
             std::pair result{w.Label1()->text(), w.txtMessage()->toPlainText()};
             w.close();
             return result;
         }},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.what);
        ProgramFolder p;
        auto expected = snapshot(p.dir.path());
        expected[QStringLiteral("reports/B.RPT")] = digest("rapporto B nuovo");
        const QByteArray journal = interrupt(p);
        p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("B.RPT"), "rapporto B nuovo"}});

        for (int again = 0; again < 2; ++again) {
            const auto [title, box] = window.install(p.c);
            EXPECT_FALSE(title.contains(QStringLiteral("successo"))) << title.toStdString();
            EXPECT_TRUE((title + box).contains(kInterrupted)) << title.toStdString() << " / " << box.toStdString();
            EXPECT_TRUE(scripted.calls().empty());  // nothing to confirm
            EXPECT_EQ(read(p.c.journal()), journal);
            EXPECT_FALSE(QFile::exists(p.path("reports/B.RPT")));
            EXPECT_FALSE(QFile::exists(p.path("reports/VECCHIO.RPT")));
            EXPECT_EQ(p.logRows(), 0);
        }

        QDir(p.path("reports/NUOVO.RPT")).removeRecursively();  // no longer in the way
        const auto [title, box] = window.install(p.c);
        EXPECT_EQ(title.toStdString(),
                  " Tutti gli aggiornamenti ricevuti (1) sono stati applicati con successo - Log Ruriridoto");
        EXPECT_EQ(box.toStdString(), "1) Copia di B.RPT... ..OK");
        EXPECT_FALSE(QFile::exists(p.c.journal()));
        EXPECT_EQ(folderState(p.dir.path()), folderState(expected));
        EXPECT_EQ(p.logRows(), 1);
        scripted.clear();
    }
}

// The child installs an archive as the windows do until it is killed.
TEST(UpdaterInterruptedKill, Child) {
    if (!test::isKillChild())
        GTEST_SKIP() << "runs only as the child of a kill test";
    const updater::Cartelle c{qEnvironmentVariable("VOR_KILL_FOLDER")};
    Box box;
    QString errors;
    test::childReady();
    installLikeTheWindows(c, QStringLiteral("KX16170101.ZIP"), box, &errors);
    for (;;)
        QThread::msleep(10);  // until the kill
}

// An installation killed at any moment, whose undo is then held up by a file it added
// that cannot be removed: the next installation is refused and the journal kept; once
// the file can go, the program folder is wholly old or wholly new and the next archive
// installs its own entries alone.
TEST(UpdaterInterruptedKill, AJournalThatCannotBeUndoneStopsTheNextInstallation) {
    const auto programFolder = [](ProgramFolder& p, std::vector<std::pair<QString, QByteArray>>& files) {
        for (int i = 0; i < 60; ++i) {
            const QString name = QStringLiteral("R%1.RPT").arg(i, 3, 10, QLatin1Char('0'));
            write(QDir(p.path("reports")).filePath(name), "vecchio " + name.toLatin1());
            files.emplace_back(name, QByteArray(64 * 1024, 'n') + name.toLatin1());
        }
        files.emplace_back(QStringLiteral("AGGIUNTO.RPT"), "aggiunto");
        p.archive(QStringLiteral("KX16170101.ZIP"), files);
        p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("B.RPT"), "rapporto B nuovo"}});
    };
    qint64 runMs = 0;
    {
        ProgramFolder p;
        std::vector<std::pair<QString, QByteArray>> files;
        programFolder(p, files);
        Box box;
        QString errors;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(installLikeTheWindows(p.c, QStringLiteral("KX16170101.ZIP"), box, &errors).completo())
            << errors.toStdString();
        runMs = std::max<qint64>(timer.elapsed(), 1);
    }

    bool sawOld = false, sawNew = false, sawHeld = false;
    for (int run = 0; run < 30 && !(run >= 8 && sawOld && sawNew && sawHeld); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", installation " << runMs << " ms");
        ProgramFolder p;
        std::vector<std::pair<QString, QByteArray>> files;
        programFolder(p, files);
        const auto before = snapshot(p.dir.path());
        auto whollyNew = before;
        for (const auto& [name, bytes] : files)
            whollyNew[QStringLiteral("reports/") + name] = digest(bytes);
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("UpdaterInterruptedKill.Child"),
                                         test::killDelayMs(runMs, run, sawNew),
                                         {{QStringLiteral("VOR_KILL_FOLDER"), p.dir.path()}}));
        const QString added = QDir(p.path("reports")).filePath(QStringLiteral("AGGIUNTO.RPT"));
        const QByteArray journal = read(p.c.journal());
        if (journal.contains(QStringLiteral("C\t%1\n").arg(added).toUtf8())) {
            sawHeld = true;
            QFile::remove(added);
            write(added + QStringLiteral("/bloccato"), "x");
            Box box;
            QString errors;
            const updater::Esito e = installLikeTheWindows(p.c, QStringLiteral("KX16170315.ZIP"), box, &errors);
            EXPECT_EQ(e.presenti, 0);
            EXPECT_EQ(errors.toStdString(), (kInterrupted + u'\n' + kInterrupted + u'\n').toStdString());
            EXPECT_EQ(read(p.c.journal()), journal);
            EXPECT_FALSE(QFile::exists(p.path("reports/B.RPT")));
            QDir(added).removeRecursively();
        }

        ASSERT_TRUE(updater::Ripristina(p.c));
        const auto after = snapshot(p.dir.path());
        ASSERT_TRUE(after == before || after == whollyNew);
        (after == before ? sawOld : sawNew) = true;

        Box box;
        QString errors;
        const updater::Esito e = installLikeTheWindows(p.c, QStringLiteral("KX16170315.ZIP"), box, &errors);
        EXPECT_TRUE(e.completo()) << errors.toStdString();
        EXPECT_EQ(box.text.toStdString(), "1) Copia di B.RPT... ..OK");
        auto expected = after;
        expected[QStringLiteral("reports/B.RPT")] = digest("rapporto B nuovo");
        EXPECT_EQ(folderState(p.dir.path()), folderState(expected));
    }
    EXPECT_TRUE(sawOld) << "no kill fell before the installation changed a file";
    EXPECT_TRUE(sawNew) << "no kill fell after the installation";
    EXPECT_TRUE(sawHeld) << "no kill fell inside the copying";
}
