// Invariants of the day loop and the whole run over generated accounts: random
// movements, rate changes, credit lines and CMS rows.

#include "common/account_fixture.h"
#include "platform/calendar.h"
#include "platform/prompt_double.h"
#include "refdate/change_days.h"
#include "refdate/day_loop.h"
#include "refdate/lire_twins.h"
#include "refdate/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using fixture::d;
using refdate::MovimentoRD;

engine::RateRow terms(vb::Date from, std::mt19937& rng) {
    std::uniform_int_distribution<int> rate(0, 1500);
    engine::RateRow r;
    r.from = from;
    r.terms.rate = {vb::Single(rate(rng) / 100.0), vb::Single(rate(rng) / 100.0), vb::Single(rate(rng) / 100.0), 0};
    r.terms.limit = {1000.0 * (1 + int(rng() % 5)), 10000, 0, 0};
    if (rng() % 3 == 0) r.terms.limit[1] = 0;  // band 2 open
    for (int k = 0; k < 4; ++k) r.lireLimit[k] = r.terms.limit[k] * 1936.27;
    return r;
}

double interestOf(double balance, long long days, const engine::RateRow* row, int year) {
    const auto s = engine::splitIntoBands(balance, days, 100, year, row ? row->terms : engine::BandTerms{});
    double sum = 0;
    for (int k = 0; k < s.reached; ++k) sum += s.interest[k];
    return sum;
}

TEST(RefdateGeneratedAccounts, Invariants) {
    std::mt19937 rng(34);
    prompt::ScriptedPrompt prompt;
    for (int account = 0; account < 300; ++account) {
        SCOPED_TRACE(account);
        const vb::Date start = d(2003, 1, 1) + int(rng() % 400);
        const int span = 30 + int(rng() % 600);

        recalc::TabellaTassiPeriodo p;
        p.data = d(2000, 1, 1);
        p.dataSeriale = p.data.serial();
        p.idC = -1;
        p.idD = -2;
        const std::vector<recalc::TabellaTassiPeriodo> schedule{p};
        recalc::TabelleTassiLette lette;
        for (int side : {-1, -2}) {
            vb::Date from = start - int(rng() % 60);
            for (int n = 1 + int(rng() % 4); n > 0; --n) {
                lette.tables[side].rows.push_back(terms(from, rng));
                from = from + 1 + int(rng() % 200);
            }
        }
        std::vector<recalc::FidoData> fidi;
        for (vb::Date from = start - 10; from < start + span; from = from + 50 + int(rng() % 300))
            fidi.push_back({from, from.serial(), 0, 0, double(rng() % 4) * 2500});
        std::vector<refdate::CmsData> cms{{{0, start, {0.5f, 1, 0, 0}, {5000, 0, 0, 0}, {}}, start.serial()}};

        std::vector<MovimentoRD> movements;
        std::uniform_real_distribution<double> amount(1, 6000);
        for (int n = 1 + int(rng() % 80); n > 0; --n) {
            MovimentoRD m;
            m.riferimento = start + int(rng() % span);
            m.tipo = rng() % 6 == 0 ? 3 : 1;
            m.segno = rng() % 2 ? QStringLiteral("D") : QStringLiteral("A");
            m.ve = std::round(amount(rng) * 100) / 100;
            m.status = rng() % 10 != 0;
            m.id = n;
            movements.push_back(m);
        }
        const auto range = refdate::activeRange(movements);
        if (!range) continue;
        auto days = refdate::calendario(range->first, range->second);
        refdate::RICD_CapitalizzazioneFissa(days, int(rng() % 2));
        refdate::assegnaCondizioni(days, schedule, lette, fidi, cms);
        const auto markers = refdate::RICD_GiorniVariazione(days, refdate::movimentiPerGiorno(days, movements));
        refdate::OpzioniCiclo options;
        options.divisore = 100;
        options.pagamentoPerSaldoAttivo = rng() % 2;
        options.annoCivile = account % 2;  // each interval at the length of the year it ends in
        auto year = [&](vb::Date day) { return calendar::Giorni_Anno(day.year(), options.annoCivile); };
        const auto r = refdate::RICD_CicloGiorni(days, movements, markers, options, engine::noProgress(), prompt);

        // The closing day of the interval each day belongs to.
        std::vector<vb::Date> closing(days.size());
        for (std::size_t i = days.size(); i-- > 0;)
            closing[i] = i + 1 < days.size() && r.giorni[i + 1].operazioni > 0 ? days[i + 1].data
                         : i + 1 < days.size()                                ? closing[i + 1]
                                                                              : days[i].data;
        double expectedD = 0, expectedC = 0, balance = 0, extra = 0;
        std::optional<std::size_t> previous;
        for (std::size_t i = 0; i < days.size(); ++i) {
            const auto& c = r.giorni[i];
            if (c.operazioni > 0) {
                // Within and beyond the line make the interest of the balance that valued it.
                if (previous && c.numeri.side == 1) {
                    double whole = 0;
                    for (vb::Date day = days[*previous].data; day < days[i].data; ++day)
                        whole += interestOf(r.giorni[*previous].saldo, 1, c.bande, year(days[i].data));
                    EXPECT_NEAR(c.numeri.interesse + c.numeri.interesseExtra, whole, 1e-9 * (1 + whole)) << days[i].data;
                    extra += c.numeri.interesseExtra;
                }
                if (c.pagamenti > 0) {
                    EXPECT_GE(c.saldo, -days[i].veFido() - 1e-9) << days[i].data;
                }
                balance = c.saldo;
                previous = i;
            }
            // Each day's end-of-day balance at that day's terms, for that one day.
            if (i + 1 == days.size() || balance == 0) continue;
            (balance > 0 ? expectedC : expectedD) += interestOf(balance, 1, days[i].rate[balance > 0 ? 0 : 1], year(closing[i]));
        }
        const double gotD = r.interesseDProg + r.interesseDPeriodo + extra;
        const double gotC = r.interesseCProg + r.interesseCPeriodo;
        EXPECT_NEAR(gotD, expectedD, 1e-7 * (1 + expectedD));
        EXPECT_NEAR(gotC, expectedC, 1e-7 * (1 + expectedC));

        double credits = 0, debits = 0;
        for (const MovimentoRD& m : movements)
            if (m.status && m.tipo == 1) (m.segno == QLatin1String("A") ? credits : debits) += m.ve;
        EXPECT_NEAR(r.saldo, credits - debits - r.pagamenti, 1e-6);
    }
}

TEST(RefdateGeneratedAccounts, RunTables) {
    std::mt19937 rng(3434);
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    std::uniform_real_distribution<double> amount(1, 6000);
    for (int account = 0; account < 200; ++account) {
        SCOPED_TRACE(account);
        const vb::Date start = d(2003, 1, 1) + int(rng() % 400);
        const int span = 30 + int(rng() % 600);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        double credits = 0, debits = 0;
        for (int n = 1 + int(rng() % 40); n > 0; --n) {
            fixture::Movement m;
            m.booked = start + int(rng() % span);
            m.value = m.booked - int(rng() % 10);
            m.euro = std::round(amount(rng) * 100) / 100;
            m.segno = rng() % 2 ? QStringLiteral("D") : QStringLiteral("A");
            m.tipo = rng() % 6 == 0 ? 3 : 1;
            m.operazione = rng() % 2;
            f.addMovement(m);
            if (m.tipo == 1) (m.segno == QLatin1String("A") ? credits : debits) += m.euro;
        }

        refdate::InputRD in;
        in.conto = &f.conto();
        in.interno = &f.interno();
        in.dal = start;
        in.al = start + span;
        in.opzioni.nDisponibilitaCapitale = int(rng() % 2);
        in.opzioni.nDivisoreNumeri = rng() % 2 ? 1 : 100;
        in.opzioni.nRitenutaFiscale = int(rng() % 2);
        in.ritenute = {{d(1996, 6, 20).serial(), 27}};
        in.annoCivile = account % 2;
        in.pagamentoPerSaldoAttivo = rng() % 2;
        recalc::TabellaTassiPeriodo p;
        p.data = d(2000, 1, 1);
        p.dataSeriale = p.data.serial();
        p.idC = -1;
        p.idD = -2;
        in.tabelleTassi = {p};
        for (int side : {-1, -2}) {
            vb::Date from = start - 20 - int(rng() % 60);
            for (int n = 1 + int(rng() % 4); n > 0; --n) {
                in.givenTables[side].rows.push_back(terms(from, rng));
                from = from + 1 + int(rng() % 200);
            }
        }
        for (vb::Date from = start - 30; from < start + span; from = from + 50 + int(rng() % 300)) {
            const double euro = double(rng() % 4) * 2500.37;
            in.fidi.push_back({from, from.serial(), 0, std::round(euro * 1936.27), euro});  // Lire as stored, rounded
        }
        in.cms = {{{0, start - 30, {0.5f, 1, 0, 0}, {5000, 0, 0, 0}, {5000 * 1936.27, 0, 0, 0}}, (start - 30).serial()}};

        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        ASSERT_TRUE(r.completed());
        const wa::WorkArea& t = *r.rstGiorni;
        refdate_test::expectLireTwins(t);
        const wa::RowRef totals = t.rowAt(t.recordCount() - 1);
        ASSERT_EQ(totals.getText(refdate::Rdd::XXX_DataRiferimento), "TOTALI");
        EXPECT_NEAR(totals.getDouble(refdate::Rdd::XXX_VESaldi),
                    credits - debits - totals.getDouble(refdate::Rdd::XXX_VEPagamenti), 1e-6);
        EXPECT_EQ(r.saldoIntervallo.size(), std::size_t(t.recordCount()));
    }
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
