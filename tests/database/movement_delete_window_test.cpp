#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/program_environment.h"
#include "database/frmVORMoviDelete.h"
#include "platform/date_picker.h"
#include "platform/prompt_double.h"
#include "shell/modVORComune.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using fixture::d;

namespace {

// Booking from 05/01/2010, value from 31/12/2009, both to 30/06/2012.
class MoviDelete : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    long long complex = 0;

    void SetUp() override {
        complex = f.addMovement({.booked = d(2010, 1, 5), .value = d(2009, 12, 31), .euro = 1, .tipo = 8});
        f.addBreakdown(complex, {.interessiD = 1});
        f.addMovement({.booked = d(2011, 3, 1), .euro = 2});
        f.addMovement({.booked = d(2012, 6, 30), .euro = 3});
        f.conto().backupTo(path());
    }
    QString path() const { return QDir(f.folder()).filePath(QStringLiteral("VOR_DEL.MDB")); }
    long long count(const char* sql) {
        return db::Connection::open(path(), db::Connection::Mode::ReadOnly)->scalar(QLatin1String(sql)).toLongLong();
    }
    static void pick(datepicker::DTPicker* p, vb::Date date) {
        p->setValue(date);
        emit p->Change();
    }
};

}  // namespace

TEST_F(MoviDelete, ShowsBothKindsOfDateAndMovesThePickersLimitsWithTheKind) {
    frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VOR - Elim.Mov. VOR_DEL.MDB"));
    EXPECT_EQ(w.lblDataCI()->text(), QStringLiteral("05/01/2010"));
    EXPECT_EQ(w.lblDataCF()->text(), QStringLiteral("30/06/2012"));
    EXPECT_EQ(w.lblDataVI()->text(), QStringLiteral("31/12/2009"));
    EXPECT_EQ(w.lblCN()->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.optData(0)->isChecked());
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("3"));
    EXPECT_EQ(w.DTPicker1()->MinDate(), d(2010, 1, 5));

    w.optData(1)->click();
    EXPECT_EQ(w.DTPicker1()->MinDate(), d(2009, 12, 31));
    EXPECT_EQ(w.DTPicker1()->Value(), d(2009, 12, 31));
    EXPECT_EQ(w.DTPicker2()->MinDate(), d(2009, 12, 31));
    w.optData(0)->click();
    EXPECT_EQ(w.DTPicker1()->MinDate(), d(2010, 1, 5));
    EXPECT_EQ(w.DTPicker1()->Value(), d(2010, 1, 5));

    // start after end: OK disabled; back in order: enabled and recounted
    pick(w.DTPicker1(), d(2012, 1, 1));
    pick(w.DTPicker2(), d(2011, 1, 1));
    EXPECT_FALSE(w.cmdOK()->isEnabled());
    pick(w.DTPicker1(), d(2010, 6, 1));
    EXPECT_TRUE(w.cmdOK()->isEnabled());
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("0"));
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(MoviDelete, DeletesAfterTheQuestionOrRefusesTheFile) {
    struct Case {
        const char* name;
        int kind;
        vb::Date from, to;
        std::optional<prompt::Answer> answer;  // none: no question asked
        bool readOnly;
        long long left, breakdowns;
        const char* lastBox;
    } cases[] = {
        {"No", 1, d(2009, 12, 31), d(2010, 1, 1), prompt::No, false, 3, 1, "Conferma eliminazione di 1 movimenti dal database VOR_DEL.MDB"},
        {"value date, booked outside the range", 1, d(2009, 12, 31), d(2010, 1, 1), prompt::Yes, false, 2, 1,
         "Movimenti Eliminati dal DataBase VOR_DEL.MDB"},
        // nothing asked and nothing reported deleted
        {"an empty range", 0, d(2010, 2, 1), d(2010, 12, 31), std::nullopt, false, 3, 1,
         "Nessun Movimento da Eliminare nel Periodo 01/02/2010-31/12/2010\r\ndal DataBase VOR_DEL.MDB"},
        {"read-only", 0, d(2010, 1, 5), d(2012, 6, 30), prompt::Yes, true, 3, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral(".BAK"));
        f.conto().backupTo(path());
        if (c.readOnly)
            QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup);
        scripted.clear();
        {
            frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
            w.optData(c.kind)->click();
            pick(w.DTPicker1(), c.from);
            pick(w.DTPicker2(), c.to);
            if (c.answer)
                scripted.queueAnswer(*c.answer);
            w.cmdOK()->click();
        }
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VOR_Movimenti"), c.left);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VOR_CBX"), c.breakdowns);
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), c.answer == prompt::Yes ? 2u : 1u);
        EXPECT_EQ(boxes.front().icon, c.answer ? prompt::Icon::Question : prompt::Icon::Information);
        if (c.lastBox)
            EXPECT_EQ(boxes.back().text, QString::fromUtf8(c.lastBox));
        else
            EXPECT_EQ(boxes.back().icon, prompt::Icon::Critical);  // one message naming the cause
    }
}

// After a deletion the window shows the file as it now is: its dates, its counts and the
// range of what is left, so a second OK asks about the movements still there.
TEST_F(MoviDelete, ADeletionShowsTheFileAsItNowIs) {
    frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
    pick(w.DTPicker1(), d(2011, 1, 1));
    scripted.queueAnswer(prompt::Yes);
    w.cmdOK()->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM VOR_Movimenti"), 1);
    EXPECT_EQ(w.lblDataCI()->text(), QStringLiteral("05/01/2010"));
    EXPECT_EQ(w.lblDataCF()->text(), QStringLiteral("05/01/2010"));
    EXPECT_EQ(w.lblCN()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblDataVI()->text(), QStringLiteral("31/12/2009"));
    EXPECT_EQ(w.lblDataVF()->text(), QStringLiteral("31/12/2009"));
    EXPECT_EQ(w.lblVN()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.DTPicker2()->Value(), d(2010, 1, 5));
    // By value date, the last one: nothing left to show or to count.
    w.optData(1)->click();
    scripted.clear();
    scripted.queueAnswer(prompt::Yes);
    w.cmdOK()->click();
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_EQ(scripted.messages()[0].text, QStringLiteral("Conferma eliminazione di 1 movimenti dal database VOR_DEL.MDB"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOR_Movimenti"), 0);
    for (QLabel* l : {w.lblDataCI(), w.lblDataCF(), w.lblCN(), w.lblDataVI(), w.lblDataVF(), w.lblVN()})
        EXPECT_TRUE(l->text().isEmpty()) << l->text().toStdString();
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("0"));
    // A second OK asks nothing and reports nothing deleted.
    scripted.clear();
    w.cmdOK()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].icon, prompt::Icon::Information);
    EXPECT_EQ(scripted.messages()[0].text, QStringLiteral("Nessun Movimento da Eliminare nel Periodo %1-%1\r\n"
                                                          "dal DataBase VOR_DEL.MDB")
                                               .arg(w.DTPicker1()->Value().toString()));
}

// A first or last date that cannot be read ends the loading with one box naming the
// movement: its kind's dates and count stay empty, never 30/12/1899 nor a first date after
// the last, and after the booking dates the value dates are not read. Asked to delete, the
// deletion refuses the movement by name and the file keeps its bytes.
TEST_F(MoviDelete, ADateThatCannotBeReadEndsTheLoadingAndTheDeletionIsRefused) {
    struct Case {
        const char* column;
        const char* campo;
        bool bookingShown;
    } cases[] = {
        {"DataRuriridomento", "Data Contabile", false},
        {"MvB_DataValuta", "Data Valuta", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        fixture::AccountFixture account;
        account.addMovement({.booked = d(2010, 1, 5), .value = d(2009, 12, 31), .euro = 1});
        account.addMovement({.booked = d(2012, 6, 30), .euro = 3});
        // kept by a deletion of the 30th, read by the rebuild of its month
        const long long bad = account.addMovement({.booked = d(2012, 6, 15), .euro = 4});
        test::storeRaw(account.conto(), "VOR_Movimenti", c.column, "MvB_ID", bad, "'abc'");
        QFile::remove(path());
        account.conto().backupTo(path());
        const QByteArray before = fixture::checksum(path());
        const QString refusal = QStringLiteral("Movimento n. %1: %2 non valida").arg(bad).arg(QLatin1String(c.campo));
        scripted.clear();
        frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
        for (QLabel* l : {w.lblDataVI(), w.lblDataVF(), w.lblVN()}) EXPECT_TRUE(l->text().isEmpty());
        EXPECT_EQ(w.lblDataCI()->text(), c.bookingShown ? QStringLiteral("05/01/2010") : QString());
        EXPECT_EQ(w.lblDataCF()->text(), c.bookingShown ? QStringLiteral("30/06/2012") : QString());
        EXPECT_EQ(w.lblCN()->text(), c.bookingShown ? QStringLiteral("3") : QString());
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(scripted.messages()[0].text, refusal + QStringLiteral("\r\nin Apertura DataBase VOR_DEL.MDB"));
        if (!c.bookingShown)
            continue;

        pick(w.DTPicker1(), d(2012, 6, 30));
        ASSERT_EQ(w.lblMovimenti()->text(), QStringLiteral("1"));
        scripted.queueAnswer(prompt::Yes);
        w.cmdOK()->click();
        ASSERT_EQ(scripted.messages().size(), 3u);
        EXPECT_EQ(scripted.messages()[2].text,
                  refusal + QStringLiteral("\r\nin Eliminazione Movimenti dal DataBase VOR_DEL.MDB"));
        EXPECT_EQ(fixture::checksum(path()), before);
    }
}

// Every control inside the design's frame, in two columns at 1410 and 3030 twips with the
// options on top; the window no larger than that frame.
TEST_F(MoviDelete, ControlsStandInTheirColumnsInsideTheFrame) {
    frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
    w.show();
    QApplication::processEvents();
    using modVORComune::toTwips;
    EXPECT_NEAR(toTwips(w.width()), 4635, 20);
    EXPECT_NEAR(toTwips(w.height()), 3015, 20);
    struct Case {
        QWidget* control;
        int left, top;
    };
    for (const Case& c : {Case{w.optData(0), 1410, 180}, Case{w.optData(1), 3030, 180}, Case{w.lblDataCI(), 1410, -1},
                          Case{w.lblDataVI(), 3030, -1}, Case{w.lblCN(), 1410, -1}, Case{w.lblVN(), 3030, -1},
                          Case{w.DTPicker1(), 1410, -1}, Case{w.DTPicker2(), 1410, -1}, Case{w.lblMovimenti(), 1410, -1}}) {
        SCOPED_TRACE(c.control->objectName().toStdString() + " " + std::to_string(c.left));
        const QRect g(c.control->mapTo(&w, QPoint(0, 0)), c.control->size());
        EXPECT_NEAR(toTwips(g.x()), c.left, 20);
        if (c.top >= 0) {
            EXPECT_NEAR(toTwips(g.y()), c.top, 20);
        }
        EXPECT_LE(g.right(), w.width());
        EXPECT_LE(g.bottom(), w.height());
    }
    // the OK button at the right of the two pickers
    const QRect ok(w.cmdOK()->mapTo(&w, QPoint(0, 0)), w.cmdOK()->size());
    EXPECT_GT(ok.x(), w.DTPicker1()->mapTo(&w, QPoint(0, 0)).x() + w.DTPicker1()->width() - 1);
    EXPECT_LE(ok.bottom(), w.height());
}

// Deleting by value date takes the movements only: their breakdown rows stay in VOR_CBX.
TEST_F(MoviDelete, ADeletionLeavesTheBreakdownRowsOfTheMovementsItTakes) {
    frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
    w.optData(1)->click();
    pick(w.DTPicker1(), d(2009, 12, 31));
    pick(w.DTPicker2(), d(2010, 1, 1));
    scripted.queueAnswer(prompt::Yes);
    w.cmdOK()->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOR_Movimenti"), 2);  // the movement is gone
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOR_CBX"), 1);        // its breakdown is not
}

// Leaving a date picker for the other counts the range again, as changing it does; a
// deletion shows the file as it now holds its movements.
TEST_F(MoviDelete, LeavingAPickerRecountsTheRange) {
    frmVORMoviDelete w(QStringLiteral("VOR_DEL.MDB"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.optData(1)->click();
    pick(w.DTPicker1(), d(2009, 12, 31));
    pick(w.DTPicker2(), d(2010, 1, 1));
    ASSERT_EQ(w.lblMovimenti()->text(), QStringLiteral("1"));
    scripted.queueAnswer(prompt::Yes);
    w.cmdOK()->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM VOR_Movimenti"), 2);
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("2"));  // the value dates left, whole

    w.DTPicker2()->setValue(d(2011, 3, 1));  // no change reported: only leaving counts
    w.DTPicker1()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    w.DTPicker2()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(w.focusWidget() == w.DTPicker2() || w.DTPicker2()->isAncestorOf(w.focusWidget()));
    w.DTPicker1()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("1"));  // left: counted again

    // control: a change of a picker counts again
    pick(w.DTPicker2(), d(2012, 6, 30));
    EXPECT_EQ(w.lblMovimenti()->text(), QStringLiteral("2"));
}
