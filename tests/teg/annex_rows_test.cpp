// The sections of the TEG annexes filled from a complete run of the analysis window's
// account.

#include "annex_account.h"
#include "platform/prompt_double.h"
#include "teg/report_table.h"

#include <gtest/gtest.h>

#include <cmath>

using fixture::d;

namespace {

constexpr double kLire = 1936.27;

struct Giorno {
    vb::Date data;
    double importo;
};

// The section's days with movements: day and net amount.
std::vector<Giorno> giorniConMovimenti(db::Connection& conto, int sezione) {
    std::vector<Giorno> out;
    db::Query q = conto.query(QStringLiteral("SELECT ATG_DataValuta, ATG_VImporto FROM VOR_AnalisiTEG "
                                             "WHERE ATG_Sezione = ? AND ATG_VImporto <> 0 ORDER BY ATG_DataValuta"),
                              {sezione});
    while (q.next()) out.push_back({q.getDate(0), q.getDouble(1)});
    return out;
}

long long count(db::Connection& conto, const QString& where) {
    return conto.scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ") + where).toLongLong();
}

// The run's day rows and quarters, to compare before and after a print.
QStringList statoRun(const teg::AnalysisResults& r) {
    QStringList out;
    for (const teg::GiornoTEG& g : r.ultimiGiorni)
        out << QStringLiteral("%1 %2 %3 %4").arg(g.date.toString()).arg(g[teg::G::XXX_VESaldi]).arg(g[teg::G::XXX_PInteresseD]).arg(g.isTotal);
    for (const teg::Trimestre& t : r.contesto.trimestri.rows()) {
        QString line = t.trimestre + QStringLiteral(" %1").arg(t.giorniCorrente);
        for (double v : t.corrente) line += QStringLiteral(" %1").arg(v);
        for (double v : t.salvati) line += QStringLiteral(" %1").arg(v);
        out << line;
    }
    return out;
}

}  // namespace

// Value-date numbers keep every type the bank counts, over the value-date period; the
// booking-date numbers only generic movements and other accounts' competences, over the
// booking-date period. Neither assigns a rate; the run stays as it was.
TEST(AnnexNumbers, TypesPeriodsAndNoRates) {
    tegtest::AnnexAccount a;
    a.f.addMovement({.booked = d(2005, 2, 15), .value = d(2005, 2, 20), .euro = 10, .tipo = 3});   // SPE
    a.f.addMovement({.booked = d(2005, 3, 10), .value = d(2005, 3, 5), .euro = 5, .tipo = 4});     // AIN
    a.f.addMovement({.booked = d(2005, 4, 1), .euro = 1000, .segno = "A", .tipo = 5});             // SAI
    a.f.addMovement({.booked = d(2005, 4, 2), .euro = 500, .segno = "A", .tipo = 6});              // COC
    a.f.addMovement({.booked = d(2005, 6, 30), .value = d(2005, 7, 5), .euro = 25, .segno = "A"});  // after the value period
    a.f.addMovement({.booked = d(2004, 12, 20), .value = d(2005, 1, 2), .euro = 7, .segno = "A"});  // before the booking period

    struct Case {
        bool lire;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.lire ? "Lire" : "Euro");
        const teg::AnalysisResults r = a.run(c.lire);
        ASSERT_TRUE(r.bElaborato);
        const QStringList before = statoRun(r);
        prompt::ScriptedPrompt p;
        ASSERT_TRUE(teg::TER_StampaNumeriBanca(a.f.conto(), r, engine::noProgress(), p));
        EXPECT_EQ(statoRun(r), before) << "the run's day rows and quarters";
        ASSERT_TRUE(teg::TER_StampaNumeriDataContabile(a.f.conto(), r, engine::noProgress(), p));
        EXPECT_TRUE(p.calls().empty());

        const double k = c.lire ? kLire : 1;
        const std::pair<int, std::vector<Giorno>> expected[] = {
            {70,
             {{d(2005, 1, 1), -10000}, {d(2005, 1, 2), 7}, {d(2005, 2, 20), -10}, {d(2005, 3, 5), -5},
              {d(2005, 3, 31), -291.58}, {d(2005, 6, 30), 10000}}},
            {20, {{d(2005, 1, 1), -10000}, {d(2005, 3, 10), -5}, {d(2005, 6, 30), 10025}}},
        };
        for (const auto& [sezione, giorni] : expected) {
            SCOPED_TRACE(sezione);
            const std::vector<Giorno> got = giorniConMovimenti(a.f.conto(), sezione);
            ASSERT_EQ(got.size(), giorni.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].data, giorni[i].data) << i;
                EXPECT_NEAR(got[i].importo, giorni[i].importo * k, 1e-6) << i;
            }
            const QString s = QStringLiteral("ATG_Sezione = %1").arg(sezione);
            EXPECT_EQ(count(a.f.conto(), s + " AND (ATG_PInteresseC <> 0 OR ATG_PInteresseD <> 0)"), 0);
            EXPECT_EQ(count(a.f.conto(), s + " AND ATG_DataValuta > '2005-06-30'"), 0) << "the period's last day ends it";
            EXPECT_GE(count(a.f.conto(), s + " AND ATG_VNumeriD > 0"), 2);
            EXPECT_EQ(count(a.f.conto(), s + " AND ATG_VSaldi < 0 AND ATG_VNumeriD = 0 AND ATG_Giorni > 0"), 0)
                << "the debit days have their numbers";
        }
        EXPECT_EQ(statoRun(r), before) << "the run's day rows and quarters";
    }
}

// A pass that finds no movement stops with its own box: the section does not keep an
// earlier print's rows.
TEST(AnnexNumbers, AStoppedPassEmptiesItsSection) {
    tegtest::AnnexAccount a;
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(teg::TER_StampaNumeriBanca(a.f.conto(), r, engine::noProgress(), p));
    ASSERT_TRUE(teg::TER_StampaNumeriDataContabile(a.f.conto(), r, engine::noProgress(), p));
    teg::AnalysisResults vuoto = r;
    vuoto.contesto.bancaDal = vuoto.contesto.tegDal = d(2001, 1, 1);
    vuoto.contesto.bancaAl = vuoto.contesto.tegAl = d(2001, 6, 30);
    EXPECT_FALSE(teg::TER_StampaNumeriBanca(a.f.conto(), vuoto, engine::noProgress(), p));
    EXPECT_EQ(count(a.f.conto(), "ATG_Sezione = 70"), 0);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_TRUE(p.messages()[0].text.contains("Elaborazione Saldi")) << p.messages()[0].text.toStdString();
    EXPECT_GT(count(a.f.conto(), "ATG_Sezione = 20"), 0) << "the other section stays";
}
