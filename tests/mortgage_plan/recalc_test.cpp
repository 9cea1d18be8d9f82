// The recalculation plan: the table chosen, the rate it gives, the plan developed at it
// and its save into ZEL_RateRic with the choice in MUTUO12.

#include "common/account_fixture.h"
#include "common/listed_dates.h"
#include "common/message_box.h"
#include "mortgage/parameters.h"
#include "mortgage/recalc_plan.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"
#include "schema/keystore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace mortgage::plan;
using fixture::d;
using fixture::queryRows;

// Exercises the recalculation from the reading of a rate table to the stored plan.
// TabellaInteressi_Leggi or tableOf supplies a series, Piano_Ricalcolo picks the rate in force and
// develops the rows, instalmentsOf turns them into storable instalments, and saveRecalcPlan writes
// those and then the chosen table's index. A problem found in the table travels with the plan and
// comes out of saveRefusal, so nothing is thrown while developing. The save tests share one
// database from step to step, so their order matters.
ReferenceSeries tableOf(std::vector<ReferenceRate> rows) { return {std::move(rows), {}, {}}; }

// Leaves frequency and mortgage type at their defaults, which develop 120 monthly instalments. A
// first due date on the 31st makes the later dates depend on how short months are handled.
RecalcInput euro100k(int initial, int kind) {
    RecalcInput in;
    in.capitale = 100000;
    in.durata = 10;
    in.dataAccensione = d(2004, 12, 31);
    in.primaScadenza = d(2005, 1, 31);
    in.rateIniziali = initial;
    in.tipoRateIniziali = kind;
    return in;
}

// The rate is that of the latest row dated on or before the start, and the oldest row serves for
// earlier starts. For example, 31/12/2003 falls between the rows of 2002 and 2004 and gives 3.0,
// while 01/01/2004 gives 2.5. Where two rows share the oldest date, the one read last wins on both
// paths.
TEST(RecalcTable, RateInForceAtTheStartDate) {
    const ReferenceSeries legal = tableOf({{d(2002, 1, 1), 3.0f}, {d(2004, 1, 1), 2.5f}, {d(2008, 1, 1), 3.0f}});
    const struct {
        vb::Date start;
        std::vector<ReferenceRate> rows;
        float rate;
    } cases[] = {
        {d(2004, 1, 1), legal.rows, 2.5f},      // on a row's date: that row
        {d(2003, 12, 31), legal.rows, 3.0f},    // the day before: the earlier row
        {d(2001, 6, 1), legal.rows, 3.0f},      // before the first row: the oldest
        {d(2001, 6, 1), {{d(2004, 1, 1), 2.5f}, {d(2008, 1, 1), 3.0f}}, 2.5f},
        {d(2020, 1, 1), {{d(2010, 1, 1), 1.5f}}, 1.5f},  // a single row, whatever the date
        {d(1990, 1, 1), {{d(2010, 1, 1), 1.5f}}, 1.5f},
        // two rows on the oldest date: the later read, on that date and before it
        {d(2004, 1, 1), {{d(2004, 1, 1), 2.5f}, {d(2004, 1, 1), 3.25f}, {d(2008, 1, 1), 3.0f}}, 3.25f},
        {d(2001, 6, 1), {{d(2004, 1, 1), 2.5f}, {d(2004, 1, 1), 3.25f}, {d(2008, 1, 1), 3.0f}}, 3.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString());
        EXPECT_EQ(rateInForceOrOldest(tableOf(c.rows), c.start), c.rate);
        RecalcInput in = euro100k(0, 0);
        in.dataAccensione = c.start;
        // The same case goes through the whole development, so the lookup, the rate reported by
        // the plan and the rate on its first row cannot drift apart.
        const RecalcPlan plan = Piano_Ricalcolo(in, tableOf(c.rows), 0, engine::noProgress());
        EXPECT_EQ(plan.tasso, c.rate);
        EXPECT_EQ(plan.plan.rows.front().interesse, c.rate);
    }
}

// The key may hold nothing, an empty text, an integer or a double. Whatever is not a position from
// 0 to 3 falls back to 0, so a damaged key still selects a table. The positions do not follow the
// numbers in the codes: 0 stands for TASSO_08 and 1 for TASSO_01, and reordering them would change
// the meaning of keys already stored.
TEST(RecalcTable, ListPositionKeptInTheKey) {
    EXPECT_EQ(recalcTableIndex(vb::Variant()), 0);  // a missing key
    EXPECT_EQ(recalcTableIndex(QStringLiteral("")), 0);
    EXPECT_EQ(recalcTableIndex(2), 2);
    EXPECT_EQ(recalcTableIndex(3.0), 3);
    EXPECT_EQ(recalcTableIndex(-1), 0);
    EXPECT_EQ(recalcTableIndex(4), 0);
    EXPECT_EQ(recalcTableCode(0), QStringLiteral("TASSO_08"));
    EXPECT_EQ(recalcTableCode(1), QStringLiteral("TASSO_01"));
    EXPECT_EQ(recalcTableCode(2), QStringLiteral("TASSO_06"));
    EXPECT_EQ(recalcTableCode(3), QStringLiteral("TASSO_07"));
}

TEST(RecalcTable, MissingOrEmptyTableDevelopsNothing) {
    fixture::AccountFixture f;
    // TASSO_01 is created without rows and TASSO_08 is not created at all, which makes index 1 the
    // empty table and index 0 the missing one. The two have different messages.
    f.addRateTable(fixture::Internal, QStringLiteral("TASSO_01"));
    f.addRateTable(fixture::Internal, QStringLiteral("TASSO_06"), {{d(2004, 1, 1), 4.2}});
    const struct {
        int index;
        QString problem;
    } cases[] = {
        {0, QStringLiteral("La Tabella Tassi Interessi selezionata è inesistente")},
        {1, QStringLiteral("La Tabella Tassi Interessi Vuota")},
    };
    for (const auto& c : cases) {
        const ReferenceSeries table = TabellaInteressi_Leggi(f.interno(), c.index);
        EXPECT_EQ(table.problem, c.problem);
        // Both mortgage types must pass the table's problem on unchanged: no rows, not even the
        // totals row, and the same text as the refusal to save.
        for (int tipo : {0, 1}) {
            RecalcInput in = euro100k(0, 0);
            in.tipoMutuo = tipo;
            const RecalcPlan plan = Piano_Ricalcolo(in, table, 0, engine::noProgress());
            EXPECT_TRUE(plan.plan.rows.empty());
            EXPECT_EQ(plan.plan.saveRefusal(), c.problem);
        }
    }
    const ReferenceSeries teg = TabellaInteressi_Leggi(f.interno(), 2);
    EXPECT_TRUE(teg.problem.isEmpty());
    ASSERT_EQ(teg.rows.size(), 1u);
    // The value is stored as a double and read into a float, so the comparison has to be with
    // 4.2f; the double 4.2 would not be equal.
    EXPECT_EQ(teg.rows[0].rate, 4.2f);
    // Here -1 means that no table was chosen, which is not a problem to report. The stored key is
    // treated differently: recalcTableIndex turns -1 into 0.
    EXPECT_TRUE(TabellaInteressi_Leggi(f.interno(), -1).problem.isEmpty());  // nothing chosen
}

// ---- the plan ----

TEST(RecalcPlanFixed, InitialInstalmentsOfTheirKindAtTheRecalculationRate) {
    const ReferenceSeries legal = tableOf({{d(2004, 1, 1), 2.5f}});
    const RecalcPlan pre = Piano_Ricalcolo(euro100k(12, 1), legal, 0, engine::noProgress());
    // The twelve initial instalments are part of the 120, not added to them; the extra row is the
    // totals row. The capital is therefore repaid over the remaining 108.
    ASSERT_EQ(pre.plan.rows.size(), 121u);
    for (int k = 0; k < 12; ++k) {
        const PlanRow& r = pre.plan.rows[static_cast<std::size_t>(k)];
        // Interest alone on the whole capital: 100000 x 2.5 / 1200 = 208.33, with no capital
        // quota, so the debt does not go down during these rows.
        EXPECT_EQ(r.veRata, 208.33) << k;
        EXPECT_EQ(r.veRataI, 208.33) << k;
        EXPECT_EQ(r.veRataC, 0.0) << k;
        EXPECT_EQ(r.interesse, 2.5f) << k;
    }
    // The first full instalment still bears interest on the untouched 100000, so its capital quota
    // is 1034.96 - 208.33 = 826.63.
    const PlanRow& first = pre.plan.rows[12];
    EXPECT_EQ(first.veRata, 1034.96);
    EXPECT_EQ(first.veRataI, 208.33);
    EXPECT_EQ(first.veRataC, 826.63);
    EXPECT_EQ(first.interesse, 2.5f);

    // "Ordinarie" at the same rate continue one French plan of the whole capital.
    const RecalcPlan ordinary = Piano_Ricalcolo(euro100k(12, 0), legal, 0, engine::noProgress());
    const RecalcPlan plain = Piano_Ricalcolo(euro100k(0, 0), legal, 0, engine::noProgress());
    ASSERT_EQ(ordinary.plan.rows.size(), plain.plan.rows.size());
    for (std::size_t k = 0; k < 120; ++k) {
        EXPECT_EQ(ordinary.plan.rows[k].interesse, 2.5f);
        // Splitting the plan after twelve instalments restarts it from a debt reduced by rounded
        // quotas, so an instalment may differ by a cent. The extra thousandth absorbs the binary
        // error of the subtraction.
        EXPECT_NEAR(ordinary.plan.rows[k].veRata, plain.plan.rows[k].veRata, 0.011) << k;
    }
    EXPECT_GT(ordinary.plan.rows[0].veRataI, 200);  // not capital-only at 0 %
}

// Ten years give 120 monthly, 40 quarterly or 20 half-yearly instalments, and an unknown frequency
// such as 7 is developed as monthly. The second due date is cut to the length of its month: 31/01
// plus three months is 30/04.
TEST(RecalcPlanFixed, FrequencyAndPaidCount) {
    const struct {
        int frequenza, mesi;
        vb::Date second;
    } cases[] = {{0, 120, d(2005, 2, 28)}, {1, 40, d(2005, 4, 30)}, {2, 20, d(2005, 7, 31)}, {7, 120, d(2005, 2, 28)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequenza);
        RecalcInput in = euro100k(0, 0);
        in.frequenza = c.frequenza;
        const RecalcPlan plan = Piano_Ricalcolo(in, tableOf({{d(2004, 1, 1), 2.5f}}), 3, engine::noProgress());
        ASSERT_EQ(plan.plan.rows.size(), static_cast<std::size_t>(c.mesi) + 1);
        EXPECT_EQ(plan.plan.rows[1].scadenza, c.second);
        // With 3 paid, the flag is set up to index 2, the third instalment, and clear from index 3
        // on.
        EXPECT_EQ(plan.plan.rows[2].stato, true);
        EXPECT_EQ(plan.plan.rows[3].stato, false);
        // Instalment number 0 marks the totals row, which comes last.
        EXPECT_EQ(plan.plan.rows.back().rata, 0);
        // The capital still owed: the capital less the rounded quotas, never rounded itself.
        double owed = 100000;
        for (int k = 0; k < c.mesi; ++k) {
            owed -= plan.plan.rows[static_cast<std::size_t>(k)].veRataC;
            // Exact equality holds only if the builder subtracts the same rounded quotas in the
            // same order. Rounding the debt at each step, or computing it by a formula, would give
            // a different double.
            EXPECT_EQ(plan.plan.rows[static_cast<std::size_t>(k)].veDebitoR, owed) << k;
        }
    }
}

TEST(RecalcPlanVariable, TheTableRowByRowWithoutSpread) {
    // Euribor 3 months +1.75, on a table that starts after the first due date.
    RecalcInput in = euro100k(0, 0);
    in.tipoMutuo = 2;
    // Two years make 24 monthly instalments plus the totals row.
    in.durata = 2;
    const ReferenceSeries table = tableOf({{d(2005, 4, 1), 3.0f}, {d(2005, 9, 15), 4.0f}});
    const RecalcPlan plan = Piano_Ricalcolo(in, table, 2, engine::noProgress());
    ASSERT_TRUE(plan.plan.developed());
    EXPECT_TRUE(plan.plan.saveRefusal().isEmpty());
    ASSERT_EQ(plan.plan.rows.size(), 25u);

    // The reference plan comes straight from the variable-rate builder, with the first row moved
    // back to 01/01/2005 so that it covers the first due date. Equal results show that a table
    // starting late is used as if its oldest rate had applied before it, and that nothing is added
    // to the table's rates.
    PlanInput same;
    same.capitale = 100000;
    same.mesi = 24;
    same.primaScadenza = d(2005, 1, 31);
    same.pagate = 2;
    same.tabellaTassi = 2;
    const Plan builder = Piano_SviluppoVariabile(
        same, tableOf({{d(2005, 1, 1), 3.0f}, {d(2005, 9, 15), 4.0f}}), engine::noProgress());
    // The count includes the totals row, so sums are compared as well as instalments.
    for (std::size_t k = 0; k < 25; ++k) {
        const PlanRow& a = plan.plan.rows[k];
        const PlanRow& b = builder.rows[k];
        EXPECT_TRUE(a.veRata == b.veRata && a.veRataI == b.veRataI && a.veRataC == b.veRataC &&
                    a.interesse == b.interesse && a.scadenza == b.scadenza && a.stato == b.stato)
            << k;
    }
    EXPECT_EQ(plan.plan.rows[0].interesse, 3.0f);  // before the table: its oldest rate
    EXPECT_EQ(plan.plan.rows[8].interesse, 4.0f);  // 30/09/2005
    // The rate reported for a variable plan is the one at the start date, 31/12/2004. That lies
    // before the table, hence its oldest rate and not the 4.0 reached later.
    EXPECT_EQ(plan.tasso, 3.0f);
}

// The variable-rate mortgages' average, quarterly, with values for 2004 and 07/2005 only:
// either plan names the quarters its rate was carried across, once.
TEST(RecalcPlanVariable, QuartersWithoutAValueCrossedAreNamedOnce) {
    fixture::AccountFixture f;
    const int id = f.addRateTable(fixture::Internal, QStringLiteral("TASSO_07"),
                                  {{d(2004, 1, 1), 4.0}, {d(2005, 7, 1), 4.5}});
    engine::ElencoSerie listed{QStringLiteral("TASSO_07"), {}};
    // Builds seven quarterly dates, from 01/01/2004 to 01/07/2005, of which the first and the last
    // are flagged as having a value. The five between them are the ones a notice can name.
    for (vb::Date q = d(2004, 1, 1); q <= d(2005, 7, 1); q = vb::DateAddMonths(q, 3))
        listed.date.push_back({q, q == d(2004, 1, 1) || q == d(2005, 7, 1)});
    fixture::ListedDates reader({{id, listed}});
    const auto notice = [](const char* line) {
        return QStringLiteral("Tabelle Tassi Standard incomplete\r\n") + QLatin1String(line) +
               QStringLiteral("\r\nDa quelle date resta in vigore il tasso della data precedente");
    };
    RecalcInput in = euro100k(0, 0);
    in.durata = 2;
    // Fixed: the rate in force on 31/12/2004 is that of 01/01/2004.
    const RecalcPlan fixed = Piano_Ricalcolo(in, TabellaInteressi_Leggi(f.interno(), 3), 0, engine::noProgress());
    EXPECT_EQ(fixed.tasso, 4.0f);
    // Going back from 31/12/2004 to the last value crosses April, July and October 2004, which
    // makes three dates.
    EXPECT_EQ(fixed.plan.avviso, notice("TASSO_07: 3 date senza valore dal 01/04/2004"));
    // Variable, from 31/01/2005: up to 01/04/2005 too.
    in.tipoMutuo = 2;
    const RecalcPlan variable = Piano_Ricalcolo(in, TabellaInteressi_Leggi(f.interno(), 3), 0, engine::noProgress());
    // January and April 2005 are added to those three, since the due dates run past them before
    // the value of July arrives. They are counted once, although several instalments use the
    // carried rate.
    EXPECT_EQ(variable.plan.avviso, notice("TASSO_07: 5 date senza valore dal 01/04/2004"));
    // A plan that starts on the last value crosses nothing.
    in.primaScadenza = d(2005, 7, 31);
    EXPECT_EQ(Piano_Ricalcolo(in, TabellaInteressi_Leggi(f.interno(), 3), 0, engine::noProgress()).plan.avviso,
              QString());
}

TEST(RecalcPlanVariable, TwoRowsOnTheOldestDateGiveTheLaterReadBeforeIt) {
    RecalcInput in = euro100k(0, 0);
    in.tipoMutuo = 1;
    in.durata = 1;
    // The duplicate has to give 2.75 both where the oldest rate is extended backwards and where
    // the date is found in the table, otherwise the rate would jump between March and April
    // without a new row.
    const ReferenceSeries table = tableOf({{d(2005, 4, 1), 2.0f}, {d(2005, 4, 1), 2.75f}, {d(2005, 9, 15), 4.0f}});
    const RecalcPlan plan = Piano_Ricalcolo(in, table, 0, engine::noProgress());
    ASSERT_EQ(plan.plan.rows.size(), 13u);
    EXPECT_EQ(plan.plan.rows[0].interesse, 2.75f);  // 31/01/2005, before the table
    EXPECT_EQ(plan.plan.rows[3].interesse, 2.75f);  // 30/04/2005, on it
    EXPECT_EQ(plan.plan.rows[8].interesse, 4.0f);
    EXPECT_EQ(plan.tasso, 2.75f);
}

// ---- the save ----

struct RecalcDb {
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    RecalcDb() {
        const QString path = dir.filePath(QStringLiteral("ZEL_TEST.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        conn = db::Connection::open(path);
        // The payment carries Attivo 1, the mark of payments made from a plan. A save into
        // ZEL_Rate replaces such rows, so this one would disappear if a save into ZEL_RateRic went
        // on to the payments too.
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, "
                                  "Descrizione, Attivo) VALUES (4, 1, '2005-02-10', 99.5, 'dal piano', 1)"));
    }
    QStringList plan() { return queryRows(*conn, QStringLiteral("SELECT * FROM ZEL_RateRic ORDER BY RAT_ID")); }
    QStringList payments() { return queryRows(*conn, QStringLiteral("SELECT * FROM ZEL_Pagamenti ORDER BY PAG_ID")); }
    QStringList key() {
        return queryRows(*conn, QStringLiteral("SELECT BAS_Numerico, BAS_Tipo, Descrizione FROM VOR_TabKeys "
                                               "WHERE Codice='MUTUO12'"));
    }
};

// Twelve instalments of a one-year plan. A different paid count or rate makes a plan that can be
// told apart from the stored one.
std::vector<StoredInstalment> recalcRows(int paid, float rate = 2.5f) {
    RecalcInput in = euro100k(0, 0);
    in.durata = 1;
    return instalmentsOf(Piano_Ricalcolo(in, tableOf({{d(2004, 1, 1), rate}}), paid, engine::noProgress()).plan.rows);
}

TEST(RecalcSave, PlanThenKeyPaymentsNeverTouched) {
    RecalcDb m;
    const QStringList payments = m.payments();
    prompt::ScriptedPrompt p;
    // Naming ZEL_RateRic directs the store to the recalculation table; without a name it works on
    // ZEL_Rate.
    PlanStore store(m.conn, schema::ZEL_RateRic::table);
    EXPECT_EQ(saveRecalcPlan(store, recalcRows(3), 2, p), PlanStore::Result::Saved);
    EXPECT_TRUE(p.calls().empty());  // an empty table takes the plan without asking
    EXPECT_EQ(m.plan().size(), 12);
    EXPECT_EQ(store.paidCount(), 3);
    EXPECT_EQ(m.payments(), payments);
    EXPECT_EQ(m.key(), QStringList{QStringLiteral("2|0|Tipo Mutuo per Ricalcolo 0=Fisso ecc./Tasso")});
    EXPECT_EQ(readRecalcTableIndex(*m.conn), 2);

    // No to the overwrite: nothing changes.
    const QStringList stored = m.plan();
    p.queueAnswer(prompt::No);
    // The refused save passes index 1, so a key written before the answer, or in spite of it,
    // would show up as 1 instead of 2.
    EXPECT_EQ(saveRecalcPlan(store, recalcRows(5, 3.0f), 1, p), PlanStore::Result::NotConfirmed);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text,
              QStringLiteral("Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? "));
    EXPECT_EQ(m.plan(), stored);
    EXPECT_EQ(readRecalcTableIndex(*m.conn), 2);

    // A failing insert leaves the old plan and the old key.
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_RateRic WHEN NEW.RAT_Rata = 7 "
                                "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    p.queueAnswer(prompt::Yes);
    EXPECT_THROW(saveRecalcPlan(store, recalcRows(5, 3.0f), 1, p), vb::Error);
    EXPECT_EQ(m.plan(), stored);
    EXPECT_EQ(readRecalcTableIndex(*m.conn), 2);
    EXPECT_EQ(m.payments(), payments);

    // A failing key write shows the key's own box; the new plan is stored all the same.
    m.conn->exec(QStringLiteral("DROP TRIGGER refuse"));
    // The key row exists since the first save, so writing it again is an update and this trigger
    // catches it.
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuseKey BEFORE UPDATE ON VOR_TabKeys "
                                "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    prompt::ScriptedPrompt boxes;
    {
        // The question is put to the prompt passed in, while the box about the key goes to the
        // installed one. Keeping two prompts proves which path each message takes.
        prompt::ScriptedPrompt::Installer use(boxes);
        p.queueAnswer(prompt::Yes);
        // A failed key does not undo the plan and does not change the result. The database then
        // holds the new plan, with five paid, beside the old index 2.
        EXPECT_EQ(saveRecalcPlan(store, recalcRows(5, 3.0f), 1, p), PlanStore::Result::Saved);
    }
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(boxes.messages()[0], QStringLiteral("Attenzione !\r\nErrore 80040E2F disk says no"),
                                    QStringLiteral("\r\nOperazione Scrittura Chiave MUTUO12")));
    EXPECT_EQ(m.plan().size(), 12);
    EXPECT_NE(m.plan(), stored);
    EXPECT_EQ(store.paidCount(), 5);
    EXPECT_EQ(readRecalcTableIndex(*m.conn), 2);

    // A plan of the totals row alone empties the table, after the question, and the key
    // is written as at every store.
    m.conn->exec(QStringLiteral("DROP TRIGGER refuseKey"));
    p.queueAnswer(prompt::Yes);
    // No instalments is a valid plan to store: the old rows are deleted, none are inserted and the
    // result is still Saved.
    EXPECT_EQ(saveRecalcPlan(store, {}, 3, p), PlanStore::Result::Saved);
    EXPECT_TRUE(m.plan().isEmpty());
    EXPECT_EQ(readRecalcTableIndex(*m.conn), 3);
    // The four are the No, the Yes before the failing insert, the Yes before the failing key and
    // the Yes before the emptying. The first save found no rows and did not ask.
    EXPECT_EQ(p.messages().size(), 4u);  // each save over rows asked
}

TEST(RecalcSave, InputsFromTheStoredParameters) {
    RecalcDb m;
    // The parameters keep amounts and rates as the text typed, with Italian separators.
    // recalcInputOf has to read "150.000,00" as 150000 and "5,250" as 5.25.
    mortgage::Parameters p;
    p.durata = QStringLiteral("15");
    p.importo = QStringLiteral("150.000,00");
    p.dataAccensione = d(2003, 3, 1);
    p.frequenza = 1;
    p.dataPrimaScadenza = d(2003, 6, 1);
    p.tipoMutuo = 0;
    p.tasso = QStringLiteral("5,250");
    p.tipoRateIniziali = 1;
    p.rateIniziali = QStringLiteral("4");
    p.tassoIniziale = QStringLiteral("0,000");
    mortgage::saveParameters(*m.conn, p);
    const auto stored = mortgage::readParameters(*m.conn);
    const RecalcInput in = recalcInputOf(stored.values);
    EXPECT_EQ(in.capitale, 150000.0);
    // mesi() counts instalments, not months: 15 years at one every three months make 60.
    EXPECT_EQ(in.mesi(), 60);
    EXPECT_EQ(in.tassoApplicato, 5.25f);
    EXPECT_EQ(in.rateIniziali, 4);
    EXPECT_EQ(in.tipoRateIniziali, 1);
    EXPECT_EQ(in.primaScadenza, d(2003, 6, 1));

    mortgage::Parameters blank;
    // A blank amount raises an error instead of being taken as zero, so callers must be ready for
    // the throw.
    EXPECT_THROW(recalcInputOf(blank), vb::Error);  // no amount
}

}  // namespace

namespace {

// The recalculation develops through the same rule: a plan past 2099 is refused, in the
// readers' words, on either kind of mortgage.
TEST(RecalcPlan, APlanPast2099IsRefusedAtDevelopment) {
    for (int tipo : {0, 2}) {
        SCOPED_TRACE(tipo);
        RecalcInput in = euro100k(0, 0);
        in.tipoMutuo = tipo;
        in.dataAccensione = d(2094, 12, 31);
        in.primaScadenza = d(2095, 1, 31);
        const RecalcPlan plan = Piano_Ricalcolo(in, tableOf({{d(2004, 1, 1), 2.5f}}), 0, engine::noProgress());
        EXPECT_EQ(plan.plan.saveRefusal(),
                  QStringLiteral("Rata n. 61: Data Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)"));
        EXPECT_FALSE(plan.plan.developed());
    }
}

}  // namespace
