// Change days of the band terms and credit line, and the days that get a marker.

#include "common/account_fixture.h"
#include "refdate/change_days.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
using refdate::GiornoRD;

engine::RateRow terms(float rate, double euroLimit, double lireLimit) {
    engine::RateRow r;
    r.terms.rate[0] = static_cast<double>(rate);
    r.terms.limit[0] = euroLimit;
    r.lireLimit[0] = lireLimit;
    return r;
}

// Days 1..n of January 2005 under the debit terms given from each listed day on.
std::vector<GiornoRD> days(int n, const std::vector<std::pair<int, const engine::RateRow*>>& from) {
    auto g = refdate::calendario(d(2005, 1, 1), d(2005, 1, n));
    for (const auto& [day, row] : from)
        for (std::size_t i = std::size_t(day - 1); i < g.size(); ++i) g[i].rate[1] = row;
    return g;
}

std::vector<int> changeDays(const std::vector<GiornoRD>& g) {
    std::vector<int> out;
    for (std::size_t i = 0; i < g.size(); ++i)
        if (g[i].capitalizzazione == 2) out.push_back(int(i) + 1);
    return out;
}

TEST(RefdateChangeDays, WhatCountsAsAChange) {
    const engine::RateRow r72501 = terms(7.2501f, 0, 0), r72504 = terms(7.2504f, 0, 0), r72506 = terms(7.2506f, 0, 0);
    const engine::RateRow a = terms(8, 10000, 19362700), b = terms(9, 10000, 19362700);
    const engine::RateRow euroOnly = terms(8, 10000.01, 19362700);
    struct Case {
        const char* note;
        std::vector<std::pair<int, const engine::RateRow*>> from;
        std::vector<int> changes;
    } cases[] = {
        {"7.2501 then 7.2504", {{1, &r72501}, {3, &r72504}}, {}},
        {"7.2504 then 7.2506", {{1, &r72504}, {3, &r72506}}, {3}},
        {"A, B from day 5, A again from day 9", {{1, &a}, {5, &b}, {9, &a}}, {5, 9}},
        {"the Euro limit alone", {{1, &a}, {4, &euroOnly}}, {4}},
        {"terms from the second day on", {{2, &a}}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto g = days(10, c.from);
        refdate::RICD_GiorniVariazione(g, std::vector<int>(g.size(), 1));
        EXPECT_EQ(changeDays(g), c.changes);
    }

    // The credit line, in Lire to the unit and in Euro to the cent.
    const recalc::FidoData one{d(2005, 1, 1), 0, 1, 1936270, 1000}, two{d(2005, 1, 3), 0, 2, 1936270, 1000.004},
        three{d(2005, 1, 5), 0, 3, 1936270, 1000.01};
    auto g = days(6, {});
    g[0].fido = g[1].fido = &one;
    g[2].fido = g[3].fido = &two;
    g[4].fido = g[5].fido = &three;
    refdate::RICD_GiorniVariazione(g, std::vector<int>(g.size(), 1));
    EXPECT_EQ(changeDays(g), (std::vector<int>{5}));

    // A rate table of rates and limits 0 from the third day on: its days show their
    // bands as 0 where the days before show none, so the third day is a change day.
    const recalc::TabellaTassiPeriodo periodo{};
    const engine::RateRow zero = terms(0, 0, 0);
    auto zeros = days(5, {{3, &zero}});
    for (std::size_t i = 2; i < zeros.size(); ++i) zeros[i].periodo = &periodo;
    refdate::RICD_GiorniVariazione(zeros, std::vector<int>(zeros.size(), 1));
    EXPECT_EQ(changeDays(zeros), (std::vector<int>{3}));
    // The same under a table with no rate row in force: its bands are laid as 0 too.
    auto noRow = days(5, {});
    for (std::size_t i = 2; i < noRow.size(); ++i) noRow[i].periodo = &periodo;
    refdate::RICD_GiorniVariazione(noRow, std::vector<int>(noRow.size(), 1));
    EXPECT_EQ(changeDays(noRow), (std::vector<int>{3}));

    auto single = days(1, {{1, &a}});
    EXPECT_EQ(refdate::RICD_GiorniVariazione(single, {0}), (std::vector<bool>{false}));
}

TEST(RefdateChangeDays, MarkersWhereNoMovementTakesPart) {
    const engine::RateRow a = terms(8, 0, 0), b = terms(9, 0, 0);
    auto g = days(6, {{1, &a}, {2, &b}, {3, &a}, {5, &b}});
    g[2].capitalizzazione = 1;  // a quarter closing that is also a change day
    g[3].capitalizzazione = 1;  // a quarter closing without change
    refdate::MovimentoRD taking, left;
    taking.status = true;
    taking.riferimento = d(2005, 1, 2);
    left.riferimento = d(2005, 1, 5);  // its only movement takes no part
    const auto count = refdate::movimentiPerGiorno(g, {taking, left});
    EXPECT_EQ(count, (std::vector<int>{0, 1, 0, 0, 0, 0}));
    const auto markers = refdate::RICD_GiorniVariazione(g, count);
    EXPECT_EQ(markers, (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_EQ(g[1].capitalizzazione, 2);
    EXPECT_EQ(g[2].capitalizzazione, 1);
    EXPECT_EQ(g[4].capitalizzazione, 2);
}

}  // namespace
