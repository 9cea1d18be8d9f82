// The band-row checker on the rate rows layout: cell checks when a cell is left, the
// row check, the Enter completion and the date of an appended row.

#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "reference/band_rows.h"
#include "common/message_box.h"

#include <gtest/gtest.h>

#include <map>

using namespace bandrows;

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// A row of the rates grid: cell texts by column; amounts written as numbers.
struct Row : BandCells {
    // Columns 0 to 19 all get a text in the constructor, so a test names just the cells it cares
    // about. The text reader uses at(), which throws on a column the row does not have instead of
    // quietly answering with an empty cell.
    std::map<int, QString> cells;
    // Holds just what went through setAmount, so a test can tell a cell the checker wrote from one
    // that was already "0". An empty map means no amount was written; setText leaves it alone.
    std::map<int, double> amounts;
    // Keyed by band counted from 0. A band without an entry is one for which the checker reported
    // no typed limit.
    std::map<int, Side> typed;
    bool rowWasTyped = false;
    bool limitsShown = true;

    explicit Row(std::initializer_list<std::pair<const int, QString>> given) {
        for (int c = 0; c <= 19; ++c) cells[c] = QStringLiteral("0");
        // Column 0 is the whole date and columns 1 to 3 are its parts. A test that gives another
        // column 0 alone leaves the parts at 1 January 2010, so the two can differ on purpose.
        cells[0] = QStringLiteral("01/01/2010");
        cells[1] = QStringLiteral("01");
        cells[2] = QStringLiteral("01");
        cells[3] = QStringLiteral("2010");
        for (const auto& [c, t] : given) cells[c] = t;
    }
    QString text(int column) const override { return cells.at(column); }
    void setText(int column, const QString& t) override { cells[column] = t; }
    // Keeps the number for the test and its formatted text for the checker, so that a later text()
    // of the same cell sees the new value.
    void setAmount(int column, double v) override {
        amounts[column] = v;
        cells[column] = vb::Format(v, u"");
    }
    // With limitsShown off, just band 1's two limits answer as hidden. That is enough for
    // complete() to take Enter on the single rate as the end of the row.
    bool visible(int column) const override { return limitsShown || (column != 6 && column != 7); }
    void limitTyped(int band, Side side) override { typed[band] = side; }
    void rowTyped() override { rowWasTyped = true; }
};

// A row of the CMS band grid: per band rate, Euro limit, Lire limit from column 4.
// failAt: writing that column fails.
struct CmsRow : Row {
    // The default of -1 matches no column, so a row fails only where a test sets this.
    int failAt = -1;
    explicit CmsRow(std::initializer_list<std::pair<const int, QString>> given) : Row({}) {
        // Four bands of three columns from column 4 end at 4 + 4 * 3 - 1 = 15. With 16 to 19
        // erased, reading with the rate grid's step of four throws in text() instead of finding a
        // "0".
        for (int c = 16; c <= 19; ++c) cells.erase(c);
        for (const auto& [c, t] : given) cells[c] = t;
    }
    void setAmount(int column, double v) override {
        // Throws before the base class stores anything, so the failing cell keeps its old text and
        // gets no entry in amounts.
        if (column == failAt) throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("cella"));
        Row::setAmount(column, v);
    }
};

class BandRows : public ::testing::Test {
protected:
    // Declared before the checker, which is built on it: members are constructed in this order and
    // destroyed in the reverse one.
    prompt::ScriptedPrompt prompt;
    BandRowChecker checker{rateRowsLayout(), prompt};

    // Gives an empty text when no box was shown, so a missing box fails the comparison instead of
    // calling back() on an empty list.
    QString lastText() const { return prompt.calls().empty() ? QString() : prompt.calls().back().text; }
};

TEST_F(BandRows, DateCells) {
    const struct {
        const char* note;
        int column;
        int day, month;
        QString year;
        bool accepted;
        QString shownYear, date, message;
        // The column the check sends the user to, -1 for none. A day the month does not have
        // points to the day cell even when the month was the cell left, as with 29 February 2005;
        // a day 0 or a month 13 gives -1.
        int moveTo = -1;
    } cases[] = {
        {"31 in a 30-day month", 1, 31, 4, "2004", false, "2004", "01/01/2010", "Giorno 31 NON Valido", 1},
        {"29 February of a leap year", 1, 29, 2, "2004", true, "2004", "29/02/2004", ""},
        {"29 February otherwise", 2, 29, 2, "2005", false, "2005", "01/01/2010", "Giorno 29 NON Valido", 1},
        {"day 0", 1, 0, 2, "2005", false, "2005", "01/01/2010", "Giorno 0 NON Valido"},
        {"month 13", 2, 1, 13, "2005", false, "2005", "01/01/2010", "Mese 13 NON Valido"},
        {"year 5", 3, 5, 3, "5", true, "2005", "05/03/2005", ""},
        {"year 95", 3, 5, 3, "95", true, "1995", "05/03/1995", ""},
        {"year 100", 3, 5, 3, "100", true, "2000", "05/03/2000", ""},
        {"year 0", 3, 5, 3, "0", true, "2000", "05/03/2000", ""},
        {"year 1999 stays", 3, 5, 3, "1999", true, "1999", "05/03/1999", ""},
        {"a day the table's readers refuse", 3, 5, 3, "2500", false, "2500", "01/01/2010",
         "Data Variazione 05/03/2500 fuori limiti (01/01/1900-31/12/2099)"},
        {"the first day they take", 3, 1, 1, "1900", true, "1900", "01/01/1900", ""},
    };
    for (const auto& c : cases) {
        // Column 0 starts as 01/01/2010. A refused part must leave that date alone, while an
        // accepted one rebuilds it from the three cells, padded and with the full year: 5, 3 and
        // 95 become 05/03/1995.
        Row row({{1, QString::number(c.day)}, {2, QString::number(c.month)}, {3, c.year}});
        prompt.clear();
        const CellCheck r = checker.leaveCell(c.column, row, true);
        EXPECT_EQ(r.verdict == CellVerdict::Accept, c.accepted) << c.note;
        EXPECT_EQ(row.text(3), c.shownYear) << c.note;
        EXPECT_EQ(row.text(0), c.date) << c.note;
        EXPECT_EQ(r.column, c.moveTo) << c.note;
        if (c.message.isEmpty()) EXPECT_TRUE(prompt.calls().empty()) << c.note;
        else EXPECT_EQ(lastText(), "Attenzione !!\r\n" + c.message) << c.note;
    }
}

TEST_F(BandRows, YearBoundsWhenTheGridHasThem) {
    BandLayout layout = rateRowsLayout();
    layout.minYear = 1970;
    layout.maxYear = 2099;
    BandRowChecker bounded(layout, prompt);
    // The bounds apply to the completed year: 70 becomes 1970 and passes, although 70 itself is
    // far below minYear, while 1969 is one year short.
    Row before({{3, "1969"}}), inside({{3, "70"}});
    EXPECT_EQ(bounded.leaveCell(3, before, true).verdict, CellVerdict::Refuse);
    EXPECT_EQ(lastText(), "Attenzione !!\r\nAnno 1969 NON Valido");
    EXPECT_EQ(bounded.leaveCell(3, inside, true).verdict, CellVerdict::Accept);
    EXPECT_EQ(inside.text(3), "1970");
}

TEST_F(BandRows, RateAndCmsCells) {
    const struct {
        const char* note;
        int column;
        QString typed, previous;  // previous: the rate of the band before
        std::optional<prompt::Answer> answer;
        bool accepted;
        QString message;
    } cases[] = {
        {"100 accepted", 4, "100", "0", {}, true, ""},
        {"100,5 refused", 4, "100,5", "0", {}, false, "Errore nel Tasso Immesso\r\n(deve essere >=0 e <=100)"},
        {"-1 refused", 8, "-1", "0", {}, false, "Errore nel Tasso Immesso\r\n(deve essere >=0 e <=100)"},
        {"empty: silently refused", 4, "", "0", {}, false, ""},
        {"text: silently refused", 12, "abc", "0", {}, false, ""},
        {"CMS 100 accepted", 5, "100", "0", {}, true, ""},
        {"CMS out of range", 9, "101", "0", {}, false, "Errore nella % di CMS Immessa\r\n(deve essere >=0 e <=100)"},
        {"CMS below the previous band's: no question", 9, "1", "0", {}, true, ""},
        {"falling rate, Yes", 8, "4,25", "5", prompt::Yes, true,
         "Tasso Immesso (4,25) < Tasso Fascia Precedente (5) Conferma ?"},
        {"falling rate, No", 16, "3", "32", prompt::No, false,
         "Tasso Immesso (3) < Tasso Fascia Precedente (32) Conferma ?"},
        {"equal rate: no question", 8, "5", "5", {}, true, ""},
    };
    for (const auto& c : cases) {
        Row row({{c.column, c.typed}});
        // The rate of the band before sits four columns to the left, so for column 16 it goes into
        // column 12. Band 1's rate in column 4 has nothing before it.
        if (c.column % 4 == 0 && c.column > 4) row.cells[c.column - 4] = c.previous;
        // Gives the band before a CMS of 50, so that 1 typed in column 9 is a real fall. That no
        // question follows then shows that only rates are compared between bands.
        if (c.column % 4 == 1 && c.column > 5) row.cells[c.column - 4] = QStringLiteral("50");
        prompt.clear();
        if (c.answer) prompt.queueAnswer(*c.answer);
        EXPECT_EQ(checker.leaveCell(c.column, row, false).verdict == CellVerdict::Accept, c.accepted) << c.note;
        if (c.message.isEmpty()) {
            // The verdict alone cannot tell a silent refusal, as for an empty cell or "abc", from
            // one explained in a box, so the absence of a box is checked too.
            EXPECT_TRUE(prompt.calls().empty()) << c.note;
        } else {
            // Stops the test here on a wrong count, because the lines below index the first call.
            ASSERT_EQ(prompt.calls().size(), 1u) << c.note;
            EXPECT_EQ(prompt.calls()[0].text, "Attenzione !!\r\n" + c.message) << c.note;
            EXPECT_EQ(prompt.calls()[0].title, "VOR");
            EXPECT_EQ(prompt.calls()[0].icon, prompt::Icon::Critical);
        }
    }
}

TEST_F(BandRows, LimitCells) {
    // Euro typed: the Lire twin follows unrounded and the side is remembered.
    Row euro({{4, "5"}, {6, "1000"}});
    EXPECT_EQ(checker.leaveCell(6, euro, true).verdict, CellVerdict::Accept);
    // 1000 * 1936.27 = 1936270, written to the Lire column of the same band.
    EXPECT_DOUBLE_EQ(euro.amounts.at(7), 1936270.0);
    EXPECT_EQ(euro.typed.at(0), Side::Euro);

    Row lire({{7, "10.000.000"}});
    EXPECT_EQ(checker.leaveCell(7, lire, true).verdict, CellVerdict::Accept);
    // 10,000,000 / 1936.27 is about 5164.56899. A twin rounded to 5164,57 would fail this
    // comparison, which allows only a few units in the last place.
    EXPECT_DOUBLE_EQ(lire.amounts.at(6), 10'000'000 / currency::LireEuro);
    EXPECT_EQ(lire.typed.at(0), Side::Lire);

    // Passing through a limit checks it but leaves the pair as it stands.
    Row passed({{6, "5.164,57"}, {7, "10.000.000"}});
    // The two amounts are not exact twins: 5164.57 * 1936.27 is about 10,000,001.95. Recomputing
    // on a mere pass through the cell would shift the 10,000,000 Lire that were typed.
    EXPECT_EQ(checker.leaveCell(6, passed, false).verdict, CellVerdict::Accept);
    EXPECT_TRUE(passed.amounts.empty());
    EXPECT_TRUE(passed.typed.empty());

    // Rising within one currency; band 1 has no lower bound.
    Row equal({{6, "1000"}, {10, "1000"}}), negative({{6, "-5"}}), rising({{7, "10"}, {11, "11"}});
    EXPECT_EQ(checker.leaveCell(10, equal, true).verdict, CellVerdict::Refuse);
    EXPECT_EQ(lastText(), "Attenzione !!\r\nErrore nel Limite Immesso\r\n(deve essere maggiore del Limite precedente)");
    // A refused limit must not count as the side the user typed.
    EXPECT_TRUE(equal.typed.empty());
    EXPECT_EQ(checker.leaveCell(6, negative, true).verdict, CellVerdict::Accept);
    EXPECT_EQ(checker.leaveCell(11, rising, true).verdict, CellVerdict::Accept);
    Row notNumber({{14, "x"}});
    prompt.clear();
    EXPECT_EQ(checker.leaveCell(14, notNumber, true).verdict, CellVerdict::Refuse);
    EXPECT_TRUE(prompt.calls().empty());

    // Zero in band 1's Euro limit empties bands 2 to 4 and its own Lire limit.
    Row zero({{4, "5"}, {6, "0"}, {7, "1.000"}, {8, "6"}, {10, "2000"}, {12, "7"}, {16, "8"}, {17, "1"}});
    EXPECT_EQ(checker.leaveCell(6, zero, true).verdict, CellVerdict::Accept);
    // at() throws for a column that was not written, so this proves a write to each of the columns
    // 7 to 19, also to those that already held "0".
    for (int c = 7; c <= 19; ++c) EXPECT_EQ(zero.amounts.at(c), 0.0) << c;
    EXPECT_EQ(zero.text(4), "5");

    // The fourth band's limits get no check and no twin.
    Row fourth({{18, "12"}});
    EXPECT_EQ(checker.leaveCell(18, fourth, true).verdict, CellVerdict::Accept);
    EXPECT_TRUE(fourth.amounts.empty());
}

// The first band with a zero limit, in the currency shown, ends the row: rates after it must be 0,
// and a band with a limit needs a rate in the next one. With 5 in band 1, no limit and 4 in band
// 3, band 1 is the last, so the 4 makes the row wrong. A first rate of 0 is fine as long as a
// later band has one.
TEST_F(BandRows, RowCheck) {
    const struct {
        const char* note;
        // The array behind each list lives as long as the cases array, because aggregate
        // initialization extends it. Go through the cases by reference: a list copied out of them
        // would not keep its cells alive.
        std::initializer_list<std::pair<const int, QString>> cells;
        bool lire;
        // 0 is a sound row, 1 a row without any rate, 2 a row whose limits and rates do not fit
        // together.
        int expected;
    } cases[] = {
        {"all rates 0, whatever the limits", {{6, "100"}, {7, "100"}}, false, 1},
        {"single band", {{4, "5"}}, false, 0},
        {"limited band 1 without band 2", {{4, "5"}, {6, "10000"}}, false, 2},
        {"zero first rate with a second band", {{6, "10000"}, {8, "3"}}, false, 0},
        {"a rate after the last limited band", {{4, "5"}, {12, "4"}}, false, 2},
        {"fourth limit not examined", {{4, "5"}, {18, "99"}}, false, 0},
        {"Euro shown: a Lire limit does not count", {{4, "5"}, {7, "10000"}}, false, 0},
        {"Lire shown: it does", {{4, "5"}, {7, "10000"}}, true, 2},
        {"four bands", {{4, "1"}, {6, "1"}, {8, "2"}, {10, "2"}, {12, "3"}, {14, "3"}, {16, "4"}}, false, 0},
    };
    for (const auto& c : cases) {
        Row row(c.cells);
        EXPECT_EQ(checker.checkRow(row, c.lire), c.expected) << c.note;
    }
}

TEST_F(BandRows, EnterCompletion) {
    // Enter on a zero limit completes: bands after it cleared, the date returned.
    Row two({{0, "31/01/2010"}, {4, "5"}, {6, "1000"}, {8, "6"}, {10, "0"}, {12, "9"}, {13, "1"}});
    auto done = checker.complete(10, two, false);
    EXPECT_TRUE(done.handled);
    EXPECT_TRUE(done.accepted);
    // The date comes from column 0: the day, month and year cells of this row still say 1 January
    // 2010.
    EXPECT_EQ(done.date, d(2010, 1, 31));
    EXPECT_EQ(two.amounts.at(12), 0.0);
    EXPECT_EQ(two.amounts.at(11), 0.0);  // the twin of the closing limit
    EXPECT_TRUE(prompt.calls().empty());

    // A non-zero limit, or a rate while limits are shown, is left to the grid.
    Row open({{4, "5"}, {6, "1000"}});
    // Not handled means that the checker did not take the key, so the caller has to go on with it.
    // On a limit this depends on the cell's value, here 1000.
    EXPECT_FALSE(checker.complete(6, open, false).handled);
    EXPECT_FALSE(checker.complete(4, open, false).handled);
    // General tables: Enter on the single rate completes and clears every band after it.
    Row general({{4, "5"}, {5, "1"}, {6, "7"}, {8, "3"}});
    // Hides columns 6 and 7. The 7 left in the hidden limit and the 3 in band 2 must not get the
    // row refused; both are cleared along with the band's own CMS in column 5.
    general.limitsShown = false;
    done = checker.complete(4, general, false);
    EXPECT_TRUE(done.accepted);
    for (int c = 5; c <= 19; ++c) EXPECT_EQ(general.amounts.at(c), 0.0) << c;

    // No rate: asks; No keeps the row, Yes accepts it as typed data.
    Row none({{6, "0"}});
    // No still counts as handled, so the key goes no further, but the row is not accepted and
    // rowTyped is not called. The same row with Yes is accepted and reported as typed.
    prompt.queueAnswer(prompt::No);
    done = checker.complete(6, none, false);
    EXPECT_TRUE(done.handled);
    EXPECT_FALSE(done.accepted);
    EXPECT_EQ(done.date, d(2010, 1, 1));  // remembered even so
    EXPECT_EQ(lastText(), "Attenzione !!\r\nNessun Tasso definito\r\nConferma il Tasso=0?");
    EXPECT_EQ(prompt.calls().back().icon, prompt::Icon::Question);
    EXPECT_FALSE(none.rowWasTyped);
    prompt.queueAnswer(prompt::Yes);
    EXPECT_TRUE(checker.complete(6, none, false).accepted);
    EXPECT_TRUE(none.rowWasTyped);

    // Band 1 limited, no band 2 rate: Enter on band 2's zero limit is refused.
    Row badEnd({{4, "5"}, {6, "1000"}});
    prompt.clear();
    done = checker.complete(10, badEnd, false);
    EXPECT_FALSE(done.accepted);
    EXPECT_EQ(lastText(), "Attenzione !!\r\nErrore nei dati immessi\r\n(l'ultimo Limite valido deve essere = 0)");
}

TEST_F(BandRows, CmsLayoutCells) {
    // Here a band is rate, Euro limit, Lire limit, so band 2 starts at column 7 and band 3 at
    // column 10. The rates of this grid are CMS percentages, which is why the range error has the
    // CMS wording and a falling value asks nothing.
    BandRowChecker cms{cmsRowsLayout(), prompt};
    const QString range = "Errore nella % di CMS Immessa\r\n(deve essere >=0 e <=100)";
    const QString limit = "Errore nel Limite Immesso\r\n(deve essere maggiore del Limite precedente)";
    const struct {
        const char* note;
        std::initializer_list<std::pair<const int, QString>> cells;
        int column;
        bool accepted;
        QString message;
        std::map<int, double> written;  // amounts written by the check
    } cases[] = {
        {"rate 100", {{4, "100"}}, 4, true, "", {}},
        {"rate 100,5", {{4, "100,5"}}, 4, false, range, {}},
        {"rate -1 in band 3", {{10, "-1"}}, 10, false, range, {}},
        {"empty rate: silent", {{7, ""}}, 7, false, "", {}},
        {"a rate below the band before: no question", {{4, "5"}, {7, "1"}}, 7, true, "", {}},
        {"Euro limit 1000: Lire twin", {{5, "1000"}}, 5, true, "", {{6, currency::EuroInLire(1000)}}},
        {"Lire limit: Euro twin", {{6, "1936270"}}, 6, true, "", {{5, currency::LireInEuro(1936270)}}},
        {"band 2 limit equal to band 1's", {{5, "500"}, {8, "500"}}, 8, false, limit, {}},
        {"negative band 1 limit", {{5, "-5"}}, 5, true, "", {{6, currency::EuroInLire(-5)}}},
        {"band 4 limits unchecked", {{14, "x"}, {15, "1"}}, 14, true, "", {}},
        {"zero Euro limit clears the rest",
         {{4, "2"}, {5, "0"}, {6, "9"}, {7, "1"}, {8, "10"}, {13, "3"}},
         5,
         true,
         "",
         {{6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}},
    };
    for (const auto& c : cases) {
        CmsRow row(c.cells);
        prompt.clear();
        EXPECT_EQ(cms.leaveCell(c.column, row, true).verdict == CellVerdict::Accept, c.accepted) << c.note;
        // Compares the whole map, so a write too many fails as much as a missing one: after the
        // zero limit columns 6 to 15 are written, while 4 and 5 are not. The comparison is exact,
        // hence expected twins computed with the currency functions.
        EXPECT_EQ(row.amounts, c.written) << c.note;
        if (c.message.isEmpty()) EXPECT_TRUE(prompt.calls().empty()) << c.note;
        else EXPECT_EQ(lastText(), "Attenzione !!\r\n" + c.message) << c.note;
    }

    // A refused date part beeps before its box, in either grid; a refused rate does not beep.
    std::vector<std::size_t> beepsAfterBoxes;  // the boxes shown when each beep sounded
    // Records how many boxes had been shown at the moment of the beep. 0 for the first refusal and
    // 1 for the second put each beep before its own box; beeping afterwards would give 1 and 2.
    const auto beep = [&] { beepsAfterBoxes.push_back(prompt.calls().size()); };
    // Both checkers share the prompt and the callback, so the counts run on from one grid to the
    // other.
    const BandRowChecker sounding{cmsRowsLayout(), prompt, beep}, rates{rateRowsLayout(), prompt, beep};
    // The count must start from 0 here, or the boxes of the cases above would be added to the
    // first beep's number.
    prompt.clear();
    CmsRow april({{1, "31"}, {2, "04"}, {3, "2005"}});
    const CellCheck day = sounding.leaveCell(1, april, true);
    EXPECT_EQ(day.verdict, CellVerdict::Refuse);
    EXPECT_EQ(day.column, 1);
    EXPECT_EQ(beepsAfterBoxes, std::vector<std::size_t>{0});
    EXPECT_EQ(prompt.calls().size(), 1u);
    Row month({{2, "13"}});
    EXPECT_EQ(rates.leaveCell(2, month, true).verdict, CellVerdict::Refuse);
    EXPECT_EQ(beepsAfterBoxes, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(prompt.calls().size(), 2u);
    CmsRow rate({{4, "101"}});
    EXPECT_EQ(sounding.leaveCell(4, rate, true).verdict, CellVerdict::Refuse);
    EXPECT_EQ(prompt.calls().size(), 3u);
    EXPECT_EQ(beepsAfterBoxes.size(), 2u);

    // A cell that cannot be zeroed stops the clearing with the operation's box.
    CmsRow failing({{4, "2"}, {5, "0"}});
    // The zero in column 5 clears from column 6 upwards, so the failure at 8 comes after 6 and 7
    // were written and before 9.
    failing.failAt = 8;
    prompt.clear();
    cms.leaveCell(5, failing, true);
    // The clearing is not undone: 7 stays zeroed, and nothing from 8 on is touched. The error does
    // not leave leaveCell either, but ends in a single box.
    EXPECT_EQ(failing.amounts.count(7), 1u);
    EXPECT_EQ(failing.amounts.count(9), 0u);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Errore: 5\r\ncella\r\nOperazione: Azzeramento Riga CMS"));
}

// A row check that cannot read a cell: its box names the operation, the CMS grid's with
// no line break after it, the rate grid's with the standard one; an unreadable rate gives
// 1, an unreadable limit 2.
TEST_F(BandRows, RowCheckFailuresEndOnTheirOperation) {
    BandRowChecker cms{cmsRowsLayout(), prompt};
    const struct {
        const BandRowChecker& checker;
        std::initializer_list<std::pair<const int, QString>> cells;
        bool cmsRow;
        int expected;
        const char* end;
    } cases[] = {
        {cms, {{4, "x"}}, true, 1, "\r\nOperazione: Controllo Riga CMS"},
        {cms, {{4, "2"}, {5, "x"}}, true, 2, "\r\nOperazione: Controllo Riga CMS"},
        {checker, {{4, "x"}}, false, 1, "\r\nOperazione: Controllo Riga Tassi\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        prompt.clear();
        // The kind of row has to match the checker's layout, since a CmsRow has no columns 16 to
        // 19 for the rate layout to read.
        std::unique_ptr<Row> row = c.cmsRow ? std::make_unique<CmsRow>(c.cells) : std::make_unique<Row>(c.cells);
        EXPECT_EQ(c.checker.checkRow(*row, false), c.expected);
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], QStringLiteral("Errore: "), QString::fromLatin1(c.end)));
    }
}

TEST_F(BandRows, CmsLayoutRowsAndEnter) {
    BandRowChecker cms{cmsRowsLayout(), prompt};
    const struct {
        std::initializer_list<std::pair<const int, QString>> cells;
        bool lire;
        // The same codes as for the rate grid, with band 2's rate in column 7. The 77 in column 14
        // is band 4's limit and is not examined; the 900 in column 6 counts as band 1's limit
        // because Lire are shown.
        int expected;
    } rows[] = {
        {{{4, "2"}, {5, "500"}, {7, "1,5"}}, false, 0},
        {{{4, "2"}, {5, "500"}}, false, 2},
        {{{4, "2"}, {7, "1,5"}}, false, 2},
        {{{5, "500"}, {6, "900"}}, false, 1},
        {{{4, "2"}, {5, "500"}, {7, "1,5"}, {14, "77"}}, false, 0},
        {{{4, "2"}, {6, "900"}, {7, "1,5"}}, true, 0},
    };
    for (const auto& r : rows) {
        CmsRow row(r.cells);
        EXPECT_EQ(cms.checkRow(row, r.lire), r.expected);
    }

    // Enter on band 2's zero limit completes; a rate or a non-zero limit does not.
    CmsRow done({{0, "15/03/2005"}, {4, "2"}, {5, "500"}, {7, "1,5"}, {8, "0"}});
    const auto completed = cms.complete(8, done, false);
    EXPECT_TRUE(completed.accepted);
    EXPECT_EQ(completed.date, d(2005, 3, 15));
    EXPECT_EQ(done.amounts.at(9), 0.0);
    EXPECT_FALSE(cms.complete(4, done, false).handled);
    EXPECT_FALSE(cms.complete(5, done, false).handled);

    // No rate: the CMS question.
    CmsRow none({{5, "0"}});
    prompt.clear();
    prompt.queueAnswer(prompt::No);
    EXPECT_FALSE(cms.complete(5, none, false).accepted);
    EXPECT_EQ(lastText(), "Attenzione !!\r\nNessun CMS definito\r\nConferma il CMS=0?");
    prompt.queueAnswer(prompt::Yes);
    EXPECT_TRUE(cms.complete(5, none, false).accepted);
    EXPECT_TRUE(none.rowWasTyped);
}

TEST_F(BandRows, NextRowDate) {
    // With false the date moves on one month from the row before, and a day the new month lacks
    // becomes its last one: 31 January gives 28 February, or the 29th in 2012. December runs over
    // into the next year.
    EXPECT_EQ(BandRowChecker::nextRowDate(false, d(2010, 1, 31), d(2012, 6, 5)), d(2010, 2, 28));
    EXPECT_EQ(BandRowChecker::nextRowDate(false, d(2012, 1, 31), d(2012, 6, 5)), d(2012, 2, 29));
    EXPECT_EQ(BandRowChecker::nextRowDate(false, d(2010, 12, 15), d(2012, 6, 5)), d(2011, 1, 15));
    // With true the month step is dropped: the result is 1 January in the year of the third
    // argument, 2012, not in that of the row before.
    EXPECT_EQ(BandRowChecker::nextRowDate(true, d(2010, 12, 15), d(2012, 6, 5)), d(2012, 1, 1));
    EXPECT_EQ(BandRowChecker::nextRowDate(false, d(2005, 3, 15), d(2012, 6, 5)), d(2005, 4, 15));
    EXPECT_EQ(BandRowChecker::nextRowDate(false, d(2005, 1, 31), d(2012, 6, 5)), d(2005, 2, 28));
}

}  // namespace

namespace {

// A limit whose twin no number holds would be stored as the readers of the table refuse
// it: refused at typing, in their words; a sound limit passes.
TEST_F(BandRows, ALimitTheTablesReadersWouldRefuseIsRefusedAtTyping) {
    // The number itself still fits a double, whose largest value is about 1.8e308; only the
    // multiplication by 1936.27 overflows. The box therefore names the Lire limit, although the
    // Euro one was typed.
    const QString huge(308, QLatin1Char('9'));  // about 1e308 Euro: its Lire twin is infinite
    Row row({{4, "5"}, {6, huge}, {8, "6"}});
    EXPECT_EQ(checker.leaveCell(6, row, true).verdict, CellVerdict::Refuse);
    EXPECT_EQ(lastText(), "Attenzione !!\r\nLimite 1 Lire non valido");
    EXPECT_TRUE(row.typed.empty());
    prompt.clear();
    Row sound({{4, "5"}, {6, "1000"}, {8, "6"}});
    EXPECT_EQ(checker.leaveCell(6, sound, true).verdict, CellVerdict::Accept);
    EXPECT_TRUE(prompt.calls().empty());
}

}  // namespace
