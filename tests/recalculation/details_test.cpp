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
    t.move(d(2005, 3, 31), 4, "A", 1);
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

TEST(RecalcDetails, CapitalisationPanel) {
    Recalc t;
    t.move(d(2005, 1, 1), 3650, "A");
    t.credit({rate(d(2000, 1, 1), 10)});  // 1.00 a day
    t.quarterly();
    t.in.options.nRitenuta = 1;
    const auto r = t.run();
    ASSERT_EQ(r.outcome, recalc::RecalcOutcome::Completed);
    const wa::WorkArea& g = *r.rstRicalcolo;
    const double q1 = 90, w1 = 90 * 0.27;  // 89 days on 01/01, 1 on 31/03; 27 % withheld
    const double day0401 = (3650 + q1 - w1) * 0.10 * 90 / 365;
    struct Case {
        const char* date;
        bool lire;
        double c, w;
        QString percent;
        QString tipo;
    } cases[] = {
        {"31/03/2005", false, q1, w1, "27,00%", "Capitalizzazione Trimestrale"},     // the quarter it closes
        {"01/01/2005", false, 89, 89 * 0.27, "27,00%", "Capitalizzazione Trimestrale"},  // the first row: its own
        {"01/04/2005", false, day0401, day0401 * 0.27, "27,00%", "Capitalizzazione Trimestrale"},  // after a capitalisation
        {"31/03/2005", true, currency::EuroInLire(q1), currency::EuroInLire(w1), "27,00%", "Capitalizzazione Trimestrale"},
        {"TOTALI", false, at(g, "TOTALI", recalc::Ric::XXX_VEInteresseC), 0, "0,00%", "Nessuna Capitalizzazione"},
    };
    for (const auto& c : cases) {
        const auto k = recalc::RIC_DettaglioCapitalizzazione(g, rowOf(g, QLatin1String(c.date)), c.lire,
                                                             QStringLiteral("#,##0"), QStringLiteral("#,##0.00"));
        EXPECT_NEAR(k.c, c.c, 1e-6) << c.date << c.lire;
        EXPECT_EQ(k.d, 0) << c.date;
        EXPECT_NEAR(k.w, c.w, 1e-6) << c.date << c.lire;
        EXPECT_EQ(k.percentuale, c.percent) << c.date;
        EXPECT_EQ(k.tipo, c.tipo) << c.date;
        EXPECT_EQ(k.segno, -1) << c.date;
        EXPECT_EQ(k.testoCapitalizzati, vb::Format(c.c - c.w, c.lire ? u"#,##0" : u"#,##0.00")) << c.date;
    }
    // The capitalisation-only view walks over the hidden rows.
    r.rstRicalcolo->setFilter([](const wa::RowRef& row) { return row.getInt(recalc::Ric::XXX_Capitalizzazione) != 0; });
    EXPECT_NEAR(recalc::RIC_DettaglioCapitalizzazione(g, rowOf(g, "30/06/2005"), false, "#,##0", "#,##0.00").c,
                at(g, "30/06/2005", recalc::Ric::XXX_VEInteresseC) + day0401, 1e-6);
    r.rstRicalcolo->clearFilter();

    // No interest at all: the percentage of nothing is 0, not the withholding.
    Recalc none;
    none.move(d(2005, 1, 1), 100, "A");
    const auto rn = none.run();
    const auto k = recalc::RIC_DettaglioCapitalizzazione(*rn.rstRicalcolo, 0, false, "#,##0", "#,##0.00");
    EXPECT_EQ(k.percentuale, "0,00%");
    EXPECT_EQ(k.segno, 0);
}

TEST(RecalcDetails, RateTiers) {
    namespace S = recalc::Scaglioni;
    auto dayRow = [](std::vector<std::tuple<bool, int, double, double, double>> tiers) {
        // side credit?, tier, rate, Euro limit, Euro numbers (interest = numbers x rate / 36500)
        auto t = recalc::RIC_CreaWorkArea();
        t->addNew();
        for (int f = 1; f < recalc::Ric::FieldCount; ++f)
            if (t->fieldDef(f).type != wa::FieldType::Text) t->setDouble(f, 0);
        for (auto [credit, k, rate, limit, numeri] : tiers) {
            t->setDouble(recalc::Ric::band(credit, k, recalc::Ric::PInteresse), rate);
            t->setDouble(recalc::Ric::band(credit, k, recalc::Ric::VELimite), limit);
            t->setDouble(recalc::Ric::band(credit, k, recalc::Ric::VLLimite), currency::EuroInLire(limit) + 1);
            t->setDouble(recalc::Ric::band(credit, k, recalc::Ric::VENumeri), numeri);
            t->setDouble(recalc::Ric::band(credit, k, recalc::Ric::VEInteresse), numeri * rate / 36500);
        }
        return t;
    };
    EXPECT_FALSE(recalc::RIC_DettaglioInteressi(dayRow({})->rowAt(0)));  // no tier

    const auto one = recalc::RIC_DettaglioInteressi(dayRow({{false, 0, 10, 0, 3650}})->rowAt(0));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->recordCount(), 1);  // no total for a single tier

    // Debit tiers 1 and 2 beside credit tier 1.
    const auto t = dayRow({{false, 0, 10, 1000, 36500}, {false, 1, 12, 0, 3650}, {true, 0, 2, 0, 7300}});
    const auto both = recalc::RIC_DettaglioInteressi(t->rowAt(0));
    ASSERT_TRUE(both);
    ASSERT_EQ(both->recordCount(), 3);
    const wa::RowRef tot = both->rowAt(2);
    EXPECT_EQ(tot.getText(S::XXX_Numero), "T");
    EXPECT_DOUBLE_EQ(tot.getDouble(S::XXX_PInteresseD), 11);  // the plain mean of 10 and 12
    EXPECT_DOUBLE_EQ(tot.getDouble(S::XXX_VEInteresseD), 10 + 1.2);
    EXPECT_DOUBLE_EQ(tot.getDouble(S::XXX_VLInteresseD), currency::EuroInLire(11.2));  // from the Euro sum
    EXPECT_DOUBLE_EQ(tot.getDouble(S::XXX_VLLimiteD), currency::EuroInLire(1000));
    EXPECT_DOUBLE_EQ(tot.getDouble(S::XXX_PInteresseC), 2);
    EXPECT_DOUBLE_EQ(both->rowAt(0).getDouble(S::XXX_VLLimiteD), currency::EuroInLire(1000) + 1);  // a tier's own Lire
    EXPECT_EQ(both->rowAt(1).getDouble(S::XXX_PInteresseC), 0);  // tier 2 kept for the debit side only

    // Only the debit side asked for; a side with no tier counted gives rate 0 in the total.
    const auto debit = recalc::RIC_DettaglioInteressi(t->rowAt(0), true, false);
    ASSERT_EQ(debit->recordCount(), 3);
    EXPECT_EQ(debit->rowAt(2).getDouble(S::XXX_PInteresseC), 0);
}

// A day from hand-made rows: the side of a balance follows its Euro figure alone, a sign
// other than "D" is a credit, a row kept out of the balances never shows, the two
// recalculation-only types have their codes, and a type not in the list none.
TEST(RecalcDetails, MovementsOfADayAtTheEdges) {
    namespace R = recalc::Ric;
    namespace Mov = engine::Mov;
    const auto giorni = recalc::RIC_CreaWorkArea();
    const struct {
        const char* data;
        long long serial;
        double vl, ve;
    } days[] = {{"01/04/2005", 38443, 5, 0}, {"02/04/2005", 38444, 5, 0}, {"03/04/2005", 38445, -96813.5, -50},
                 {"04/04/2005", 38446, -96813.5, -50}};
    for (const auto& g : days) {
        giorni->addNew();
        giorni->setText(R::XXX_DataValuta, QLatin1String(g.data));
        giorni->setInt(R::XXX_GiornoSeriale, g.serial);
        giorni->setDouble(R::XXX_VLSaldi, g.vl);
        giorni->setDouble(R::XXX_VESaldi, g.ve);
    }
    wa::WorkArea movimenti = engine::WorkAreaMovimenti();
    const struct {
        long long id;
        const char* segno;
        double vl, ve;
        int tipo;
        bool status;
    } moves[] = {{5, "D", 20, 10, 1, true}, {3, "", 8, 4, 18, true},  {7, "A", 12, 6, 1, false},
                 {9, "A", 12, 6, 19, true}, {4, "A", 0, 0, 99, true}};
    for (const auto& m : moves) {
        movimenti.addNew();
        movimenti.setDate(Mov::DataRuriridomento, vb::Date(38444));
        movimenti.setInt(Mov::MvB_ID, m.id);
        movimenti.setText(Mov::MvB_Segno, QLatin1String(m.segno));
        movimenti.setDouble(Mov::MvB_VLImporto, m.vl);
        movimenti.setDouble(Mov::MvB_VEImporto, m.ve);
        movimenti.setInt(Mov::MvB_TipoOperazione, m.tipo);
        movimenti.setText(Mov::Descrizione, QStringLiteral("  MOV %1 ").arg(m.id));
        movimenti.setBool(Mov::MvB_Status, m.status);
    }
    wa::WorkArea tipi({{QStringLiteral("TIM_ID"), wa::FieldType::Int32}, {QStringLiteral("Codice"), wa::FieldType::Text, 12}});
    tipi.addNew();
    tipi.setInt(0, 1);
    tipi.setText(1, QStringLiteral("MGE"));

    struct Row {
        QString tipo, descrizione;
        std::optional<double> vlD, veD, vlA, veA;
        long long id;
        bool operator==(const Row&) const = default;
    };
    auto rows = [](const wa::WorkArea& w) {
        std::vector<Row> out;
        for (int i = 0; i < w.recordCount(); ++i) {
            const wa::RowRef r = w.rowAt(i);
            auto v = [&](int f) { return r.isNull(f) ? std::nullopt : std::optional<double>(r.getDouble(f)); };
            out.push_back({r.getText(G::XXX_TipoM), r.getText(G::Descrizione), v(G::XXX_VLTotaleD), v(G::XXX_VETotaleD),
                           v(G::XXX_VLTotaleA), v(G::XXX_VETotaleA), r.getInt(G::XXX_ID)});
        }
        return out;
    };
    const auto none = std::nullopt;
    // 02/04: the previous Euro balance is 0, so no opening row, though the Lire one is 5 and
    // the running Lire balance starts from it; the closing Euro balance of 0 is a credit.
    const auto day = recalc::RIC_DettaglioMovimenti(*giorni, 1, movimenti, &tipi);
    ASSERT_TRUE(day);
    EXPECT_EQ(rows(*day), (std::vector<Row>{{"CMT", "MOV 3", none, none, 8, 4, 3},
                                            {"", "MOV 4", none, none, 0, 0, 4},
                                            {"MGE", "MOV 5", 20, 10, none, none, 5},
                                            {"SPT", "MOV 9", none, none, 12, 6, 9},
                                            {"***", "SALDO CORRENTE", none, none, 5, 0, 9999999}}));
    // Days without movements: after a Euro balance of 0 the closing row alone, at the
    // running balance it starts from; after a debit balance both rows, in the debit columns.
    const auto afterZero = recalc::RIC_DettaglioMovimenti(*giorni, 2, movimenti, &tipi);
    ASSERT_TRUE(afterZero);
    EXPECT_EQ(rows(*afterZero), (std::vector<Row>{{"***", "SALDO CORRENTE", none, none, 5, 0, 9999999}}));
    const auto afterDebit = recalc::RIC_DettaglioMovimenti(*giorni, 3, movimenti, &tipi);
    ASSERT_TRUE(afterDebit);
    EXPECT_EQ(rows(*afterDebit), (std::vector<Row>{{"***", "SALDO PRECEDENTE", 96813.5, 50, none, none, 0},
                                                   {"***", "SALDO CORRENTE", 96813.5, 50, none, none, 9999999}}));
    EXPECT_EQ(afterDebit->rowAt(0).getDate(G::XXX_DataOperazione), vb::Date(38445));
}
