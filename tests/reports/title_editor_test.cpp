/*
 * Tests the editor for the 30 report titles and their annex numbers, along with the number checks
 * it relies on. Titoli_Carica reads the titles from the account database into the shared tables,
 * the window fills its rows from those tables, and a save writes both the key store and the
 * tables. The tests compare these three places to see how far a change has gone. The shared tables
 * last for the whole process, so they are reset around each test and loaded before a window is
 * opened.
 */
#include "reports/frmVORTuttiTabulatiSet.h"
#include "reports/title_slots_store.h"

#include "common/account_fixture.h"
#include "common/message_box.h"
#include "platform/prompt_double.h"
#include "platform/vb.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/report_titles.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace modVORComune;

TEST(TitleNumbers, ChecksAndDuplicatesByValue) {
    // A blank number is allowed and means no annex. Otherwise the value must be numeric and from 1
    // to 999, and a leading zero as in "05" makes no difference.
    const std::pair<const char*, bool> numbers[] = {{"", true}, {"  ", true}, {"5", true},   {"05", true},
                                                    {"999", true}, {"0", false}, {"abc", false}, {"1000", false}};
    for (const auto& [text, ok] : numbers)
        EXPECT_EQ(reports::annexNumberProblem(QLatin1String(text)).isEmpty(), ok) << text;

    using Rows = std::vector<reports::TitleRow>;
    // Numbers are compared by value, so "05" and "5" clash. The row reported is the later of the
    // two, counted from 0, which gives 3. The two blanks in between are not duplicates of each
    // other.
    const auto dup = reports::findDuplicateNumber(Rows{{"a", "05"}, {"b", ""}, {"c", ""}, {"d", "5"}});
    ASSERT_TRUE(dup.has_value());
    EXPECT_EQ(dup->row, 3);
    EXPECT_EQ(dup->value, 5);
    EXPECT_FALSE(reports::findDuplicateNumber(Rows{{"a", ""}, {"b", " "}, {"c", "7"}, {"d", "8"}}).has_value());
    // A number with decimals is its own value, not its whole part.
    EXPECT_FALSE(reports::findDuplicateNumber(Rows{{"a", "5.5"}, {"b", "5"}, {"c", "5.7"}}).has_value());
    // Written differently but equal as numbers, so these two do clash, and the value keeps its
    // decimals.
    const auto fraction = reports::findDuplicateNumber(Rows{{"a", "5.5"}, {"b", "5.50"}});
    ASSERT_TRUE(fraction.has_value());
    EXPECT_EQ(fraction->value, 5.5);
}

namespace {

// An open account whose titles are loaded into the shared tables.
class TitleEditor : public ::testing::Test {
protected:
    // Declared first so that the account folder is still there when the environment and the window
    // are destroyed.
    fixture::AccountFixture f;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    support::Ambiente env;
    std::unique_ptr<frmVORTuttiTabulatiSet> w;

    void SetUp() override {
        // An earlier test may have left titles behind, and the load needs to start from empty
        // tables. The 30 slots checked at the end match the window's rows 0 to 29.
        modVORMain::resetShared();
        env.setPathDati(f.folder());
        ASSERT_EQ(env.DB_ApriConto(QStringLiteral("CONTO.MDB")), 0);
        modVORMain::Titoli_Carica(*env.ConnConto(), modVORMain::shared());
        ASSERT_EQ(modVORMain::shared().nTitoli, 30);
    }
    void TearDown() override {
        w.reset();
        support::Ambiente::resetState();
        modVORMain::resetShared();
    }
    frmVORTuttiTabulatiSet& open() {
        // When open() is called again, the new window is built before the old one is destroyed, so
        // for a moment both exist.
        w = std::make_unique<frmVORTuttiTabulatiSet>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }
    QString mode() { return Chiave_Leggi(*env.ConnConto(), "BATABSET", KeyText).toString(); }
    // One key holds both values of a row: reading it as KeyText gives the title, as KeyNumber the
    // annex number.
    QString title(const char* key) { return Chiave_Leggi(*env.ConnConto(), key, KeyText).toString(); }
};

}  // namespace

TEST_F(TitleEditor, TheModeFollowsTheButtonsUsed) {
    struct Case {
        bool standard;
        const char* changeTitle;   // row 1
        const char* changeNumber;  // row 1
        const char* mode;
        const char* stored;  // row 1's title afterwards
    };
    // The cases run on one account, each starting from what the previous one saved. A changed
    // title after the standard button still counts as STANDARD, but a changed number makes it
    // PERSONAL. The second case also shows the button at work, since it brings back the title that
    // the first had replaced.
    const Case cases[] = {
        {true, "Nuovo titolo", nullptr, "STANDARD", "Nuovo titolo"},
        {true, nullptr, "40", "PERSONAL", "Lista Movimenti per Data"},
        {false, "Altro", nullptr, "PERSONAL", "Altro"},
    };
    for (const Case& c : cases) {
        open();
        // The standard button comes before the edits because it refills the rows and would wipe
        // out anything typed earlier.
        if (c.standard)
            w->cmdStandard()->click();
        if (c.changeTitle)
            w->txtOption(0)->setText(QLatin1String(c.changeTitle));
        if (c.changeNumber)
            w->txtAllegato(0)->setText(QLatin1String(c.changeNumber));
        w->cmdOK()->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(mode(), QLatin1String(c.mode));
        EXPECT_EQ(title("BATABMOVI01"), QLatin1String(c.stored));
        EXPECT_TRUE(scripted.calls().empty());
    }
}

TEST_F(TitleEditor, DuplicatesRefuseTheSaveButTheCloseQuestionSavesAnyway) {
    open();
    // An empty slot shows a placeholder title and no number, so the save has to cope with rows
    // like this one.
    EXPECT_EQ(w->txtOption(3)->text(), QStringLiteral("Disponibile"));
    EXPECT_EQ(w->txtAllegato(3)->text(), QString());
    // Different spellings of the same value in rows 0 and 6. The message quotes the value, 5, not
    // either typed text.
    w->txtAllegato(0)->setText("05");
    w->txtAllegato(6)->setText("5");
    w->cmdOK()->click();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Attenzione !!\r\nNumero di Allegato 5 Duplicato"));
    EXPECT_TRUE(w->isVisible());
    // The refusal comes before anything is copied: the shared table still has the old number.
    EXPECT_EQ(modVORMain::shared().aAllegati[0], QStringLiteral("1"));

    scripted.clear();
    scripted.queueAnswer(prompt::Yes);
    // Closing with unsaved changes asks first, and a Yes here saves without the duplicate check.
    // The shared table keeps the text "05" as typed, while the key store holds numbers.
    w->close();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
    EXPECT_EQ(modVORMain::shared().aAllegati[0], QStringLiteral("05"));
    EXPECT_EQ(Chiave_Leggi(*env.ConnConto(), "BATABTEG03", KeyNumber).toDouble(), 5.0);
}

TEST_F(TitleEditor, ANumberIsStoredAndShownAsTyped) {
    open();
    w->txtAllegato(0)->setText("5.5");
    w->cmdOK()->click();
    EXPECT_EQ(Chiave_Leggi(*env.ConnConto(), "BATABMOVI01", KeyNumber).toDouble(), 5.5);
    // Loading again takes the number from the database, so the box is not simply showing what the
    // save left in memory.
    modVORMain::Titoli_Carica(*env.ConnConto(), modVORMain::shared());
    open();
    EXPECT_EQ(w->txtAllegato(0)->text(), vb::Variant(5.5).toString());  // the number's own text
}

TEST_F(TitleEditor, ARow16TitleSurvivesLaterOpenings) {
    open();
    // Index 15 is row 16, the top row of the right-hand column.
    w->txtOption(15)->setText("Interessi a debito per trimestre");
    w->cmdOK()->click();
    // Loading must not change a stored title. The second pass would catch a load that reads
    // correctly but writes something else back.
    for (int opening = 0; opening < 2; ++opening) {
        modVORMain::Titoli_Carica(*env.ConnConto(), modVORMain::shared());
        EXPECT_EQ(modVORMain::shared().aTitoli[15], QStringLiteral("Interessi a debito per trimestre"));
    }
}

TEST_F(TitleEditor, AFailingSaveStoresNothingAndTheTitlesStayTillTheUserDeclinesToSave) {
    // The keys already exist in the account, so the save updates them and the trigger has to watch
    // UPDATE. It blocks a different key from the edited one, so row 1 stays unchanged only if the
    // whole save is undone.
    env.ConnConto()->exec("CREATE TRIGGER refuse BEFORE UPDATE ON VOR_TabKeys WHEN NEW.Codice = 'BATABRICAL04' "
                          "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    open();
    w->txtOption(0)->setText("Titolo nuovo");
    // The save fails; closing asks again, and a save that fails there too keeps the window.
    scripted.queueAnswer(prompt::OK);
    scripted.queueAnswer(prompt::Yes);
    scripted.queueAnswer(prompt::OK);
    w->cmdOK()->click();
    ASSERT_EQ(scripted.calls().size(), 3u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[0], "Attenzione !!\r\nErrore ", "\r\nMamorizzazione Titoli Tabulati",
                                    "VOR Analisi Trimestrale"));
    EXPECT_EQ(scripted.calls()[1].text, QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[2], "Attenzione !!\r\nErrore ", "\r\nMamorizzazione Titoli Tabulati",
                                    "VOR Analisi Trimestrale"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtOption(0)->text(), QStringLiteral("Titolo nuovo"));
    // The stored title, the shared table and the mode all keep their old values, while the box
    // above still holds the user's text for another try.
    EXPECT_EQ(title("BATABMOVI01"), QStringLiteral("Lista Movimenti per Data"));
    EXPECT_EQ(modVORMain::shared().aTitoli[0], QStringLiteral("Lista Movimenti per Data"));
    EXPECT_EQ(mode(), QStringLiteral("STANDARD"));

    // No drops the changes and closes.
    scripted.queueAnswer(prompt::No);
    w->close();
    // The list was not cleared, so the fourth call is the one new question.
    EXPECT_EQ(scripted.calls().size(), 4u);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(title("BATABMOVI01"), QStringLiteral("Lista Movimenti per Data"));
}

// The rows stand one row label (315 twips) apart under their column's headings, the right
// column and the buttons at their designed places.
TEST_F(TitleEditor, ControlsStandAtTheirDesignedPlaces) {
    open();
    // Gives positions relative to the window itself, whichever container a control sits in.
    const auto at = [&](QWidget* c) { return c->mapTo(w.get(), QPoint(0, 0)); };
    // The expected places are in twips. Rows 0 to 14 fill the left column and 15 to 29 the right
    // one. The last left row starts at 225 + 14 * 315 = 4635 and ends at 4950, above the buttons
    // at 5100.
    const std::tuple<const char*, QWidget*, int, int> cases[] = {
        {"first title", w->txtOption(0), 435, 225},
        {"second title", w->txtOption(1), 435, 225 + 315},
        {"last left number", w->txtAllegato(14), 5985, 225 + 14 * 315},
        {"first right title", w->txtOption(15), 7260, 245},
        {"last right number", w->txtAllegato(29), 12810, 245 + 14 * 315},
        {"Imposta", w->cmdOK(), 480, 5100},
        {"Imposta Titoli Standard", w->cmdStandard(), 3270, 5100},
    };
    for (const auto& [name, control, left, top] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(at(control), QPoint(toPixels(left), toPixels(top)));
    }
    // A title box starts at 435 and is 5535 wide, so it ends at 5970, just short of its number box
    // at 5985.
    EXPECT_EQ(w->txtOption(0)->size(), QSize(toPixels(5535), toPixels(315)));
    EXPECT_EQ(w->txtAllegato(0)->size(), QSize(toPixels(645), toPixels(315)));
    EXPECT_GE(w->height(), at(w->cmdOK()).y() + w->cmdOK()->height());
}

TEST_F(TitleEditor, ADoubleClickTakesBackTheSavedValue) {
    open();
    w->cmdStandard()->click();
    w->txtOption(0)->setText("x");
    QTest::mouseDClick(w->txtOption(0), Qt::LeftButton);
    // The text comes back from the shared table, which typing and the standard button do not touch
    // before a save.
    EXPECT_EQ(w->txtOption(0)->text(), modVORMain::shared().aTitoli[0]);
}

TEST_F(TitleEditor, LeavingABoxChecksItsTitleOrNumber) {
    open();
    const std::tuple<QLineEdit*, const char*, const char*> cases[] = {
        {w->txtAllegato(0), "0", "Attenzione !!\r\nIl numero di Allegato deve essere compreso tra '0' e '999'"},
        {w->txtAllegato(0), "abc", "Attenzione !!\r\nIl numero di Allegato deve essere Nullo o Numerico"},
        {w->txtOption(0), "  ", "Attenzione !!\r\nIl Titolo dell'Allegato non può essere Nullo"},
        {w->txtAllegato(0), "999", nullptr},
    };
    // A refused value has to leave the focus in its box, so each pass starts there and tries to
    // move to the second title. The last case, 999, is the highest number allowed and must let the
    // focus go.
    for (const auto& [box, typed, warning] : cases) {
        scripted.clear();
        box->setFocus();
        QCoreApplication::processEvents();
        box->setText(QString::fromUtf8(typed));
        w->txtOption(1)->setFocus();
        QCoreApplication::processEvents();
        if (!warning) {
            EXPECT_TRUE(scripted.calls().empty());
            EXPECT_EQ(w->focusWidget(), w->txtOption(1));
            continue;
        }
        ASSERT_EQ(scripted.calls().size(), 1u) << typed;
        EXPECT_EQ(scripted.calls()[0].text, QString::fromUtf8(warning));
        EXPECT_EQ(w->focusWidget(), box);
        // A valid value is put back so the next case can leave this box without a second warning.
        // For a number blank will do, but a title needs some text.
        box->setText(box == w->txtOption(0) ? QStringLiteral("Titolo") : QString());
    }
}

TEST_F(TitleEditor, MoreSlotsThanRowsEndTheFillWithTheLoadBox) {
    auto& s = modVORMain::shared();
    // One slot more than the window has rows. Only the tables in memory are changed, and TearDown
    // resets them.
    s.nTitoli = 31;
    s.aTitoli[30] = QStringLiteral("Oltre");
    s.aGruppi[30] = QStringLiteral("BATABRICAL");
    open();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[0], "Attenzione !!\r\nErrore ", "\r\nCaricamento Titoli Tabulati",
                                    "VOR Analisi Trimestrale"));
    // All 30 rows are filled before the extra slot fails, so the last one must show its title, or
    // the placeholder if its slot is empty.
    EXPECT_EQ(w->txtOption(29)->text(), s.aTitoli[29].trimmed().isEmpty() ? "Disponibile" : s.aTitoli[29]);
}

// Each filled row takes its group's colour, the title box its group's tip; rows past the
// filled slots stay empty and grey, without a tip. Enter moves on as Tab does.
TEST_F(TitleEditor, RowsTakeTheirGroupsColourAndTipAndEnterMovesOn) {
    // Lowered after the load, so index 26 is the last filled row and 27 the first one past the
    // end. Both are checked below.
    modVORMain::shared().nTitoli = 27;
    open();
    // One row from each of the four groups, then one beyond the filled slots.
    const struct {
        int row;
        const char* colour;
        const char* tip;
    } rows[] = {{0, "#C0FFC0", "Tabulati Movimenti"},
                {4, "#FFFFC0", "Tabulati Analisi TEG"},
                {22, "#C0FFFF", "Tabulati Analisi TEG Trimestrale"},
                {26, "#FFC0C0", "Tabulati Ricalcolo"},
                {27, "rgb(224,224,224)", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        for (QLineEdit* box : {w->txtOption(r.row), w->txtAllegato(r.row)})
            EXPECT_TRUE(box->styleSheet().contains(QLatin1String(r.colour))) << box->styleSheet().toStdString();
        EXPECT_EQ(w->txtOption(r.row)->toolTip(), QLatin1String(r.tip));
        EXPECT_TRUE(w->txtAllegato(r.row)->toolTip().isEmpty());
    }
    EXPECT_EQ(w->txtOption(27)->text(), QString());
    EXPECT_EQ(w->txtOption(26)->text(), QStringLiteral("Riepilogo Interessi"));

    w->txtOption(0)->setFocus();
    QCoreApplication::processEvents();
    // Enter goes from a title to the number beside it, then to the title of the next row. The
    // window is still open at the end, so the key does not press the save button.
    QTest::keyClick(w->txtOption(0), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->txtAllegato(0));
    QTest::keyClick(w->txtAllegato(0), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->txtOption(1));
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_TRUE(w->isVisible());
}

// Esc is no way out of the editor: it has no button that Esc presses, and only the close
// box and "&Imposta" close it.
TEST_F(TitleEditor, EscLeavesTheEditorOpen) {
    open();
    w->txtOption(0)->setFocus();
    QCoreApplication::processEvents();
    // A line edit does not use Esc, so the key passes up to the window, which has to ignore it as
    // well: it neither closes nor asks about saving.
    QTest::keyClick(w->txtOption(0), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(scripted.calls().empty());
    w->close();  // the control: the close box closes it, nothing changed, nothing asked
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(scripted.calls().empty());
}
