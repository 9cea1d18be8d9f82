// Dates the data file lists without a value: which ones a rate was carried across, and
// the one notice every run gives of them.

#include "common/account_fixture.h"
#include "common/listed_dates.h"
#include "engine/unvalued_dates.h"
#include "platform/prompt_double.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// A whole notice is this heading, one line per series separated by line breaks, and the closing
// text, which brings its own leading break.
const QString kHeading = QStringLiteral("Tabelle Tassi Standard incomplete\r\n");
const QString kClosing = QStringLiteral("\r\nDa quelle date resta in vigore il tasso della data precedente");

// Euribor 3 months as the file had it: monthly from 2004, values on three dates only.
engine::ElencoSerie euribor() {
    // Lists 60 month starts, of which only March 2004, May 2004 and October 2008 have a value. The
    // long empty stretches between them are what the cases below cross.
    return fixture::monthly(QStringLiteral("TASSO_14"), d(2004, 1, 1), d(2008, 12, 1),
                            {d(2004, 3, 1), d(2004, 5, 1), d(2008, 10, 1)});
}

// One rate taken: dal is the date of the row that supplied it, giorno the day it was applied to.
struct Use {
    vb::Date dal, giorno;
};

// A use crosses the empty dates after dal, up to and including giorno. From 01/05/2004 to
// 31/01/2005 these are the firsts of June to January, hence 8. In the last case the uses add June
// to September, nothing new, April, then November and December 2008: 4 + 0 + 1 + 2 = 7, and the
// line starts from April although it was met third.
TEST(DateSenzaValore, DatesCrossedByTheRatesTaken) {
    struct Case {
        const char* what;
        std::vector<Use> uses;
        QString lines;  // between heading and closing; empty: no notice
    } cases[] = {
        {"a rate carried over eight empty months", {{d(2004, 5, 1), d(2005, 1, 31)}},
         "TASSO_14: 8 date senza valore dal 01/06/2004"},
        {"the day of the row itself crosses nothing", {{d(2004, 5, 1), d(2004, 5, 1)}}, ""},
        {"the next valued date is not crossed", {{d(2008, 10, 1), d(2008, 10, 31)}}, ""},
        {"an empty date on the day taken is crossed", {{d(2004, 3, 1), d(2004, 4, 1)}},
         "TASSO_14: 1 date senza valore dal 01/04/2004"},
        {"dates crossed twice count once, from the earliest",
         {{d(2004, 5, 1), d(2004, 9, 30)}, {d(2004, 5, 1), d(2004, 7, 31)}, {d(2004, 3, 1), d(2004, 4, 30)},
          {d(2008, 10, 1), d(2008, 12, 28)}},
         "TASSO_14: 7 date senza valore dal 01/04/2004"},
    };
    for (const Case& c : cases) {
        // A new collector for each case, because it accumulates dates over its uses and would
        // carry them into the next notice.
        engine::DateSenzaValore crossed;
        for (const Use& u : c.uses) crossed.usa(euribor(), u.dal, u.giorno);
        EXPECT_EQ(crossed.avviso(), c.lines.isEmpty() ? QString() : kHeading + c.lines + kClosing) << c.what;
    }
}

TEST(DateSenzaValore, OneLinePerSeriesInTheOrderMetAndNoneWhenEveryDateHasItsValue) {
    engine::DateSenzaValore crossed;
    const engine::ElencoSerie complete =
        fixture::monthly(QStringLiteral("TASSO_12"), d(2004, 1, 1), d(2004, 12, 1),
                         {d(2004, 1, 1), d(2004, 2, 1), d(2004, 3, 1), d(2004, 4, 1), d(2004, 5, 1), d(2004, 6, 1),
                          d(2004, 7, 1), d(2004, 8, 1), d(2004, 9, 1), d(2004, 10, 1), d(2004, 11, 1), d(2004, 12, 1)});
    crossed.usa(complete, d(2004, 1, 1), d(2004, 12, 31));
    // A series with no empty date leaves no trace: the notice is an empty string, without heading
    // or closing, and showing it opens no box.
    EXPECT_EQ(crossed.avviso(), QString());
    prompt::ScriptedPrompt p;
    crossed.mostra(p);
    EXPECT_TRUE(p.calls().empty());

    // TASSO_15 is used before TASSO_14, so sorting the lines by code would put them in the wrong
    // order.
    engine::ElencoSerie six = euribor();
    six.codice = QStringLiteral("TASSO_15");
    // Crosses the firsts of November and December 2008; the second bound falls on an empty date
    // and counts, which makes 2.
    crossed.usa(six, d(2008, 10, 1), d(2008, 12, 1));
    crossed.usa(euribor(), d(2004, 5, 1), d(2004, 6, 1));
    crossed.mostra(p);
    // Two series still share one box. The complete TASSO_12, used earlier on the same collector,
    // adds no line to it.
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].icon, prompt::Icon::Information);
    EXPECT_EQ(p.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(p.messages()[0].text, kHeading +
                                        QStringLiteral("TASSO_15: 2 date senza valore dal 01/11/2008\r\n"
                                                       "TASSO_14: 1 date senza valore dal 01/06/2004") +
                                        kClosing);
}

// By reference the dates come from the reader the program installs, once per table; an
// account table, or a run without a reader, knows of none.
TEST(DateSenzaValore, TablesByReferenceReadTheInstalledReaderOnce) {
    fixture::AccountFixture f;
    engine::DateSenzaValore without;
    without.usa(&f.interno(), 7, d(2004, 5, 1), d(2005, 1, 31));
    EXPECT_EQ(without.avviso(), QString());

    int reads = 0;
    // The installed reader is shared by the whole program, so the earlier one is kept and put back
    // below. It must not outlive this test, as it counts through a reference to a local variable.
    const engine::LettoreElenchi previous =
        engine::installaLettoreElenchi([&](db::Connection&, long long id) -> std::optional<engine::ElencoSerie> {
            ++reads;
            if (id == 7) return euribor();
            // A table the reader does not know yields no list. Asking for it still counts as a
            // read.
            return std::nullopt;
        });
    engine::DateSenzaValore crossed;
    crossed.usa(&f.interno(), 7, d(2004, 5, 1), d(2004, 8, 31));
    // Reuses the list read for the first use and widens the span: June to August were already
    // crossed, so the total is 8 and not 3 + 8.
    crossed.usa(&f.interno(), 7, d(2004, 5, 1), d(2005, 1, 31));
    // A negative reference is an account table, so the reader is not asked, although 7 itself is
    // known to it.
    crossed.usa(&f.interno(), -7, d(2004, 5, 1), d(2005, 1, 31));
    crossed.usa(&f.interno(), 8, d(2004, 5, 1), d(2005, 1, 31));
    // Without a connection there is nothing to read from: table 9 adds neither a read nor a line.
    crossed.usa(nullptr, 9, d(2004, 5, 1), d(2005, 1, 31));
    engine::installaLettoreElenchi(previous);
    EXPECT_EQ(reads, 2);  // tables 7 and 8, each once
    EXPECT_EQ(crossed.avviso(), kHeading + QStringLiteral("TASSO_14: 8 date senza valore dal 01/06/2004") + kClosing);
}

}  // namespace
