#include "common/account_fixture.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "database/database_scan.h"
#include "database/frmVORDBJoin.h"
#include "database/tool_button.h"
#include "platform/grid.h"
#include "shell/modVORComune.h"
#include "platform/prompt_double.h"
#include "shell/services.h"

#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

using fixture::d;

namespace {

QString movements(const QString& path) {
    return fixture::queryRows(*db::Connection::open(path, db::Connection::Mode::ReadOnly),
                              QStringLiteral("SELECT Descrizione FROM VOR_Movimenti ORDER BY MvB_ID"))
        .join(u' ');
}

}  // namespace

TEST(MergeWindow, MergesTheTickedDatabasesIntoTheChosenFileOnly) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    auto make = [&](const QString& path, std::initializer_list<const char*> texts) {
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        for (const char* t : texts)
            f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = QLatin1String(t)});
        f.conto().backupTo(path);
    };
    make(data.filePath(QStringLiteral("VOR_A.MDB")), {"A1", "A2"});
    make(data.filePath(QStringLiteral("VOR_X.MDB")), {"X1", "X2"});
    // A source that cannot be read: it fails alone.
    db::Connection::open(data.filePath(QStringLiteral("VOR_X.MDB")))->exec(QStringLiteral("DROP TABLE VOR_CBX"));
    make(data.filePath(QStringLiteral("VOR_D.MDB")), {"IN1"});  // same name as the destination
    ASSERT_TRUE(data.mkpath(QStringLiteral("altrove")));
    const QString destination = data.filePath(QStringLiteral("altrove/VOR_D.MDB"));
    make(destination, {"D1"});
    shell::services::frmVORDriveDir.provide([&](const shell::DriveDirRequest&) {
        return shell::DriveDirResult{true, {}, data.filePath(QStringLiteral("altrove")), QStringLiteral("VOR_D.MDB")};
    });

    {
        frmVORDBJoin w;
        w.show();  // its first showing scans the folder
        QApplication::processEvents();
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 3);
        EXPECT_TRUE(w.cmdApriDB()->isEnabled());
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
        w.cmdApriDB()->click();
        EXPECT_EQ(w.lblDB()->text(), QDir::toNativeSeparators(destination));
        // the destination is bound to the account connection until the window goes
        ASSERT_TRUE(support::Ambiente().ConnConto());
        EXPECT_EQ(QFileInfo(support::Ambiente().ConnConto()->path()).canonicalFilePath(),
                  QFileInfo(destination).canonicalFilePath());
        int rowA = -1, rowX = -1, rowD = -1;
        for (int i = 0; i < list.recordCount(); ++i) {
            const QString c = list.valueAt(i, 0).toString();
            (c == QLatin1String("VOR_A.MDB") ? rowA : c == QLatin1String("VOR_X.MDB") ? rowX : rowD) = i;
        }
        w.setTicked(rowA, true);
        w.setTicked(rowX, true);
        w.setTicked(rowD, true);
        w.setTicked(rowD, false);
        EXPECT_EQ(w.Text1()->text(), QStringLiteral("2"));
        // the database of the destination's name, ticked, is never merged into it
        w.setTicked(rowD, true);
        EXPECT_EQ(w.Text1()->text(), QStringLiteral("3"));
        EXPECT_TRUE(w.cmdCheck()->isEnabled());

        scripted.queueAnswer(prompt::Yes);  // empty the destination first
        w.cmdCheck()->click();
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Question);
        EXPECT_EQ(boxes[0].buttons, prompt::Buttons::YesNo);
        EXPECT_EQ(boxes[0].defaultButton, 1);  // No: a bare Enter deletes nothing
        // the chosen folder and name, without the extension
        EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Attenzione !!\r\nTutti i movimenti registrati\r\nnel DataBase ") +
                                     QDir::toNativeSeparators(destination).chopped(4) +
                                     QStringLiteral("\r\nsaranno Eliminati - Conferma ?"));
        EXPECT_TRUE(fixture::isErrorBox(boxes[1], QStringLiteral("Errore: 80040E14\r\n"),
                                        QStringLiteral("\r\nOperazione: Unione Movimenti DataBase VOR_X.MDB\r\n")));
        EXPECT_EQ(list.valueAt(rowA, 1).toInt(), 2);
        EXPECT_EQ(list.valueAt(rowX, 1).toInt(), 1);
        EXPECT_EQ(list.valueAt(rowD, 1).toInt(), 0);
        // the databases bar counts every row of the list, ticked or not
        const auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->maximum(), 3);
        EXPECT_EQ(bar->value(), 3);
        // the movements bar keeps the last copy's end: A's two movements
        const auto* movementsBar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar2"));
        ASSERT_TRUE(movementsBar);
        EXPECT_EQ(movementsBar->maximum(), 2);
        EXPECT_EQ(movementsBar->value(), 2);
    }
    EXPECT_FALSE(support::Ambiente().ConnConto());
    shell::services::frmVORDriveDir.provide({});
    EXPECT_EQ(movements(destination), QStringLiteral("A1 A2"));
    EXPECT_EQ(movements(data.filePath(QStringLiteral("VOR_D.MDB"))), QStringLiteral("IN1"));
    // each source is stored whole or not at all: no copy of the destination is made
    EXPECT_EQ(QDir(data.filePath(QStringLiteral("altrove"))).entryList(QDir::Files), QStringList{"VOR_D.MDB"});
}

// After a merge the destination's row counts the movements its file now holds, with its
// latest booking date; the sources' rows keep theirs.
TEST(MergeWindow, TheDestinationsRowShowsItsFileAfterTheMerge) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    auto make = [&](const char* name, std::initializer_list<vb::Date> days) {
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        for (vb::Date day : days) f.addMovement({.booked = day, .euro = 1});
        f.conto().backupTo(data.filePath(QLatin1String(name)));
    };
    make("VOR_A.MDB", {d(2011, 2, 1), d(2011, 3, 7)});
    make("VOR_D.MDB", {d(2010, 1, 5)});
    shell::services::frmVORDriveDir.provide([&](const shell::DriveDirRequest&) {
        return shell::DriveDirResult{true, {}, data.path(), QStringLiteral("VOR_D.MDB")};
    });
    {
        frmVORDBJoin w;
        w.show();
        QApplication::processEvents();
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 2);
        w.cmdApriDB()->click();
        const int rowA = list.valueAt(0, 0).toString() == QLatin1String("VOR_A.MDB") ? 0 : 1, rowD = 1 - rowA;
        w.setTicked(rowA, true);
        w.Check1()->setChecked(false);  // appended to the destination's own
        w.cmdCheck()->click();
        EXPECT_TRUE(scripted.messages().empty());
        EXPECT_EQ(list.valueAt(rowA, 1).toInt(), 2);
        EXPECT_EQ(list.valueAt(rowD, 3).toLongLong(), 3);
        EXPECT_EQ(list.valueAt(rowD, 5).toDate(), d(2011, 3, 7));
        EXPECT_EQ(list.valueAt(rowA, 3).toLongLong(), 2);
    }
    shell::services::frmVORDriveDir.provide({});
}

// A failure of the destination's own stops the merge, naming the row it was at, and
// undoes it whole: the source merged before is not in the file, so its row no longer
// says merged. A destination that may not be changed is refused at the choice.
TEST(MergeWindow, AFailureOutsideTheCopyStopsAtItsRowAndUndoesTheMerge) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    auto make = [&](const QString& path, vb::Date booked, const char* text) {
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        f.addMovement({.booked = booked, .euro = 1, .descrizione = QLatin1String(text)});
        f.conto().backupTo(path);
    };
    make(data.filePath(QStringLiteral("VOR_A.MDB")), d(2010, 1, 5), "A1");
    make(data.filePath(QStringLiteral("VOR_B.MDB")), d(2011, 3, 5), "B1");
    ASSERT_TRUE(data.mkpath(QStringLiteral("altrove")));
    const QString destination = data.filePath(QStringLiteral("altrove/VOR_DEST.MDB"));
    make(destination, d(2009, 6, 1), "D1");
    shell::services::frmVORDriveDir.provide([&](const shell::DriveDirRequest&) {
        return shell::DriveDirResult{true, {}, data.filePath(QStringLiteral("altrove")), QStringLiteral("VOR_DEST.MDB")};
    });

    {
        frmVORDBJoin w;
        w.DB_Ricerca();
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 2);
        const int first = 0, second = 1;
        const QString firstCode = list.valueAt(first, 0).toString(), secondCode = list.valueAt(second, 0).toString();
        // A movement of the destination's own that cannot be read, in the month of the
        // second source only: its rebuild fails.
        const long long rotto = [&] {
            const auto conn = db::Connection::open(destination);
            const vb::Date month = secondCode == QLatin1String("VOR_B.MDB") ? d(2011, 3, 20) : d(2010, 1, 20);
            conn->exec(QStringLiteral("INSERT INTO VOR_Movimenti (DataRuriridomento, MvB_DataValuta, MvB_VEImporto, "
                                      "MvB_VLImporto, MvB_Segno, MvB_TipoOperazione, Descrizione, Attivo) "
                                      "VALUES (?, ?, 1, 1936.27, 'Q', 1, 'ROTTO', 1)"),
                       {month, month});
            return conn->lastInsertId();
        }();
        w.cmdApriDB()->click();
        ASSERT_FALSE(w.lblDB()->text().isEmpty());
        w.setTicked(first, true);
        w.setTicked(second, true);
        w.Check1()->setChecked(false);
        w.cmdCheck()->click();
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Movimento n. %1: Segno non valido\r\nin Join DataBase %2")
                                     .arg(rotto)
                                     .arg(secondCode));
        EXPECT_EQ(list.valueAt(first, 1).toInt(), 0);
        EXPECT_EQ(list.valueAt(second, 1).toInt(), 0);
        EXPECT_EQ(movements(destination), QStringLiteral("D1 ROTTO"));
        EXPECT_TRUE(w.isEnabled());

        // A destination that cannot be written: refused naming it, nothing bound.
        scripted.clear();
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::ReadGroup);
        w.cmdApriDB()->click();
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(fixture::shown(scripted.messages()[0]),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                                 QStringLiteral("Impossibile aprire il DataBase VOR_DEST\r\nIl file è di sola lettura")));
        EXPECT_TRUE(w.lblDB()->text().isEmpty());
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
        EXPECT_FALSE(support::Ambiente().ConnConto());
    }
    shell::services::frmVORDriveDir.provide({});
}

TEST(MergeWindow, AFolderScanErrorAsksWhetherToGoOn) {
    struct Case {
        prompt::Answer answer;
        bool stopped;
    };
    for (const Case c : {Case{prompt::Yes, false}, Case{prompt::No, true}}) {
        SCOPED_TRACE(c.answer);
        fixture::AccountFixture f;
        fixture::ProgramEnvironment env(f);
        prompt::ScriptedPrompt scripted;
        prompt::ScriptedPrompt::Installer use{scripted};
        const QDir data(f.folder());
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_E.MDB")));  // no movements
        f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = QStringLiteral("A1")});
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_B.MDB")));
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_BAD.MDB")));
        db::Connection::open(data.filePath(QStringLiteral("VOR_BAD.MDB")))
            ->execScript(QStringLiteral("DROP TABLE VOR_Movimenti; CREATE TABLE VOR_Movimenti (Altro INTEGER)"));
        scripted.queueAnswer(c.answer);

        frmVORDBJoin w;
        w.DB_Ricerca();
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(boxes[0].buttons, prompt::Buttons::YesNo);
        // The error is the one met reading the movements of that file.
        const database::ScannedDatabase bad = database::scanDatabase(data.path(), QStringLiteral("VOR_BAD.MDB"));
        ASSERT_TRUE(bad.movementsError.has_value());
        EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(boxes[0].text, prompt::standardErrorText(bad.movementsError->number(), bad.movementsError->description(),
                                                           QStringLiteral("Ricerca DataBase DataBase VOR_BAD.MDB")) +
                                     QStringLiteral("Proseguire nella Ricerca ?"));
        const auto& list = *w.rstDataBase();
        QStringList codes;
        for (int i = 0; i < list.recordCount(); ++i)
            codes << list.valueAt(i, 0).toString();
        codes.sort();
        // Stopped: every database of the folder, unfiltered, and no destination to choose.
        EXPECT_EQ(codes, c.stopped ? QStringList({"VOR_A.MDB", "VOR_B.MDB", "VOR_BAD.MDB", "VOR_E.MDB"})
                                   : QStringList({"VOR_A.MDB", "VOR_B.MDB"}));
        EXPECT_EQ(w.cmdApriDB()->isEnabled(), !c.stopped);
    }
}

// The folder's databases show, counted, before their movements are read: the window lets
// the events in once with the whole list bound, under the normal pointer; only those with
// movements stay after the scan.
TEST(MergeWindow, TheWholeListShowsBeforeTheMovementsAreCounted) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_E.MDB")));  // no movements
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = QStringLiteral("A1")});
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));

    frmVORDBJoin w;
    QString count;
    QStringList codes, dates;
    bool hourglass = true;
    QMetaObject::invokeMethod(
        &w,
        [&] {
            count = w.Text2()->text();
            const auto& list = *w.rstDataBase();
            for (int i = 0; i < list.recordCount(); ++i) {
                codes << list.valueAt(i, 0).toString();
                dates << list.valueAt(i, 5).toString();
            }
            hourglass = QApplication::overrideCursor() != nullptr;
        },
        Qt::QueuedConnection);
    w.DB_Ricerca();
    codes.sort();
    EXPECT_EQ(count, QStringLiteral("2"));
    EXPECT_EQ(codes, QStringList({"VOR_A.MDB", "VOR_E.MDB"}));
    EXPECT_FALSE(dates.contains(QString())) << dates.join(u',').toStdString();  // the files' creation days
    EXPECT_FALSE(hourglass);
    EXPECT_EQ(w.rstDataBase()->recordCount(), 1);
    EXPECT_EQ(w.Text2()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.ProgressBar1()->value(), w.ProgressBar1()->maximum());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The tools' picture buttons keep their whole caption: a narrow window elided "Apri
// DataBase Destinatario" to "Apri DataB…stinatario".
TEST(MergeWindow, PictureButtonsAreNeverNarrowerThanTheirCaption) {
    QWidget parent;
    parent.setFont(QFont(QStringLiteral("Tahoma"), 9));
    for (const char* caption : {"&Apri DataBase Destinatario", "&Unisci DataBase", "Compatta &Tutto", "OK"}) {
        QToolButton* b = database::toolButton(&parent, "b", QLatin1String(caption), {}, QStyle::SP_DialogOpenButton);
        EXPECT_GE(b->minimumWidth(), b->sizeHint().width()) << caption;
        EXPECT_GE(b->minimumWidth(), 83) << caption;
    }
}

// The commands in their frame at the design's twips, and the list under the frame
// following the window's size.
TEST(MergeWindow, ControlsStandAtTheirDesignedPlaces) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    frmVORDBJoin w;
    w.show();
    QApplication::processEvents();
    using modVORComune::toTwips;
    const auto twips = [&](const QWidget* c) {
        const QRect g(c->mapTo(&w, QPoint(0, 0)), c->size());
        return QRect(toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height()));
    };
    const struct {
        const QWidget* control;
        QRect design;
    } cases[] = {
        {w.frame1(), {0, 0, 7785, 1215}},
        {w.cmdApriDB(), {30, 120, 1245, 1065}},
        {w.cmdCheck(), {1275, 120, 1245, 1065}},
        {w.Check1(), {2580, 150, 2625, 285}},
        {w.Text1(), {6330, 135, 705, 315}},
        {w.Text2(), {7035, 135, 705, 315}},
        {w.ProgressBar1(), {2580, 480, 5175, 195}},
        {w.ProgressBar2(), {2580, 675, 5175, 195}},
        {w.lblDB(), {2580, 870, 5175, 315}},
        // under the frame, 30 twips narrower, 400 twips short of the window's outer foot (its
        // client area 4920 high and its frame)
        {w.TDBGrid1(), {0, 1215, 7755, modVORComune::toTwips(shell::outerSize(&w).height()) - 1215 - 400}},
    };
    for (const auto& c : cases) {
        const QRect at = twips(c.control);
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_NEAR(at.x(), c.design.x(), 15);
        EXPECT_NEAR(at.y(), c.design.y(), 15);
        EXPECT_NEAR(at.width(), c.design.width(), 15);
        EXPECT_NEAR(at.height(), c.design.height(), 15);
    }
    // Both captions whole on their two lines.
    for (const QToolButton* b : {w.cmdApriDB(), w.cmdCheck()})
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->accessibleName().toStdString();
    w.resize(w.width() + 60, w.height() + 90);
    QApplication::processEvents();
    EXPECT_EQ(w.TDBGrid1()->geometry(), QRect(0, w.frame1()->height(), w.frame1()->width() - modVORComune::toPixels(30),
                                          shell::outerSize(&w).height() - w.frame1()->height() -
                                              modVORComune::toPixels(400)));
}

// A choice that binds nothing leaves no destination, whatever was bound before and
// whatever is ticked: only the template and the internal database are refused in a box,
// named as chosen without their extension.
TEST(MergeWindow, AChoiceThatBindsNothingLeavesNoDestination) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = QStringLiteral("A1")});
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_B.MDB")));
    shell::DriveDirResult next;
    shell::services::frmVORDriveDir.provide([&](const shell::DriveDirRequest&) { return next; });

    frmVORDBJoin w;
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.rstDataBase()->recordCount(), 2);
    w.setTicked(0, true);
    const struct {
        shell::DriveDirResult chosen;
        const char* box;  // none when empty
    } cases[] = {
        {{false, {}, data.path(), QStringLiteral("VOR_B.MDB")}, ""},
        {{true, {}, data.path(), QStringLiteral("vor_dw.mdb")}, "Database vor_dw non disponibile per l'Utente"},
        {{true, {}, data.path(), QStringLiteral("Vor_Db.MDB")}, "Database Vor_Db non disponibile per l'Utente"},
        {{true, {}, data.path(), QStringLiteral("VOR_NONCE.MDB")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.File.toStdString());
        next = {true, {}, data.path(), QStringLiteral("VOR_B.MDB")};
        w.cmdApriDB()->click();
        ASSERT_FALSE(w.lblDB()->text().isEmpty());
        EXPECT_TRUE(w.cmdCheck()->isEnabled());
        scripted.clear();
        next = c.chosen;
        w.cmdApriDB()->click();
        EXPECT_TRUE(w.lblDB()->text().isEmpty());
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
        const auto boxes = scripted.messages();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].icon, prompt::Icon::Exclamation);
            EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
    shell::services::frmVORDriveDir.provide({});
}

// The scan reads the movements only: a file with movements but no key store is listed
// by them like any other, without a box.
TEST(MergeWindow, AFileWithMovementsButNoKeyStoreIsListed) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    f.addMovement({.booked = d(2010, 3, 1), .euro = 1, .descrizione = QStringLiteral("S1")});
    const QString file = QDir(f.folder()).filePath(QStringLiteral("VOR_SENZACHIAVI.MDB"));
    f.conto().backupTo(file);
    db::Connection::open(file)->exec(QStringLiteral("DROP TABLE VOR_TabKeys"));

    frmVORDBJoin w;
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.valueAt(0, 0).toString(), QStringLiteral("VOR_SENZACHIAVI.MDB"));
    EXPECT_EQ(list.valueAt(0, 3).toLongLong(), 1);
    EXPECT_TRUE(w.cmdApriDB()->isEnabled());
    EXPECT_TRUE(scripted.messages().empty());
}
