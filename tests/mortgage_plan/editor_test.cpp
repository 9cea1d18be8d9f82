// The manual plan editor's plan: the read of a stored plan, the recomputation, the
// checks on a cell left, the constant quotas, the deletion mark, the capital check and
// the save.

#include "common/account_fixture.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_editor.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace mortgage::plan;
using fixture::d;
using fixture::queryRows;

// The members' order matters: conn is declared after dir, so it is destroyed first, and the test
// gives up its connection before QTemporaryDir deletes the folder with the database in it.
struct EditorDb {
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    EditorDb() {
        const QString path = dir.filePath(QStringLiteral("ZEL_TEST.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        conn = db::Connection::open(path);
    }
    // rata, due date, Euro instalment, Euro capital quota, RAT_Stato
    void add(const char* table, int rata, vb::Date due, double rataE, double capE, int stato = 0) {
        // Amounts are passed in Euro and the Lire columns are converted from them, so a row's two
        // currencies agree. The rate is 4.5 for every row and the due date also fills
        // DataRuriridomento. A stato of -1 marks the instalment as paid, 0 as unpaid.
        conn->exec(QStringLiteral("INSERT INTO %1 (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                  "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato, Descrizione, Attivo, "
                                  "DataRuriridomento) VALUES (?, ?, 4.5, ?, ?, ?, ?, ?, ' ', 1, ?)")
                       .arg(QLatin1String(table)),
                   {rata, due, currency::EuroInLire(rataE), rataE, currency::EuroInLire(capE), capE, stato, due});
    }
    // The amount, the date and Attivo = 0 differ from what a save writes for sixRows, so this
    // payment can be told apart from generated ones. The caller picks the PAG_ID, which also
    // decides its place in payments().
    void handPayment(long long id, int rata) {
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, "
                                  "Descrizione, Attivo) VALUES (?, ?, '2005-02-10', 99.5, 'a mano', 0)"),
                   {id, rata});
    }
    // Each row comes back as one string with its values joined by bars, such as
    // 1|28/01/2005|100|-1. Sorting by RAT_ID rather than RAT_Rata lets a comparison also catch
    // rows stored out of sequence.
    QStringList table(const char* name, const char* cols = "RAT_Rata, RAT_DataScadenza, RAT_VEImporto, RAT_Stato") {
        return queryRows(*conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY RAT_ID").arg(QLatin1String(cols), QLatin1String(name)));
    }
    QStringList payments() {
        return queryRows(*conn, QStringLiteral("SELECT PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, Attivo "
                                               "FROM ZEL_Pagamenti ORDER BY PAG_ID"));
    }
};

// Positions count from 0, so instalment k is at k - 1 and the totals row of an n-instalment plan
// is at n.
double at(const wa::WorkArea& rows, int pos, int f) { return rows.rowAt(pos).getDouble(f); }

// Six instalments of 100 (capital 90, interest 10) on a capital of 540.
void sixRows(EditorDb& m, const char* table = "ZEL_Rate") {
    // Day 28 exists in each of the months used. Instalments 1 to 4 are paid, 5 and 6 are not, and
    // 6 x 90 repays exactly the 540 the tests pass as financed capital.
    for (int k = 1; k <= 6; ++k) m.add(table, k, d(2005, k, 28), 100, 90, k <= 4 ? -1 : 0);
}

// Rows go in out of date order and under useless numbers, so the expected figures can only come
// from sorting by due date and numbering afresh.
TEST(EditorRead, NumberedInDueDateOrderWithDerivedInterest) {
    EditorDb m;
    // Stored numbers with gaps, repeats and zeros; two rows due on the same day.
    m.add("ZEL_RateRic", 7, d(2005, 3, 31), 100, 90);
    m.add("ZEL_RateRic", 0, d(2005, 1, 31), 100, 80, -1);  // paid
    m.add("ZEL_RateRic", 7, d(2005, 2, 28), 100, 120);    // capital above the instalment
    m.add("ZEL_RateRic", 3, d(2005, 2, 28), 100, 90);
    wa::WorkArea rows;
    double repaid = 0;
    // Index 1 selects ZEL_RateRic, the table filled above; index 0 selects ZEL_Rate. The 400 is
    // the financed capital from which the residuals run down.
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(1), rows, 400, false, &repaid));
    ASSERT_EQ(rows.recordCount(), 5);  // n + 1
    const vb::Date due[] = {d(2005, 1, 31), d(2005, 2, 28), d(2005, 2, 28), d(2005, 3, 31)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rows.rowAt(k).getInt(field::Rata), k + 1);
        EXPECT_EQ(rows.rowAt(k).getDate(field::XXX_DataScadenza), due[k]);
        // Renumbering is not an edit: the row stored as 0 now reads 1, yet its status is still
        // that of a row just read.
        EXPECT_EQ(rows.rowAt(k).status(), wa::StatusRead);
    }
    EXPECT_TRUE(rows.rowAt(0).getBool(field::XXX_Stato));
    EXPECT_FALSE(rows.rowAt(1).getBool(field::XXX_Stato));
    EXPECT_EQ(at(rows, 0, field::XXX_VERataI), 20.0);
    // The two rows due on 28/02 may load in either order, so their interests are checked as a sum:
    // 100 - 120 = -20 and 100 - 90 = 10. A capital above the instalment gives negative interest,
    // which is kept and not cut to zero.
    EXPECT_EQ(at(rows, 1, field::XXX_VERataI) + at(rows, 2, field::XXX_VERataI), -20.0 + 10.0);
    // Lire interest from the Lire amounts, not converted.
    EXPECT_EQ(at(rows, 0, field::XXX_VLRataI), currency::EuroInLire(100) - currency::EuroInLire(80));
    // Residuals and totals already recomputed.
    EXPECT_EQ(at(rows, 0, field::XXX_VEDebitoR), 320.0);
    // 400 - 80 - 120 - 90 - 90 = 20. Only the first and last residuals are checked, because the
    // ones between depend on the order of the two same-day rows.
    EXPECT_EQ(at(rows, 3, field::XXX_VEDebitoR), 20.0);
    // The totals row comes last and is recognised by number 0 and an empty due date. Its residual
    // is that of the last instalment, while capital and instalment are sums: 80 + 120 + 90 + 90 =
    // 380 and 4 x 100 = 400.
    const wa::RowRef total = rows.rowAt(4);
    EXPECT_EQ(total.getInt(field::Rata), 0);
    EXPECT_TRUE(total.isNull(field::XXX_DataScadenza));
    EXPECT_EQ(total.getDouble(field::XXX_VEDebitoR), 20.0);
    EXPECT_EQ(total.getDouble(field::XXX_VERataC), 380.0);
    EXPECT_EQ(total.getDouble(field::XXX_VERata), 400.0);
    EXPECT_EQ(repaid, 380.0);

    // An empty stored plan loads nothing.
    EXPECT_FALSE(Piano_Leggi(*m.conn, editedTable(0), rows, 400, false));
    // The area still held the five rows of the read above, so a count of 0 shows that a read
    // returning false also empties it.
    EXPECT_EQ(rows.recordCount(), 0);
}

// Only the due date may be empty: any other empty figure stops the read, naming the row
// by its place in the plan.
TEST(EditorRead, AnEmptyFigureStopsTheReadAndAnEmptyDateLoads) {
    const char* columns[] = {"RAT_VEImporto", "RAT_VLQCapitale", "RAT_PInteresse", "RAT_Stato", "RAT_DataScadenza"};
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        // A new database for each column keeps the value broken in one pass from causing the error
        // expected in the next.
        EditorDb m;
        m.add("ZEL_Rate", 5, d(2005, 1, 31), 100, 90);
        m.add("ZEL_Rate", 9, d(2005, 2, 28), 100, 90);
        // An empty date loads (below); a date that is no date does not.
        const bool date = QLatin1String(column) == QLatin1String("RAT_DataScadenza");
        // The damaged row is stored as number 9 but is second by due date, so the message has to
        // say 2.
        m.conn->exec(QStringLiteral("UPDATE ZEL_Rate SET %1 = %2 WHERE RAT_Rata = 9")
                         .arg(QLatin1String(column), date ? QStringLiteral("'31/02/2005'") : QStringLiteral("NULL")));
        wa::WorkArea rows;
        try {
            Piano_Leggi(*m.conn, editedTable(0), rows, 180, false);
            ADD_FAILURE() << "read without a word";
        } catch (const vb::Error& e) {
            // Only the prefix is compared, since the rest of the text may differ with the column
            // at fault.
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Rata n. 2: "))) << e.description().toStdString();
        }
    }
    EditorDb m;
    m.add("ZEL_Rate", 1, d(2005, 1, 31), 100, 90);
    m.conn->exec(QStringLiteral("UPDATE ZEL_Rate SET RAT_DataScadenza = NULL"));
    wa::WorkArea rows;
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(0), rows, 90, false));
    EXPECT_TRUE(rows.rowAt(0).isNull(field::XXX_DataScadenza));
}

// One row goes from read to deleted to changed and back again, with the plan recomputed along the
// way to show when its figures count.
TEST(EditorRecompute, DeletedRowsOutsideResidualsTotalsAndTheCapital) {
    EditorDb m;
    sixRows(m);
    wa::WorkArea rows;
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(0), rows, 540, false));
    rows.setAbsolutePosition(2);
    toggleDeletion(rows);
    // toggleDeletion acts on the current row. The row stays in the area, so positions do not
    // shift: April is still at 3 and the totals at 6.
    EXPECT_EQ(rows.status(), wa::StatusDeleted);
    const double repaid = Piano_Ricalcola(rows, 540, false);
    EXPECT_EQ(repaid, 450.0);
    // Rows 0, 1 and 3 count and the deleted row 2 does not, so the residual is 540 - 270 = 270.
    // The totals follow the same rule: 5 x 90 = 450 repaid, 90 still owed, 500 of instalments.
    EXPECT_EQ(at(rows, 3, field::XXX_VEDebitoR), 540.0 - 3 * 90);
    EXPECT_EQ(at(rows, 6, field::XXX_VEDebitoR), 90.0);
    EXPECT_EQ(at(rows, 6, field::XXX_VERata), 500.0);
    EXPECT_TRUE(capitalCheckQuestion(540, repaid, false).has_value());
    // 3 -> 2 -> 3 ... a second click restores it as changed, counting again.
    toggleDeletion(rows);
    // Undoing the deletion does not bring back the read status, even though no figure was altered.
    EXPECT_EQ(rows.status(), wa::StatusChanged);
    EXPECT_EQ(Piano_Ricalcola(rows, 540, false), 540.0);
    EXPECT_EQ(rows.absolutePosition(), 2);  // the current row stays
    // A value accepted into a deleted row takes it back.
    toggleDeletion(rows);
    markEdited(rows);
    EXPECT_EQ(rows.status(), wa::StatusChanged);
    rows.setAbsolutePosition(0);
    markEdited(rows);
    EXPECT_EQ(rows.status(), wa::StatusChanged);
    EXPECT_EQ(rows.rowAt(1).status(), wa::StatusRead);  // the recomputation changed no status
}

// Refusals come in two kinds: a number or date out of range has a message, while text that is no
// number, or a blank numeric cell, is refused with an empty one. Numbers use the decimal comma.
TEST(EditorCells, ChecksOnTheCellLeft) {
    const QString rate = QStringLiteral("Attenzione !!\r\nErrore nel Tasso Immesso\r\n(deve essere >=0 e <=100)");
    const QString interest =
        QStringLiteral("Attenzione !!\r\nErrore nel Valore di Interesse Immesso\r\n(deve essere maggiore di zero)");
    const QString capital =
        QStringLiteral("Attenzione !!\r\nErrore nel Valore di Capitale Immesso\r\n(deve essere maggiore di zero)");
    // Column 1 is the due date, 2 the rate, 5 and 6 the interest in Lire and Euro, 7 and 8 the
    // capital in Lire and Euro. Zero passes in the amount columns; -0,01 is refused.
    const struct {
        int column;
        const char* text;
        bool accepted;
        QString message;
    } cases[] = {
        {2, "100", true, {}},          {2, "100,5", false, rate},    {2, "-0,5", false, rate},
        {2, "abc", false, {}},         {2, "  ", false, {}},         {2, "0", true, {}},
        {5, "0", true, {}},            {5, "-0,01", false, interest}, {6, "x1", false, {}},
        {7, "0", true, {}},            {8, "-0,01", false, capital}, {8, "", false, {}},
        {1, "zz", true, {}},           {11, "", true, {}},
        // A due date the plan's readers refuse is refused as they word it; their range's ends pass.
        {1, "31/01/2100", false,
         QStringLiteral("Attenzione !!\r\nData Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)")},
        {1, "31/12/1899", false,
         QStringLiteral("Attenzione !!\r\nData Scadenza 31/12/1899 fuori limiti (01/01/1900-31/12/2099)")},
        {1, "31/12/2099", true, {}},   {1, "01/01/1900", true, {}},  {1, "29/02/2096", true, {}},
        {1, "", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " '" + c.text + "'");
        const CellCheck r = checkLeavingCell(c.column, QString::fromUtf8(c.text), QString(), QString());
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.message, c.message);
    }
    // Twin and instalment cells rewritten with the masks' decimals.
    const CellCheck e = checkLeavingCell(8, QStringLiteral("90"), QStringLiteral("19.362"), QStringLiteral("10"));
    // An assertion that stops the test, because the lines below index the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(e.rewrites.size(), 3u);
    EXPECT_EQ(e.rewrites[0], std::make_pair(7, QStringLiteral("174.264")));
    EXPECT_EQ(e.rewrites[1], std::make_pair(4, QStringLiteral("100,00")));
    // The Lire instalment is the sum of the Lire quotas, 174.264 + 19.362 = 193.626, and not a
    // conversion of the 100,00 Euro, which would give 193.627.
    EXPECT_EQ(e.rewrites[2], std::make_pair(3, QStringLiteral("193.626")));
    const CellCheck i = checkLeavingCell(5, QStringLiteral("19.363"), QString(), QString());
    ASSERT_EQ(i.rewrites.size(), 1u);
    // 19.363 / 1936.27 is 10.00016, shown as 10,00. With both other quotas empty, the Euro twin is
    // the one cell rewritten.
    EXPECT_EQ(i.rewrites[0], std::make_pair(6, QStringLiteral("10,00")));
    EXPECT_TRUE(checkLeavingCell(12, QString(), QString(), QString()).recompute);
}

TEST(EditorQuota, ConstantQuotaFromARowAndFromTheTotals) {
    EditorDb m;
    sixRows(m);
    wa::WorkArea rows;
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(0), rows, 540, false));
    // 90.125 is exactly halfway and is shown as 90,12, the even neighbour. The Lire question below
    // does the same without decimals: 1234.5 becomes 1.234.
    EXPECT_EQ(constantQuotaQuestion(true, 90.125, false),
              QStringLiteral("Attenzione !!\r\nL'operazione imposterà la Quota Capitale di tutte le rate a 90,12\r\n"
                             "si vuole proseguire nell'operazione ?"));
    EXPECT_EQ(constantQuotaQuestion(false, 1234.5, true),
              QStringLiteral("Attenzione !!\r\nL'operazione imposterà la Quota Interessi di tutte le rate a 1.234\r\n"
                             "si vuole proseguire nell'operazione ?"));
    rows.setAbsolutePosition(1);
    // The first flag picks the quota, true for capital and false for interest. The current row is
    // the second, but the value goes into all six.
    setConstantQuota(rows, false, 12.5, false);
    Piano_Ricalcola(rows, 540, false);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(at(rows, k, field::XXX_VERataI), 12.5);
        EXPECT_EQ(at(rows, k, field::XXX_VLRataI), currency::EuroInLire(12.5));
        // The capital quota keeps its 90, so the instalment follows the new interest: 90 + 12.5 =
        // 102.5.
        EXPECT_EQ(at(rows, k, field::XXX_VERata), 102.5);
        // Unlike markEdited, setting a constant quota leaves the rows' status as read, so status
        // alone does not reveal this change.
        EXPECT_EQ(rows.rowAt(k).status(), wa::StatusRead);
    }
    EXPECT_EQ(rows.absolutePosition(), 1);
    // From the totals row the offered value is the capital total.
    rows.moveLast();
    const double total = rows.getDouble(field::XXX_VERataC);
    EXPECT_EQ(total, 540.0);
    setConstantQuota(rows, true, total, false);
    // The total of 540 becomes the quota of each of the six instalments, so the plan now repays
    // 3240. The value is applied as given, not shared out among the rows.
    EXPECT_EQ(Piano_Ricalcola(rows, 540, false), 6 * 540.0);
}

TEST(EditorSave, CapitalCheckRoundedToTheCurrencyUnit) {
    // The repaid total is rounded before it is compared, to cents in Euro and to whole units in
    // Lire: 12.004 becomes 12.00 and passes, 12.006 becomes 12.01 and asks, 1000.4 Lire becomes
    // 1000 and passes.
    const struct {
        double financed, repaid;
        bool lire, asks;
    } cases[] = {
        {12.00, 12.004, false, false}, {12.00, 12.006, false, true}, {12.00, 12.005, false, false},  // half to even
        {1000, 1000.4, true, false},   {1000, 1000.6, true, true},   {540, 540, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repaid);
        EXPECT_EQ(capitalCheckQuestion(c.financed, c.repaid, c.lire).has_value(), c.asks);
    }
    EXPECT_EQ(*capitalCheckQuestion(12, 12.006, false),
              QStringLiteral("Attenzione !!\r\nIL Totale Capitale Rimborsato \t12,01\r\nè diverso dal Totale Capitale "
                             "Finanziato 12,00\r\nsi vuole salvare comunque il Piano di Ammortamento ?"));
}

TEST(EditorSave, DeletedRowsLeftOutAndTheRestRenumbered) {
    EditorDb m;
    sixRows(m);
    m.handPayment(3, 2);
    wa::WorkArea rows;
    PlanStore store(m.conn, editedTable(0));
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(0), rows, 540, false));
    rows.setAbsolutePosition(2);
    toggleDeletion(rows);
    prompt::ScriptedPrompt p;
    // Without March the plan repays 450 against 540 financed. The answer must be queued before the
    // save, which asks through this prompt.
    p.queueAnswer(prompt::Yes);
    EXPECT_EQ(store.Piano_Scrivi(editedInstalments(rows), p), PlanStore::Result::Saved);
    // March is gone and April to June move up to 3, 4 and 5. The paid mark travels with its row,
    // so three paid instalments remain instead of four.
    EXPECT_EQ(m.table("ZEL_Rate"),
              (QStringList{QStringLiteral("1|28/01/2005|100|-1"), QStringLiteral("2|28/02/2005|100|-1"),
                           QStringLiteral("3|28/04/2005|100|-1"), QStringLiteral("4|28/05/2005|100|0"),
                           QStringLiteral("5|28/06/2005|100|0")}));
    // The save writes one active payment for each paid instalment, dated on its due date and under
    // its new number. The hand-entered one survives, although it shares number 2 with a generated
    // one.
    EXPECT_EQ(m.payments(),
              (QStringList{QStringLiteral("2|10/02/2005|99,5|False"), QStringLiteral("1|28/01/2005|100|True"),
                           QStringLiteral("2|28/02/2005|100|True"), QStringLiteral("3|28/04/2005|100|True")}));
}

// The same edited rows go through a declined, a failed and a refused save in turn, so each step
// also relies on the one before having left tables and edits intact.
TEST(EditorSave, DeclinedFailedOrOverwrittenSavesLeaveTheTables) {
    EditorDb m;
    sixRows(m);
    sixRows(m, "ZEL_RateRic");
    m.handPayment(3, 2);
    const QStringList plan = m.table("ZEL_Rate"), payments = m.payments();
    wa::WorkArea rows;
    PlanStore store(m.conn, editedTable(0));
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(0), rows, 540, false));
    rows.setAbsolutePosition(0);
    rows.setDouble(field::XXX_VERataC, 50);
    prompt::ScriptedPrompt p;

    p.queueAnswer(prompt::No);
    EXPECT_EQ(store.Piano_Scrivi(editedInstalments(rows), p), PlanStore::Result::NotConfirmed);
    EXPECT_EQ(m.table("ZEL_Rate"), plan);

    // Instalment 3 is paid, so the save fails while writing payments. In SQLite, ABORT undoes just
    // the failing statement; what the save wrote earlier disappears only if the save rolls its
    // transaction back.
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_Pagamenti WHEN NEW.PAG_NumeroRata = 3 "
                                "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    p.queueAnswer(prompt::Yes);
    EXPECT_THROW(store.Piano_Scrivi(editedInstalments(rows), p), vb::Error);
    EXPECT_EQ(m.table("ZEL_Rate"), plan);
    EXPECT_EQ(m.payments(), payments);
    m.conn->exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(rows.rowAt(0).getDouble(field::XXX_VERataC), 50.0);  // the edits stay

    // The plan window of another copy saved meanwhile: refused, nothing written.
    m.conn->exec(QStringLiteral("UPDATE ZEL_Rate SET RAT_VEImporto = 101 WHERE RAT_Rata = 6"));
    // Taken again after the outside change, because the table must now keep the 101 and not return
    // to the first snapshot.
    const QStringList other = m.table("ZEL_Rate");
    p.queueAnswer(prompt::Yes);
    try {
        store.Piano_Scrivi(editedInstalments(rows), p);
        ADD_FAILURE() << "saved over another copy";
    } catch (const vb::Error& e) {
        // The error number separates this refusal from any other database failure, which would
        // also arrive as vb::Error.
        EXPECT_EQ(e.number(), static_cast<long>(vb::ErrorCode::DatabaseChanged));
    }
    EXPECT_EQ(m.table("ZEL_Rate"), other);

    // The recalculation plan's save never touches the payments.
    PlanStore ric(m.conn, editedTable(1));
    // Reading into the same area replaces the ZEL_Rate rows and drops the edit still pending
    // there.
    ASSERT_TRUE(Piano_Leggi(*m.conn, editedTable(1), rows, 540, false));
    rows.setAbsolutePosition(0);
    toggleDeletion(rows);
    p.queueAnswer(prompt::Yes);
    EXPECT_EQ(ric.Piano_Scrivi(editedInstalments(rows), p), PlanStore::Result::Saved);
    EXPECT_EQ(m.table("ZEL_RateRic").size(), 5);
    // ZEL_RateRic still has three paid instalments after the deletion, yet no payment is generated
    // for them and the hand-entered one stays alone.
    EXPECT_EQ(m.payments(), payments);
}

}  // namespace
