// The TEG determination rows (section 90) of a complete run: the period's bounds as the
// run leaves them, and a row that cannot be saved.

#include "annex_account.h"
#include "platform/prompt_double.h"
#include "teg/report_table.h"

#include <gtest/gtest.h>

using fixture::d;

namespace {

class DeterminationRows : public ::testing::Test {
protected:
    void SetUp() override {
        r = a.run(false);
        ASSERT_TRUE(r.bElaborato);
    }
    db::Connection& conto() { return a.f.conto(); }
    // Row numbers of section 90 in the order they were written.
    QList<int> numeri() {
        QList<int> out;
        db::Query q = conto().query(
            QStringLiteral("SELECT ATG_Giorni FROM VOR_AnalisiTEG WHERE ATG_Sezione = 90 ORDER BY ATG_ID"));
        while (q.next()) out << static_cast<int>(q.getInt(0));
        return out;
    }
    vb::Date data(int numero, const char* colonna) {
        db::Query q = conto().query(
            QStringLiteral("SELECT %1 FROM VOR_AnalisiTEG WHERE ATG_Sezione = 90 AND ATG_Giorni = ?")
                .arg(QLatin1String(colonna)),
            {numero});
        return q.next() ? q.getDate(0) : vb::Date();
    }
    tegtest::AnnexAccount a;
    teg::AnalysisResults r;
    prompt::ScriptedPrompt p;
};

}  // namespace

// Row 2 carries the booking-date end and the last day of the value-date period, the day
// before the bound the run holds; row 1 carries both starts (control).
TEST_F(DeterminationRows, TheEndRowCarriesTheLastDayOfThePeriod) {
    ASSERT_EQ(teg::TER_StampaAnalisiTEG(conto(), r, p), 0);
    EXPECT_EQ(data(1, "ATG_DataValuta"), r.dpm);
    EXPECT_EQ(data(1, "ATG_DataOperazione"), r.dpv);
    EXPECT_EQ(data(2, "ATG_DataValuta"), r.dum);
    ASSERT_EQ(r.duv, d(2005, 7, 1));
    EXPECT_EQ(data(2, "ATG_DataOperazione"), d(2005, 6, 30));
}

// A row the table refuses has its own box and leaves the section empty, the filler ending
// with the error's number, so no part of the statement prints as the whole; without the
// refusal all 27 rows are written (control).
TEST_F(DeterminationRows, ARefusedRowLeavesTheSectionEmpty) {
    ASSERT_EQ(teg::TER_StampaAnalisiTEG(conto(), r, p), 0);
    ASSERT_EQ(numeri().size(), 27);
    conto().exec(QStringLiteral("CREATE TEMP TRIGGER quinta BEFORE INSERT ON VOR_AnalisiTEG "
                                "WHEN NEW.ATG_Sezione = 90 AND NEW.ATG_Giorni = 5 "
                                "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    p.clear();
    EXPECT_NE(teg::TER_StampaAnalisiTEG(conto(), r, p), 0);
    EXPECT_EQ(p.messages().size(), 1u);
    EXPECT_TRUE(numeri().isEmpty());
}
