/*
 * Drives the passes that turn a list of movements into daily balances, value days, numbers and
 * interest, quarter sums and totals by movement type. The fixture builds the input in memory, and
 * several passes change the rows or quarters handed to them, so results are read from those as
 * well as from the returned value. A scripted prompt records the boxes shown, while small progress
 * sinks record the bar, the yields and the pointer or force a cancellation. Where passes are
 * chained, the quarters are loaded first, then come the value days, then the numbers.
 */
#include "engine/movements.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "teg/day_rows.h"
#include "teg/numbers.h"
#include "teg/quarters.h"
#include "teg/type_totals.h"
#include "teg_fixture.h"
#include "common/message_box.h"

#include <gtest/gtest.h>

using namespace teg;
using namespace tegtest;
using currency::EuroInLire;

namespace {

// The counter goes up before the comparison, so the n-th poll is the first to answer true and
// later polls stay true. CancelAfter(1) therefore stops a pass at its first poll.
struct CancelAfter : engine::ProgressSink {
    int calls = 0, limit;
    explicit CancelAfter(int n) : limit(n) {}
    bool cancelled() override { return ++calls >= limit; }
};

}  // namespace

TEST(TegSaldiGiornalieri, OneRowPerCalendarDayWithTotalsAndBalance) {
    prompt::ScriptedPrompt p;
    // A movement's second date is its value date, which DateBasis::Value groups by. The first two
    // movements share 10/01 that way although they were booked on different days, and the end date
    // passed below closes the range at 12/01.
    const wa::WorkArea mov = movements({{d(9, 1, 2005), d(10, 1, 2005), 1000},
                                        {d(8, 1, 2005), d(10, 1, 2005), -300},
                                        {d(11, 1, 2005), d(12, 1, 2005), -200}});
    const SaldiResult r = TEG_SaldiGiornalieri(mov, DateBasis::Value, d(12, 1, 2005), false, engine::noProgress(), p);
    ASSERT_EQ(r.count, 3);
    // 10/01 takes 1000 in and 300 out, so 700 net over two operations. 11/01 has no movement and
    // shows a balance of 0, yet the running balance survives it: 12/01 gives 700 - 200 = 500.
    // XXX_Giorni is 1 in the row of the end date and 0 in the rows before it.
    struct Expected {
        double totC, totD, tot, saldo;
        int ops, giorni;
    } rows[] = {{1000, 300, 700, 700, 2, 0}, {0, 0, 0, 0, 0, 0}, {0, 200, -200, 500, 1, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const GiornoTEG& g = r.rows[i];
        EXPECT_EQ(g.date, d(10 + static_cast<int>(i), 1, 2005));
        EXPECT_DOUBLE_EQ(g[G::XXX_VETotaliC], rows[i].totC) << i;
        EXPECT_DOUBLE_EQ(g[G::XXX_VETotaliD], rows[i].totD) << i;
        EXPECT_DOUBLE_EQ(g[G::XXX_VETotali], rows[i].tot) << i;
        EXPECT_DOUBLE_EQ(g[G::XXX_VESaldi], rows[i].saldo) << i;
        EXPECT_DOUBLE_EQ(g[G::XXX_VLSaldi], EuroInLire(rows[i].saldo)) << i;
        EXPECT_EQ(g[G::XXX_Operazioni], rows[i].ops) << i;
        EXPECT_EQ(g[G::XXX_Giorni], rows[i].giorni) << i;
        EXPECT_EQ(g[G::XXX_GiorniAnno], 365);
    }
    // Two movements fall on 10/01, booked on 09/01 and 08/01 in that order. The last one in the
    // list wins, even though its booking date is the earlier of the two.
    EXPECT_EQ(r.rows[0].dataOperazione, d(8, 1, 2005)) << "the day's last movement's other date";
    EXPECT_FALSE(r.rows[1].dataOperazione.has_value());
    EXPECT_TRUE(p.calls().empty());
}

TEST(TegSaldiGiornalieri, BookingBasisSerialDayAndOddSigns) {
    prompt::ScriptedPrompt p;
    // Grouped by booking date both movements land on 15/03 and give one row; by value date they
    // would fall on two different days.
    const wa::WorkArea mov = movements({{d(15, 3, 2004), d(20, 3, 2004), -100},
                                        {d(15, 3, 2004), d(21, 3, 2004), 50, 1, "d"}});
    const SaldiResult r = TEG_SaldiGiornalieri(mov, DateBasis::Booking, d(15, 3, 2004), true, engine::noProgress(), p);
    ASSERT_EQ(r.count, 1);
    const GiornoTEG& g = r.rows[0];
    // Serial days count from 30/12/1899: 01/01/2004 is 37987, and 15/03 lies 31 + 29 + 14 = 74
    // days later in a leap year, which makes 38061.
    EXPECT_EQ(g[G::XXX_GiornoSeriale], 38061);
    EXPECT_EQ(g[G::XXX_GiorniAnno], 366);
    EXPECT_EQ(g[G::XXX_Operazioni], 1) << "a lower-case sign counts nowhere";
    EXPECT_DOUBLE_EQ(g[G::XXX_VESaldi], -100);
    EXPECT_EQ(g.dataOperazione, d(21, 3, 2004)) << "but still gives the row its other date";
    EXPECT_EQ(g[G::XXX_Giorni], 1);
}

TEST(TegSaldiGiornalieri, NoMovementOrCancelGivesZero) {
    struct Pointer : engine::ProgressSink {
        int restored = 0;  // the default pointer set again
        void hourglass(bool on) override { restored += on ? 0 : 1; }
    } pointer;
    prompt::ScriptedPrompt p;
    // An empty work area is reported as an error and not as a result without rows. The pointer
    // must be back to normal by then, or the user would face the box under an hourglass.
    const SaldiResult empty = TEG_SaldiGiornalieri(movements({}), DateBasis::Value, d(31, 1, 2005), false, pointer, p);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(pointer.restored, 1) << "before the error box";
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_EQ(p.calls()[0].text.toStdString(), "Errore: BCD\r\nNessun record corrente.\r\nOperazione: Elaborazione Saldi");

    // A second prompt keeps the box of the empty case out of the check that a cancelled pass shows
    // none.
    prompt::ScriptedPrompt quiet;
    CancelAfter cancel(1);
    const wa::WorkArea mov = movements({{d(1, 1, 2005), d(1, 1, 2005), -100},
                                        {d(5, 1, 2005), d(5, 1, 2005), -100},
                                        {d(9, 1, 2005), d(9, 1, 2005), -100}});
    // The rows for 01/01 to 09/01 exist already when the first poll cancels the pass, so a caller
    // must go by count and not by rows.size(). Row 4 is 05/01, the day of the second movement.
    const SaldiResult r = TEG_SaldiGiornalieri(mov, DateBasis::Value, d(9, 1, 2005), false, cancel, quiet);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.rows.size(), 9u) << "rows for the whole range";
    EXPECT_DOUBLE_EQ(r.rows[4][G::XXX_VESaldi], 0) << "later movements not applied";
    EXPECT_TRUE(quiet.calls().empty());

    // The bar stands at 0 of the movements before the first is applied, one step each.
    struct Steps : engine::ProgressSink {
        QStringList seen;
        void progress(int v, int m, const QString&) override { seen << QStringLiteral("%1/%2").arg(v).arg(m); }
        void finished() override { seen << QStringLiteral("hidden"); }
    } steps;
    // The count is the nine days, while the bar's maximum is the three movements: days without a
    // movement do not advance it.
    ASSERT_EQ(TEG_SaldiGiornalieri(mov, DateBasis::Value, d(9, 1, 2005), false, steps, quiet).count, 9);
    EXPECT_EQ(steps.seen.join(u' '), "0/3 1/3 2/3 3/3 hidden");
}

TEST(TegSaldiGiornalieri, WorkAreaHasTheNinetySevenFieldsInOrder) {
    wa::WorkArea a = WorkAreaGiorniTEG();
    ASSERT_EQ(a.fieldCount(), 97);
    // The G constants index both a day's row and the work area's fields, so a field inserted or
    // moved in one place would shift the values after it. These spots pin both ends, 0 and 96, and
    // points in between.
    const struct {
        int index;
        const char* name;
    } spots[] = {{0, "XXX_DataValuta"},    {7, "XXX_VLInteressiCap"}, {26, "XXX_PInteresseC1"},
                 {30, "XXX_VELimiteC1"},   {54, "XXX_PInteresseD1"},  {81, "XXX_VENumeriD4"},
                 {82, "XXX_VLNumeriS"},    {91, "TabellaTassiC"},     {96, "XXX_GiorniAnno"}};
    for (const auto& s : spots) EXPECT_EQ(a.fieldDef(s.index).name, QString::fromLatin1(s.name));
    GiorniTEG rows(1);
    rows[0].date = d(2, 1, 2005);
    rows[0][G::XXX_Giorni] = 4;
    writeGiorniTEG(rows, a);
    EXPECT_EQ(a.getText(G::XXX_DataValuta), QStringLiteral("02/01/2005"));
    EXPECT_EQ(a.getInt(G::XXX_Giorni), 4);
}

TEST(TegTrimestri, RowsDaysAndKeysOverTheSpan) {
    prompt::ScriptedPrompt p;
    // Both ends of the span fall inside a quarter, so the first and last rows are cut to the span
    // while the two between keep their full calendar limits.
    Trimestri t = TEG_TrimestriCarica(d(15, 5, 2005), d(20, 2, 2006), p);
    ASSERT_EQ(t.rows().size(), 4u);
    // With several rows the first counts both its end days: 15/05 to 30/06 is 47. The later ones
    // count the difference between their dates: 01/07 to 30/09 is 91, not 92, and 01/01 to 20/02
    // is 50.
    const struct {
        const char* key;
        const char* from;
        const char* to;
        int days;
    } expected[] = {{"2/2005", "15/05/2005", "30/06/2005", 47},
                    {"3/2005", "01/07/2005", "30/09/2005", 91},
                    {"4/2005", "01/10/2005", "31/12/2005", 91},
                    {"1/2006", "01/01/2006", "20/02/2006", 50}};
    for (size_t i = 0; i < 4; ++i) {
        const Trimestre& r = t.rows()[i];
        EXPECT_EQ(r.trimestre, QString::fromLatin1(expected[i].key));
        EXPECT_EQ(r.dataInizio, QString::fromLatin1(expected[i].from));
        EXPECT_EQ(r.dataFine, QString::fromLatin1(expected[i].to));
        EXPECT_EQ(r.giorni, expected[i].days) << i;
        EXPECT_EQ(r.id, static_cast<long long>(i + 1));
    }
    // A single row counts the difference too, 20 - 10 = 10, unlike the first of several rows.
    EXPECT_EQ(TEG_TrimestriCarica(d(10, 5, 2005), d(20, 5, 2005), p).rows().front().giorni, 10) << "one row";
    EXPECT_EQ(TEG_TrimestriCarica(d(1, 1, 2004), d(31, 12, 2005), p).rows()[4].giorni, 89) << "middle first quarter";
    EXPECT_TRUE(p.calls().empty());
    // A span that ends before it starts gives no rows and one box, and the same prompt can check
    // it because the calls above left it empty.
    EXPECT_TRUE(TEG_TrimestriCarica(d(1, 1, 2006), d(1, 1, 2005), p).rows().empty());
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(p.calls()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Caricamento Tabella Trimestri ")));
}

TEST(TegTrimestri, SaveWritesOnlyItsSuffix) {
    prompt::ScriptedPrompt p;
    Trimestri t = TEG_TrimestriCarica(d(1, 1, 2005), d(30, 6, 2005), p);
    // corrente holds the sums of the pass under way, and saving copies them to the columns of the
    // given suffix. Refilling it between the two saves shows that the second leaves the first's
    // columns alone.
    t.rows()[0].corrente = {1, 2, 3, 4};
    TEG_TrimestriSalva(t, Passaggio::ATDV);
    t.rows()[0].corrente = {5, 6, 7, 8};
    TEG_TrimestriSalva(t, Passaggio::ABDC);
    wa::WorkArea a = WorkAreaTrimestri(t);
    ASSERT_EQ(a.fieldCount(), 21);
    // The last of the four values goes to XXX_VENumeriC and the first to XXX_VLNumeriD, so 4 comes
    // from the first save and 5 from the second. ABDV was not saved and stays 0.
    EXPECT_DOUBLE_EQ(a.value(u"XXX_VENumeriCATDV").toDouble(), 4);
    EXPECT_DOUBLE_EQ(a.value(u"XXX_VLNumeriDABDC").toDouble(), 5);
    EXPECT_DOUBLE_EQ(a.value(u"XXX_VENumeriDABDV").toDouble(), 0);
    TEG_TrimestriAzzera(t);
    EXPECT_EQ(t.rows()[0].giorniCorrente, 0);
    EXPECT_EQ(t.rows()[0].giorni, 90) << "the pass table keeps its days";
}

// The value days yield after each row they keep; the numbers once the bar is shown and
// after each row as the bar moves.
TEST(TegNumeriInteressi, TheValueDaysAndTheNumbersYieldAfterEachRow) {
    struct Steps : engine::ProgressSink {
        QStringList seen;
        void progress(int v, int m, const QString&) override { seen << QStringLiteral("%1/%2").arg(v).arg(m); }
        void yield() override { seen << QStringLiteral("y"); }
        void finished() override { seen << QStringLiteral("hidden"); }
    } steps;
    prompt::ScriptedPrompt p;
    Trimestri t = TEG_TrimestriCarica(d(1, 3, 2005), d(30, 4, 2005), p);
    // 02/03 has a zero balance and no third argument, and the value days drop it. 11/04 has no
    // third argument either but stays, as the last row with a balance of 500.
    GiorniTEG rows = {day(d(1, 3, 2005), -1000, 1), day(d(2, 3, 2005), 0), day(d(1, 4, 2005), 500, 1),
                      day(d(11, 4, 2005), 500)};
    ASSERT_TRUE(TEG_GiorniValuta(rows, steps, p));
    EXPECT_EQ(steps.seen.join(u' '), "y y y") << "the removed day has none";
    // The same sink serves both passes, so the yields of the first must be cleared before the
    // second is recorded.
    steps.seen.clear();
    ASSERT_TRUE(TEG_NumeriInteressi(rows, t, {}, NumeriOptions{}, steps, p).has_value());
    EXPECT_EQ(steps.seen.join(u' '), "0/3 y 1/3 y 2/3 y 3/3 y hidden");
}

TEST(TegNumeriInteressi, SumsQuartersAndAppendsTheTotalsRow) {
    prompt::ScriptedPrompt p;
    Trimestri t = TEG_TrimestriCarica(d(1, 3, 2005), d(30, 4, 2005), p);
    GiorniTEG rows = {day(d(1, 3, 2005), -1000, 1), day(d(1, 4, 2005), 500, 1), day(d(11, 4, 2005), 500)};
    // The days are set by hand because the value days pass is not run here: 31 from 01/03 to
    // 01/04, 10 to 11/04, and 1 for the last row.
    rows[0][G::XXX_Giorni] = 31;
    rows[1][G::XXX_Giorni] = 10;
    rows[2][G::XXX_Giorni] = 1;
    const auto r = TEG_NumeriInteressi(rows, t, {}, NumeriOptions{}, engine::noProgress(), p);
    ASSERT_TRUE(r.has_value());
    // Numbers are balance times days, kept apart by the sign of the balance: 1000 x 31 = 31000
    // debit, and 500 x 10 + 500 x 1 = 5500 credit.
    EXPECT_DOUBLE_EQ(r->numeriDE, 31000);
    EXPECT_EQ(r->giorniD, 31);
    EXPECT_DOUBLE_EQ(r->numeriCE, 5500);
    EXPECT_EQ(r->giorniC, 11);
    // The S column runs on from row to row, credit less debit, so the second row holds the first
    // row's 31000 as well.
    EXPECT_DOUBLE_EQ(rows[1][G::XXX_VENumeriS], 5000 - 31000);
    EXPECT_DOUBLE_EQ(t.rows()[0].corrente[VENumeriD], 31000);
    EXPECT_DOUBLE_EQ(t.rows()[1].corrente[VENumeriC], 5500);
    ASSERT_EQ(rows.size(), 4u);
    // The totals row is appended to the caller's own vector, so code that walks the rows
    // afterwards must check isTotal. It carries the last balance, not a sum of balances.
    const GiornoTEG& tot = rows.back();
    EXPECT_TRUE(tot.isTotal);
    EXPECT_EQ(tot.veInteressiCap, QStringLiteral("0,00")) << "no marks: the sums are 0";
    EXPECT_DOUBLE_EQ(tot[G::XXX_VENumeriS], 5500 - 31000);
    EXPECT_DOUBLE_EQ(tot[G::XXX_VESaldi], 500);
    EXPECT_EQ(tot[G::XXX_Capitalizzazione], 1);
}

TEST(TegNumeriInteressi, DivisorNotAboveZeroRefusedBeforeThePass) {
    // One box before any row, not one per row, and the pass fails.
    for (double divisore : {0.0, -10.0}) {
        prompt::ScriptedPrompt p;
        Trimestri t;
        GiorniTEG rows = {day(d(1, 3, 2005), -1000, 1), day(d(11, 3, 2005), -1000)};
        // With ten days on a balance of -1000 a pass that ran would leave numbers in this row, so
        // the 0 checked below shows that it was not reached.
        rows[0][G::XXX_Giorni] = 10;
        NumeriOptions o;
        o.nDivisore = divisore;
        EXPECT_FALSE(TEG_NumeriInteressi(rows, t, {}, o, engine::noProgress(), p).has_value()) << divisore;
        EXPECT_EQ(rows.size(), 2u) << "no totals row";
        EXPECT_EQ(rows[0][G::XXX_VENumeriD], 0);
        ASSERT_EQ(p.calls().size(), 1u) << divisore;
        EXPECT_EQ(p.calls()[0].text, divisore == 0
                                         ? "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri\r\n"
                                         : "Errore: 5\r\nDivisore dei numeri non valido: -10\r\n"
                                           "Operazione: Elaborazione Numeri\r\n");
    }
}

TEST(TegNumeriInteressi, CapitalisesNetOfWithholdingIntoTheFollowingDays) {
    prompt::ScriptedPrompt p;
    Trimestri t;
    // 100.00 of credit interest by 31/03: 365000 numbers at 10 % over a 365-day year.
    GiorniTEG rows = {day(d(1, 3, 2005), 36500, 1), day(d(31, 3, 2005), 36500), day(d(1, 4, 2005), 36500)};
    rows[0][G::XXX_Giorni] = 10;
    rows[0][G::band(G::Stem::PInteresse, u'C', 1)] = 10;
    rows[1][G::XXX_Capitalizzazione] = 1;
    rows[2][G::XXX_Giorni] = 1;
    NumeriOptions o;
    o.ritenutaFiscale = true;
    // The rate of 27 applies from 01/01/2000 and so covers the capitalisation on 31/03/2005.
    const std::vector<Ritenuta> rit = {{d(1, 1, 2000).serial(), 27}};
    ASSERT_TRUE(TEG_NumeriInteressi(rows, t, rit, o, engine::noProgress(), p).has_value());
    // 27 % of 100.00 is withheld and 73.00 is capitalised. The net amount joins the balance from
    // the next row on, 36500 + 73 = 36573, written into the caller's rows.
    EXPECT_DOUBLE_EQ(rows[1][G::XXX_VERitenuta], 27);
    EXPECT_EQ(rows[1].veInteressiCap, QStringLiteral("73,00"));
    EXPECT_DOUBLE_EQ(rows[1][G::XXX_VESaldi], 36500) << "the capitalisation row keeps its balance";
    EXPECT_DOUBLE_EQ(rows[2][G::XXX_VESaldi], 36573);
    EXPECT_EQ(rows.back().veInteressiCap, QStringLiteral("73,00"));
}

TEST(TegTotaliTipoMovimento, DebitsLessCompetenceCreditsAndCredits) {
    prompt::ScriptedPrompt p;
    // Type 3 is listed but has no movement, while types 19 and 25 have movements but are not
    // listed.
    const std::vector<TipoMovimento> tipi = {{1, "MGE", "Movimenti"}, {2, "COB", "Competenze"}, {3, "SPE", "Spese"}};
    const wa::WorkArea mov = movements({{d(1, 1, 2005), d(1, 1, 2005), -100, 1},
                                        {d(1, 1, 2005), d(1, 1, 2005), 40, 1},
                                        {d(1, 1, 2005), d(1, 1, 2005), 5, 2},
                                        {d(1, 1, 2005), d(1, 1, 2005), -12, 19},
                                        {d(1, 1, 2005), d(1, 1, 2005), -99, 25}});
    auto r = TEG_TotaliTipoMovimento(tipi, mov, engine::noProgress(), p);
    ASSERT_TRUE(r.has_value());
    // Debits are 100 + 12 = 112, less the 5 credited under type 2, which gives 107. That 5 is left
    // out of the credits, and the 99 of type 25 enters neither sum.
    EXPECT_DOUBLE_EQ(r->dareE, 107);
    EXPECT_DOUBLE_EQ(r->avereE, 40);
    wa::WorkArea& tot = r->rstTotaliTipoTEG;
    ASSERT_EQ(tot.recordCount(), 4);
    // A listed type gets a row even when unused. Type 19 gets one after them, type 25 none.
    const struct {
        int id;
        double dare, avere;
        long long n;
    } rows[] = {{1, 100, 40, 2}, {2, 0, 5, 1}, {3, 0, 0, 0}, {19, 12, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        const wa::RowRef row = tot.rowAt(i);
        EXPECT_EQ(row.getInt(engine::Tot::Top_ID), rows[i].id);
        EXPECT_DOUBLE_EQ(row.getDouble(engine::Tot::Top_VEImportoD), rows[i].dare) << i;
        EXPECT_DOUBLE_EQ(row.getDouble(engine::Tot::Top_VEImportoA), rows[i].avere) << i;
        EXPECT_EQ(row.getInt(engine::Tot::Top_OperazionC), rows[i].n) << i;
    }
    // The bar and the hourglass come with the totals and go with them: the pass goes on
    // under the normal pointer.
    struct Steps : engine::ProgressSink {
        QStringList seen;
        void progress(int v, int m, const QString&) override { seen << QStringLiteral("%1/%2").arg(v).arg(m); }
        void finished() override { seen << QStringLiteral("hidden"); }
        void hourglass(bool on) override { seen << (on ? QStringLiteral("busy") : QStringLiteral("arrow")); }
    } steps;
    ASSERT_TRUE(TEG_TotaliTipoMovimento(tipi, mov, steps, p).has_value());
    // The bar counts all five movements, the one of type 25 included, and is shown before the
    // hourglass and hidden before the pointer returns.
    EXPECT_EQ(steps.seen.join(u' '), "0/5 busy 1/5 2/5 3/5 4/5 5/5 hidden arrow");
    // With no types listed the result is valid but empty: type 19 gets no row either, and its 12
    // is not added to the debits.
    auto none = TEG_TotaliTipoMovimento({}, mov, engine::noProgress(), p);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->rstTotaliTipoTEG.recordCount(), 0);
    EXPECT_DOUBLE_EQ(none->dareE, 0);
}
