// The movements shown under a day row: the day's movements between the previous day
// row's balance and the day's own.

#include "recalc_fixture.h"
#include "recalculation/conditions.h"
#include "recalculation/details.h"

using namespace recalctest;
namespace G = recalc::MoviGiorno;

namespace {

struct Line {
    QString tipo, descrizione;
    double dare, avere;  // Euro
    bool operator==(const Line&) const = default;
};
[[maybe_unused]] void PrintTo(const Line& l, std::ostream* os) {
    *os << l.tipo.toStdString() << " " << l.descrizione.toStdString() << " " << l.dare << "/" << l.avere;
}
std::vector<Line> lines(const wa::WorkArea& w) {
    std::vector<Line> out;
    for (int pos = 0; pos < w.recordCount(); ++pos) {
        const wa::RowRef r = w.rowAt(pos);
        out.push_back({r.getText(G::XXX_TipoM), r.getText(G::Descrizione), r.getDouble(G::XXX_VETotaleD),
                       r.getDouble(G::XXX_VETotaleA)});
    }
    return out;
}

}  // namespace

TEST(RecalcDetails, MovementsOfADay) {
    Recalc t;
    t.period(d(2005, 1, 1), d(2005, 6, 30));
    t.move(d(2005, 1, 1), 100, "D", 1);
    t.move(d(2005, 3, 31), 30, "A", 3);
    t.move(d(2005, 3, 31), 4, "X", 1);  // any sign but "D" counts as a credit
    const long long cbx = t.move(d(2005, 3, 31), 9, "D", 8);
    t.f.addBreakdown(cbx, {.interessiD = 7, .spese = 2});
    t.quarterly();
    const auto r = t.run();
    ASSERT_EQ(r.outcome, recalc::RecalcOutcome::Completed);
    const auto tipi = recalc::RIC_LeggiTipoMovimenti(t.f.interno(), t.prompt);
    ASSERT_TRUE(tipi.has_value());
    const wa::WorkArea& giorni = *r.rstRicalcolo;
    auto code = [&](int id) {
        for (int i = 0; i < tipi->recordCount(); ++i)
            if (tipi->rowAt(i).getInt(0) == id) return tipi->rowAt(i).getText(1);
        return QString();
    };
    const QString code1 = code(1), code3 = code(3), code7 = code(7);

    // The first row: no previous balance.
    const auto first = recalc::RIC_DettaglioMovimenti(giorni, rowOf(giorni, "01/01/2005"), *r.rstMovimenti, &*tipi);
    ASSERT_TRUE(first);
    EXPECT_EQ(lines(*first), (std::vector<Line>{{code1, "MOVIMENTO GENERICO", 100, 0}, {"***", "SALDO CORRENTE", 100, 0}}));

    // 31/03: from the balance of 01/01, the parts of the split movement (charges as "SPT").
    const auto day = recalc::RIC_DettaglioMovimenti(giorni, rowOf(giorni, "31/03/2005"), *r.rstMovimenti, &*tipi);
    ASSERT_TRUE(day);
    EXPECT_EQ(lines(*day), (std::vector<Line>{{"***", "SALDO PRECEDENTE", 100, 0},
                                              {code3, "SPESE", 0, 30},
                                              {code1, "MOVIMENTO GENERICO", 0, 4},
                                              {"SPT", "SPESE TRIMESTRALI", 2, 0},
                                              {code7, "COMMISSIONI MASSIMO SCOPERTO", 0, 0},  // a zero part
                                              {"***", "SALDO CORRENTE", 68, 0}}));
    EXPECT_EQ(day->rowAt(0).getDate(G::XXX_DataOperazione), d(2005, 1, 1));

    // Under the capitalisation-only view the previous balance is still the previous day row.
    r.rstRicalcolo->setFilter([](const wa::RowRef& row) { return row.getInt(recalc::Ric::XXX_Capitalizzazione) != 0; });
    const auto filtered = recalc::RIC_DettaglioMovimenti(giorni, rowOf(giorni, "31/03/2005"), *r.rstMovimenti, &*tipi);
    EXPECT_EQ(lines(*filtered), lines(*day));
    EXPECT_FALSE(recalc::RIC_DettaglioMovimenti(giorni, rowOf(giorni, "TOTALI"), *r.rstMovimenti, &*tipi));
}
