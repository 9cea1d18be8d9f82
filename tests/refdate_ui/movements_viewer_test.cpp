// The viewer of a recalculation's movements over a set handed to it: count and totals
// at its opening, the amount column of the program's currency, the box that keeps only
// the movements taking part.

#include "common/fresh_registry.h"
#include "platform/grid.h"
#include "refdate/extraction.h"
#include "refdate_ui/frmVORRicalcoloMovi.h"
#include "support/ambiente.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The id doubles as the day of March 2024 for all three dates, so it must stay within 1 to 31. The
// Lire amount is derived from the Euro one: 100 gives 193,627.
refdate::MovimentoRD movimento(const char* segno, double euro, bool status, long long id) {
    refdate::MovimentoRD m;
    m.contabile = m.valuta = m.riferimento = vb::Date::fromYmd(2024, 3, static_cast<int>(id));
    m.segno = QString::fromLatin1(segno);
    m.ve = euro;
    m.vl = euro * 1936.27;
    m.tipo = 1;
    m.id = id;
    m.status = status;
    return m;
}

class MovementsViewer : public ::testing::Test {
protected:
    // The currency is set through one Ambiente object and read through others, so it outlives the
    // test that set it. Going back to Euro here keeps a Lire case from leaking into the next test,
    // even when an assertion fails.
    void TearDown() override { support::Ambiente().setValutaLire(false); }
    fixture::FreshRegistry registry;
};

}  // namespace

TEST_F(MovementsViewer, CountTotalsAndTheBoxOfThoseTakingPart) {
    struct Case {
        bool lire;
        std::vector<refdate::MovimentoRD> rows;
        const char* count;
        double dare, avere;  // Euro
    };
    // Rows with a false status still count at the opening: 100 + 50 gives the 150 of debit. The
    // sign is matched by case, so the lower-case "d" adds to the credits: 20 + 5 + 1 = 26.
    const Case cases[] = {
        {false, {movimento("D", 100, true, 1), movimento("D", 50, false, 2), movimento("A", 30, true, 3)}, "3", 150, 30},
        {true, {movimento("D", 100, true, 1), movimento("D", 50, false, 2), movimento("A", 30, true, 3)}, "3", 150, 30},
        // A sign other than "D", empty included, is a credit.
        {false, {movimento("", 20, true, 1), movimento("X", 5, true, 2), movimento("d", 1, true, 3)}, "3", 0, 26},
        {false, {}, "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lire << " " << c.count);
        support::Ambiente env;
        env.setValutaLire(c.lire);
        const QString mask = c.lire ? env.FormatoLire() : env.FormatoEuro();
        // Expected totals are kept in Euro and scaled here: 150 becomes 290,440.5 Lire before the
        // mask formats it.
        const double k = c.lire ? 1936.27 : 1;
        // The test keeps its own pointer to the set, to see below that the box filters this very
        // object and not a copy.
        auto set = std::make_shared<wa::WorkArea>(refdate::movementArea(c.rows));
        frmVORRicalcoloMovi v(set);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("VOR - Visualizzazione Movimenti del Ricalcolo"));
        EXPECT_EQ(v.lblMovimenti->text(), QLatin1String(c.count));
        EXPECT_EQ(v.lblTDare->text(), vb::Format(c.dare * k, mask));
        EXPECT_EQ(v.lblTAvere->text(), vb::Format(c.avere * k, mask));
        EXPECT_EQ(v.TDBGrid5->column(4).visible, c.lire);
        EXPECT_EQ(v.TDBGrid5->column(5).visible, !c.lire);
        EXPECT_EQ(v.TDBGrid5->column(c.lire ? 4 : 5).mask, mask);
        EXPECT_FALSE(v.Check1->isChecked());
        const int n = static_cast<int>(c.rows.size());
        EXPECT_EQ(v.TDBGrid5->workArea()->recordCount(), n);
        int taking = 0;
        // A true status adds 1, so the first case expects 2 of its 3 rows once the box is ticked.
        for (const auto& m : c.rows) taking += m.status;
        v.Check1->click();
        EXPECT_EQ(v.TDBGrid5->workArea()->recordCount(), taking);
        EXPECT_EQ(set->recordCount(), taking) << "the filter is on the set handed over";
        EXPECT_EQ(v.lblMovimenti->text(), QLatin1String(c.count)) << "counted once";
        // The second click must lift the filter again, bringing back all n rows.
        v.Check1->click();
        EXPECT_EQ(v.TDBGrid5->workArea()->recordCount(), n);
    }
}

// A filter the caller left on the set decides what is counted and totalled.
TEST_F(MovementsViewer, CountsTheRowsTheSetPresents) {
    support::Ambiente().setValutaLire(false);
    auto set = std::make_shared<wa::WorkArea>(refdate::movementArea(
        {movimento("D", 100, true, 1), movimento("D", 50, false, 2), movimento("A", 30, true, 3)}));
    const int status = set->field(u"MvB_Status");
    // The filter has to be in place before the viewer is built, since the totals are taken then.
    // Rows 1 and 3 pass, giving a count of 2 and a debit of 100 instead of 150.
    set->setFilter([status](const wa::RowRef& r) { return r.getBool(status); });
    frmVORRicalcoloMovi v(set);
    EXPECT_EQ(v.lblMovimenti->text(), QStringLiteral("2"));
    EXPECT_EQ(v.lblTDare->text(), vb::Format(100.0, support::Ambiente().FormatoEuro()));
}
