/*
 * Checks the arithmetic behind the account summary on small hand-made inputs: interest by rate
 * period, withholding, commission on the maximum overdraft, charges, final balance and the TEG
 * rates. Day rows and conditions are built with the helpers below or read from a work area through
 * LeggiGiorni, which leaves out the closing row, and then go to the calculation functions.
 * Conditions are passed oldest first, and the one in force is the latest dated on or before the
 * day asked for. The last tests use an account database to check how conditions are read and print
 * rows stored.
 */
#include "elaboration/riepilogo.h"
#include "elaboration/riepilogo_tabella.h"
#include "engine/dayrows.h"
#include "engine/movements.h"
#include "common/account_fixture.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace riepilogo;

namespace {

vb::Date d(int y, int m, int dd) { return vb::Date::fromYmd(y, m, dd); }

// The date is text, not a vb::Date, because a row may carry a label such as "Riporto". Fields not
// set here keep the defaults of Giorno, and the three helpers below build on that.
Giorno riga(const QString& data, long long giorni) {
    Giorno g;
    g.data = data;
    g.giorni = giorni;
    return g;
}

Giorno credito(const QString& data, long long giorni, double tasso, double numeri, double interesse) {
    Giorno g = riga(data, giorni);
    g.tassoC = tasso;
    g.numeriC = numeri;
    g.interesseC = interesse;
    return g;
}

// interesse is the whole interest of the day and includes interesseFF, while numeri leaves
// numeriFF out. InteressiD_Calcola subtracts the one and not the other, so a new row must follow
// the same convention.
Giorno debito(const QString& data, long long giorni, double tasso, double numeri, double interesse,
              double numeriFF = 0, double interesseFF = 0) {
    Giorno g = riga(data, giorni);
    g.tassoD = tasso;
    g.numeriD = numeri;
    g.interesseD = interesse;
    g.numeriDFF = numeriFF;
    g.interesseDFF = interesseFF;
    return g;
}

// A negative balance is an overdraft; a fido of 0 means the row brings no credit line of its own.
Giorno saldo(const QString& data, long long giorni, double s, double fido = 0) {
    Giorno g = riga(data, giorni);
    g.saldo = s;
    g.fido = fido;
    return g;
}

// An empty ritenuta stands for a missing rate and is not the same as 0: the first ends in an
// error, the second in a withholding of 0.
Condizione condizione(vb::Date data, std::optional<double> ritenuta = 27, double cms = 0, double cmsFF = 0) {
    Condizione c;
    c.data = data;
    c.pRitenuta = ritenuta;
    c.pMassScoperto = cms;
    c.pMassScopertoFF = cmsFF;
    return c;
}

// The sizes are asserted first so that got is not indexed past its end. A failed ASSERT leaves
// just this helper; the calling test goes on.
void expectRighe(const std::vector<RigaTasso>& got, const std::vector<RigaTasso>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].data, want[i].data);
        EXPECT_NEAR(got[i].tasso, want[i].tasso, 1e-6);
        EXPECT_NEAR(got[i].numeri, want[i].numeri, 1e-9);
        EXPECT_NEAR(got[i].interessi, want[i].interessi, 1e-9);
    }
}

// The third row has rate 0 and no interest, so it joins the running 2% period instead of opening
// one: 1000 + 2000 + 500 = 3500 numbers with 15 of interest. The 3% row then gives 1500 and 12,
// for totals of 5000 and 27.
std::vector<Giorno> esempioCredito() {
    return {credito("01/01/2005", 10, 2, 1000, 5), credito("11/01/2005", 20, 2, 2000, 10),
            credito("31/01/2005", 5, 0, 500, 0), credito("05/02/2005", 15, 3, 1500, 12)};
}

}  // namespace

TEST(RiepilogoCreditori, WithholdingTakesTheConditionsInForceAtTheLastPeriodStart) {
    // These rows are the same in all the cases, since conditions affect just what follows the
    // total.
    const std::vector<RigaTasso> periodi{{"01/01/2005", 2, 3500, 15}, {"05/02/2005", 3, 1500, 12}, {"TOTALI", 0, 5000, 27}};
    // The last period starts on 05/02/2005 and that day decides the rate: 27% of 27 is 7.29,
    // leaving 19.71, and 20% is 5.4, leaving 21.6. A condition dated that same day applies, one
    // from 2006 does not. With none in force the two closing rows are absent and the net stays 27;
    // a rate of 0 still writes both.
    struct Case {
        const char* name;
        std::vector<Condizione> condizioni;
        std::vector<RigaTasso> coda;
        double netto;
    } cases[] = {
        {"one row", {condizione(d(2000, 1, 1))}, {{"RITENUTA", 27, 0, 7.29}, {"SALDO", 0, 0, 19.71}}, 19.71},
        {"the later of two rows", {condizione(d(1990, 1, 1), 30), condizione(d(1996, 6, 20), 27)},
         {{"RITENUTA", 27, 0, 7.29}, {"SALDO", 0, 0, 19.71}}, 19.71},
        {"dated after the last start", {condizione(d(2006, 1, 1))}, {}, 27},
        {"dated on the last start", {condizione(d(2005, 2, 5), 20)}, {{"RITENUTA", 20, 0, 5.4}, {"SALDO", 0, 0, 21.6}}, 21.6},
        {"rate 0", {condizione(d(2000, 1, 1), 0)}, {{"RITENUTA", 0, 0, 0}, {"SALDO", 0, 0, 27}}, 27},
        {"no conditions", {}, {}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InteressiCreditori r = InteressiC_Calcola(esempioCredito(), c.condizioni);
        std::vector<RigaTasso> want = periodi;
        want.insert(want.end(), c.coda.begin(), c.coda.end());
        expectRighe(r.righe, want);
        EXPECT_NEAR(r.dInteressiC, c.netto, 1e-9);
        EXPECT_TRUE(r.errore.isEmpty());
    }
}

TEST(RiepilogoCreditori, PeriodsFollowRateChangesOfCountedRows) {
    // A period ends when the rate changes, so a rate that returns later opens a new one. The first
    // row counts even with 0 days, but later rows without days are skipped along with their
    // figures. Where there is no interest, the period closed by a rate change is still written and
    // the final one is not, yet its 10 numbers stay in the total of 30.
    struct Case {
        const char* name;
        std::vector<Giorno> giorni;
        std::vector<RigaTasso> righe;
    } cases[] = {
        {"5 5 6 5 gives three periods",
         {credito("01/03/2005", 1, 5, 10, 1), credito("02/03/2005", 1, 5, 10, 1), credito("03/03/2005", 1, 6, 10, 1),
          credito("04/03/2005", 1, 5, 10, 1)},
         {{"01/03/2005", 5, 20, 2}, {"03/03/2005", 6, 10, 1}, {"04/03/2005", 5, 10, 1}, {"TOTALI", 0, 40, 4}}},
        {"a leading 0-rate row makes its own period",
         {credito("01/03/2005", 0, 0, 10, 0), credito("02/03/2005", 3, 2, 30, 1)},
         {{"01/03/2005", 0, 10, 0}, {"02/03/2005", 2, 30, 1}, {"TOTALI", 0, 40, 1}}},
        {"rows without days change nothing",
         {credito("01/03/2005", 2, 2, 20, 1), credito("02/03/2005", 0, 9, 99, 9), credito("03/03/2005", 1, 2, 10, 1)},
         {{"01/03/2005", 2, 30, 2}, {"TOTALI", 0, 30, 2}}},
        {"no interest: the last period is not written",
         {credito("01/03/2005", 2, 2, 20, 0), credito("03/03/2005", 1, 3, 10, 0)},
         {{"01/03/2005", 2, 20, 0}, {"TOTALI", 0, 30, 0}}},
        {"no rows", {}, {{"TOTALI", 0, 0, 0}}},
        {"labels: other date forms rewritten, an impossible date and a long text kept whole",
         {credito("1/3/2005", 1, 5, 10, 1), credito("31/02/2005", 1, 6, 10, 1),
          credito("Riporto periodo precedente", 1, 7, 10, 1)},
         {{"01/03/2005", 5, 10, 1}, {"31/02/2005", 6, 10, 1}, {"Riporto periodo precedente", 7, 10, 1},
          {"TOTALI", 0, 30, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty conditions keep the withholding rows out, so the list ends with the total.
        expectRighe(InteressiC_Calcola(c.giorni, {}).righe, c.righe);
    }
}

TEST(RiepilogoCreditori, LastPeriodDateIsReadOnlyWhenThereAreConditions) {
    // The change from 5 to 7 makes "Riporto" the start of the last period, the very text the
    // look-up would have to read as a date.
    const std::vector<Giorno> giorni = {credito("01/03/2005", 1, 5, 10, 1), credito("Riporto", 1, 7, 10, 1)};
    // No conditions: no withholding to look up, the total stands and nothing failed.
    const InteressiCreditori senza = InteressiC_Calcola(giorni, {});
    EXPECT_TRUE(senza.errore.isEmpty()) << senza.errore.toStdString();
    EXPECT_EQ(senza.righe.back().data, "TOTALI");
    EXPECT_NEAR(senza.dInteressiC, 2, 1e-9);
    // With conditions the look-up needs the date, and a label that is none fails.
    const InteressiCreditori con = InteressiC_Calcola(giorni, {condizione(d(2000, 1, 1))});
    // The failure comes after the total is written, so the rows and the gross interest of 2 remain
    // usable next to the error.
    EXPECT_FALSE(con.errore.isEmpty());
    EXPECT_EQ(con.righe.back().data, "TOTALI");
    EXPECT_NEAR(con.dInteressiC, 2, 1e-9);
}

TEST(RiepilogoCreditori, MissingWithholdingRateStopsAfterTheTotal) {
    // A condition is in force here but has no rate, unlike the case with no conditions, which ends
    // without an error. The interest stays at the gross 27.
    const InteressiCreditori r = InteressiC_Calcola(esempioCredito(), {condizione(d(2000, 1, 1), std::nullopt)});
    EXPECT_EQ(r.righe.back().data, "TOTALI");
    EXPECT_NEAR(r.dInteressiC, 27, 1e-9);
    EXPECT_FALSE(r.errore.isEmpty());
}

// The summary's credit rows as the set hands them: its last row closes them whatever its
// text, and an empty credit figure where the rows are read stops them with its error.
TEST(RiepilogoCreditori, TheLastRowClosesTheRowsAndAnEmptyFigureStopsThem) {
    struct Riga {
        const char* data;
        long long giorni;
        double tasso;
        // Empty means the field is set to null in the work area, which is not the same as a figure
        // of 0.
        std::optional<double> numeri, interesse;
    };
    struct Case {
        const char* name;
        std::vector<Riga> righe;
        std::vector<RigaTasso> attese;
        bool errore;
    };
    const std::optional<double> vuoto;
    // The closing row is known by its position: "Chiusura" with 999 is dropped while the day named
    // TOTALI adds its 10, giving 20. How much is written before an error depends on where the
    // empty figure is met: in a row of the running rate nothing has been written yet, but a new
    // rate first closes the running period, so that one row survives.
    const Case cases[] = {
        {"the last row closes, a day row named TOTALI counts",
         {{"01/03/2005", 1, 5, 10, 1}, {"TOTALI", 1, 5, 10, 1}, {"Chiusura", 30, 5, 999, 99}},
         {{"01/03/2005", 5, 20, 2}, {"TOTALI", 0, 20, 2}}, false},
        {"empty numbers in the first row, without days too", {{"01/03/2005", 0, 5, vuoto, 1}, {"TOTALE", 0, 0, 0, 0}}, {}, true},
        {"empty interest in a counted row of the running rate",
         {{"01/03/2005", 1, 5, 10, 1}, {"02/03/2005", 1, 5, 10, vuoto}, {"TOTALE", 0, 0, 0, 0}}, {}, true},
        {"empty numbers in a counted row of another rate: the running period written first",
         {{"01/03/2005", 1, 5, 10, 1}, {"02/03/2005", 1, 6, vuoto, 1}, {"TOTALE", 0, 0, 0, 0}},
         {{"01/03/2005", 5, 10, 1}}, true},
        {"empty figures in a row without days and in the closing row are not read",
         {{"01/03/2005", 1, 5, 10, 1}, {"02/03/2005", 0, 5, vuoto, vuoto}, {"TOTALE", 0, 0, vuoto, vuoto}},
         {{"01/03/2005", 5, 10, 1}, {"TOTALI", 0, 10, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setters below address these fields by position, 0 to 4, so the order here must match
        // them.
        wa::WorkArea a({{"XXX_DataValuta", wa::FieldType::Text, 10},
                        {"XXX_Giorni", wa::FieldType::Int64},
                        {"XXX_PInteresseC", wa::FieldType::Float},
                        {"XXX_VENumeriC", wa::FieldType::Double},
                        {"XXX_VEInteresseC", wa::FieldType::Double}});
        for (const Riga& r : c.righe) {
            a.addNew();
            a.setText(0, QString::fromUtf8(r.data));
            a.setInt(1, r.giorni);
            a.setDouble(2, r.tasso);
            if (r.numeri) a.setDouble(3, *r.numeri);
            else a.setNull(3);
            if (r.interesse) a.setDouble(4, *r.interesse);
            else a.setNull(4);
        }
        // The withholding rate of 0 is deliberate: it lets the good cases run through to the end
        // while leaving the net equal to the total.
        const InteressiCreditori got = InteressiC_Calcola(LeggiGiorni(a, false, true), {condizione(d(2000, 1, 1), 0)});
        if (c.errore) {
            expectRighe(got.righe, c.attese);
            EXPECT_EQ(got.errore, QStringLiteral("Utilizzo non valido di Null"));
            // The error came before the total, so no net was set, unlike a failure in the
            // withholding step, which leaves the gross interest in place.
            EXPECT_EQ(got.dInteressiC, 0);
        } else {
            EXPECT_EQ(got.errore, QString());
            std::vector<RigaTasso> attese = c.attese;
            attese.push_back({"RITENUTA", 0, 0, 0});
            // With a rate of 0 the balance is the total's interest unchanged.
            attese.push_back({"SALDO", 0, 0, c.attese.back().interessi});
            expectRighe(got.righe, attese);
        }
    }
}

TEST(RiepilogoDebitori, OverLimitRowsFollowTheirPeriod) {
    const std::vector<Giorno> giorni{debito("01/01/2005", 10, 10, 1000, 30, 100, 5),
                                     debito("11/01/2005", 20, 10, 2000, 60),
                                     debito("31/01/2005", 5, 12, 500, 20, 50, 2)};
    // First period: numbers 1000 + 2000 = 3000, interest 30 + 60 less the 5 beyond the limit = 85,
    // and the 5 goes to its own row with 100 numbers. Second: 20 - 2 = 18. The total adds both
    // kinds of row: 3000 + 100 + 500 + 50 = 3650 numbers, and interest back to 30 + 60 + 20 = 110.
    const InteressiDebitori r = InteressiD_Calcola(giorni);
    expectRighe(r.righe, {{"01/01/2005", 10, 3000, 85},
                          {"Fuori Fido", 10, 100, 5},
                          {"31/01/2005", 12, 500, 18},
                          {"Fuori Fido", 12, 50, 2},
                          {"TOTALI", 0, 3650, 110}});
    EXPECT_NEAR(r.dInteressiD, 110, 1e-9);
}

// A recalculation's rows: no over-limit or credit-line fields, a closing "TOTALI" with
// the days and totals of the whole period.
TEST(RiepilogoDebitori, RowsWithoutOverLimitFieldsStillGiveTheirPeriods) {
    // The fields for over-limit figures and credit line are left out of the area, so LeggiGiorni
    // has to cope with their absence.
    wa::WorkArea a({{"XXX_DataValuta", wa::FieldType::Text, 10},
                    {"XXX_Giorni", wa::FieldType::Int64},
                    {"XXX_PInteresseD", wa::FieldType::Float},
                    {"XXX_VENumeriD", wa::FieldType::Double},
                    {"XXX_VEInteresseD", wa::FieldType::Double},
                    {"XXX_VESaldi", wa::FieldType::Double}});
    auto add = [&](const char* data, long long giorni, double tasso, double numeri, double interesse, double s) {
        a.addNew();
        a.setText(0, data);
        a.setInt(1, giorni);
        a.setDouble(2, tasso);
        a.setDouble(3, numeri);
        a.setDouble(4, interesse);
        a.setDouble(5, s);
    };
    add("01/01/2005", 10, 5, 100, 1, -1000);
    add("11/01/2005", 10, 7, 200, 4, -2000);
    // This row repeats the sums of the two days; if it were read as a day, numbers and interest
    // would double to 600 and 10.
    add("TOTALI", 20, 0, 300, 5, -2000);
    const auto giorni = LeggiGiorni(a, false);
    ASSERT_EQ(giorni.size(), 2u);
    expectRighe(InteressiD_Calcola(giorni).righe,
                {{"01/01/2005", 5, 100, 1}, {"11/01/2005", 7, 200, 4}, {"TOTALI", 0, 300, 5}});
    // Without credit lines the base of the commission is the maximum itself.
    const CMS cms = CMS_Calcola(giorni, {condizione(d(2000, 1, 1), 0, 0.5)}, false);
    EXPECT_TRUE(cms.entroFido.calcolata);
    // The larger overdraft of the two days, 2000, is not capped because neither the rows nor the
    // account supply a line.
    EXPECT_DOUBLE_EQ(cms.entroFido.base, 2000);
    const Totali t = Numeri_Calcola(giorni, 1, 365, 0, 0, 0, {});
    EXPECT_EQ(t.daysD, 20);  // the closing row's 20 days are not counted again
    // Just the day at -2000 counts towards the days at the maximum, not the one at -1000.
    EXPECT_EQ(t.daysM, 10);
}

TEST(RiepilogoGiorni, TheElaborationClosingRowIsNeverCounted) {
    std::vector<engine::DayRow> rows(2);
    rows[0].date = d(2005, 1, 1);
    rows[0].giorni = 10;
    rows[0][engine::Day::XXX_VENumeriC] = 100;
    // The same quantity is held in Euro and in Lire side by side; the lire argument of LeggiGiorni
    // picks which one reaches numeriC.
    rows[0][engine::Day::XXX_VLNumeriC] = 193627;
    rows[1].isTotal = true;
    rows[1].giorni = 10;
    rows[1][engine::Day::XXX_VENumeriC] = 100;
    auto area = engine::CreaWorkArea();
    // Both rows go into the area, the total included, so the size of 1 below shows that it is the
    // reading that drops it.
    engine::writeDayRows(rows, *area);
    for (bool lire : {false, true}) {
        const auto giorni = LeggiGiorni(*area, lire);
        ASSERT_EQ(giorni.size(), 1u);
        EXPECT_EQ(giorni[0].data, "01/01/2005");
        EXPECT_DOUBLE_EQ(giorni[0].numeriC, lire ? 193627 : 100);
    }
}

TEST(RiepilogoCondizioni, TheLatestRowOnOrBeforeTheDateApplies) {
    // The cases sit around the edges: the day before the first row finds nothing, the first row's
    // own date finds it, the last day before 2006 would still get 10, and a date past the last row
    // gets 20.
    const std::vector<Condizione> c{condizione(d(2004, 1, 1), 10), condizione(d(2006, 1, 1), 20)};
    struct Case {
        vb::Date data;
        std::optional<double> ritenuta;
    } cases[] = {{d(2003, 12, 31), std::nullopt}, {d(2004, 1, 1), 10}, {d(2005, 12, 31), 10}, {d(2007, 5, 10), 20}};
    for (const Case& k : cases) {
        const Condizione* found = CondizioniAl(c, k.data);
        // Null is the answer when no row is old enough, so this must hold before found is
        // followed.
        ASSERT_EQ(found != nullptr, k.ritenuta.has_value());
        if (found) { EXPECT_EQ(*found->pRitenuta, *k.ritenuta); }
    }
}

TEST(RiepilogoCMS, BaseIsTheMaximumOverdraftCappedAtItsCreditLine) {
    const std::vector<Condizione> cond{condizione(d(2006, 1, 1), 27, 0.5, 1)};
    // The largest overdraft is 10000 on 10/05/2007, capped at that row's line of 9500. The base
    // beyond the line is sought separately, as the largest excess of a row over its own line:
    // 10000 - 9500 = 500 against 7000 - 5000 = 2000, so 2000 wins. The row at -50000 has no days
    // and does not count.
    const std::vector<Giorno> esempio{saldo("01/05/2007", 9, 100, 9500), saldo("10/05/2007", 2, -10000, 9500),
                                      saldo("12/05/2007", 3, -7000, 5000), saldo("20/05/2007", 0, -50000, 0)};
    struct Case {
        const char* name;
        std::vector<Giorno> giorni;
        std::vector<Condizione> condizioni;
        bool bFido;
        // An empty RigaCMS expects a commission that was not calculated, with no date and a base
        // of 0.
        RigaCMS entro, fuori;
        // These serve rows without a line of their own, matched by date: on 10/03/2009 the line is
        // 5000, so 7195.80 splits into 5000 and 2195.80, even with bFido false. Before the first
        // line's date the allowance is 0 and the whole 3000 falls beyond it. With no account lines
        // at all there is no cap, and the base is the full 3000.
        std::vector<Fido> fidi = {};  // the account's credit lines
    } cases[] = {
        {"within the line", esempio, cond, false, {true, "10/05/2007", 0.5, 9500}, {}},
        {"with bFido the excess", esempio, cond, true, {true, "10/05/2007", 0.5, 9500}, {true, "FUORI FIDO", 1, 2000}},
        {"a maximum under the line", {saldo("10/05/2007", 2, -3000, 9500)}, cond, true, {true, "10/05/2007", 0.5, 3000}, {}},
        {"no credit line", {saldo("10/05/2007", 2, -3000, 0)}, cond, false, {true, "10/05/2007", 0.5, 3000}, {}},
        {"equal maxima: the earlier",
         {saldo("10/05/2007", 2, -3000, 2000), saldo("11/06/2007", 2, -3000, 2500)}, cond, false,
         {true, "10/05/2007", 0.5, 2000}, {}},
        {"the later conditions row",
         {saldo("10/05/2007", 2, -3000, 0)}, {condizione(d(2004, 1, 1), 27, 0.25), condizione(d(2006, 1, 1), 27, 0.75)},
         false, {true, "10/05/2007", 0.75, 3000}, {}},
        {"conditions after the maximum", esempio, {condizione(d(2008, 1, 1), 27, 0.5, 1)}, true, {}, {}},
        {"no overdraft", {saldo("10/05/2007", 2, 500, 9500)}, cond, true, {}, {}},
        // Rows without a line take the account's line in force on their own dates.
        {"rows without a line: the account's caps the base, the excess beyond it",
         {saldo("02/01/2009", 5, -4500), saldo("10/03/2009", 4, -7195.80), saldo("01/07/2009", 3, -6000)}, cond, false,
         {true, "10/03/2009", 0.5, 5000}, {true, "FUORI FIDO", 1, 2195.80},
         {{d(2008, 1, 1), 4000}, {d(2009, 3, 1), 5000}, {d(2009, 6, 1), 6000}}},
        {"rows without a line, the maximum within the account's", {saldo("10/03/2009", 4, -3000)}, cond, false,
         {true, "10/03/2009", 0.5, 3000}, {}, {{d(2009, 1, 1), 5000}}},
        {"rows without a line, before the account's first", {saldo("10/03/2009", 4, -3000)}, cond, false,
         {true, "10/03/2009", 0.5, 0}, {true, "FUORI FIDO", 1, 3000}, {{d(2009, 6, 1), 5000}}},
        {"rows with a line keep it", esempio, cond, true, {true, "10/05/2007", 0.5, 9500},
         {true, "FUORI FIDO", 1, 2000}, {{d(2000, 1, 1), 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMS r = CMS_Calcola(c.giorni, c.condizioni, c.bFido, c.fidi);
        // Both halves of the result go through the same checks, so a commission that should be
        // missing is verified as well as one that should be there.
        for (const auto& [got, want] : {std::pair{r.entroFido, c.entro}, std::pair{r.fuoriFido, c.fuori}}) {
            EXPECT_EQ(got.calcolata, want.calcolata);
            EXPECT_EQ(got.data, want.data);
            EXPECT_NEAR(got.aliquota, want.aliquota, 1e-6);
            EXPECT_DOUBLE_EQ(got.base, want.base);
        }
    }
}

TEST(RiepilogoCMS, CommissionsFromTheRatesAndBasesShown) {
    struct Case {
        // The rates are percentages: 9500 at 0.5 gives 47.5 and 2000 at 1 gives 20, so the total
        // is 67.5. entro is the part within the line, already contained in totale.
        double aEF, bEF, aFF, bFF, entro, totale;
    } cases[] = {{0.5, 9500, 0, 0, 47.5, 47.5}, {0.5, 9500, 1, 2000, 47.5, 67.5}, {1, 9500, 1, 2000, 95, 115}};
    for (const Case& c : cases) {
        const Commissioni k = CMS_Totale(c.aEF, c.bEF, c.aFF, c.bFF);
        EXPECT_DOUBLE_EQ(k.entroFido, c.entro);
        EXPECT_DOUBLE_EQ(k.totale, c.totale);
    }
}

TEST(RiepilogoSpese, OperationsChargesAndBalanceOfCompetences) {
    wa::WorkArea tipi = engine::WorkAreaTotaliTipo();
    // Type 5 is there to be left out: 12 + 3 + 2 = 17, where adding its 7 would give 24.
    for (auto [id, n] : {std::pair{1, 12}, {3, 3}, {5, 7}, {19, 2}}) {
        tipi.addNew();
        tipi.setInt(engine::Tot::Top_ID, id);
        tipi.setInt(engine::Tot::Top_OperazionC, n);
    }
    EXPECT_EQ(Operazioni_Conta(tipi), 17);
    // The unit cost is multiplied by the count and the closing charge added once: 17 * 1.5 = 25.5,
    // plus 25 makes 50.5.
    const CostoOperazioni costo = Operazioni_Calcola(17, 1.5, 25);
    EXPECT_DOUBLE_EQ(costo.operazioni, 25.5);
    EXPECT_DOUBLE_EQ(costo.totale, 50.5);

    struct Case {
        double credito;
        bool sbilancio;
        double differenza;
    } cases[] = {{100, true, 30.5}, {200, false, 69.5}, {130.5, false, 0}};
    // The debit side is 60 + 20 + 50.5 = 130.5. A credit of 100 falls short by 30.5, one of 200
    // exceeds it by 69.5; the difference is given without a sign and sbilancio tells the
    // direction. Equal sides count as balanced, not as a shortfall.
    for (const Case& c : cases) {
        const Bilancio b = Riepilogo_Calcola(c.credito, 60, 20, 50.5);
        EXPECT_DOUBLE_EQ(b.dare, 130.5);
        EXPECT_EQ(b.sbilancio, c.sbilancio);
        EXPECT_NEAR(b.differenza, c.differenza, 1e-9);
        EXPECT_EQ(b.descrizione(), c.sbilancio ? "Sbilancio Competenze" : "Bilancio Competenze");
    }
}

TEST(RiepilogoSpese, ChargesInForceAtThePeriodStart) {
    Condizione vecchia = condizione(d(2004, 1, 1));
    vecchia.veSpeseOperazioni = 1;
    vecchia.veSpeseConto = 10;
    Condizione nuova = condizione(d(2006, 1, 1));
    nuova.veSpeseOperazioni = 1.5;
    nuova.veSpeseConto = 25;
    // The newer condition also has Lire charges, so the last case can tell the two currencies
    // apart.
    nuova.vlSpeseOperazioni = 2904;
    nuova.vlSpeseConto = 48407;
    const std::vector<Condizione> c{vecchia, nuova};
    // A period starting before the first condition has charges of 0 and no error; otherwise the
    // start date picks the condition and lire picks its currency.
    struct Case {
        vb::Date inizio;
        bool lire;
        double costo, chiusura;
    } cases[] = {{d(2003, 1, 1), false, 0, 0}, {d(2005, 1, 1), false, 1, 10}, {d(2007, 1, 1), false, 1.5, 25},
                 {d(2007, 1, 1), true, 2904, 48407}};
    for (const Case& k : cases) {
        const Spese s = Spese_Calcola(c, k.inizio, k.lire);
        EXPECT_DOUBLE_EQ(s.costoOperazione, k.costo);
        EXPECT_DOUBLE_EQ(s.speseChiusura, k.chiusura);
    }
}

TEST(RiepilogoTotali, NumbersAveragesGrantedCreditAndRates) {
    // Numbers are balance times days over the divisor 100 passed below: 1000 * 30 / 100 = 300. The
    // averages multiply it back, 300 * 100 / 30 = 1000, with the sign of an overdraft.
    Giorno g = saldo("01/03/2005", 30, -1000);
    g.numeriD = 300;
    for (BaseTEG base : {BaseTEG::NumeriDebitori, BaseTEG::TotaleNumeri}) {
        // Without credit numbers both bases lead to the same rates. The granted credit is -1000 *
        // 30 / 365 = -82.19, and TEG(1) is 10 * 365 / (300 * 100) * 100 = 12.1667. The second row
        // has no days and adds nothing.
        const Totali t = Numeri_Calcola({g, riga("31/03/2005", 0)}, 100, 365, 0, 0, 10, {base});
        EXPECT_DOUBLE_EQ(t.ND, 300);
        EXPECT_EQ(t.daysD, 30);
        EXPECT_EQ(t.daysT, 30);
        EXPECT_DOUBLE_EQ(t.SM, -1000);
        EXPECT_DOUBLE_EQ(t.DM, -1000);
        EXPECT_NEAR(t.ACC, -82.19, 0.005);
        EXPECT_NEAR(t.TEG1, 12.1667, 0.00005);
        EXPECT_DOUBLE_EQ(t.TC, 10);
        EXPECT_EQ(t.dataMassimo, "01/03/2005");
        EXPECT_EQ(t.daysM, 30);
    }
}

TEST(RiepilogoTotali, EdgeCases) {
    Giorno basso1 = saldo("01/01/2005", 5, -500), basso2 = saldo("01/03/2005", 7, -500), medio = saldo("01/02/2005", 9, -200);
    // The balance of -200 lies between the two equal minima by date, and is there to show that it
    // neither ends nor resets their count.
    basso1.numeriD = basso2.numeriD = medio.numeriD = 10;
    Giorno avere = saldo("01/04/2005", 10, 1000);
    avere.numeriC = 30;
    Giorno pari = saldo("01/05/2005", 10, 1000);
    pari.numeriC = 30;
    // Overdrawn by 900 against a line of 500, so the day has numbers on both sides of the limit:
    // 20 within and 16 beyond.
    Giorno oltre = saldo("01/06/2005", 4, -900, 500);
    oltre.numeriD = 20;
    oltre.numeriDFF = 16;

    // Equal minima add their days, the date stays the first one's.
    Totali t = Numeri_Calcola({basso1, medio, basso2}, 1, 365, 0, 0, 0, {});
    EXPECT_EQ(t.dataMassimo, "01/01/2005");
    // 5 days of the first minimum plus 7 of the second; the 9 days at -200 stay out.
    EXPECT_EQ(t.daysM, 12);
    EXPECT_DOUBLE_EQ(t.M, -500);

    // Credit days only: averages from debit days stay 0, so does TEG(2).
    t = Numeri_Calcola({avere}, 1, 365, 5, 5, 3, {});
    EXPECT_EQ(t.daysD, 0);
    EXPECT_DOUBLE_EQ(t.SM, 0);
    EXPECT_DOUBLE_EQ(t.ACC, 0);
    EXPECT_DOUBLE_EQ(t.TEG2, 0);
    // The interest of 3 is shared out over credit numbers alone here, and TEG(1) is still worked
    // out from those 30.
    EXPECT_DOUBLE_EQ(t.CM, 3);
    EXPECT_NEAR(t.TEG1, 365.0 * 3 / 30 * 100, 1e-9);

    // Credit numbers equal to the debit numbers: TEG(1) on the total numbers is 0.
    Giorno dare = saldo("01/01/2005", 10, -100);
    dare.numeriD = 30;
    // Debit and credit numbers are both 30, so their difference is 0 and would be the divisor of
    // TEG(1); the result is 0 instead of an infinity.
    t = Numeri_Calcola({dare, pari}, 1, 365, 0, 0, 3, {BaseTEG::TotaleNumeri});
    EXPECT_DOUBLE_EQ(t.TEG1, 0);
    EXPECT_TRUE(std::isfinite(t.TEG2));

    // A day beyond the line: its within-line numbers go to N2, not N1; all in ND.
    t = Numeri_Calcola({oltre, medio}, 1, 365, 2, 0, 0, {BaseTEG::TotaleNumeri, BaseAccordato::ScopertoMassimo});
    EXPECT_DOUBLE_EQ(t.N1, 10);
    EXPECT_DOUBLE_EQ(t.N2, 20);
    EXPECT_DOUBLE_EQ(t.N3, 16);
    EXPECT_DOUBLE_EQ(t.ND, 46);
    EXPECT_EQ(t.days3, 4);
    // Days within and beyond the line both count as debit days: 4 + 9 = 13.
    EXPECT_EQ(t.daysD, 13);
    EXPECT_DOUBLE_EQ(t.ACC, -900.0 * 13 / 365);
    // The granted credit is negative, about -32.05, but the rate uses its size: 2 / 32.05 * 100 is
    // about 6.24.
    EXPECT_DOUBLE_EQ(t.TEG2, 2 / (900.0 * 13 / 365) * 100);
    // The description follows the chosen base, so the label printed names the formula really
    // applied.
    EXPECT_EQ(t.descrizioneAccordato, "ACCORDATO  (Scoperto Massimo*Totale Giorni /365)");

    // Excluded kinds leave the competences.
    t = Numeri_Calcola({dare}, 1, 365, 2, 3, 4, {BaseTEG::TotaleNumeri, BaseAccordato::ScopertoMedio, false, true, false});
    // Of the three amounts 2, 3 and 4, the flags false, true, false leave just the middle one.
    EXPECT_DOUBLE_EQ(t.TC, 3);
}

TEST(RiepilogoCondizioni, ReadFromTheAccountOldestFirst) {
    fixture::AccountFixture f;
    // The newer condition is inserted first, so the order checked below has to come from the
    // reading and not from insertion.
    f.insert(f.conto(), "VOR_Parametri",
             {{"SPE_DataRuriridomento", d(2006, 1, 1)}, {"SPE_PMassScoperto", 0.1}, {"SPE_PMassScopertoFF", 0.2},
              {"SPE_PRitenutaFiscale", 0.0}, {"SPE_VESpeseConto", 25.0}, {"SPE_VESpeseOperazioni", 1.5}});
    f.insert(f.conto(), "VOR_Parametri",
             {{"SPE_DataRuriridomento", d(1996, 6, 20)}, {"SPE_PMassScoperto", 0.5}, {"SPE_PMassScopertoFF", 1.0},
              {"SPE_PRitenutaFiscale", 27.0}, {"SPE_VESpeseConto", 10.0}, {"SPE_VESpeseOperazioni", 1.0}});
    const auto c = LeggiCondizioniRiepilogo(f.conto());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].data, d(1996, 6, 20));
    EXPECT_EQ(*c[0].pRitenuta, 27);
    EXPECT_DOUBLE_EQ(c[0].veSpeseOperazioni, 1);
    EXPECT_EQ(c[1].data, d(2006, 1, 1));
    // A stored 0 comes back as a rate that is present, which later gives a withholding of 0 and
    // not an error.
    EXPECT_EQ(*c[1].pRitenuta, 0);
    EXPECT_DOUBLE_EQ(c[1].pMassScoperto, static_cast<double>(0.1f));  // a single-precision column
    EXPECT_EQ(CondizioniAl(c, d(1996, 6, 19)), nullptr);
    // The pointer leads into c itself, so it is valid for as long as the vector lives and is not
    // changed.
    EXPECT_EQ(CondizioniAl(c, d(2007, 1, 1)), &c[1]);
}

// A row without a date is refused by name, the rows before it with it: left out, it
// would leave the period the conditions of an earlier row.
TEST(RiepilogoCondizioni, ARowWithoutADateIsRefusedAndNoneHandedOut) {
    fixture::AccountFixture f;
    f.insert(f.conto(), "VOR_Parametri", {{"SPE_DataRuriridomento", d(2006, 1, 1)}, {"SPE_VESpeseConto", 25.0}});
    // insert returns the number of the new row, which the error message must quote.
    const long long senzaData =
        f.insert(f.conto(), "VOR_Parametri", {{"SPE_DataRuriridomento", vb::Variant()}, {"SPE_VESpeseConto", 900.0}});
    // Starts with one element so that a change shows: appending the good row would make two,
    // clearing would leave none.
    std::vector<Condizione> c{Condizione{}};
    try {
        LeggiCondizioniRiepilogo(f.conto(), c);
        // Reached when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "taken";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Condizione n. %1: Data Decorrenza mancante").arg(senzaData));
    }
    EXPECT_EQ(c.size(), 1u);
}

TEST(RiepilogoTabella, RowsInPrintingOrderWithOneSectionFlagEach) {
    fixture::AccountFixture f;
    std::vector<RigaStampa> righe;
    // Two rows go under section 1, and the empty list for section 2 adds none; with the twelve
    // added below that makes the 14 expected.
    AggiungiTassi(righe, 1, {{"01/01/2005", 2, 3500, 15}, {"TOTALI", 0, 3500, 15}});
    AggiungiTassi(righe, 2, {});
    for (int s : {3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5}) righe.push_back({.sezione = s, .descrizione = "x", .importo = 1.5});
    EXPECT_EQ(ScriviRiepilogo(f.conto(), righe), 14);
    // What remains is the two rows of section 1 and the first of section 3, which gives the flags
    // checked below.
    righe.resize(3);  // a second printout replaces the first one's rows
    ASSERT_EQ(ScriviRiepilogo(f.conto(), righe), 3);
    db::Query q = f.conto().query(QStringLiteral(
        "SELECT VOK_Sezione1, VOK_Sezione2, VOK_Sezione3, VOK_Sezione4, VOK_Sezione5, VOK_Descrizione, VOK_VNumeri, "
        "VOK_PInteresse, VOK_VImporto, VOK_DataValuta FROM VOR_Riepilogo ORDER BY VOK_ID"));
    // One row of flags per stored row, with a single 1 in the column of its section.
    const std::vector<std::vector<int>> flags{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}};
    for (const auto& want : flags) {
        ASSERT_TRUE(q.next());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(q.getInt(i), want[i]);
    }
    // A fourth row here would mean that rows of the first printout were left behind.
    EXPECT_FALSE(q.next());
    q = f.conto().query(QStringLiteral("SELECT VOK_Descrizione, VOK_VNumeri, VOK_PInteresse, VOK_VImporto, VOK_DataValuta "
                                       "FROM VOR_Riepilogo ORDER BY VOK_ID LIMIT 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getText(0), "01/01/2005");
    // AggiungiTassi carries the numbers over to numeri, the rate to pInteresse and the interest to
    // importo: 3500, 2 and 15.
    EXPECT_DOUBLE_EQ(q.getDouble(1), 3500);
    EXPECT_DOUBLE_EQ(q.getDouble(2), 2);
    EXPECT_DOUBLE_EQ(q.getDouble(3), 15);
    // The period's date was stored as the description's text; the date column itself reads back as
    // an empty date.
    EXPECT_EQ(q.getDate(4), vb::Date());
}
