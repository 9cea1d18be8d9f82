#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "database/frmVORDBCompatta.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "shell/modVORComune.h"
#include "shell/services.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <zip.h>

using fixture::d;

namespace {

QStringList entries(const QString& archive) {
    QStringList names;
    int code = 0;
    ::zip* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, i, 0));
    zip_close(z);
    return names;
}

// The program folder's DATABASE, where the window looks.
QString databaseFolder(const fixture::AccountFixture& f) {
    QDir(f.folder()).mkpath(QStringLiteral("DATABASE"));
    return QDir(f.folder()).filePath(QStringLiteral("DATABASE"));
}

// A file of `bytes` bytes in `dir`, replacing one of the same name.
void writeBytes(const QDir& dir, const QString& name, int bytes) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(bytes, 'x'));
}

// Shows the window and runs `check` once its survey lists `rows` databases (or after 10 s
// without them), then closes it.
void onceListed(frmVORDBCompatta& w, int rows, const std::function<void()>& check) {
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (ran || (w.rstDataBase()->recordCount() < rows && clock.elapsed() <= 10000))
            return;
        ran = true;
        poll.stop();
        check();
        w.reject();
    });
    poll.start(10);
    w.exec();
    EXPECT_TRUE(ran);
}

}  // namespace

TEST(ArchiveWindow, ArchivesTheTickedDatabasesAndHandsTheArchiveToTheMail) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(databaseFolder(f));
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_B.MDB")));
    int mails = 0;
    modVORMain::SharedState handed;
    shell::services::frmVORMailSend.provide([&](QWidget*) {
        ++mails;
        handed = modVORMain::shared();
    });

    frmVORDBCompatta w;
    onceListed(w, 2, [&] {
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 2);
        EXPECT_EQ(w.txtNomeFile()->text(), QStringLiteral("KXK") + vb::Format(vb::Today(), u"yymmdd"));
        EXPECT_FALSE(w.cmdCompatta()->isEnabled());
        EXPECT_TRUE(w.cmdCompattaTutti()->isEnabled());
        w.txtNomeFile()->setText(QStringLiteral("due parole"));
        w.setCartellaArchivio(data.filePath(QStringLiteral("out")));  // made, one level
        w.setTicked(0, true);
        w.setTicked(1, true);
        w.setTicked(1, false);
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("1"));
        EXPECT_TRUE(w.Check1()->isEnabled());
        w.Check1()->setChecked(true);
        w.cmdCompatta()->click();
        EXPECT_EQ(entries(data.filePath(QStringLiteral("out/due parole.ZIP"))).size(), 1);
        EXPECT_FALSE(list.valueAt(0, 4).toBool());  // archived: no longer ticked
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("0"));
        EXPECT_EQ(mails, 1);
        EXPECT_EQ(handed.sMailOggetto, QStringLiteral("VOR Archivi"));
        EXPECT_TRUE(handed.sMailTesto.startsWith(QStringLiteral("Archivo VOR: ")));
        EXPECT_EQ(handed.aMailAllegati.value(0), data.filePath(QStringLiteral("out/due parole.ZIP")));
        // everything: the mail option cleared, no mail
        w.Check1()->setChecked(true);
        w.cmdCompattaTutti()->click();
        EXPECT_FALSE(w.Check1()->isChecked());
        EXPECT_EQ(mails, 1);
        EXPECT_EQ(entries(data.filePath(QStringLiteral("out/due parole.ZIP"))).size(), 2);
        EXPECT_TRUE(w.sElenco().startsWith(QStringLiteral("Archivi VOR: \r\n")));
    });

    // The next showing starts afresh: a new survey, nothing ticked, the default name.
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_C.MDB")));
    onceListed(w, 3, [&] {
        EXPECT_EQ(w.rstDataBase()->recordCount(), 3);
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("0"));
        EXPECT_FALSE(w.Check1()->isChecked());
        EXPECT_EQ(w.txtNomeFile()->text(), QStringLiteral("KXK") + vb::Format(vb::Today(), u"yymmdd"));
    });
    shell::services::frmVORMailSend.provide({});
    modVORMain::shared().aMailAllegati.clear();
    modVORMain::shared().sMailOggetto.clear();
    modVORMain::shared().sMailTesto.clear();
    modVORMain::shared().sMailIndirizzo.clear();
    EXPECT_TRUE(scripted.messages().empty());
}

// The size counters round each addition to a whole kilobyte, halves to even: 0.5 KB
// counts 0, then 0 + 2.5 KB counts 2 (3 if the total were rounded once at the end).
TEST(ArchiveWindow, SizeCountersRoundEachAdditionHalvesToEven) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(databaseFolder(f));
    const auto junk = [&](const QString& name, int bytes) { writeBytes(data, name, bytes); };
    junk(QStringLiteral("VOR_H1.MDB"), 512);
    junk(QStringLiteral("VOR_H2.MDB"), 2560);

    frmVORDBCompatta w;
    onceListed(w, 2, [&] {
        const auto& list = *w.rstDataBase();
        EXPECT_EQ(list.recordCount(), 2);
        EXPECT_EQ(w.Label(6)->text(), QStringLiteral("2,00"));  // 0.5 → 0, 0 + 2.5 → 2
        w.setTicked(0, true);
        w.setTicked(1, true);
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("2"));
        EXPECT_EQ(w.Label(5)->text(), QStringLiteral("2,00"));
        w.setTicked(0, false);  // 2 − 0.5 = 1.5 → 2
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("1"));
        EXPECT_EQ(w.Label(5)->text(), QStringLiteral("2,00"));
    });
}

// The ticked total grows and shrinks by each tick as the user gives it, rounded at each
// step: 0.5 KB ticked first counts 0, then 0.6 KB makes it 1. Summed again in list order
// after every tick it reads 2.
TEST(ArchiveWindow, TheTickedTotalFollowsTheOrderOfTheTicks) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(databaseFolder(f));
    const auto junk = [&](const QString& name, int bytes) { writeBytes(data, name, bytes); };
    junk(QStringLiteral("VOR_T1.MDB"), 1);
    junk(QStringLiteral("VOR_T2.MDB"), 1);
    // the file listed first is the larger, whatever order the folder lists them in
    const QStringList order = data.entryList({QStringLiteral("VOR_T*.MDB")}, QDir::Files, QDir::NoSort);
    ASSERT_EQ(order.size(), 2);
    junk(order[0], 615);  // 0.6 KB
    junk(order[1], 512);  // 0.5 KB

    frmVORDBCompatta w;
    onceListed(w, 2, [&] {
        auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 2);
        auto* grid = w.findChild<grid::DataGrid*>(QStringLiteral("TDBGrid1"));
        ASSERT_NE(grid, nullptr);
        int big = 0;
        while (big < 2 && list.valueAt(big, 5).toDouble() < 0.55) ++big;
        ASSERT_LT(big, 2);
        const int small = 1 - big;
        // a tick as the user gives it in the list
        const auto tick = [&](int row, bool on) {
            list.setValueAt(row, 4, on);
            emit grid->afterColUpdate(3);
        };
        // control: ticked in list order, the step totals and the sum agree
        tick(big, true);
        tick(small, true);
        EXPECT_EQ(w.Label(5)->text(), QStringLiteral("2,00"));  // 0.6 → 1, 1 + 0.5 → 2
        tick(big, false);
        tick(small, false);
        EXPECT_EQ(w.Label(5)->text(), QStringLiteral("0,00"));
        // the smaller first
        tick(small, true);
        EXPECT_EQ(w.Label(5)->text(), QStringLiteral("0,00"));  // 0.5 → 0
        tick(big, true);
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("2"));
        EXPECT_EQ(w.Label(5)->text(), QStringLiteral("1,00"));  // 0 + 0.6 → 1
    });
}

// At its own size, which fits a 1024 x 768 screen, every heading stands whole on its
// two lines and every column lies inside the list.
TEST(ArchiveWindow, EveryHeadingIsReadableWholeAt1024x768) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    f.conto().backupTo(QDir(databaseFolder(f)).filePath(QStringLiteral("VOR_A.MDB")));
    frmVORDBCompatta w;
    w.show();
    w.DB_Ricerca();
    QApplication::processEvents();
    EXPECT_LE(w.frameGeometry().width(), 1024);
    EXPECT_LE(w.frameGeometry().height(), 768);
    auto* list = w.findChild<grid::DataGrid*>(QStringLiteral("TDBGrid1"));
    ASSERT_NE(list, nullptr);
    QHeaderView* header = list->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics fm(header->font());
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString caption = list->column(c).caption;
        SCOPED_TRACE(caption.toStdString());
        const int room = list->columnWidth(c) - 2 * margin;
        const QRect text = fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap | Qt::AlignCenter, caption);
        EXPECT_LE(text.width(), room);
        EXPECT_LE(text.height(), header->height() - 2 * margin);
        EXPECT_LE(list->columnViewportPosition(c) + list->columnWidth(c), list->viewport()->width())
            << list->columnViewportPosition(c) << "+" << list->columnWidth(c) << " in " << list->viewport()->width();
    }
    w.hide();
}

// The command frame at the top left at its designed size, its rows whole inside it; the
// list under it, 100 twips narrower than the window and 400 twips short of its foot.
TEST(ArchiveWindow, TheListFollowsTheWindowUnderItsFrame) {
    using modVORComune::toPixels;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    frmVORDBCompatta w;
    w.show();
    w.DB_Ricerca();
    QApplication::processEvents();
    auto* frame = w.findChild<QFrame*>(QStringLiteral("Frame1"));
    auto* list = w.findChild<grid::DataGrid*>(QStringLiteral("TDBGrid1"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(list, nullptr);
    for (const int extra : {0, 2000}) {
        SCOPED_TRACE(extra);
        w.resize(w.width() + toPixels(extra), w.height() + toPixels(extra));
        QApplication::processEvents();
        EXPECT_EQ(frame->geometry(), QRect(0, 0, toPixels(10725), toPixels(1335)));
        // by the window's outer size, its frame included
        const QSize outer = shell::outerSize(&w);
        EXPECT_EQ(list->geometry(), QRect(0, toPixels(1335), outer.width() - toPixels(100),
                                          outer.height() - toPixels(1335) - toPixels(400)));
        for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isHidden()) continue;
            EXPECT_TRUE(frame->rect().contains(c->geometry())) << c->objectName().toStdString();
            EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->objectName().toStdString();
        }
    }
    w.hide();
}

// The window lists and archives the program folder's DATABASE whatever folder the
// accounts were last opened from, the mortgages' included; while it finds nothing, every
// activation looks again.
TEST(ArchiveWindow, ListsTheProgramFoldersDatabasesAndLooksAgainWhileNoneIsFound) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir database(databaseFolder(f));
    QDir(f.folder()).mkpath(QStringLiteral("altrove"));
    QDir(f.folder()).mkpath(QStringLiteral("DATABASEMUTUI"));
    f.conto().backupTo(QDir(f.folder()).filePath(QStringLiteral("altrove/VOR_ALTROVE.MDB")));
    f.conto().backupTo(QDir(f.folder()).filePath(QStringLiteral("DATABASEMUTUI/VOR_MUTUO.MDB")));
    const auto listed = [](const frmVORDBCompatta& w) {
        QStringList names;
        for (int i = 0; i < w.rstDataBase()->recordCount(); ++i) names << w.rstDataBase()->valueAt(i, 0).toString();
        return names;
    };
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    for (const char* dati : {"altrove", "DATABASEMUTUI"}) {
        SCOPED_TRACE(dati);
        support::Ambiente().setPathDati(QDir(f.folder()).filePath(QLatin1String(dati)));
        frmVORDBCompatta w;
        QStringList first, second, archived;
        QString path;
        QTimer::singleShot(0, &w, [&] {
            waitFor([&] { return w.Label(3)->text().startsWith(QStringLiteral("Path di Ricerca")); });
            path = w.Label(3)->text();
            first = listed(w);
            // A database brought in, the window left and activated again.
            f.conto().backupTo(database.filePath(QStringLiteral("VOR_A.MDB")));
            QWidget other;
            other.show();
            other.activateWindow();
            waitFor([&] { return !w.isActiveWindow(); });
            w.activateWindow();
            waitFor([&] { return !listed(w).isEmpty(); });
            second = listed(w);
            w.txtNomeFile()->setText(QStringLiteral("ARCHIVIO"));
            w.setCartellaArchivio(database.filePath(QStringLiteral("out")));
            w.cmdCompattaTutti()->click();
            archived = entries(database.filePath(QStringLiteral("out/ARCHIVIO.ZIP")));
            // Found once: a later activation does not look again.
            other.activateWindow();
            waitFor([&] { return !w.isActiveWindow(); });
            QFile::remove(database.filePath(QStringLiteral("VOR_A.MDB")));
            w.activateWindow();
            waitFor([&] { return w.isActiveWindow(); });
            QApplication::processEvents();
            w.reject();
        });
        w.exec();
        EXPECT_EQ(path, QStringLiteral("Path di Ricerca: ") + QDir::toNativeSeparators(database.path()));
        EXPECT_TRUE(first.isEmpty()) << first.join(u' ').toStdString();
        EXPECT_EQ(second, QStringList{QStringLiteral("VOR_A.MDB")});
        EXPECT_EQ(archived, QStringList{QStringLiteral("VOR_A.MDB")});
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("VOR_A.MDB")});
        QDir(database.filePath(QStringLiteral("out"))).removeRecursively();
    }
    EXPECT_TRUE(scripted.messages().empty());
}

// Movements that cannot be read ask whether to go on: Yes keeps that database's row
// as far as it was read (no size, not counted) and goes on; No ends the scan with no list.
TEST(ArchiveWindow, AMovementReadErrorAsksWhetherToGoOn) {
    for (const prompt::Answer answer : {prompt::Yes, prompt::No}) {
        SCOPED_TRACE(answer);
        fixture::AccountFixture f;
        fixture::ProgramEnvironment env(f);
        prompt::ScriptedPrompt scripted;
        prompt::ScriptedPrompt::Installer use{scripted};
        const QDir data(databaseFolder(f));
        f.addMovement({.booked = d(2010, 3, 1), .euro = 1});
        const long long rotto = f.addMovement({.booked = d(2010, 3, 2), .euro = 1});
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_BAD.MDB")));
        test::storeRaw(*db::Connection::open(data.filePath(QStringLiteral("VOR_BAD.MDB"))), "VOR_Movimenti",
                       "DataRuriridomento", "MvB_ID", rotto, "'31/02/2010'");
        scripted.queueAnswer(answer);

        frmVORDBCompatta w;
        w.DB_Ricerca();
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(fixture::isErrorBox(
            boxes[0], QStringLiteral("Errore: "),
            QStringLiteral("\r\nOperazione: Ricerca DataBase DataBase VOR_BAD.MDB\r\nProseguire nella Ricerca ?"),
            QStringLiteral("VOR"), prompt::Buttons::YesNo));
        EXPECT_FALSE(QApplication::overrideCursor());
        EXPECT_TRUE(w.txtNomeFile()->isEnabled());
        if (answer == prompt::No) {
            EXPECT_TRUE(!w.rstDataBase() || w.rstDataBase()->recordCount() == 0);
            EXPECT_FALSE(w.cmdCompattaTutti()->isEnabled());
            EXPECT_TRUE(w.Label(7)->text().isEmpty());
            continue;
        }
        ASSERT_TRUE(w.rstDataBase());
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const bool bad = list.valueAt(i, 0).toString() == QLatin1String("VOR_BAD.MDB");
            EXPECT_EQ(list.valueAt(i, list.field(u"DBMovimenti")).toDouble() > 0, !bad);
        }
        EXPECT_EQ(w.Label(7)->text(), QStringLiteral("1"));
    }
}

// A database without its key store or its movements table stays listed as far as it
// was read, with no size and not counted, and no box; one that does not open is
// listed with the red mark, measured and counted.
TEST(ArchiveWindow, AMissingTableLeavesTheRowUnmeasuredAndUncounted) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(databaseFolder(f));
    f.addMovement({.booked = d(2010, 3, 1), .euro = 1});
    for (const char* name : {"VOR_A.MDB", "VOR_NOMOV.MDB", "VOR_NOKEYS.MDB"})
        f.conto().backupTo(data.filePath(QLatin1String(name)));
    db::Connection::open(data.filePath(QStringLiteral("VOR_NOMOV.MDB")))->exec(QStringLiteral("DROP TABLE VOR_Movimenti"));
    db::Connection::open(data.filePath(QStringLiteral("VOR_NOKEYS.MDB")))->exec(QStringLiteral("DROP TABLE VOR_TabKeys"));
    {
        QFile broken(data.filePath(QStringLiteral("VOR_BROKEN.MDB")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
    }

    frmVORDBCompatta w;
    w.DB_Ricerca();
    EXPECT_TRUE(scripted.messages().empty());
    const auto& list = *w.rstDataBase();
    ASSERT_EQ(list.recordCount(), 4);
    for (int i = 0; i < list.recordCount(); ++i) {
        const QString code = list.valueAt(i, 0).toString();
        SCOPED_TRACE(code.toStdString());
        const bool measured = code == QLatin1String("VOR_A.MDB") || code == QLatin1String("VOR_BROKEN.MDB");
        EXPECT_EQ(list.valueAt(i, list.field(u"DBMovimenti")).toDouble() > 0, measured);
        EXPECT_EQ(list.valueAt(i, list.field(u"DBStatus")).toInt(), code == QLatin1String("VOR_BROKEN.MDB") ? 1 : 0);
    }
    EXPECT_EQ(w.Label(7)->text(), QStringLiteral("2"));
}

// While the scan runs the frame's commands wait; then the focus is in the highlighted
// name box, and a button takes the highlight away.
TEST(ArchiveWindow, TheScanHoldsTheCommandsAndEndsInTheHighlightedNameBox) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(databaseFolder(f));
    // the template is passed over, yet moves the bar like the others
    for (const char* name : {"VOR_A.MDB", "VOR_B.MDB", "VOR_DW.MDB"})
        f.conto().backupTo(data.filePath(QLatin1String(name)));
    const auto mail = shell::services::frmVORMailSend.replace([](QWidget*) {});

    frmVORDBCompatta w;
    QStringList during;  // the commands usable while the scan ran
    int looks = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w.Label(3)->text().isEmpty() && w.Label(7)->text().isEmpty() && ++looks)
            for (QWidget* c : std::initializer_list<QWidget*>{w.cmdSfoglia(), w.txtNomeFile(), w.Check1(),
                                                               w.cmdCompatta(), w.cmdCompattaTutti()})
                if (c->isEnabled() && !during.contains(c->objectName()))
                    during << c->objectName();
        if (w.Label(3)->text().isEmpty() || w.Label(7)->text().isEmpty())
            return;
        probe.stop();
        const QColor highlight = QColor::fromRgb(static_cast<QRgb>(support::Ambiente().FocusColore1()));
        EXPECT_TRUE(w.txtNomeFile()->hasFocus());
        EXPECT_EQ(w.txtNomeFile()->palette().color(QPalette::Base), highlight);
        EXPECT_TRUE(w.cmdSfoglia()->isEnabled());
        EXPECT_TRUE(w.Check1()->isEnabled());
        EXPECT_TRUE(w.cmdCompattaTutti()->isEnabled());
        w.cmdCompattaTutti()->setFocus();
        EXPECT_NE(w.txtNomeFile()->palette().color(QPalette::Base), highlight);
        w.reject();
    });
    probe.start(0);
    w.exec();
    EXPECT_FALSE(probe.isActive());
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(during.isEmpty()) << during.join(u' ').toStdString();
    EXPECT_EQ(w.Label(7)->text(), QStringLiteral("2"));
    EXPECT_EQ(w.ProgressBar1()->value(), 3);
    EXPECT_FALSE(w.ProgressBar1()->isVisible());
}

// The name box keeps to letters, digits, "_", "-" and blanks; Backspace deletes nothing,
// Delete does.
TEST(ArchiveWindow, TheNameBoxTakesOnlyItsCharactersAndNoBackspace) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    frmVORDBCompatta w;
    QLineEdit* box = w.txtNomeFile();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("Ab_1-x !.*/"));
    EXPECT_EQ(box->text(), QStringLiteral("Ab_1-x "));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("Ab_1-x "));
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("b_1-x "));
}

// An archive that cannot be written: the folder that cannot be made stops the run with
// the archiving's error box naming no database; an archive not closed (its place taken
// by a folder) says so without a line break after it. No mail either way, the rows stay
// ticked.
TEST(ArchiveWindow, AnArchiveNotWrittenShowsItsOwnBoxAndOffersNoMail) {
    struct Case {
        const char* name;
        QString folder;  // under the program folder
        bool placeTaken;
        QString head, tail;
    } cases[] = {
        {"parent missing", QStringLiteral("no/such"), false, QStringLiteral("Errore: 4C\r\n"),
         QStringLiteral("\r\nOperazione: Compattamento DataBase ")},
        {"not closed", QStringLiteral("out"), true, QStringLiteral("Errore in Creazione File Compattato "), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        fixture::ProgramEnvironment env(f);
        prompt::ScriptedPrompt scripted;
        prompt::ScriptedPrompt::Installer use{scripted};
        const QDir data(databaseFolder(f));
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
        int mails = 0;
        shell::services::frmVORMailSend.provide([&](QWidget*) { ++mails; });

        frmVORDBCompatta w;
        w.show();
        w.DB_Ricerca();
        ASSERT_EQ(w.rstDataBase()->recordCount(), 1);
        const QString folder = QDir(f.folder()).filePath(c.folder);
        if (c.placeTaken) {
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/KXK.ZIP/dentro")));
        }
        w.txtNomeFile()->setText(QStringLiteral("KXK"));
        w.setCartellaArchivio(folder);
        w.setTicked(0, true);
        w.Check1()->setChecked(true);
        ASSERT_TRUE(w.cmdCompatta()->isEnabled());
        w.cmdCompatta()->click();
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        if (c.tail.isEmpty()) {
            EXPECT_EQ(fixture::shown(boxes[0]),
                      fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), c.head));
        } else {
            EXPECT_TRUE(fixture::isErrorBox(boxes[0], c.head, c.tail));
        }
        EXPECT_EQ(mails, 0);
        EXPECT_TRUE(w.rstDataBase()->valueAt(0, 4).toBool());
        EXPECT_EQ(w.Label(4)->text(), QStringLiteral("1"));
        w.hide();
        shell::services::frmVORMailSend.provide({});
    }
}

// A database that cannot be packed stops the run: its box, the ones packed before it in
// the archive and no longer ticked, no mail. The bar counts the kilobytes packed, up to
// the ticked total; a name longer than 32 characters shows its first 32 and is packed.
TEST(ArchiveWindow, ADatabaseThatCannotBePackedStopsTheRunWithNoMail) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(databaseFolder(f));
    const QString lungo = QStringLiteral("VOR_UN_NOME_DI_ARCHIVIO_MOLTO_LUNGO.MDB");  // 39 characters
    f.conto().backupTo(data.filePath(lungo));
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_B.MDB")));
    int mails = 0;
    shell::services::frmVORMailSend.provide([&](QWidget*) { ++mails; });

    frmVORDBCompatta w;
    w.show();
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    ASSERT_EQ(list.recordCount(), 2);
    int longRow = -1, bRow = -1;
    for (int i = 0; i < 2; ++i) {
        const QString codice = list.valueAt(i, 0).toString();
        if (codice == QStringLiteral("VOR_B.MDB")) bRow = i;
        else if (codice == lungo.left(32)) longRow = i;
    }
    ASSERT_GE(longRow, 0);
    ASSERT_GE(bRow, 0);
    w.txtNomeFile()->setText(QStringLiteral("KXK"));
    const QString out = QDir(f.folder()).filePath(QStringLiteral("out"));
    w.setCartellaArchivio(out);
    QProgressBar* bar = w.ProgressBar1();
    ASSERT_NE(bar, nullptr);
    QList<QPair<int, int>> seen;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { seen << qMakePair(v, bar->maximum()); });

    // Both packed: the bar moves by each one's kilobytes to their total.
    w.setTicked(0, true);
    w.setTicked(1, true);
    const int total = w.Label(5)->text().remove(u'.').section(u',', 0, 0).toInt();
    w.cmdCompatta()->click();
    EXPECT_TRUE(scripted.messages().empty());
    EXPECT_EQ(entries(QDir(out).filePath(QStringLiteral("KXK.ZIP"))).size(), 2);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_GT(total, 2);
    EXPECT_EQ(seen.back(), qMakePair(total, total));

    // The second of two cannot be packed: the run stops at it.
    const int first = std::min(longRow, bRow), second = std::max(longRow, bRow);
    w.setTicked(0, true);
    w.setTicked(1, true);
    w.Check1()->setChecked(true);
    const QString gone = second == bRow ? QStringLiteral("VOR_B.MDB") : lungo;
    ASSERT_TRUE(QFile::remove(data.filePath(gone)));
    w.cmdCompatta()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Compattamento DataBase ") +
                                        list.valueAt(second, 0).toString()))
        << scripted.messages()[0].text.toStdString();
    EXPECT_EQ(mails, 0);
    EXPECT_FALSE(list.valueAt(first, 4).toBool());
    EXPECT_TRUE(list.valueAt(second, 4).toBool());
    EXPECT_EQ(w.Label(4)->text(), QStringLiteral("1"));
    EXPECT_EQ(entries(QDir(out).filePath(QStringLiteral("KXK.ZIP"))).size(), 1);
    w.hide();
    shell::services::frmVORMailSend.provide({});
}
