// The ledger's month: reading a month into the work areas, the running totals through
// confirmations, deletions and restores, and the save (field rules, breakdowns, the
// monthly row, one transaction).

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "movements/listing_data.h"
#include "engine/date_limits.h"
#include "engine/movement_types.h"
#include "engine/progress.h"
#include "movements/ledger_store.h"
#include "new_row.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/keystore.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

using fixture::d;
using namespace movimenti;
using fixture::nuovaRiga;

namespace {

// Gives a test an account and the movement types. The usual round is leggi, which fills a Mese,
// then edits to its work areas ended by a confirmation or a deletion toggle, then salva. What was
// stored is read back from the database through stored and count, not from the Mese, which keeps
// the caller's rows.
class LedgerStoreTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    Tipi tipi;

    void SetUp() override {
        wa::WorkArea lista = engine::TipoMovimenti_Carica(f.interno());
        tipi = tipiDaLista(lista);
    }
    Mese leggi(int anno, int mese) { return Movimenti_Leggi(f.conto(), tipi, anno, mese); }
    schema::Movimento stored(long long id) {
        // Searches the whole span of dates the program accepts, 1970 to 2099, so a movement is
        // found whatever month it was saved in. A missing id is reported as a failure and an empty
        // movement returned, which lets the caller go on to its next check.
        for (const auto& m : schema::Movimenti_Periodo(f.conto(), d(1970, 1, 1), d(2099, 12, 31)))
            if (m.id == id)
                return m;
        ADD_FAILURE() << "no movement " << id;
        return {};
    }
    long long count(const char* table) {
        // A table name cannot be a bound parameter in SQL, so it is put into the text; callers
        // pass constants of the schema.
        return f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
    }
    static void breakdown(Mese& m, long long idTemp, double interessiD, double spese) {
        wa::WorkArea& x = m.rstMoviCBX;
        x.addNew();
        // idTemp must be the temporary number of a movement in the same Mese: the save follows it
        // to find the id under which the breakdown is stored.
        x.setInt(MoviCBX::XXX_IDTemp, idTemp);
        x.setDouble(MoviCBX::XXX_VEInteressiD, interessiD);
        // The Lire are derived from the Euro, so both currencies of the breakdown agree as they
        // would after a Euro entry.
        x.setDouble(MoviCBX::XXX_VLInteressiD, currency::EuroInLire(interessiD));
        x.setDouble(MoviCBX::XXX_VESpese, spese);
        x.setDouble(MoviCBX::XXX_VLSpese, currency::EuroInLire(spese));
    }
    void salva(const Mese& m, bool bLire = false) {
        SaveOptions o;
        o.bLire = bLire;
        Movimenti_Salva(f.conto(), tipi, m, o);
    }
};

// The steps a long run reports, and whether it said it was over.
struct Steps : engine::ProgressSink {
    // Kept as pairs in order of arrival, so that a step left out, repeated or given another
    // maximum shows in a comparison.
    std::vector<std::pair<int, int>> seen;
    bool ended = false;
    void progress(int value, int max, const QString&) override { seen.emplace_back(value, max); }
    void finished() override { ended = true; }
};

TEST_F(LedgerStoreTest, ReadsTheMonthsMovementsAndBreakdowns) {
    // The last day of January and the first of March frame the month: a selection wrong by one day
    // would take one of them in.
    f.addMovement({.booked = d(2012, 1, 31), .euro = 7});
    const auto primo = f.addMovement({.booked = d(2012, 2, 1), .euro = 10, .segno = "D", .tipo = 0});
    // 2012 is a leap year, so the 29th is February's last day. Two movements share it, and are
    // expected back in the order they were added.
    const auto b = f.addMovement({.booked = d(2012, 2, 29), .euro = 20, .segno = "A", .tipo = 6});
    const auto a = f.addMovement({.booked = d(2012, 2, 29), .euro = 30, .segno = "A"});
    // Added after the two of the 29th but expected second, as the rows are sorted by booking day.
    // Its value date lies in January, and its flag is set on a debit, where the read is expected
    // to show it cleared.
    const auto debitoValuta = f.addMovement(
        {.booked = d(2012, 2, 10), .value = d(2012, 1, 28), .euro = 40, .segno = "D", .operazione = true});
    // Type 8 without a breakdown still reads as CBX, with 0 as the breakdown's id.
    const auto senza = f.addMovement({.booked = d(2012, 2, 15), .euro = 50, .segno = "A", .tipo = 8});
    const auto due = f.addMovement({.booked = d(2012, 2, 16), .euro = 60, .segno = "D", .tipo = 8});
    const auto primoCbx = f.addBreakdown(due, {.interessiD = 50, .spese = 10});
    // A second breakdown of the same movement: the first is the one the month takes, with its 50
    // of interest.
    f.addBreakdown(due, {.interessiD = 1});
    f.addMovement({.booked = d(2012, 3, 1), .euro = 9});

    Mese m = leggi(2012, 2);
    struct Row {
        long long id;
        int giorno;
        const char* tipo;
        double dare, avere;
        bool operazione;
        long long idCbx;
        int meseV;
    };
    // In the order of the rows read. Type 0 reads as MGE, while type 6 gives an empty code.
    const std::vector<Row> expected = {
        {primo, 1, "MGE", 10, 0, false, 0, 2},  {debitoValuta, 10, "MGE", 40, 0, false, 0, 1},
        {senza, 15, "CBX", 0, 50, false, 0, 2}, {due, 16, "CBX", 60, 0, false, primoCbx, 2},
        {b, 29, "", 0, 20, false, 0, 2},        {a, 29, "MGE", 0, 30, false, 0, 2},
    };
    ASSERT_EQ(m.rstMovi.recordCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < m.rstMovi.recordCount(); ++i) {
        SCOPED_TRACE(i);
        const wa::RowRef r = m.rstMovi.rowAt(i);
        const Row& e = expected[i];
        EXPECT_EQ(r.getInt(Movi::XXX_ID), e.id);
        EXPECT_EQ(r.getInt(Movi::XXX_NumeroOP), e.id);
        EXPECT_EQ(r.getInt(Movi::XXX_IDTemp), i + 1);
        EXPECT_EQ(r.status(), wa::StatusRead);
        EXPECT_EQ(r.getInt(Movi::XXX_Giorno), e.giorno);
        EXPECT_EQ(r.getText(Movi::XXX_TipoM), QLatin1String(e.tipo));
        EXPECT_DOUBLE_EQ(r.getDouble(Movi::XXX_VETotaleD), e.dare);
        EXPECT_DOUBLE_EQ(r.getDouble(Movi::XXX_VETotaleA), e.avere);
        EXPECT_DOUBLE_EQ(r.getDouble(Movi::XXX_VETotaleDP), e.dare);
        EXPECT_EQ(r.getBool(Movi::XXX_Operazione), e.operazione);
        EXPECT_EQ(r.getInt(Movi::XXX_IDCBX), e.idCbx);
        EXPECT_EQ(r.getInt(Movi::XXX_MeseV), e.meseV);
    }
    ASSERT_EQ(m.rstMoviCBX.recordCount(), 1);
    // due is the fourth row, so its breakdown carries temporary number 4.
    EXPECT_EQ(m.rstMoviCBX.rowAt(0).getInt(MoviCBX::XXX_IDTemp), 4);
    EXPECT_DOUBLE_EQ(m.rstMoviCBX.rowAt(0).getDouble(MoviCBX::XXX_VEInteressiD), 50);
    EXPECT_EQ(m.nMovimentiMese, 6);
    EXPECT_TRUE(m.illeggibili.isEmpty());
    EXPECT_EQ(m.nUltimoGiorno, 29);
    // Debits 10 + 40 + 60, credits 20 + 30 + 50; the movements of January and March stay out.
    EXPECT_DOUBLE_EQ(m.tMese.veDare, 110);
    EXPECT_DOUBLE_EQ(m.tMese.veAvere, 100);
    // Earlier months never saved bring nothing forward.
    EXPECT_EQ(m.prec.movimenti, 0);
    EXPECT_DOUBLE_EQ(m.prec.veDare, 0);

    const Mese vuoto = leggi(2012, 4);
    EXPECT_EQ(vuoto.rstMovi.recordCount(), 0);
    // With no movement to take it from, the last day is 1 and not 0, so it is still a day of the
    // month.
    EXPECT_EQ(vuoto.nUltimoGiorno, 1);

    // The read counts its movements on the bar; an empty month shows none.
    Steps steps;
    Movimenti_Leggi(f.conto(), tipi, 2012, 2, steps);
    ASSERT_EQ(steps.seen.size(), 7u);  // shown at 0, then one step per movement
    EXPECT_EQ(steps.seen.front(), std::make_pair(0, 6));
    EXPECT_EQ(steps.seen[1], std::make_pair(1, 6));
    EXPECT_EQ(steps.seen.back(), std::make_pair(6, 6));
    EXPECT_TRUE(steps.ended);
    Steps none;
    Movimenti_Leggi(f.conto(), tipi, 2012, 4, none);
    EXPECT_TRUE(none.seen.empty());
    EXPECT_TRUE(none.ended);
}

// A breakdown the runs' reader refuses does not stop the month either: it is named for the
// window's box, left out of the window, and a save of its movement leaves its stored row
// exactly as it was read, unreadable value and all.
TEST_F(LedgerStoreTest, AnUnreadableBreakdownIsNamedAndKeptAsStored) {
    f.addMovement({.booked = d(2012, 2, 5), .euro = 10});
    const long long closing = f.addMovement({.booked = d(2012, 2, 29), .euro = 30, .tipo = 8});
    const long long cbx = f.addBreakdown(closing, {.interessiD = 20, .spese = 5, .cms = 5});
    // A temporary table lives outside the account file, so keeping the sound row there does not
    // disturb the checksums taken below.
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX"));
    const QString dettaglio = QStringLiteral("SELECT * FROM VOR_CBX ORDER BY CBX_ID");
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        // Taken after the bad value is in place, so a difference after the read can come from
        // nothing but the read.
        const QByteArray bytes = fixture::checksum(f.contoPath());
        Mese m = leggi(2012, 2);
        EXPECT_EQ(m.illeggibili, QStringList{QStringLiteral("Dettaglio n. %1: %2 %3").arg(cbx).arg(QLatin1String(c.campo),
                                                                                                   QLatin1String(c.fault))});
        EXPECT_EQ(m.rstMoviCBX.recordCount(), 0);
        ASSERT_EQ(m.rstMovi.recordCount(), 2);
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        const QStringList prima = fixture::queryRows(f.conto(), dettaglio);
        // find moves to the row it matches, and the setters that follow act on that row; the
        // assertion keeps them off a wrong one.
        ASSERT_TRUE(m.rstMovi.find([closing](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == closing; }));
        m.rstMovi.setText(Movi::Descrizione, QStringLiteral("nota"));
        // The status is set by hand, so the row is written without passing through a confirmation
        // and its totals.
        m.rstMovi.setStatus(wa::StatusChanged);
        // The breakdown window names it, where it showed zeros to be confirmed.
        try {
            movimenti::dettaglioDi(m, true);
            ADD_FAILURE() << "the breakdown was shown";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), m.illeggibili.value(0));
        }
        salva(m);
        EXPECT_EQ(stored(closing).descrizione, QStringLiteral("nota"));
        EXPECT_EQ(fixture::queryRows(f.conto(), dettaglio), prima);
        // Another type deletes it, as it deletes a breakdown read: left, it was data no
        // window shows.
        Mese altro = leggi(2012, 2);
        ASSERT_TRUE(altro.rstMovi.find([closing](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == closing; }));
        altro.rstMovi.setText(Movi::XXX_TipoM, QStringLiteral("MGE"));
        altro.rstMovi.setStatus(wa::StatusChanged);
        salva(altro);
        EXPECT_EQ(stored(closing).tipo, 1);
        EXPECT_TRUE(fixture::queryRows(f.conto(), dettaglio).isEmpty());
        // The save above has deleted the row, so the sound one goes back under its old id without
        // a clash; with the type set to 8 again the next case starts from a sound complex
        // movement.
        f.conto().exec(QStringLiteral("INSERT INTO VOR_CBX SELECT * FROM SanoCBX"));
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_TipoOperazione = 8 WHERE MvB_ID = ?"), {closing});
    }
    // With the sound row back the breakdown is read again, which shows that the refusals came from
    // the stored values alone.
    EXPECT_EQ(leggi(2012, 2).rstMoviCBX.recordCount(), 1);
}

// The sound edge files the program writes open in the ledger with their breakdown and
// the balance brought forward, and every listing takes them: nothing is refused.
TEST_F(LedgerStoreTest, EverySoundEdgeFileOpensAndLists) {
    for (const test::SoundEdge& e : test::soundEdges()) {
        SCOPED_TRACE(e.name);
        // The edges are written into the same account one after the other, so what the last one
        // left has to go first or the counts of 3 below would add up.
        for (const char* t : {"VOR_Movimenti", "VOR_CBX", "VOR_Saldi"}) f.conto().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        test::writeSoundEdge(f.conto(), e);
        Mese m = leggi(e.day.year(), e.day.month());
        EXPECT_TRUE(m.illeggibili.isEmpty()) << m.illeggibili.join(u'\n').toStdString();
        EXPECT_EQ(m.rstMovi.recordCount(), 3);
        EXPECT_EQ(m.rstMoviCBX.recordCount(), 1);
        // The balance is asked for on 1 January of the following year, which for an edge in 2099
        // would lie past the last accepted date.
        if (e.day.year() < 2099) {
            EXPECT_EQ(schema::Saldi_Precedenti(f.conto(), vb::Date::fromYmd(e.day.year() + 1, 1, 1)).movimenti, 3);
        }
        const vb::Date dal = vb::Date::fromYmd(e.day.year(), 1, 1), al = vb::Date::fromYmd(e.day.year(), 12, 31);
        // Three values of nStampa by two of nTipo: six checks for an edge, none of which may
        // throw.
        for (int nStampa : {0, 1, 2})
            for (int nTipo : {0, 1})
                EXPECT_NO_THROW(
                    movimenti::Tabulato_Controlla(f.conto(), f.interno(), nStampa, nTipo, dal, al, QString(30, u'0')));
        EXPECT_EQ(movimenti::DataDisponibilita_Ordina(f.conto(), dal, al, QString(30, u'0'), engine::noProgress()), 3);
        // The span of either date, and the count over the edge's day.
        prompt::ScriptedPrompt prompt;
        for (const bool valuta : {false, true}) {
            vb::Date primo, ultimo;
            long numero = 0;
            EXPECT_TRUE(valuta ? engine::DateLimite_Valuta(&f.conto(), prompt, primo, ultimo, numero)
                               : engine::DateLimite_Contabili(&f.conto(), prompt, primo, ultimo, numero));
            // The three movements share one day, for booking and for value alike, so first and
            // last date coincide.
            EXPECT_EQ(primo, e.day);
            EXPECT_EQ(ultimo, e.day);
            EXPECT_EQ(numero, 3);
        }
        vb::Date primo, ultimo;
        long numero = 0;
        // Both ends of the span given are included: from the day to the same day still counts 3.
        EXPECT_TRUE(engine::DateLimite_Contabili(&f.conto(), prompt, primo, ultimo, numero, e.day, e.day));
        EXPECT_EQ(numero, 3);
        EXPECT_TRUE(prompt.calls().empty());
    }
}

// A value of a movement the runs' reader refuses does not stop the month: the movement is
// shown so that it can be corrected, the value's cell empty (no day 0, no day of no year,
// no "inf"; an unknown sign empties both amounts, an unknown type the code), an amount
// that cannot be read in no total, and the refusal named for the window's box. The file is left as it was,
// and the row is not stored until an amount is entered.
TEST_F(LedgerStoreTest, AnUnreadableValueIsNamedAndLeftEmptyForCorrection) {
    // A sound debit of 10 beside the damaged one, so a total shows whether the damaged amount was
    // counted: 30 if it was, 10 if not.
    f.addMovement({.booked = d(2012, 2, 5), .euro = 10});
    const long long id = f.addMovement({.booked = d(2012, 2, 10), .euro = 20});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    struct Case {
        std::string column, stored, refusal;
    };
    std::vector<Case> cases;
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase())
        if (QLatin1String(c.column) != u"DataRuriridomento")  // the month's selection takes none of these
            cases.push_back({c.column, c.stored, std::string(c.campo) + ' ' + c.fault});
    for (const test::HostileDate& h : test::kHostileDates)
        cases.push_back({"MvB_DataValuta", h.stored,
                         std::string("Data Valuta") + h.shown + " fuori limiti (01/01/1970-31/12/2099)"});
    // A day the month lacks sorts after its last day: of these the month takes the text only.
    cases.push_back({"DataRuriridomento", test::textRangeDates(2012, 2).front(), "Data Contabile non valida"});
    // The cells that must be empty for a damaged column. A sign that cannot be read leaves no side
    // to put the amount on, so four cells are empty; the type has no cell to test for null here
    // and its code is checked as text below. at() throws for a column without an entry, so a new
    // case cannot pass unchecked.
    const std::map<std::string, std::vector<int>> empty = {
        {"MvB_DataValuta", {Movi::XXX_GiornoV, Movi::XXX_MeseV, Movi::XXX_AnnoV}},
        {"DataRuriridomento", {Movi::XXX_Giorno}},
        {"MvB_VEImporto", {Movi::XXX_VETotaleD}},
        {"MvB_VLImporto", {Movi::XXX_VLTotaleD}},
        {"MvB_Segno", {Movi::XXX_VETotaleD, Movi::XXX_VETotaleA, Movi::XXX_VLTotaleD, Movi::XXX_VLTotaleA}},
        {"MvB_TipoOperazione", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored.substr(0, 20));
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column.c_str(), "MvB_ID", id, c.stored.c_str());
        const QByteArray bytes = fixture::checksum(f.contoPath());
        Mese m = leggi(2012, 2);
        EXPECT_EQ(m.illeggibili, QStringList{QStringLiteral("Movimento n. %1: %2").arg(id).arg(QString::fromStdString(c.refusal))});
        ASSERT_EQ(m.rstMovi.recordCount(), 2);
        // The damaged row is looked for by id, since a booking date that cannot be read can change
        // its place in the order.
        const wa::RowRef r = m.rstMovi.rowAt(m.rstMovi.rowAt(0).getInt(Movi::XXX_ID) == id ? 0 : 1);
        for (int field : empty.at(c.column)) {
            EXPECT_TRUE(r.isNull(field)) << field;
        }
        if (c.column == "MvB_TipoOperazione") {
            EXPECT_EQ(r.getText(Movi::XXX_TipoM), QString());
        }
        // Its amount counts while it, its sign and its month can be read, in both currencies
        // or neither.
        const bool conta = c.column != "MvB_Segno" && c.column != "MvB_VEImporto" && c.column != "MvB_VLImporto" &&
                           c.column != "DataRuriridomento";
        // For a damaged type or value date the total is 10 + 20 = 30; for the other columns it is
        // the 10 of the sound row alone. A fault in one currency's amount takes the movement out
        // of both totals.
        EXPECT_DOUBLE_EQ(m.tMese.veDare, conta ? 30 : 10);
        EXPECT_DOUBLE_EQ(m.tMese.vlDare, currency::EuroInLire(conta ? 30 : 10));
        EXPECT_DOUBLE_EQ(m.tMese.veAvere + m.tMese.vlAvere, 0);
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        // The new value is given as SQL text, so a subquery can bring back the sound value kept in
        // the temporary table.
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column.c_str(), "MvB_ID", id,
                       ("(SELECT " + c.column + " FROM Sano)").c_str());
    }
    // An amount left empty is not stored as 0 when the row is saved.
    test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_VEImporto", "MvB_ID", id, "NULL");
    Mese m = leggi(2012, 2);
    ASSERT_TRUE(m.rstMovi.find([id](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == id; }));
    // The confirmation alone does not make the row storable: the amount is still empty, so the
    // save must throw and the column stay NULL.
    Rurirido(m, false);
    EXPECT_THROW(salva(m), vb::Error);
    EXPECT_TRUE(f.conto().scalar(QStringLiteral("SELECT MvB_VEImporto FROM VOR_Movimenti WHERE MvB_ID = ?"), {id}).isNull());
    // An amount typed and confirmed in the same Mese is enough; the month need not be read again
    // after the refusal.
    m.rstMovi.setDouble(Movi::XXX_VETotaleD, 25);
    Rurirido(m, false);
    salva(m);
    EXPECT_DOUBLE_EQ(stored(id).ve, 25);
}

TEST_F(LedgerStoreTest, BalanceBroughtForwardIsTheSumOfEarlierMonthlyRows) {
    f.addMovement({.booked = d(2012, 1, 5), .euro = 10, .segno = "D"});
    f.addMovement({.booked = d(2012, 2, 5), .euro = 25, .segno = "A"});
    // The monthly rows are what the balance is summed from, so they are built first; adding
    // movements through the fixture does not create them.
    schema::Movimenti_RuriridoSaldi(f.conto(), d(2012, 1, 1), d(2012, 2, 29));
    const Mese m = leggi(2012, 3);
    EXPECT_EQ(m.prec.movimenti, 2);
    EXPECT_DOUBLE_EQ(m.prec.veDare, 10);
    EXPECT_DOUBLE_EQ(m.prec.veAvere, 25);
    // February brings forward January only: the month shown is not part of its own balance.
    EXPECT_EQ(leggi(2012, 2).prec.movimenti, 1);
}

// Each case types one new row (Euro unless stated), saves and reads the stored movement.
TEST_F(LedgerStoreTest, SaveFieldRules) {
    struct Case {
        const char* name;
        // Changes the new row before it is confirmed; check then looks at the stored movement, not
        // at the row.
        std::function<void(wa::WorkArea&)> edit;
        // Tells the save which currency was typed, and so which pair of amounts decides.
        bool bLire;
        std::function<void(const schema::Movimento&)> check;
    };
    const std::vector<Case> cases = {
        {"a debit: no availability flag",
         [](wa::WorkArea& r) {
             r.setDouble(Movi::XXX_VETotaleD, 10);
             // The flag is set to show that it is dropped for a debit; the credit case further
             // down keeps it.
             r.setBool(Movi::XXX_Operazione, true);
         },
         false,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.segno, "D");
             EXPECT_DOUBLE_EQ(m.ve, 10);
             EXPECT_DOUBLE_EQ(m.vl, currency::EuroInLire(10));
             EXPECT_FALSE(m.operazione);
         }},
        {"stale Lire beside a Euro entry: the Euro decide",
         [](wa::WorkArea& r) {
             r.setDouble(Movi::XXX_VETotaleA, 3);
             // A leftover debit of 500 Lire against a credit of 3 Euro: with the Euro entered the
             // sign follows the credit.
             r.setDouble(Movi::XXX_VLTotaleD, 500);
             r.setInt(Movi::XXX_GiornoV, 29);
             r.setInt(Movi::XXX_MeseV, 2);
             r.setInt(Movi::XXX_AnnoV, 2008);
         },
         false,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.segno, "A");
             EXPECT_DOUBLE_EQ(m.ve, 3);
             EXPECT_EQ(m.valuta, d(2008, 2, 29));
         }},
        {"all zero: a credit of 0",
         [](wa::WorkArea&) {}, false,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.segno, "A");
             EXPECT_DOUBLE_EQ(m.ve, 0);
         }},
        {"credit with the value-date flag",
         [](wa::WorkArea& r) {
             r.setDouble(Movi::XXX_VETotaleA, 5);
             r.setBool(Movi::XXX_Operazione, true);
         },
         false,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.segno, "A");
             EXPECT_TRUE(m.operazione);
         }},
        {"Lire entry: Euro derived; a Lire debit converting to 0 Euro is a credit",
         [](wa::WorkArea& r) {
             r.setDouble(Movi::XXX_VLTotaleD, 0);
             // 193627 Lire at 1936.27 to the Euro make 100. The comparison allows a small error,
             // as the quotient may not be exact in binary.
             r.setDouble(Movi::XXX_VLTotaleA, 193627);
             r.setDouble(Movi::XXX_VETotaleD, 777);  // stale: the Lire decide
         },
         true,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.segno, "A");
             EXPECT_DOUBLE_EQ(m.vl, 193627);
             EXPECT_NEAR(m.ve, 100, 1e-9);
         }},
        {"an apostrophe in the type code stores type 1",
         [](wa::WorkArea& r) { r.setText(Movi::XXX_TipoM, QStringLiteral("CO'C")); }, false,
         [](const schema::Movimento& m) { EXPECT_EQ(m.tipo, 1); }},
        {"inactive type", [](wa::WorkArea& r) { r.setText(Movi::XXX_TipoM, QStringLiteral("COC")); }, false,
         [](const schema::Movimento& m) { EXPECT_EQ(m.tipo, 1); }},
        {"blank type", [](wa::WorkArea& r) { r.setText(Movi::XXX_TipoM, QStringLiteral("  ")); }, false,
         [](const schema::Movimento& m) { EXPECT_EQ(m.tipo, 1); }},
        {"known type", [](wa::WorkArea& r) { r.setText(Movi::XXX_TipoM, QStringLiteral("SPE")); }, false,
         [](const schema::Movimento& m) { EXPECT_EQ(m.tipo, 3); }},
        {"blank note and no reason give a blank; reason cut at 32; value date kept",
         [](wa::WorkArea& r) {
             r.setText(Movi::Descrizione, QStringLiteral("   "));
             // Of the 40 characters typed 32 are stored; the rest is cut without an error.
             r.setText(Movi::XXX_CauDescrizione, QString(40, QLatin1Char('R')));
             r.setInt(Movi::XXX_CausaleID, 12);
             r.setInt(Movi::XXX_GiornoV, 31);
             r.setInt(Movi::XXX_MeseV, 12);
             r.setInt(Movi::XXX_AnnoV, 2009);
         },
         false,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.descrizione, " ");
             EXPECT_EQ(m.causale, QString(32, QLatin1Char('R')));
             EXPECT_EQ(m.idCausale, 12);
             EXPECT_EQ(m.valuta, d(2009, 12, 31));
             // A new movement's document is stored as one blank, not as empty text.
             EXPECT_EQ(m.documento, " ");
             EXPECT_TRUE(m.attivo);
         }},
        {"no reason text", [](wa::WorkArea& r) { r.setText(Movi::Descrizione, QStringLiteral("l'assegno")); }, false,
         [](const schema::Movimento& m) {
             EXPECT_EQ(m.causale, " ");
             EXPECT_EQ(m.descrizione, "l'assegno");
             EXPECT_EQ(m.contabile, d(2010, 1, 7));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mese m = leggi(2010, 1);
        nuovaRiga(m, 7);
        c.edit(m.rstMovi);
        // Without this the new row would stay in the state of an untouched one, which the save
        // skips, and nothing would be stored.
        cellaConfermata(m);
        const int before = static_cast<int>(count(schema::VOR_Movimenti::name));
        salva(m, c.bLire);
        ASSERT_EQ(static_cast<int>(count(schema::VOR_Movimenti::name)), before + 1);
        // The account holds no other movement at this point, so the highest id is the row just
        // saved.
        const long long id = f.conto().scalar(QStringLiteral("SELECT MAX(MvB_ID) FROM VOR_Movimenti")).toLongLong();
        c.check(stored(id));
        // Removed so that the next case reads an empty January again.
        schema::Movimento_Elimina(f.conto(), id);
    }
}

// A row the cell checks refuse is refused by the save as well, never stored as another
// date or another amount: nothing of the month is written.
TEST_F(LedgerStoreTest, RowsTheCellChecksRefuseStopTheSave) {
    struct Case {
        int anno, mese, giorno;
        std::array<int, 3> valuta;  // day, month, year
        double dare, avere;         // in the currency entered
        bool bLire;
        const char* message;
    };
    // The first five cases have a wrong booking day; their message adds no movement date, since
    // that date is itself what is wrong. 2005 is not a leap year, so 29/02 is refused. 15/04/1969
    // is a real day but before the first accepted one, and gets the message with the limits. In
    // Lire the amount is shown without decimals.
    const Case cases[] = {
        {2005, 4, 0, {1, 4, 2005}, 1, 0, false, "Data contabile 00/04/2005 NON Valida"},
        {2005, 4, 31, {1, 4, 2005}, 1, 0, false, "Data contabile 31/04/2005 NON Valida"},
        {2005, 4, 32, {1, 4, 2005}, 1, 0, false, "Data contabile 32/04/2005 NON Valida"},
        {2005, 4, -1, {1, 4, 2005}, 1, 0, false, "Data contabile -1/04/2005 NON Valida"},
        {2005, 2, 29, {1, 2, 2005}, 1, 0, false, "Data contabile 29/02/2005 NON Valida"},
        {2005, 4, 5, {31, 2, 2005}, 1, 0, false, "Data valuta 31/02/2005 NON Valida (movimento del 05/04/2005)"},
        {2005, 4, 5, {0, 1, 2005}, 1, 0, false, "Data valuta 00/01/2005 NON Valida (movimento del 05/04/2005)"},
        {2005, 4, 5, {15, 13, 2005}, 1, 0, false, "Data valuta 15/13/2005 NON Valida (movimento del 05/04/2005)"},
        {2005, 4, 5, {15, 0, 2005}, 1, 0, false, "Data valuta 15/00/2005 NON Valida (movimento del 05/04/2005)"},
        {2005, 4, 5, {15, 4, 1969}, 1, 0, false,
         "Data Valuta 15/04/1969 fuori limiti (01/01/1970-31/12/2099) (movimento del 05/04/2005)"},
        {2005, 4, 5, {5, 4, 2005}, -5, 0, false, "Importo -5,00 € NON Valido (movimento del 05/04/2005)"},
        {2005, 4, 5, {5, 4, 2005}, 0, -0.01, false, "Importo -0,01 € NON Valido (movimento del 05/04/2005)"},
        {2005, 4, 5, {5, 4, 2005}, 100, 50, false, "Ambedue gli Importi sono <>0 (movimento del 05/04/2005)"},
        {2001, 12, 5, {5, 12, 2001}, -5, 0, true, "Importo -5 £ NON Valido (movimento del 05/12/2001)"},
        {2001, 12, 5, {5, 12, 2001}, 1000, 500, true, "Ambedue gli Importi sono <>0 (movimento del 05/12/2001)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Mese m = leggi(c.anno, c.mese);
        // A sound row beside it is not stored either.
        nuovaRiga(m, 1);
        m.rstMovi.setDouble(c.bLire ? Movi::XXX_VLTotaleD : Movi::XXX_VETotaleD, 7);
        cellaConfermata(m);
        // The faulty row comes second: a save that checked and wrote row by row would already have
        // stored the sound one.
        nuovaRiga(m, c.giorno);
        m.rstMovi.setInt(Movi::XXX_GiornoV, c.valuta[0]);
        m.rstMovi.setInt(Movi::XXX_MeseV, c.valuta[1]);
        m.rstMovi.setInt(Movi::XXX_AnnoV, c.valuta[2]);
        m.rstMovi.setDouble(c.bLire ? Movi::XXX_VLTotaleD : Movi::XXX_VETotaleD, c.dare);
        m.rstMovi.setDouble(c.bLire ? Movi::XXX_VLTotaleA : Movi::XXX_VETotaleA, c.avere);
        cellaConfermata(m);
        try {
            salva(m, c.bLire);
            ADD_FAILURE() << "stored";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.message));
        }
        // Neither the sound row nor a monthly row may be left behind by the refused save.
        EXPECT_EQ(count(schema::VOR_Movimenti::name), 0);
        EXPECT_EQ(count(schema::VOR_Saldi::name), 0);
    }
}

// Rows read in February saved as January's: the movements leave February, whose
// monthly row follows them, as January's does.
TEST_F(LedgerStoreTest, AMovementLeavingAnotherMonthRebuildsThatMonthsRowToo) {
    f.addMovement({.booked = d(2010, 1, 20), .euro = 1, .segno = "A"});
    f.addMovement({.booked = d(2010, 2, 10), .euro = 30, .segno = "D"});
    f.addMovement({.booked = d(2010, 2, 20), .euro = 5, .segno = "A"});
    f.addMovement({.booked = d(2010, 2, 21), .euro = 8, .segno = "D"});
    // Both monthly rows exist before the save, with 1 movement in January and 3 in February, so
    // that a row left out of date would show.
    schema::Movimenti_RuriridoSaldi(f.conto(), d(2010, 1, 1), d(2010, 2, 28));
    Mese m = leggi(2010, 2);
    // The save takes the booking month from the Mese, so the rows written now belong to January
    // though they were read from February.
    m.mese = 1;
    m.rstMovi.moveFirst();
    cellaConfermata(m);  // rewritten: booked 10/01
    m.rstMovi.moveNext();
    // The credit of 5 booked on 20/02. The third movement is left alone and so stays in February,
    // since rows still in the state they were read in are not written.
    deletionToggle(m);   // deleted
    salva(m);
    auto q = f.conto().query(QStringLiteral("SELECT DataRuriridomento, SAL_Movimenti, SAL_VEDare, SAL_VEAvere "
                                            "FROM VOR_Saldi ORDER BY DataRuriridomento"));
    QStringList saldi;
    while (q.next())
        saldi << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.getText(0))
                     .arg(q.getInt(1))
                     .arg(q.getDouble(2))
                     .arg(q.getDouble(3));
    // January has its credit of 1 and the debit of 30 that moved in; February keeps the debit of
    // 8, having lost one movement to January and one to the deletion.
    EXPECT_EQ(saldi, (QStringList{"01/01/2010|2|30|1", "01/02/2010|1|8|0"}));
}

TEST_F(LedgerStoreTest, NewUntouchedRowsAreNotWrittenAndASecondSaveWritesNothing) {
    const auto id = f.addMovement({.booked = d(2010, 1, 5), .euro = 10, .segno = "D", .descrizione = "X"});
    // No cell of the ledger holds this field, so it is set in the database and serves as a marker:
    // a save that rewrote the whole row with its defaults would replace it with a blank.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Documento='DOC'"));
    Mese m = leggi(2010, 1);
    m.rstMovi.moveFirst();
    // Confirmed without a change, yet marked as changed, so the first save does rewrite this row.
    cellaConfermata(m);
    nuovaRiga(m, 6);  // never touched
    salva(m);
    EXPECT_EQ(count(schema::VOR_Movimenti::name), 1);
    EXPECT_EQ(stored(id).documento, "DOC");  // a field no cell shows is never rewritten
    // The month read again is all Read: a second save writes no movement.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Documento='DOC'"));
    salva(leggi(2010, 1));
    EXPECT_EQ(stored(id).documento, "DOC");
}

// A movement whose booking date no month can take is named in the box of every month and
// shown in it, its day empty and counted in no total, the file left as it was; a day
// typed places it in the month shown.
TEST_F(LedgerStoreTest, AMovementOfNoMonthIsShownInEveryMonthUntilADayPlacesIt) {
    f.addMovement({.booked = d(2024, 7, 3), .euro = 5});
    const long long id = f.addMovement({.booked = d(2024, 2, 10), .euro = 20, .segno = "A"});
    for (const test::UnreadableValue& v : test::unplaceableBookingDates()) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, v.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        // February held the movement before the damage, July did not: it has to appear in both.
        for (const int mese : {2, 7}) {
            SCOPED_TRACE(mese);
            Mese m = leggi(2024, mese);
            EXPECT_EQ(m.illeggibili,
                      QStringList{QStringLiteral("Movimento n. %1: Data Contabile %2").arg(id).arg(QLatin1String(v.fault))});
            ASSERT_TRUE(m.rstMovi.find([id](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == id; }));
            EXPECT_TRUE(m.rstMovi.isNull(Movi::XXX_Giorno));
            // The amount is readable and shown, but not added to the month's credits, as the
            // movement belongs to no month yet.
            EXPECT_DOUBLE_EQ(m.rstMovi.getDouble(Movi::XXX_VETotaleA), 20);
            EXPECT_DOUBLE_EQ(m.tMese.veAvere, 0);
        }
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
    // The file still holds the last damaged date, which the typed day has to replace.
    Mese m = leggi(2024, 7);
    ASSERT_TRUE(m.rstMovi.find([id](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == id; }));
    // Only the day is typed; month and year come from the July being shown, which gives
    // 2024-07-12.
    m.rstMovi.setInt(Movi::XXX_Giorno, 12);
    Rurirido(m, false);
    salva(m);
    // quote gives the stored value as an SQL literal, so this also proves that the date went in as
    // text in year-month-day form.
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT quote(DataRuriridomento) FROM VOR_Movimenti WHERE MvB_ID = ?"), {id})
                  .toString(),
              QStringLiteral("'2024-07-12'"));
    Mese luglio = leggi(2024, 7);
    EXPECT_TRUE(luglio.illeggibili.isEmpty());
    EXPECT_DOUBLE_EQ(luglio.tMese.veAvere, 20);
    // Once placed in July the movement is no longer named in February.
    EXPECT_TRUE(leggi(2024, 2).illeggibili.isEmpty());
}

// A field the user did not touch is written back exactly as it was read, readable or not:
// editing another cell of the row does not store type 1 for an unreadable type or a type 0,
// nor a cleared availability flag when the sign was unreadable and the amount typed again.
TEST_F(LedgerStoreTest, AFieldTheUserDidNotTouchIsWrittenBackAsStored) {
    struct Case {
        const char* column;
        const char* stored;
        bool importo;  // the amount typed again (a credit of 25), else the note
    } const cases[] = {
        {"MvB_TipoOperazione", "'abc'", false}, {"MvB_TipoOperazione", "9", false},
        {"MvB_TipoOperazione", "0", false},     {"MvB_TipoOperazione", "NULL", false},
        {"MvB_DataValuta", "'abc'", false},     {"MvB_DataValuta", "'31/02/2012'", false},
        {"MvB_VLImporto", "9e999", true},       {"MvB_Segno", "'x'", true},
        {"MvB_Segno", "NULL", true},
    };
    // Reads the value as an SQL literal, which keeps apart what plain text would blur: NULL, the
    // number 0 and the text '0' come out differently.
    const auto raw = [&](long long id, const char* column) {
        return f.conto()
            .scalar(QStringLiteral("SELECT quote(%1) FROM VOR_Movimenti WHERE MvB_ID = ?").arg(QLatin1String(column)), {id})
            .toString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        // A credit with the flag set, since a debit would lose the flag on saving and could not
        // show whether it was kept.
        const long long id = f.addMovement({.booked = d(2012, 2, 10), .euro = 20, .segno = "A", .operazione = true});
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        // Read after the damage, so the comparison at the end is with the damaged row and not with
        // the sound one.
        QStringList before;
        for (const char* column : {"MvB_TipoOperazione", "MvB_DataValuta", "MvB_VLImporto", "MvB_Operazione",
                                   "MvB_Documento", "Attivo", "MvB_IDCausale"})
            before << raw(id, column);
        Mese m = leggi(2012, 2);
        ASSERT_TRUE(m.rstMovi.find([id](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == id; }));
        if (c.importo) {
            // An unreadable sign has left both cells empty. Writing 0 on one side and 25 on the
            // other leaves no doubt that this is a credit.
            m.rstMovi.setDouble(Movi::XXX_VETotaleD, 0);
            m.rstMovi.setDouble(Movi::XXX_VETotaleA, 25);
            Rurirido(m, false);
        } else {
            m.rstMovi.setText(Movi::Descrizione, QStringLiteral("nota"));
            cellaConfermata(m);
        }
        salva(m);
        if (c.importo) {
            EXPECT_EQ(raw(id, "MvB_Segno"), QStringLiteral("'A'"));
            EXPECT_DOUBLE_EQ(f.conto().scalar(QStringLiteral("SELECT MvB_VEImporto FROM VOR_Movimenti")).toDouble(), 25);
            // Third in the list of columns, which must stay in the same order as the one read
            // after the save.
            before[2] = raw(id, "MvB_VLImporto");  // derived from the amount typed
        } else {
            EXPECT_EQ(raw(id, "Descrizione"), QStringLiteral("'nota'"));
            EXPECT_EQ(raw(id, c.column), QLatin1String(c.stored));
        }
        QStringList after;
        for (const char* column : {"MvB_TipoOperazione", "MvB_DataValuta", "MvB_VLImporto", "MvB_Operazione",
                                   "MvB_Documento", "Attivo", "MvB_IDCausale"})
            after << raw(id, column);
        // Covers the untouched columns together, among them the flag in the cases where the amount
        // was typed again.
        EXPECT_EQ(after, before);
    }
}

TEST_F(LedgerStoreTest, ComplexMovementsKeepOneBreakdownAndLoseItWithTheirType) {
    const auto cbx = f.addMovement({.booked = d(2010, 3, 31), .euro = 60, .segno = "D", .tipo = 8});
    f.addBreakdown(cbx, {.interessiD = 50, .spese = 10});
    Mese m = leggi(2010, 3);

    // A new complex movement with its parts: the breakdown follows the new MvB_ID.
    nuovaRiga(m, 31);
    m.rstMovi.setText(Movi::XXX_TipoM, QStringLiteral("CBX"));
    m.rstMovi.setDouble(Movi::XXX_VETotaleD, 30);
    cellaConfermata(m);
    // Attached by temporary number, because the movement gets its MvB_ID during the save.
    breakdown(m, m.rstMovi.getInt(Movi::XXX_IDTemp), 25, 5);
    // The stored one rewritten with new parts.
    m.rstMovi.moveFirst();
    cellaConfermata(m);
    // The first breakdown row is the stored one, read with the month; the new one was appended
    // after it.
    m.rstMoviCBX.moveFirst();
    // 55 and 10 no longer add up to the movement's 60: the save is expected to store the parts as
    // given.
    m.rstMoviCBX.setDouble(MoviCBX::XXX_VEInteressiD, 55);
    salva(m);
    EXPECT_EQ(count(schema::VOR_CBX::name), 2);
    const auto nuovo = f.conto().scalar(QStringLiteral("SELECT MAX(MvB_ID) FROM VOR_Movimenti")).toLongLong();
    ASSERT_TRUE(schema::Scomposizione_Leggi(f.conto(), nuovo));
    EXPECT_DOUBLE_EQ(schema::Scomposizione_Leggi(f.conto(), nuovo)->veInteressiD, 25);
    EXPECT_DOUBLE_EQ(schema::Scomposizione_Leggi(f.conto(), cbx)->veInteressiD, 55);

    // To another type: the breakdown goes; back to CBX without parts: none comes back.
    m = leggi(2010, 3);
    m.rstMovi.moveFirst();
    m.rstMovi.setText(Movi::XXX_TipoM, QStringLiteral("MGE"));
    cellaConfermata(m);
    salva(m);
    EXPECT_FALSE(schema::Scomposizione_Leggi(f.conto(), cbx));
    // A fresh read, so the type is put back on a movement that has no breakdown, stored or in
    // memory.
    m = leggi(2010, 3);
    m.rstMovi.moveFirst();
    m.rstMovi.setText(Movi::XXX_TipoM, QStringLiteral("CBX"));
    cellaConfermata(m);
    salva(m);
    EXPECT_FALSE(schema::Scomposizione_Leggi(f.conto(), cbx));
    EXPECT_EQ(stored(cbx).tipo, 8);

    // Deleting a complex movement removes every breakdown row of it.
    f.addBreakdown(nuovo, {.interessiD = 1});
    // nuovo now has two breakdown rows stored, while the month read takes one of them; the
    // deletion must still remove both.
    m = leggi(2010, 3);
    // Both movements are booked on the 31st; the later id sorts last, which the assertion below
    // makes sure of.
    m.rstMovi.moveLast();
    ASSERT_EQ(m.rstMovi.getInt(Movi::XXX_ID), nuovo);
    deletionToggle(m);
    salva(m);
    EXPECT_EQ(count(schema::VOR_CBX::name), 0);
    EXPECT_EQ(count(schema::VOR_Movimenti::name), 1);
}

TEST_F(LedgerStoreTest, MonthlyRowIsARegroupingOfTheMovementsAndMaxDaysOnlyWhenGiven) {
    f.addMovement({.booked = d(2010, 5, 3), .euro = 10, .segno = "D"});
    Mese m = leggi(2010, 5);
    nuovaRiga(m, 20);
    m.rstMovi.setDouble(Movi::XXX_VETotaleA, 4.5);
    cellaConfermata(m);
    nuovaRiga(m, 31);
    m.rstMovi.setDouble(Movi::XXX_VETotaleD, 1.25);
    cellaConfermata(m);
    salva(m);
    // The same figures are asked for twice, once from the monthly row and once summed straight
    // from the movements, so the test does not depend on the arithmetic of the save. The sums need
    // no date, as the account holds this one month.
    auto q = f.conto().query(QStringLiteral(
        "SELECT SAL_Movimenti, SAL_VEDare, SAL_VEAvere, SAL_VLDare, SAL_VLAvere, "
        "(SELECT COUNT(*) FROM VOR_Movimenti WHERE DataRuriridomento BETWEEN '2010-05-01' AND '2010-05-31'), "
        "(SELECT SUM(MvB_VEImporto) FROM VOR_Movimenti WHERE MvB_Segno='D'), "
        "(SELECT SUM(MvB_VLImporto) FROM VOR_Movimenti WHERE MvB_Segno<>'D') "
        "FROM VOR_Saldi WHERE DataRuriridomento='2010-05-01'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getInt(0), 3);
    EXPECT_EQ(q.getInt(0), q.getInt(5));
    EXPECT_DOUBLE_EQ(q.getDouble(1), 11.25);
    EXPECT_DOUBLE_EQ(q.getDouble(1), q.getDouble(6));
    EXPECT_DOUBLE_EQ(q.getDouble(2), 4.5);
    EXPECT_DOUBLE_EQ(q.getDouble(4), q.getDouble(7));
    EXPECT_FALSE(q.next());

    bool ok = false;
    // The save above was given no nMaxGiorni, so the key reads as empty until the save below.
    EXPECT_EQ(modVORComune::Chiave_Leggi(f.conto(), QStringLiteral("BADSI10"), 0, &ok).toString(), QString());
    SaveOptions giorni;
    giorni.nMaxGiorni = 20;
    // The month is passed as read, with no row to write, and the option is still stored.
    Movimenti_Salva(f.conto(), tipi, leggi(2010, 5), giorni);
    EXPECT_EQ(modVORComune::Chiave_Leggi(f.conto(), QStringLiteral("BADSI10"), 0).toLongLong(), 20);
}

TEST_F(LedgerStoreTest, AFailingRowRollsTheWholeSaveBackAndKeepsTheRows) {
    const auto id = f.addMovement({.booked = d(2010, 6, 2), .euro = 10, .segno = "D", .descrizione = "PRIMA"});
    const auto gone = f.addMovement({.booked = d(2010, 6, 3), .euro = 15, .segno = "A"});
    // ABORT undoes the failing statement alone, so it is the save that has to roll back what it
    // wrote before. The trigger acts on inserts, so the new row described as BAD sets it off.
    f.conto().exec(QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON VOR_Movimenti WHEN NEW.Descrizione='BAD' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Mese m = leggi(2010, 6);
    m.rstMovi.moveFirst();
    // The rows are a change, a deletion and an insert, with the refused insert in the last one, so
    // that there is earlier work to undo.
    m.rstMovi.setText(Movi::Descrizione, QStringLiteral("DOPO"));
    cellaConfermata(m);
    m.rstMovi.moveNext();
    deletionToggle(m);
    nuovaRiga(m, 30);
    m.rstMovi.setText(Movi::Descrizione, QStringLiteral("BAD"));
    cellaConfermata(m);
    // A bar follows the rows and is put away, whether the save fails or not.
    struct Bar : engine::ProgressSink {
        std::vector<std::pair<int, int>> steps;
        // A count rather than a flag, so that a bar put away twice would show too.
        int finishedCount = 0;
        void progress(int value, int max, const QString&) override { steps.emplace_back(value, max); }
        void finished() override { ++finishedCount; }
    } bar;
    SaveOptions withBar;
    withBar.progress = &bar;
    EXPECT_THROW(Movimenti_Salva(f.conto(), tipi, m, withBar), vb::Error);
    EXPECT_EQ(bar.finishedCount, 1);

    EXPECT_EQ(stored(id).descrizione, "PRIMA");
    EXPECT_EQ(stored(gone).id, gone);
    EXPECT_EQ(count(schema::VOR_Saldi::name), 0);
    // The states must survive the failure; had the first rows been marked as read, the next save
    // would skip them.
    const std::vector<wa::RowStatus> states = {wa::StatusChanged, wa::StatusDeleted, wa::StatusChanged};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.rstMovi.rowAt(i).status(), states[i]);
    EXPECT_EQ(m.rstMovi.rowAt(0).getText(Movi::Descrizione), "DOPO");

    // Mended, the same month saves whole.
    f.conto().exec(QStringLiteral("DROP TRIGGER fail"));
    // Assigned in place, as withBar still points to this object.
    bar = Bar{};
    Movimenti_Salva(f.conto(), tipi, m, withBar);
    // Shown at 0, then one step for a row, the deleted one included.
    EXPECT_EQ(bar.steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(bar.finishedCount, 1);
    EXPECT_EQ(stored(id).descrizione, "DOPO");
    // Two were stored, one is deleted and one added, which makes 2 again.
    EXPECT_EQ(count(schema::VOR_Movimenti::name), 2);
}

// Event sequences on one row of a month with a stored 100 Euro debit; the totals count
// every row not marked deleted once, at its last confirmed amounts.
TEST_F(LedgerStoreTest, StatesAndTotalsFollowTheEvents) {
    // Cell commits one cell of the row, Confirm confirms the row. Cell changes the state at once
    // but leaves the totals at the last confirmed amounts; Confirm brings the totals up to date.
    enum Event { Cell, Confirm, Toggle, SetDebit50 };
    struct Case {
        const char* name;
        bool nuova;
        std::vector<Event> events;
        wa::RowStatus status;
        double dare;  // month's Euro debit total
    };
    // Worked from the stored 100: a deleted row edited to 50 counts again at 100 after Cell, since
    // 50 has not been confirmed, and at 50 after Confirm. A new row of 50 adds nothing after Cell,
    // gives 150 after Confirm, and still 150 after a second Confirm, because its earlier share is
    // replaced and not added twice.
    const std::vector<Case> cases = {
        {"stored row confirmed unchanged", false, {Confirm}, wa::StatusChanged, 100},
        {"stored row edited, confirmed twice", false, {SetDebit50, Cell, Confirm, Confirm}, wa::StatusChanged, 50},
        {"stored row deleted", false, {Toggle}, wa::StatusDeleted, 0},
        {"stored row deleted and restored", false, {Toggle, Toggle}, wa::StatusChanged, 100},
        {"deleted row edited counts again", false, {Toggle, SetDebit50, Cell}, wa::StatusChanged, 100},
        {"deleted row edited and confirmed", false, {Toggle, SetDebit50, Cell, Confirm}, wa::StatusChanged, 50},
        {"new row untouched", true, {}, wa::StatusNew, 100},
        {"new row, a cell committed", true, {SetDebit50, Cell}, wa::StatusChanged, 100},
        {"new row confirmed twice", true, {SetDebit50, Confirm, Confirm}, wa::StatusChanged, 150},
        {"new row confirmed then deleted", true, {SetDebit50, Confirm, Toggle}, wa::StatusDeleted, 100},
        {"new row deleted, restored", true, {SetDebit50, Confirm, Toggle, Toggle}, wa::StatusChanged, 150},
    };
    f.addMovement({.booked = d(2010, 7, 1), .euro = 100, .segno = "D"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh and not saved, so the cases do not affect one another.
        Mese m = leggi(2010, 7);
        m.rstMovi.moveFirst();
        if (c.nuova)
            nuovaRiga(m, 9);
        for (Event e : c.events) {
            switch (e) {
            case Cell: cellaConfermata(m); break;
            case Confirm: Rurirido(m, false); break;
            case Toggle: deletionToggle(m); break;
            case SetDebit50: m.rstMovi.setDouble(Movi::XXX_VETotaleD, 50); break;
            }
        }
        EXPECT_EQ(m.rstMovi.status(), c.status);
        EXPECT_DOUBLE_EQ(m.tMese.veDare, c.dare);
        EXPECT_NEAR(m.tMese.vlDare, currency::EuroInLire(c.dare), 1e-6);
        EXPECT_DOUBLE_EQ(m.tMese.veAvere, 0);
        // The count is of the movements read, so neither a new row nor a deletion moves it.
        EXPECT_EQ(m.nMovimentiMese, 1);
    }
}

TEST_F(LedgerStoreTest, ResettingTheAvailabilityDateReachesEveryMonth) {
    const auto a = f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .segno = "A", .operazione = true});
    const auto b = f.addMovement({.booked = d(2015, 8, 5), .euro = 1, .segno = "A", .operazione = true});
    const auto c = f.addMovement({.booked = d(2015, 9, 5), .euro = 1, .segno = "A"});
    // NULL is a third state besides set and cleared; the reset has to reach such rows too and
    // leave no NULL behind.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Operazione=NULL WHERE MvB_ID=?"), {c});
    Steps steps;
    Movimenti_ImpostaDataContabile(f.conto(), steps);
    EXPECT_FALSE(stored(a).operazione);
    EXPECT_FALSE(stored(b).operazione);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti WHERE MvB_Operazione IS NULL")).toInt(), 0);
    // The bar counts the movements, one step each, and is hidden at the end.
    EXPECT_EQ(steps.seen, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(steps.ended);
    // Without movements no bar is shown.
    f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
    Steps none;
    Movimenti_ImpostaDataContabile(f.conto(), none);
    EXPECT_TRUE(none.seen.empty());
    EXPECT_TRUE(none.ended);
}

TEST_F(LedgerStoreTest, ConfirmDerivesTheOtherCurrencyAndKeepsTheLastDay) {
    f.addMovement({.booked = d(2001, 3, 20), .euro = 1, .segno = "A"});
    Mese m = leggi(2001, 3);
    nuovaRiga(m, 4);
    // 1936.27 Lire are 1 Euro, and the 5 Euro set beside them are stale. The argument true makes
    // the Lire the currency entered, so the 5 must be replaced by 1.
    m.rstMovi.setDouble(Movi::XXX_VLTotaleD, 1936.27);
    m.rstMovi.setDouble(Movi::XXX_VETotaleD, 5);
    Rurirido(m, true);
    EXPECT_NEAR(m.rstMovi.getDouble(Movi::XXX_VETotaleD), 1, 1e-12);
    // Day 4 comes before the stored movement of the 20th, and the last day does not go back; the
    // 25th moves it on.
    EXPECT_EQ(m.nUltimoGiorno, 20);
    m.rstMovi.setInt(Movi::XXX_Giorno, 25);
    Rurirido(m, true);
    EXPECT_EQ(m.nUltimoGiorno, 25);
}

}  // namespace

TEST_F(LedgerStoreTest, NewRowsTakeTheLastConfirmedRowAsTheirTemplate) {
    Mese m = leggi(2010, 1);
    // Before any confirmation: zeros, "MGE", the booking day as value day.
    Movimenti_AggiungiRiga(m, Modello{}, 0, 1, 2010);
    // A reference to the work area, not to a row: after the second row is added the same r reads
    // that one.
    wa::WorkArea& r = m.rstMovi;
    EXPECT_EQ(r.status(), wa::StatusNew);
    EXPECT_EQ(r.getInt(Movi::XXX_IDTemp), 1);
    EXPECT_EQ(r.getInt(Movi::XXX_Giorno), 1);
    // The value day was passed as 0 above, and the booking day takes its place.
    EXPECT_EQ(r.getInt(Movi::XXX_GiornoV), 1);
    EXPECT_EQ(r.getText(Movi::XXX_TipoM), "MGE");
    EXPECT_DOUBLE_EQ(r.getDouble(Movi::XXX_VETotaleD), 0);
    EXPECT_EQ(r.getInt(Movi::XXX_NumeroOP), 0);

    r.setInt(Movi::XXX_Giorno, 12);
    r.setDouble(Movi::XXX_VETotaleD, 45);
    r.setText(Movi::XXX_TipoM, QStringLiteral("CBX"));
    r.setText(Movi::XXX_CauDescrizione, QStringLiteral("Competenze"));
    r.setInt(Movi::XXX_CausaleID, 7);
    // modelloDa takes its values from the month after a confirmation, so the row is confirmed
    // before it serves as the template.
    Rurirido(m, false);
    Movimenti_AggiungiRiga(m, modelloDa(m), 28, 1, 2010);
    EXPECT_EQ(r.getInt(Movi::XXX_IDTemp), 2);
    EXPECT_EQ(r.getInt(Movi::XXX_Giorno), 12);
    EXPECT_EQ(r.getInt(Movi::XXX_GiornoV), 28);
    EXPECT_DOUBLE_EQ(r.getDouble(Movi::XXX_VETotaleD), 45);
    // The Lire were not typed: the confirmation derived them, and the template carries them along.
    EXPECT_DOUBLE_EQ(r.getDouble(Movi::XXX_VLTotaleD), currency::EuroInLire(45));
    EXPECT_EQ(r.getText(Movi::XXX_TipoM), "CBX");
    EXPECT_EQ(r.getText(Movi::XXX_CauDescrizione), "Competenze");
    EXPECT_EQ(r.getInt(Movi::XXX_CausaleID), 7);
    // A template row is not counted until it is confirmed itself.
    EXPECT_DOUBLE_EQ(m.tMese.veDare, 45);
}

TEST_F(LedgerStoreTest, BreakdownDialogValuesInTheCurrencyShown) {
    struct Case {
        bool lire;
        double dare, avere;
        double totale;
    };
    // 124.5 lies halfway between 124 and 125, and the even one is taken, where rounding away from
    // zero would give 125; 45.004 simply loses its third decimal.
    const Case cases[] = {
        {false, 45.004, 0, 45},   // Euro: two decimals
        {false, 0, 125, -125},    // a credit is negative
        {true, 0, 124.5, -124},   // Lire: units, halves to even
        {true, 1000.4, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totale);
        Mese m = leggi(2010, 1);
        nuovaRiga(m, 5);
        wa::WorkArea& r = m.rstMovi;
        // The row is left unconfirmed, so the other currency is not derived: the dialog's total
        // has to come from the currency asked for.
        r.setDouble(c.lire ? Movi::XXX_VLTotaleD : Movi::XXX_VETotaleD, c.dare);
        r.setDouble(c.lire ? Movi::XXX_VLTotaleA : Movi::XXX_VETotaleA, c.avere);
        Dettaglio x = dettaglioDi(m, c.lire);
        EXPECT_DOUBLE_EQ(x.totale, c.totale);
        // Asking for a breakdown that does not exist gives zeros and must not create a row.
        EXPECT_DOUBLE_EQ(x.interessiD + x.interessiA + x.spese + x.cms, 0);
        EXPECT_EQ(m.rstMoviCBX.recordCount(), 0);

        x.interessiD = 40.5;
        x.spese = 5;
        dettaglioScrivi(m, c.lire, x);
        dettaglioScrivi(m, c.lire, x);  // the same breakdown again, not a second one
        ASSERT_EQ(m.rstMoviCBX.recordCount(), 1);
        const wa::RowRef b = m.rstMoviCBX.rowAt(0);
        EXPECT_EQ(b.getInt(MoviCBX::XXX_IDTemp), r.getInt(Movi::XXX_IDTemp));
        // The amount is stored as typed, 40.5 even in Lire; the rounding to 40, the even
        // neighbour, happens when it is read back.
        const double ve = c.lire ? currency::LireInEuro(40.5) : 40.5;
        const double vl = c.lire ? 40.5 : currency::EuroInLire(40.5);
        EXPECT_DOUBLE_EQ(b.getDouble(MoviCBX::XXX_VEInteressiD), ve);
        EXPECT_DOUBLE_EQ(b.getDouble(MoviCBX::XXX_VLInteressiD), vl);
        // Read back rounded to the currency's decimals.
        EXPECT_DOUBLE_EQ(dettaglioDi(m, c.lire).interessiD, c.lire ? 40 : 40.5);
        EXPECT_DOUBLE_EQ(dettaglioDi(m, c.lire).spese, 5);
    }
}

// Another copy of the program changed the month after this one read it: this copy's save
// writes nothing and keeps its rows; a change to another month does not stop it.
TEST_F(LedgerStoreTest, ASaveOverAnotherCopysChangesToTheMonthIsRefused) {
    struct Case {
        const char* name;
        // Plays the other copy through a connection of its own; it is given the ids of the plain
        // movement and of the breakdown.
        std::function<void(db::Connection&, long long movimento, long long scomposizione)> other;
        bool refused = true;
    };
    const Case cases[] = {
        {"its save of the same movement",
         [this](db::Connection& c, long long, long long) {
             // A whole round of read, edit and save, so the other copy changes the month through
             // the same functions and not by bare SQL.
             Mese theirs = Movimenti_Leggi(c, tipi, 2010, 6);
             theirs.rstMovi.moveFirst();
             theirs.rstMovi.setText(Movi::Descrizione, QStringLiteral("SUA"));
             cellaConfermata(theirs);
             Movimenti_Salva(c, tipi, theirs, {});
         }},
        {"movement removed",
         [](db::Connection& c, long long id, long long) {
             // The row is gone and not merely different: an update by id would find nothing to
             // write and lose the edit without an error.
             c.exec(QStringLiteral("DELETE FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
         }},
        {"movement moved to another month",
         [](db::Connection& c, long long id, long long) {
             c.exec(QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento = '2010-07-01' WHERE MvB_ID = ?"), {id});
         }},
        {"movement added to the month",
         [](db::Connection& c, long long id, long long) {
             // A row this copy has not seen: the ones it did read are unchanged, so the check has
             // to cover the month as a whole.
             c.exec(QStringLiteral("INSERT INTO VOR_Movimenti (DataRuriridomento, MvB_DataValuta, MvB_VEImporto, "
                                   "MvB_Segno) SELECT '2010-06-20', MvB_DataValuta, 5, 'A' FROM VOR_Movimenti "
                                   "WHERE MvB_ID = ?"),
                    {id});
         }},
        {"breakdown changed",
         [](db::Connection& c, long long, long long x) {
             // The movement row itself stays as it was; the difference is in its breakdown.
             c.exec(QStringLiteral("UPDATE VOR_CBX SET CBX_VEInteressiD = 99 WHERE CBX_ID = ?"), {x});
         }},
        {"movement added to another month",
         [](db::Connection& c, long long id, long long) {
             c.exec(QStringLiteral("INSERT INTO VOR_Movimenti (DataRuriridomento, MvB_DataValuta, MvB_VEImporto, "
                                   "MvB_Segno) SELECT '2010-07-20', MvB_DataValuta, 5, 'A' FROM VOR_Movimenti "
                                   "WHERE MvB_ID = ?"),
                    {id});
         },
         false},
    };
    // Puts the three tables into a single text, so one comparison shows whether the refused save
    // left a trace. From VOR_Saldi the number of rows is taken, not their contents.
    const QString tables = QStringLiteral(
        "SELECT group_concat(x, ' / ') FROM (SELECT MvB_ID || '|' || DataRuriridomento || '|' || Descrizione || '|' || "
        "MvB_VEImporto AS x FROM VOR_Movimenti UNION ALL SELECT 'cbx ' || CBX_ID || '|' || CBX_VEInteressiD FROM VOR_CBX "
        "UNION ALL SELECT 'saldi ' || count(*) FROM VOR_Saldi)");
    for (const Case& c : cases) {
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_CBX"));
        const auto id = f.addMovement({.booked = d(2010, 6, 2), .euro = 10, .segno = "D", .descrizione = "PRIMA"});
        const auto complesso = f.addMovement({.booked = d(2010, 6, 30), .euro = 60, .segno = "D", .tipo = 8});
        const auto x = f.addBreakdown(complesso, {.interessiD = 50, .spese = 10});
        // A second connection to the same file stands in for another running copy.
        const db::ConnectionPtr other = db::Connection::open(f.contoPath());

        // The month is read before the other copy acts; the order matters, as the save is refused
        // for changes made after this read.
        Mese mine = leggi(2010, 6);
        mine.rstMovi.moveFirst();
        mine.rstMovi.setText(Movi::Descrizione, QStringLiteral("MIA"));
        cellaConfermata(mine);
        mine.rstMovi.moveNext();
        cellaConfermata(mine);
        c.other(*other, id, x);
        // Taken after the other copy's change, which must itself survive. The name hides the
        // fixture's stored, hence the this-> below.
        const QString stored = f.conto().scalar(tables).toString();
        if (!c.refused) {
            EXPECT_NO_THROW(salva(mine)) << c.name;
            EXPECT_EQ(this->stored(id).descrizione, "MIA") << c.name;
            continue;
        }
        try {
            salva(mine);
            ADD_FAILURE() << c.name << ": saved over the other copy";
        } catch (const vb::Error& e) {
            // The number tells this refusal from other errors, so the test does not pass on an
            // unrelated failure.
            EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged) << c.name;
            EXPECT_TRUE(e.description().contains(u"altra copia del programma")) << c.name;
        }
        EXPECT_EQ(f.conto().scalar(tables).toString(), stored) << c.name;
        ASSERT_EQ(mine.rstMovi.recordCount(), 2) << c.name;
        // The edits are still there and still marked as changed, so nothing typed is lost by the
        // refusal.
        EXPECT_EQ(mine.rstMovi.rowAt(0).getText(Movi::Descrizione), "MIA") << c.name;
        EXPECT_EQ(mine.rstMovi.rowAt(0).status(), wa::StatusChanged) << c.name;
        EXPECT_EQ(mine.rstMovi.rowAt(1).status(), wa::StatusChanged) << c.name;
    }
}
