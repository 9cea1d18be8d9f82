/*
 * Pins the row layout of the quarterly report and the way its rows reach the shared database
 * table. A run over the worked account gives four quarters, which are copied into an in-memory
 * work area and from there saved, so a wrong stored figure can come from any of these steps. The
 * work area is read by field position and the stored table through one query. Beyond the good
 * path, the tests cover a run cancelled before its quarters and a save that fails.
 */
#include "teg/quarterly_table.h"

#include "schema/columns.h"
#include "teg/quarterly_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using tegtest::d;
namespace QT = teg::QT;
namespace K = schema::VOR_ElabTrimestrale;

TEST(QuarterlyTable, FirstFieldsAreTheReportColumnsByPosition) {
    const wa::WorkArea a = teg::WorkAreaTrimestriTEG();
    // Positions 0 to 60 mirror the columns of the stored table; the three fields after them exist
    // in the work area without such a column.
    ASSERT_EQ(a.fieldCount(), 64);
    ASSERT_EQ(std::size(K::columns), 61u);
    for (int k = 0; k < 61; ++k) {
        // Only the four-character prefix may differ, so CET_Trimestre has to match XXX_Trimestre.
        // The replace changes the string in place, hence a fresh copy on each turn.
        QString column = QLatin1String(K::columns[k].name);
        EXPECT_EQ(a.fieldDef(k).name, column.replace(0, 4, QStringLiteral("XXX_"))) << k;
    }
    EXPECT_EQ(a.fieldDef(61).name, QStringLiteral("XXX_VLAccordato"));
    EXPECT_EQ(a.fieldDef(62).name, QStringLiteral("XXX_VEAccordato"));
    EXPECT_EQ(a.fieldDef(63).name, QStringLiteral("XXX_GiorniA"));
    // Every field not a Double, with its type; the rest are Doubles.
    const std::map<int, wa::FieldType> types{
        {QT::XXX_Trimestre, wa::FieldType::Text},   {QT::XXX_DataInizioC, wa::FieldType::Text},
        {QT::XXX_DataFineC, wa::FieldType::Text},   {QT::XXX_DataInizioV, wa::FieldType::Date},
        {QT::XXX_DataFineV, wa::FieldType::Date},   {QT::XXX_GiorniC, wa::FieldType::Int32},
        {QT::XXX_GiorniV, wa::FieldType::Int32},    {QT::XXX_Registrazioni, wa::FieldType::Int64},
        {QT::XXX_Soglia, wa::FieldType::Int32},     {QT::XXX_Giorni, wa::FieldType::Int64},
        {QT::XXX_ID, wa::FieldType::Int64},         {QT::XXX_GiorniA, wa::FieldType::Int32}};
    // A position missing from the map must be a Double, so a new field of another type fails here
    // until it is listed above.
    for (int k = 0; k < a.fieldCount(); ++k) {
        const auto it = types.find(k);
        EXPECT_EQ(a.fieldDef(k).type, it == types.end() ? wa::FieldType::Double : it->second) << k;
    }
    // Ten characters are just enough for a date written as 15/02/2011.
    for (int k : {QT::XXX_Trimestre, QT::XXX_DataInizioC, QT::XXX_DataFineC}) EXPECT_EQ(a.fieldDef(k).size, 10) << k;
    EXPECT_EQ(a.recordCount(), 0);
}

TEST(QuarterlyTable, RowsOfARunAndOfQuartersNotReached) {
    tegtest::WorkedAccount w;
    prompt::ScriptedPrompt p;
    teg::ContestoTEGT c = w.contesto(false);
    // One pair per quarter, Lire first and Euro second: 1936.27 Lire are 1 Euro. The last two
    // quarters have no granted credit.
    c.accordati = {{1936.27, 1}, {3872.54, 2}, {0, 0}, {0, 0}};
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *w.movimenti, engine::noProgress(), p);
    wa::WorkArea a = teg::WorkAreaTrimestriTEG();
    teg::TEGT_RigheTrimestri(a, r.trimestri);
    ASSERT_EQ(a.recordCount(), 4);
    // Fields no step computes: the count empty, the others 0, on every row.
    for (int pos = 0; pos < 4; ++pos) {
        SCOPED_TRACE(pos);
        // Reading by position leaves the current row where it was. The reads after this loop rely
        // on that, since they start from the first row.
        const wa::RowRef row = a.rowAt(pos);
        EXPECT_TRUE(row.isNull(QT::XXX_Registrazioni));
        for (int k : {QT::XXX_PTEB, QT::XXX_PTEBP, QT::XXX_PTEGMedioEC, QT::XXX_Giorni, QT::XXX_VLAltriR,
                      QT::XXX_VEAltriR, QT::XXX_VLAccrediti, QT::XXX_VEAccrediti, QT::XXX_VLAddebiti,
                      QT::XXX_VEAddebiti}) {
            EXPECT_FALSE(row.isNull(k)) << k;
            EXPECT_EQ(row.getDouble(k), 0) << k;
        }
    }
    EXPECT_EQ(a.getText(QT::XXX_DataInizioC), QStringLiteral("15/02/2011"));
    EXPECT_EQ(a.getDate(QT::XXX_DataInizioV), d(1, 1, 2011));
    EXPECT_TRUE(a.isNull(QT::XXX_PTEGMedioGUSU));  // no average: Null, not 0
    EXPECT_EQ(a.getInt(QT::XXX_Soglia), teg::kSogliaNonDeterminata);
    EXPECT_DOUBLE_EQ(a.getDouble(QT::XXX_VEAccordato), 1);
    // Interest 150, charges 10 and CMS 20 make 180, and 180 * 36500 / 450000 = 14.6.
    EXPECT_NEAR(a.getDouble(QT::XXX_PTEG), 14.6, 2e-7);
    a.moveNext();
    // The field holds the threshold, not the plain average: 9.09 * 1.5 = 13.635.
    EXPECT_NEAR(a.getDouble(QT::XXX_PTEGMedioGUSU), 13.635, 1e-9);
    EXPECT_EQ(a.getInt(QT::XXX_Soglia), teg::kEntroSoglia);
    // 10,000 for the 9 days from 01/04 is 90,000; the charge of 10 then makes it 10,010 for 10
    // days, 100,100 more, until the repayment of 20/04.
    EXPECT_DOUBLE_EQ(a.getDouble(QT::XXX_VENumeriDV), 190100);
    EXPECT_EQ(a.getInt(QT::XXX_ID), 2);
    a.moveLast();
    EXPECT_EQ(a.getText(QT::XXX_DataFineC), QStringLiteral("10/11/2011"));
    // The period ends inside the quarter: 31 days of October and 10 of November.
    EXPECT_EQ(a.getInt(QT::XXX_GiorniA), 41);

    // A run stopped before the quarters: prepared rows, a verdict not determined, not green.
    tegtest::CancelAtOnce cancel;
    // The context is unchanged, so the differences below come from the cancel alone.
    const teg::RisultatoTEGT stopped = teg::TEGT_Elabora(c, *w.movimenti, cancel, p);
    wa::WorkArea b = teg::WorkAreaTrimestriTEG();
    teg::TEGT_RigheTrimestri(b, stopped.trimestri);
    ASSERT_EQ(b.recordCount(), 4);
    b.moveNext();
    EXPECT_EQ(b.getInt(QT::XXX_Soglia), teg::kSogliaNonDeterminata);
    // A quarter not reached keeps its prepared 0, while one computed without an average holds
    // Null. The two must stay distinct in the row.
    EXPECT_FALSE(b.isNull(QT::XXX_PTEGMedioGUSU));
    EXPECT_EQ(b.getDouble(QT::XXX_PTEGMedioGUSU), 0);
    EXPECT_EQ(b.getDouble(QT::XXX_PTEG), 0);
    // The granted credit and the days are already in place before the quarters are computed, so
    // they survive the cancel.
    EXPECT_DOUBLE_EQ(b.getDouble(QT::XXX_VLAccordato), 3872.54);
    EXPECT_EQ(b.getInt(QT::XXX_GiorniC), 91);
}

// A computed report ready to be saved, next to a table that already holds a foreign row. The work
// area comes from a real run, so the save is tested on the figures a report would have.
struct Saved {
    tegtest::WorkedAccount w;
    wa::WorkArea a = teg::WorkAreaTrimestriTEG();
    Saved() {
        prompt::ScriptedPrompt p;
        teg::TEGT_RigheTrimestri(a, teg::TEGT_Elabora(w.contesto(false), *w.movimenti, engine::noProgress(), p).trimestri);
        // What the shared table held before: another report's rows.
        w.f.conto().exec(QStringLiteral("INSERT INTO VOR_ElabTrimestrale (CET_Trimestre) VALUES ('9/1999')"));
    }
    // Fields come back joined by a bar, with Null as nothing between two bars and a comma as the
    // decimal sign. Ordering by CET_ID keeps the comparison by index stable.
    QStringList rows() {
        return fixture::queryRows(w.f.conto(), QStringLiteral("SELECT CET_ID, CET_Trimestre, CET_PTEGMedioGUSU, "
                                                              "CET_VENumeriDV, CET_VLNumeriDV, CET_DataInizioV "
                                                              "FROM VOR_ElabTrimestrale ORDER BY CET_ID"));
    }
};

TEST(QuarterlyTable, SaveReplacesTheReportRows) {
    Saved s;
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(teg::TEGT_SalvaTrimestri(s.w.f.conto(), s.a, engine::noProgress(), p));
    EXPECT_TRUE(p.messages().empty());
    const QStringList rows = s.rows();
    // The four quarters alone: the row 9/1999 put in by the fixture must be gone, and the IDs
    // start from 1 in spite of it.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("1|1/2011||450000|"))) << rows[0].toStdString();
    // The Lire figure is the Euro one converted: 190100 * 1936.27 = 368084927.
    EXPECT_EQ(rows[1], QStringLiteral("2|2/2011|13,635|190100|368084927|01/04/2011")) << rows[1].toStdString();
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("4|4/2011||"))) << rows[3].toStdString();
}

// A failure leaves the table empty: neither the rows stored before it nor the earlier save.
TEST(QuarterlyTable, SaveFailureLeavesTheTableEmpty) {
    // The two failures strike at different moments: with no rows there is nothing to insert, while
    // the trigger lets two rows in and refuses the third. SQLite's ABORT undoes just the refused
    // statement, so the first two rows have to be removed by the save itself.
    const struct {
        const char* name;
        bool empty;
    } cases[] = {{"empty table", true}, {"a row refused", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saved s;
        if (c.empty) s.a = teg::WorkAreaTrimestriTEG();
        else
            s.w.f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_ElabTrimestrale "
                                              "WHEN NEW.CET_ID = 3 BEGIN SELECT RAISE(ABORT, 'no'); END"));
        prompt::ScriptedPrompt p;
        EXPECT_FALSE(teg::TEGT_SalvaTrimestri(s.w.f.conto(), s.a, engine::noProgress(), p));
        // The foreign row is gone too, so a failed save does not bring back what the table held
        // before.
        const QStringList after = s.rows();
        EXPECT_TRUE(after.isEmpty()) << after.join(u';').toStdString();
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].icon, prompt::Icon::Critical);
        // Every line of the box; the refused insert's statement is cut by the box.
        const QStringList lines = p.messages()[0].text.split(QStringLiteral("\r\n"));
        // The text ends with a line break, so the split yields an empty fourth piece. The bare
        // newline before "Istruzione" does not split, which keeps the database's message and its
        // statement together in the second piece.
        ASSERT_EQ(lines.size(), 4) << p.messages()[0].text.toStdString();
        EXPECT_EQ(lines[0], c.empty ? QStringLiteral("Errore: BCD") : QStringLiteral("Errore: 80040E2F"));
        if (c.empty)
            EXPECT_EQ(lines[1], QStringLiteral("Nessun trimestre da salvare"));
        else
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("no\nIstruzione: INSERT INTO VOR_ElabTrimestrale (CET_Trimestre, ")))
                << lines[1].toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("Operazione: Salvataggio TEG Trimestrale"));
        EXPECT_EQ(lines[3], QString());
    }
}

}  // namespace
