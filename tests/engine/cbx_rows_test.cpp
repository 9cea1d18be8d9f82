// Component rows of a complex closing movement, called on its own row as the
// extraction does.

#include "common/account_fixture.h"
#include "engine/cbx_rows.h"
#include "engine/movements.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <array>

using fixture::d;

namespace {


class CbxRowsTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    wa::WorkArea mov = engine::WorkAreaMovimenti();
    wa::WorkArea tot = engine::WorkAreaTotaliTipo();

    void SetUp() override {
        for (int id : {2, 3, 7, 8, 19}) {
            tot.addNew();
            tot.setInt(engine::Tot::Top_ID, id);
            for (int fld : {engine::Tot::Top_VLImportoD, engine::Tot::Top_VEImportoD, engine::Tot::Top_VLImportoA,
                            engine::Tot::Top_VEImportoA, engine::Tot::Top_OperazionE, engine::Tot::Top_OperazionC})
                tot.setDouble(fld, 0);
        }
    }
    // The movement's own row, current, then the split.
    void split(long long id, vb::Date booked, const QString& mask = QString(30, '0')) {
        mov.addNew();
        mov.setDate(engine::Mov::DataRuriridomento, booked);
        mov.setDate(engine::Mov::MvB_DataValuta, booked + 2);
        mov.setInt(engine::Mov::MvB_ID, id);
        engine::RigheCBX_Crea(f.conto(), id, mov, tot, mask, prompt);
    }
    void addRawBreakdown(long long id, double veD, double vlD, double veS, double vlS) {
        namespace X = schema::VOR_CBX;
        f.insert(f.conto(), X::name,
                 {{X::CBX_IDRiga, id}, {X::CBX_VEInteressiD, veD}, {X::CBX_VLInteressiD, vlD},
                  {X::CBX_VESpese, veS}, {X::CBX_VLSpese, vlS}, {X::CBX_VEInteressiA, 0.0},
                  {X::CBX_VLInteressiA, 0.0}, {X::CBX_VECMS, 0.0}, {X::CBX_VLCMS, 0.0}});
    }
    long long count(int row) const { return tot.rowAt(row).getInt(engine::Tot::Top_OperazionE); }
};

TEST_F(CbxRowsTest, NoBreakdownOrZeroEuroAddsNothing) {
    split(41, d(2010, 3, 31));
    EXPECT_EQ(mov.recordCount(), 1);
    // Only the Euro amount decides: Lire without Euro adds no row.
    addRawBreakdown(42, 0, 5000, 0, 0);
    split(42, d(2010, 3, 31));
    EXPECT_EQ(mov.recordCount(), 2);
    for (int r = 0; r < tot.recordCount(); ++r)
        EXPECT_EQ(count(r), 0);
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(CbxRowsTest, OnlyTheFirstBreakdownCountsAndChargesFeedTheQuarterRow) {
    f.addBreakdown(50, {.interessiD = 10, .spese = 3});
    f.addBreakdown(50, {.interessiD = 99, .spese = 99});
    split(50, d(2010, 3, 31));
    ASSERT_EQ(mov.recordCount(), 3);
    EXPECT_DOUBLE_EQ(mov.rowAt(1).getDouble(engine::Mov::MvB_VEImporto), 10);
    EXPECT_DOUBLE_EQ(mov.rowAt(2).getDouble(engine::Mov::MvB_VEImporto), 3);
    EXPECT_EQ(mov.rowAt(2).getDate(engine::Mov::MvB_DataValuta), d(2010, 4, 2));
    EXPECT_FALSE(mov.rowAt(2).getBool(engine::Mov::MvB_Operazione));
    // Charges: once under type 3, once under the "SPT" row 19.
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(count(4), 1);
    EXPECT_DOUBLE_EQ(tot.rowAt(4).getDouble(engine::Tot::Top_VEImportoD), 3);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(tot.rowAt(0).getInt(engine::Tot::Top_OperazionC), 1);
}

TEST_F(CbxRowsTest, LireAndEuroAgreedOnTheRowsNotInTotals) {
    // Lire 20000 is 10.3291 Euro: the stored 10 Euro disagree.
    addRawBreakdown(60, 10, 20000, 0, 0);
    split(60, d(2001, 12, 31));
    EXPECT_DOUBLE_EQ(mov.rowAt(1).getDouble(engine::Mov::MvB_VEImporto), 10.3291);
    EXPECT_DOUBLE_EQ(mov.rowAt(1).getDouble(engine::Mov::MvB_VLImporto), 20000);
    addRawBreakdown(61, 10, 20000, 0, 0);
    split(61, d(2002, 1, 1));
    EXPECT_DOUBLE_EQ(mov.rowAt(3).getDouble(engine::Mov::MvB_VEImporto), 10);
    EXPECT_DOUBLE_EQ(mov.rowAt(3).getDouble(engine::Mov::MvB_VLImporto), 19363);
    // The totals keep the breakdown's amounts; the breakdown itself is not written.
    EXPECT_DOUBLE_EQ(tot.rowAt(0).getDouble(engine::Tot::Top_VEImportoD), 20);
    EXPECT_DOUBLE_EQ(tot.rowAt(0).getDouble(engine::Tot::Top_VLImportoD), 40000);
    EXPECT_EQ(f.conto().scalar("SELECT SUM(CBX_VLInteressiD) FROM VOR_CBX").toDouble(), 40000);
}

// The parts come in breakdown order, each with its type, code, sign and text; which take
// part follows the selection: all out while type 8 itself is in (or the mask is cut short
// of it), each by its own type once type 8 is left out. Every part is counted, in or out.
TEST_F(CbxRowsTest, TheSelectionDecidesWhichPartsTakePart) {
    const auto mask = [](std::initializer_list<int> excluded, int length = 30) {
        QString m(length, QLatin1Char('0'));
        for (int t : excluded) m[t - 1] = QLatin1Char('1');
        return m;
    };
    const struct {
        QString mask;
        std::array<bool, 4> active;  // interest D, interest A, charges, CMS
        const char* note;
    } cases[] = {
        {mask({}), {false, false, false, false}, "type 8 in: the movement counts whole"},
        {mask({8}), {true, true, true, true}, "type 8 out: its parts instead"},
        {mask({8, 3}), {true, true, false, true}, "charges left out as well"},
        {mask({2}, 7), {false, false, true, true}, "a mask too short for 8 leaves it out"},
    };
    const struct {
        int tipo;
        const char *codice, *segno, *descrizione;
    } parts[] = {{2, "COB", "D", "INTERESSI A DEBITO"},
                 {2, "COB", "A", "INTERESSI A CREDITO"},
                 {3, "SPE", "D", "SPESE VARIE"},
                 {7, "CMS", "D", "COMMISSIONI MAX SCOPERTO"}};
    long long id = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        f.addBreakdown(++id, {.interessiD = 10, .interessiA = 2, .spese = 3, .cms = 4});
        const int first = mov.recordCount() + 1;
        split(id, d(2010, 3, 31), c.mask);
        ASSERT_EQ(mov.recordCount(), first + 4);
        for (int i = 0; i < 4; ++i) {
            const wa::RowRef r = mov.rowAt(first + i);
            EXPECT_EQ(r.getInt(engine::Mov::MvB_ID), id);
            EXPECT_EQ(r.getInt(engine::Mov::MvB_TipoOperazione), parts[i].tipo);
            EXPECT_EQ(r.getText(engine::Mov::MvB_TipoM), parts[i].codice);
            EXPECT_EQ(r.getText(engine::Mov::MvB_Segno), parts[i].segno);
            EXPECT_EQ(r.getText(engine::Mov::Descrizione), parts[i].descrizione);
            EXPECT_TRUE(r.getBool(engine::Mov::MvB_CBX));
            EXPECT_EQ(r.getBool(engine::Mov::MvB_Status), c.active[size_t(i)]) << i;
        }
    }
    // Both interest rows under type 2, one on each side; CMS under 7.
    EXPECT_EQ(count(0), 8);
    EXPECT_DOUBLE_EQ(tot.rowAt(0).getDouble(engine::Tot::Top_VEImportoD), 40);
    EXPECT_DOUBLE_EQ(tot.rowAt(0).getDouble(engine::Tot::Top_VEImportoA), 8);
    EXPECT_EQ(count(2), 4);
}

// A breakdown that cannot be read is reported with its operation and adds nothing; the
// extraction goes on with the next movement.
TEST_F(CbxRowsTest, AnUnreadableBreakdownIsReportedAndAddsNothing) {
    namespace X = schema::VOR_CBX;
    f.insert(f.conto(), X::name, {{X::CBX_IDRiga, 80LL}, {X::CBX_VEInteressiD, QStringLiteral("dieci")}});
    split(80, d(2010, 3, 31));
    EXPECT_EQ(mov.recordCount(), 1);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains("Crea Righe CBX ")) << prompt.calls()[0].text.toStdString();
    for (int r = 0; r < tot.recordCount(); ++r) EXPECT_EQ(count(r), 0);
}

}  // namespace
