/*
 * Checks how an account's movements are read from its database, how closing movements (type 8) are
 * split into component rows, and how the result is narrowed to a period, a set of types and a date
 * basis. AccountFixture stores movements and breakdowns; the extraction turns them into a work
 * area and a typed copy, and the filters then work on either, with the same rows expected in the
 * same order. ScriptedPrompt collects the message boxes, while progress sinks written in the tests
 * watch the bar and the hourglass or ask for cancellation.
 */
#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "engine/movements.h"
#include "platform/prompt_double.h"
#include "teg/extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace teg;
using fixture::d;
namespace Mov = engine::Mov;

TEST(TegEstraiMovimenti, CopiesEveryMovementAndSplitsComplexOnes) {
    fixture::AccountFixture f;
    for (int i = 0; i < 10; ++i) f.addMovement({.booked = d(2005, 1, 10 + i), .euro = 10.0 + i});
    const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .euro = 20, .tipo = 8});
    f.addBreakdown(cbx, {.interessiD = 12, .interessiA = 0, .spese = 5, .cms = 3});
    prompt::ScriptedPrompt p;
    EstrazioneTEG r = TEG_EstraiMovimenti(f.conto(), engine::noProgress(), p);
    // The count takes in the closing movement as well as its parts: 10 simple + 1 closing + 3
    // parts = 14. The closing movement has no row of its own, which leaves 13 rows.
    EXPECT_EQ(r.count, 14);
    ASSERT_EQ(r.rstMovimenti.recordCount(), 13);
    const struct {
        int tipo;
        const char* segno;
        double ve;
    } parts[] = {{19, "D", 5}, {7, "D", 3}, {2, "D", 12}};
    for (int i = 0; i < 3; ++i) {
        // The parts follow the ten simple movements in a fixed order: charges, CMS, then debit
        // interest. The credit interest of 0 yields no row, and the parts keep the id of the
        // movement they come from.
        const wa::RowRef row = r.rstMovimenti.rowAt(10 + i);
        EXPECT_EQ(row.getInt(Mov::MvB_TipoOperazione), parts[i].tipo);
        EXPECT_EQ(row.getText(Mov::MvB_Segno), QString::fromLatin1(parts[i].segno));
        EXPECT_DOUBLE_EQ(row.getDouble(Mov::MvB_VEImporto), parts[i].ve);
        EXPECT_EQ(row.getInt(Mov::MvB_ID), cbx);
    }
    EXPECT_TRUE(p.calls().empty());

    fixture::AccountFixture empty;
    EXPECT_EQ(TEG_EstraiMovimenti(empty.conto(), engine::noProgress(), p).count, 0);
}

// A run keeps only the typed copy; the work area written from it later holds what the
// movements and the complex movement's components hold.
TEST(TegEstraiMovimenti, WorkAreaWrittenFromTheTypedCopy) {
    fixture::AccountFixture f;
    const long long a = f.addMovement({.booked = d(2005, 1, 10), .value = d(2005, 1, 8), .euro = 10, .lire = 19363.7,
                                       .segno = QStringLiteral("D"), .tipo = 4, .causale = 7, .operazione = true});
    // Added without a value date, this movement is expected back with its booking date, index 10,
    // in both date columns.
    const long long b = f.addMovement({.booked = d(2005, 1, 11), .euro = -3, .segno = QStringLiteral("A"), .tipo = 0});
    const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .value = d(2005, 4, 1), .euro = 10, .tipo = 8,
                                         .causale = 9});
    // The parts match the movement's total, credit interest being subtracted: 4 + 2 + 5 - 1 = 10.
    f.addBreakdown(cbx, {.interessiD = 4, .interessiA = 1, .spese = 5, .cms = 2});
    prompt::ScriptedPrompt p;
    int count = 0;
    const auto typed = TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p, &count);
    ASSERT_TRUE(typed);
    EXPECT_EQ(count, 7);
    const wa::WorkArea rst = movimentiArea(*typed);
    ASSERT_EQ(rst.recordCount(), 6);
    const struct {
        long long id;
        int booked, value;  // days from 1/1/2005
        int tipo;
        const char* segno;
        double ve;
        long long causale;
        bool operazione;
        const char* descrizione;
        // Among the rows of the closing movement the flag tells the parts apart: true for charges
        // and CMS, false for both kinds of interest.
        bool status;
    } rows[] = {
        {a, 9, 7, 4, "D", 10, 7, true, " ", true},
        {b, 10, 10, 1, "A", -3, 0, false, " ", true},  // a stored type 0 reads as 1
        {cbx, 89, 90, 19, "D", 5, 9, false, "SPESE TRIMESTRALI", true},
        {cbx, 89, 90, 7, "D", 2, 9, false, "", true},
        {cbx, 89, 90, 2, "D", 4, 9, false, "", false},
        {cbx, 89, 90, 2, "A", 1, 9, false, "", false},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const wa::RowRef r = rst.rowAt(i);
        const auto& e = rows[i];
        EXPECT_EQ(r.getInt(Mov::MvB_ID), e.id);
        EXPECT_EQ(r.getDate(Mov::DataRuriridomento), d(2005, 1, 1) + e.booked);
        EXPECT_EQ(r.getDate(Mov::MvB_DataValuta), d(2005, 1, 1) + e.value);
        EXPECT_EQ(r.getInt(Mov::MvB_TipoOperazione), e.tipo);
        EXPECT_EQ(r.getText(Mov::MvB_Segno), QString::fromLatin1(e.segno));
        EXPECT_DOUBLE_EQ(r.getDouble(Mov::MvB_VEImporto), e.ve);
        EXPECT_EQ(r.getInt(Mov::MvB_IDCausale), e.causale);
        EXPECT_EQ(r.getBool(Mov::MvB_Operazione), e.operazione);
        EXPECT_EQ(r.getText(Mov::Descrizione), QString::fromLatin1(e.descrizione));
        EXPECT_EQ(r.getBool(Mov::MvB_Status), e.status);
        EXPECT_TRUE(r.getBool(Mov::MvB_Stato));
        EXPECT_FALSE(r.getBool(Mov::MvB_CBX));
    }
    EXPECT_DOUBLE_EQ(rst.rowAt(0).getDouble(Mov::MvB_VLImporto), 19363.7);
}

// The warning about a closing movement of 31/03/2001 whose components exceed its total.
static QString cbxBox(const QString& total, const QString& sum) {
    // The box text is compared whole, line breaks included, so the figures must come in already
    // formatted, with their brackets.
    return QStringLiteral("Attenzione !!\r\nRilevato il Movimento di Competenze Trimestrali (CBX) del 31/03/2001 con \r\n"
                          "'Totale Movimento' ") +
           total + QStringLiteral(" Diverso dalla somma di\r\n'InteressiDebito+CMS+Spese-InteressiCredito' ") + sum;
}

TEST(TegMovimentiComplessi, WarnsOnlyWhenTheComponentsExceedTheTotal) {
    // Total and parts are compared by size, so -100.00 matches 100.00, and a charge of -5 beside
    // interest of 10 makes 15. In doubles 100.10 - 100 comes out just under 0.1 and 1.10 - 1 just
    // over it: the two cases with an excess of 0.10 end differently, and rounding the difference
    // first could change one of them.
    struct Case {
        const char* note;
        double total;
        fixture::Breakdown b;
        const char* sums;  // the box's two figures, nullptr when none is shown
    } cases[] = {
        {"100.11 over 100.00", 100, {.interessiD = 100.11}, "(100,00)|(100,11)"},
        {"1.10 over 1.00", 1, {.interessiD = 1.10}, "(1,00)|(1,10)"},
        {"100.10 over 100.00 passes", 100, {.interessiD = 100.10}, nullptr},
        {"absolute values: -100.00 against 100.00", -100, {.interessiD = 100}, nullptr},
        {"a shortfall passes", 100, {.interessiD = 90}, nullptr},
        {"negative charges add their size", 10, {.interessiD = 10, .spese = -5}, "(10,00)|(15,00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        fixture::AccountFixture f;
        const long long id = f.addMovement({.booked = d(2001, 3, 31), .euro = c.total, .tipo = 8});
        f.addBreakdown(id, c.b);
        prompt::ScriptedPrompt p;
        wa::WorkArea rst = engine::WorkAreaMovimenti();
        // Called directly with a hand-built movement whose amount repeats the stored total, so
        // that the box depends on the breakdown and not on the rest of the extraction.
        TEG_MovimentiComplessi(f.conto(), {id, d(2001, 3, 31), d(2001, 3, 31), false, 0, c.total}, rst, p);
        ASSERT_EQ(p.calls().size(), c.sums ? 1u : 0u);
        if (c.sums) {
            const QStringList figures = QString::fromLatin1(c.sums).split(u'|');
            EXPECT_EQ(p.calls()[0].text, cbxBox(figures[0], figures[1]));
        }
    }
}

TEST(TegMovimentiComplessi, WarningShowsEuroFiguresWithTheEuroMask) {
    fixture::AccountFixture f;
    const long long id = f.addMovement({.booked = d(2001, 3, 31), .euro = 1000, .tipo = 8});
    f.addBreakdown(id, {.interessiD = 1234.5});
    prompt::ScriptedPrompt p;
    wa::WorkArea rst = engine::WorkAreaMovimenti();
    EXPECT_EQ(TEG_MovimentiComplessi(f.conto(), {id, d(2001, 3, 31), d(2001, 3, 31), false, 0, 1000}, rst, p), 1);
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_EQ(p.calls()[0].text, cbxBox(QStringLiteral("(1.000,00)"), QStringLiteral("(1.234,50)")));
    EXPECT_EQ(p.calls()[0].icon, prompt::Icon::Exclamation);
    EXPECT_EQ(p.calls()[0].title, QStringLiteral("VOR"));
}

// A breakdown amount of no value stops the extraction as an unreadable movement does,
// with one box naming the breakdown and its field: no component of it is appended, and
// nothing is computed from the movements read before it (left out, the closing movement
// lowered the quarterly TEG without a word).
TEST(TegMovimentiComplessi, AnAmountOfNoValueStopsTheExtractionByName) {
    fixture::AccountFixture f;
    const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .euro = 20, .tipo = 8});
    const long long riga = f.addBreakdown(cbx, {.interessiD = 12, .spese = 5, .cms = 3});
    // The breakdown struct takes plain amounts, so the missing value is written afterwards by SQL.
    // No WHERE is needed, as the account holds a single breakdown.
    f.conto().exec(QStringLiteral("UPDATE VOR_CBX SET CBX_VECms=NULL"));
    f.addMovement({.booked = d(2005, 4, 1), .euro = 7});
    prompt::ScriptedPrompt p;
    // Notes how many boxes had been shown at each switch of the hourglass. It must refer to the
    // same prompt the extraction gets, or the order of the two could not be seen.
    struct Pointer : engine::ProgressSink {
        prompt::ScriptedPrompt& p;
        std::vector<std::pair<bool, size_t>> seen;  // hourglass, boxes shown by then
        explicit Pointer(prompt::ScriptedPrompt& prompt) : p(prompt) {}
        void hourglass(bool on) override { seen.emplace_back(on, p.messages().size()); }
    } pointer(p);
    EstrazioneTEG r = TEG_EstraiMovimenti(f.conto(), pointer, p);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text,
              QStringLiteral("Errore: 5\r\nDettaglio n. %1: CMS Euro mancante\r\nOperazione: Estrazione Movimenti\r\n").arg(riga));
    ASSERT_GE(pointer.seen.size(), 2u);
    EXPECT_EQ(pointer.seen[0], std::make_pair(true, size_t{0}));
    EXPECT_EQ(pointer.seen.back(), std::make_pair(false, size_t{0})) << "the normal pointer before the box";
    // Charges come before CMS in the split, so a part appended before the bad field was met would
    // show here as a leftover row, as would any movement read around it.
    EXPECT_EQ(r.rstMovimenti.recordCount(), 0);
}

// The sound edge files the program writes: each closing splits into its parts, no box.
TEST(TegSoundEdges, EveryEdgeFileIsTakenWithItsBreakdown) {
    for (const test::SoundEdge& e : test::soundEdges()) {
        SCOPED_TRACE(e.name);
        fixture::AccountFixture f;
        test::writeSoundEdge(f.conto(), e);
        prompt::ScriptedPrompt p;
        const EstrazioneTEG r = TEG_EstraiMovimenti(f.conto(), engine::noProgress(), p);
        // Other boxes may appear; what must not is a text that holdsRefusal recognises. The typed
        // extraction below gets a prompt of its own, so its boxes are judged apart from these.
        for (const auto& m : p.messages()) EXPECT_FALSE(test::holdsRefusal(m.text)) << m.text.toStdString();
        EXPECT_GE(r.rstMovimenti.recordCount(), 3);
        prompt::ScriptedPrompt q;
        EXPECT_GE(TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), q)->rows.size(), 3u);
        for (const auto& m : q.messages()) EXPECT_FALSE(test::holdsRefusal(m.text)) << m.text.toStdString();
    }
}

TEST(TegFiltraMovimenti, PeriodTypesAndBasis) {
    fixture::AccountFixture f;
    struct M {
        vb::Date booked, value;
        int tipo;
    } ms[] = {{d(2005, 1, 5), d(2005, 1, 1), 1},  {d(2005, 1, 3), d(2005, 1, 31), 4},
              {d(2005, 1, 4), d(2005, 1, 15), 0}, {d(2005, 1, 4), d(2005, 1, 15), 3},
              {d(2005, 2, 1), d(2005, 1, 20), 5}};
    for (const M& m : ms) f.addMovement({.booked = m.booked, .value = m.value, .euro = 1, .tipo = m.tipo});
    prompt::ScriptedPrompt p;
    wa::WorkArea rst = TEG_EstraiMovimenti(f.conto(), engine::noProgress(), p).rstMovimenti;
    // The character at position type - 1 decides: '0' keeps the type, '1' leaves it out. Here
    // positions 0 and 3 are '0', so types 1 and 4 stay.
    const QString mge_ain = QStringLiteral("01101111111111111111");
    ASSERT_TRUE(TEG_FiltraMovimenti(rst, d(2005, 1, 1), d(2005, 1, 31), mge_ain, DateBasis::Value));
    // The rows come back by value date, 1, 15 and 31 January, although they were added in another
    // order and their booking dates run differently.
    ASSERT_EQ(rst.recordCount(), 3) << "types 1, 0 (read as 1) and 4; bounds included";
    EXPECT_EQ(rst.rowAt(0).getDate(Mov::MvB_DataValuta), d(2005, 1, 1));
    EXPECT_EQ(rst.rowAt(1).getDate(Mov::MvB_DataValuta), d(2005, 1, 15));
    EXPECT_EQ(rst.rowAt(2).getDate(Mov::MvB_DataValuta), d(2005, 1, 31));

    // The mask lets all these types through and the basis is now the booking date. The type 3
    // movement was dropped by the first filter, so finding it again proves that filters do not
    // build on one another.
    ASSERT_TRUE(TEG_FiltraMovimenti(rst, d(2005, 1, 1), d(2005, 1, 4), QString(20, u'0'), DateBasis::Booking));
    ASSERT_EQ(rst.recordCount(), 3) << "a second filter starts from the whole copy";
    EXPECT_EQ(rst.rowAt(1).getInt(Mov::MvB_TipoOperazione), 1) << "same date keeps extraction order (0 read as 1)";
    EXPECT_EQ(rst.rowAt(2).getInt(Mov::MvB_TipoOperazione), 3);

    // Type 19 needs a mask of at least 19 characters: one of 18 has no position for it and leaves
    // it out. Type 8 stays out even where its position holds '0', since a closing movement counts
    // through its parts.
    const struct {
        const char* mask;
        int tipo;
        bool kept;
    } masks[] = {{"000000000000000000", 19, false}, {"0000000000000000000", 19, true},
                 {"00000000000000000000", 8, false}, {"00000000000000000000", 1, true},
                 {"10000000000000000000", 1, false}};
    for (const auto& m : masks)
        EXPECT_EQ(tipoTEGIncluso(QString::fromLatin1(m.mask), m.tipo), m.kept) << m.mask << " " << m.tipo;
}

// The passes read a typed copy of the extraction: for every period, mask and basis it
// must give the rows the work-area filter shows, in its order.
TEST(TegFiltraMovimenti, TypedCopyShowsWhatTheWorkAreaFilterShows) {
    fixture::AccountFixture f;
    const struct {
        int booked, value;  // days of January 2005
        int tipo;
        const char* segno;
        double euro;
    } ms[] = {{5, 1, 1, "D", 10}, {3, 31, 4, "A", 20}, {4, 15, 0, "D", 30}, {4, 15, 3, "A", 40},
              {20, 4, 5, "D", 50}, {4, 2, 7, "A", 60}, {2, 15, 7, "D", 70}, {31, 31, 1, "A", 80}};
    for (const auto& m : ms)
        f.addMovement({.booked = d(2005, 1, m.booked), .value = d(2005, 1, m.value), .euro = m.euro,
                       .segno = QString::fromLatin1(m.segno), .tipo = m.tipo});
    // Four non-zero parts (5 + 5 + 12 - 2 = 20) share one booking and one value date, which tests
    // that equal days keep the order of extraction.
    const long long cbx = f.addMovement({.booked = d(2005, 1, 4), .value = d(2005, 1, 1), .euro = 20, .tipo = 8});
    f.addBreakdown(cbx, {.interessiD = 12, .interessiA = 2, .spese = 5, .cms = 5});
    prompt::ScriptedPrompt p;
    EstrazioneTEG r = TEG_EstraiMovimenti(f.conto(), engine::noProgress(), p);
    ASSERT_TRUE(r.movimenti);
    // Taken before the first filter, while the work area still shows all its rows; the loop below
    // narrows that same area.
    const MovimentiTEG fromRows = movimentiTEG(r.rstMovimenti);

    // The periods include a single day (4 to 4) and one that matches nothing: no value date lies
    // between 16 and 30 January, so both sides must come back empty.
    const struct {
        int dal, al;
        const char* mask;
        DateBasis basis;
    } cases[] = {{1, 31, "00000000000000000000", DateBasis::Booking}, {1, 31, "00000000000000000000", DateBasis::Value},
                 {4, 15, "01101111111111111111", DateBasis::Value},  {4, 4, "00001100000000000000", DateBasis::Booking},
                 {2, 20, "01101101111111111110", DateBasis::Booking}, {16, 30, "00000000000000000000", DateBasis::Value}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " " << int(c.basis) << " " << c.dal << "-" << c.al);
        const QString mask = QString::fromLatin1(c.mask);
        ASSERT_TRUE(TEG_FiltraMovimenti(r.rstMovimenti, d(2005, 1, c.dal), d(2005, 1, c.al), mask, c.basis));
        for (const MovimentiTEG* typed : {r.movimenti.get(), &fromRows}) {
            // The filter hands out pointers into the typed copy, so that copy must stay alive and
            // unchanged while they are in use.
            std::vector<const MovimentoTEG*> out;
            filtraMovimenti(*typed, d(2005, 1, c.dal), d(2005, 1, c.al), mask, c.basis, out);
            ASSERT_EQ(static_cast<int>(out.size()), r.rstMovimenti.recordCount());
            for (int i = 0; i < r.rstMovimenti.recordCount(); ++i) {
                const MovimentoTEG w = movimentoTEG(r.rstMovimenti.rowAt(i));
                const MovimentoTEG& t = *out[static_cast<size_t>(i)];
                EXPECT_EQ(t.contabile, w.contabile) << i;
                EXPECT_EQ(t.valuta, w.valuta) << i;
                EXPECT_EQ(t.tipo, w.tipo) << i;
                EXPECT_EQ(t.segno, w.segno) << i;
                // Amounts are compared exactly, without a tolerance: the typed copy must hold the
                // very same doubles as the work area.
                EXPECT_EQ(t.ve, w.ve) << i;
                EXPECT_EQ(t.vl, w.vl) << i;
            }
        }
    }
}

// The copy's order by each date: Null first, then by day, equal days in stored order,
// over a span of a few days as over one of a century, where the days are not counted.
TEST(TegFiltraMovimenti, OrderByEachDateNullFirstEqualDaysAsStored) {
    const struct {
        int booked, value;  // days from the first; -1: Null
    } rows[] = {{3, 5}, {-1, 2}, {0, 0}, {3, -1}, {1, 5}, {3, 0}, {-1, -1}, {0, 2}, {2, 5}};
    // With 40000 the booking day 3 moves more than a century away while the other days stay put.
    // No value date uses day 3, so the order by value date must be the same in both rounds.
    for (const int far : {0, 40000}) {
        SCOPED_TRACE(far);
        wa::WorkArea rst = engine::WorkAreaMovimenti();
        const vb::Date first = d(1975, 1, 1);
        const auto day = [&](int k) { return first + (k == 3 ? k + far : k); };
        for (const auto& r : rows) {
            rst.addNew();
            rst.setInt(Mov::MvB_TipoOperazione, 1);
            if (r.booked >= 0) rst.setDate(Mov::DataRuriridomento, day(r.booked));
            if (r.value >= 0) rst.setDate(Mov::MvB_DataValuta, day(r.value));
        }
        const MovimentiTEG t = movimentiTEG(rst);
        for (const DateBasis basis : {DateBasis::Booking, DateBasis::Value}) {
            std::vector<int> expected;
            for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) expected.push_back(i);
            const auto key = [&](int i) {
                const int k = basis == DateBasis::Booking ? rows[i].booked : rows[i].value;
                // A Null date gets -1, below day 0, which puts it first. The shift must match the
                // one in day(), or the expected order would describe other dates.
                return k < 0 ? -1 : (k == 3 ? k + far : k);
            };
            // The sort has to be stable, since equal days keep their stored order. By booking date
            // this gives 1, 6 (Null), 2, 7 (day 0), 4, 8, then 0, 3, 5 (day 3).
            std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) { return key(x) < key(y); });
            // perData holds one list of row positions for each basis, found by the numeric value
            // of DateBasis; the rows themselves are not moved.
            EXPECT_EQ(t.perData[static_cast<size_t>(basis)], expected) << int(basis);
        }
    }
}

// The bar shows at 0 under the hourglass before the first movement, then one step each.
TEST(TegEstraiMovimenti, TheBarStartsAtZeroUnderTheHourglass) {
    struct Steps : engine::ProgressSink {
        bool busy = false;
        std::vector<std::pair<int, int>> steps;
        void hourglass(bool on) override { busy = on; }
        void progress(int value, int max, const QString&) override {
            // Checked inside the callback, because by the time the extraction returns the
            // hourglass is off again and a step taken without it could not be noticed.
            EXPECT_TRUE(busy);
            steps.emplace_back(value, max);
        }
    };
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 10});
    f.addMovement({.booked = d(2005, 1, 11), .euro = 10});
    Steps sink;
    prompt::ScriptedPrompt p;
    EXPECT_EQ(TEG_EstraiMovimenti(f.conto(), sink, p).count, 2);
    EXPECT_EQ(sink.steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_FALSE(sink.busy);
}

TEST(TegEstraiMovimenti, CancelSeenAfterTheNextMovement) {
    // The request comes while the extraction yields after movement `at` (0: before it starts).
    struct CancelAt : engine::ProgressSink {
        int at = 0;
        bool asked = false;
        // Once made, the request stays: later steps with other values must not withdraw it before
        // the extraction looks at cancelled().
        void progress(int value, int, const QString&) override { asked = asked || value == at; }
        bool cancelled() override { return asked || at == 0; }
    };
    // A request is noticed after one more movement has been copied. With at = 1 the closing
    // movement still goes in, giving 1 + 3 = 4 rows; with at = 2 the last one follows, giving 5.
    // With at = 3 no movement is left to notice it, so the full count of 3 movements + 3 parts = 6
    // is returned.
    const struct {
        int at;
        int count, rows;
    } cases[] = {{0, 0, 1}, {1, 0, 4}, {2, 0, 5}, {3, 6, 5}};
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 10});
    const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .euro = 20, .tipo = 8});
    f.addBreakdown(cbx, {.interessiD = 12, .spese = 5, .cms = 3});
    f.addMovement({.booked = d(2005, 4, 10), .euro = 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        CancelAt sink;
        sink.at = c.at;
        prompt::ScriptedPrompt p;
        const EstrazioneTEG r = TEG_EstraiMovimenti(f.conto(), sink, p);
        EXPECT_EQ(r.count, c.count) << "0 once cancelled; a request after the last movement is the caller's";
        EXPECT_EQ(r.rstMovimenti.recordCount(), c.rows) << "the rows copied so far stay";
    }
}
