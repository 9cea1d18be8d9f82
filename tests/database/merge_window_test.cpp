#include "common/account_fixture.h"
#include "common/program_environment.h"
#include "database/database_scan.h"
#include "database/frmVORDBJoin.h"
#include "database/tool_button.h"
#include "platform/prompt_double.h"
#include "shell/services.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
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
        w.DB_Ricerca();
        const auto& list = *w.rstDataBase();
        ASSERT_EQ(list.recordCount(), 3);
        EXPECT_TRUE(w.cmdApriDB()->isEnabled());
        EXPECT_FALSE(w.cmdCheck()->isEnabled());
        w.cmdApriDB()->click();
        EXPECT_EQ(w.lblDB()->text(), QDir::toNativeSeparators(destination));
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
        EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("Operazione: Unione Movimenti DataBase VOR_X.MDB")));
        EXPECT_EQ(list.valueAt(rowA, 1).toInt(), 2);
        EXPECT_EQ(list.valueAt(rowX, 1).toInt(), 1);
        EXPECT_EQ(list.valueAt(rowD, 1).toInt(), 0);
    }
    shell::services::frmVORDriveDir.provide({});
    EXPECT_EQ(movements(destination), QStringLiteral("A1 A2"));
    EXPECT_EQ(movements(data.filePath(QStringLiteral("VOR_D.MDB"))), QStringLiteral("IN1"));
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
