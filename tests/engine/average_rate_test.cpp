// Day-weighted average of a rate series over a period.

#include "engine/average_rate.h"
#include "platform/prompt_double.h"
#include "common/message_box.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// A rate and the first day it applies; it holds until the date of the next row.
struct Row {
    vb::Date from;
    double rate;
};

// A rate series as the callers hand it: a single-precision rate field and a date field.
wa::WorkArea series(const std::vector<Row>& rows) {
    // The rows are filled by position, 0 for the rate and 1 for the date, while TassoMedio_Calcola
    // finds the fields by name. The Float type rounds a rate such as 2.1 to single precision.
    wa::WorkArea w({{QStringLiteral("TIR_PInteresse"), wa::FieldType::Float},
                    {QStringLiteral("TIR_DataRuriridomento"), wa::FieldType::Date}});
    for (const Row& r : rows) {
        w.addNew();
        w.setDouble(0, r.rate);
        w.setDate(1, r.from);
    }
    return w;
}

// An empty from or to leaves that end of the period open. The work area is passed by reference
// because the call sorts it and moves its current row.
float average(wa::WorkArea& w, std::optional<vb::Date> from, std::optional<vb::Date> to, prompt::Prompt& p) {
    return engine::TassoMedio_Calcola(w, QStringLiteral("TIR_DataRuriridomento"), QStringLiteral("TIR_PInteresse"),
                                      from, to, p);
}

TEST(TassoMedio, WorkedExamples) {
    struct Case {
        const char* note;
        std::vector<Row> rows;
        std::optional<vb::Date> from, to;
        float expected;
    };
    const std::vector<Row> two = {{d(2010, 4, 1), 6}, {d(2010, 1, 1), 5}};  // out of order
    const std::vector<Row> three = {{d(2010, 1, 1), 5}, {d(2010, 4, 1), 6}, {d(2010, 7, 1), 7}};
    // Each rate weighs the days up to the next row, the last one up to the end date, which is not
    // counted: (5 * 90 + 6 * 90) / 180 = 5.5. Without an end the last row has no days, and a total
    // of no days gives 0. A start on 15 February skips the row of 1 January, although its rate
    // still applies then, and leaves only the 6. Of two rows on one date the first has no days: (9
    // * 10 + 1 * 10) / 20 = 5.
    const Case cases[] = {
        {"90 days at 5, 90 at 6", two, d(2010, 1, 1), d(2010, 6, 30), 5.5f},
        {"no period: the last row weighs nothing", two, {}, {}, 5.0f},
        {"one row, no end", {{d(2010, 1, 1), 4.25}}, {}, {}, 0.0f},
        {"one row and an end after it", {{d(2010, 1, 1), 4.25}}, {}, d(2010, 3, 1), 4.25f},
        {"starts at the first row on or after the start", three, d(2010, 2, 15), d(2010, 6, 30), 6.0f},
        {"start after every row", two, d(2011, 1, 1), d(2011, 6, 30), 0.0f},
        {"rows on the same date: the later one carries on", {{d(2010, 1, 1), 5}, {d(2010, 1, 1), 9}, {d(2010, 1, 11), 1}},
         {}, d(2010, 1, 21), 5.0f},
        {"single precision rate", {{d(2010, 1, 1), 2.1}}, {}, d(2010, 2, 1), static_cast<float>(2.1)},
    };
    prompt::ScriptedPrompt p;
    for (const Case& c : cases) {
        wa::WorkArea w = series(c.rows);
        EXPECT_FLOAT_EQ(average(w, c.from, c.to, p), c.expected) << c.note;
    }
    // The cases that give 0 for lack of days are no errors and show no message.
    EXPECT_TRUE(p.calls().empty());
}

TEST(TassoMedio, LeavesTheSeriesSortedOnItsFirstRow) {
    prompt::ScriptedPrompt p;
    wa::WorkArea w = series({{d(2010, 4, 1), 6}, {d(2010, 1, 1), 5}});
    // Moves away from the first row, so that position 0 below can only come from the call.
    w.moveLast();
    average(w, d(2010, 1, 1), d(2010, 6, 30), p);
    EXPECT_EQ(w.absolutePosition(), 0);
    EXPECT_EQ(w.rowAt(0).getDate(1), d(2010, 1, 1));

    // A start after every row leaves it past its last row.
    average(w, d(2012, 1, 1), {}, p);
    EXPECT_TRUE(w.eof());

    // An empty series gives 0 as well.
    wa::WorkArea empty = series({});
    EXPECT_EQ(average(empty, {}, {}, p), 0.0f);
}

TEST(TassoMedio, UnknownFieldShowsTheMessageAndGivesZero) {
    prompt::ScriptedPrompt p;
    wa::WorkArea w = series({{d(2010, 1, 1), 5}, {d(2010, 4, 1), 6}});
    // With the right field name this series gives 5, so the 0 comes from the error.
    EXPECT_EQ(engine::TassoMedio_Calcola(w, QStringLiteral("Data"), QStringLiteral("TIR_PInteresse"), {}, {}, p), 0.0f);
    // Must hold before calls()[0] is read.
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(p.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Si è verificato un errore in Calcolo Tasso Medio x Valuta\r\n"
                             "Errore: 5\r\nCampo \"Data\" inesistente"));
}

// The rate in force on each day: the row dated on or before the start counts from the
// start; days before the table's first row have none.
TEST(AverageRateInForce, WorkedExamples) {
    // The result has three parts: the average over the days that have a rate, the number of those
    // days, and the length of the whole span. Without a rate in force the average is missing,
    // while days and span are still given.
    struct Case {
        const char* note;
        std::vector<Row> rows;
        vb::Date from, to;  // the end not counted
        std::optional<float> expected;
        int days, span;
    };
    const std::vector<Row> official = {{d(2005, 1, 1), 9}, {d(2005, 4, 1), 10}};
    // The sum is divided by the days with a rate, not by the span: with 90 of 180 days at 10 the
    // average stays 10 and does not fall to 5. From 10 January to 1 April are 81 days at 9, then
    // 90 at 10, so (729 + 900) / 171 = 1629 / 171. A span of no days has nothing to divide by and
    // takes the rate in force on its date.
    const Case cases[] = {
        {"a row in force before the start", {{d(2005, 1, 1), 10}}, d(2005, 1, 10), d(2005, 12, 31), 10.0f, 355, 355},
        {"81 days at 9 and 90 at 10", official, d(2005, 1, 10), d(2005, 6, 30), static_cast<float>(1629.0 / 171), 171,
         171},
        {"table starting after the start: 90 of 180 days", {{d(2005, 4, 1), 10}}, d(2005, 1, 1), d(2005, 6, 30), 10.0f,
         90, 180},
        {"table ending before the start: its last row", {{d(2009, 1, 1), 8}, {d(2009, 7, 1), 7}}, d(2010, 1, 1),
         d(2010, 12, 31), 7.0f, 364, 364},
        {"a later row does not reach back", {{d(2009, 1, 1), 8}, {d(2011, 1, 1), 9.09}}, d(2010, 1, 10),
         d(2010, 12, 20), 8.0f, 344, 344},
        {"one row inside the span", {{d(2005, 3, 1), 6}}, d(2005, 1, 1), d(2005, 7, 1), 6.0f, 122, 181},
        {"a span of no days takes the rate in force", official, d(2005, 5, 15), d(2005, 5, 15), 10.0f, 0, 0},
        {"a span of no days before the table", {{d(2005, 4, 1), 10}}, d(2005, 3, 15), d(2005, 3, 15), std::nullopt, 0,
         0},
        {"no day with a rate: missing, not 0", {{d(2006, 1, 1), 10}}, d(2005, 1, 1), d(2005, 12, 31), std::nullopt, 0,
         364},
        {"empty table", {}, d(2005, 1, 1), d(2005, 12, 31), std::nullopt, 0, 364},
        {"rows on one date: the later applies", {{d(2005, 1, 1), 5}, {d(2005, 1, 1), 9}}, d(2005, 1, 1),
         d(2005, 1, 11), 9.0f, 10, 10},
        {"single precision rate", {{d(2005, 1, 1), 2.1}}, d(2005, 1, 1), d(2005, 2, 1), static_cast<float>(2.1), 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        engine::RateTable t;
        for (const Row& r : c.rows) {
            engine::RateRow row;
            row.from = r.from;
            // Only the first band gets the rate, and the expected averages are those of this band.
            row.terms.rate = {r.rate, 0, 0, 0};
            t.rows.push_back(row);
        }
        const engine::AverageInForce a = engine::averageRateInForce(t, c.from, c.to);
        // Both sides must agree on whether there is a rate before the average is read.
        ASSERT_EQ(a.rate.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_FLOAT_EQ(*a.rate, *c.expected);
        }
        EXPECT_EQ(a.days, c.days);
        EXPECT_EQ(a.span, c.span);
    }
}

}  // namespace
