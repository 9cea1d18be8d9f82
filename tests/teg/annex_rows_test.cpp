// The sections of the TEG annexes filled from a complete run of the analysis window's
// account.

#include "annex_account.h"
#include "platform/prompt_double.h"
#include "teg/report_table.h"

#include <gtest/gtest.h>

#include <cmath>

using fixture::d;

namespace {

// Lire per Euro, the same factor AnnexAccount::settings uses for its Lire credit line, so amounts
// expected in Lire can be written in Euro and multiplied.
constexpr double kLire = 1936.27;

// One day of a numbers section as stored. The amount is signed: debits are negative, so the
// opening 10,000 owed reads back as -10000.
struct Giorno {
    vb::Date data;
    double importo;
};

// The section's days with movements: day and net amount.
std::vector<Giorno> giorniConMovimenti(db::Connection& conto, int sezione) {
    std::vector<Giorno> out;
    // The filter drops day rows without a net amount, including a day whose movements cancel out.
    // The date order lets the test compare the result with its list position by position.
    db::Query q = conto.query(QStringLiteral("SELECT ATG_DataValuta, ATG_VImporto FROM VOR_AnalisiTEG "
                                             "WHERE ATG_Sezione = ? AND ATG_VImporto <> 0 ORDER BY ATG_DataValuta"),
                              {sezione});
    while (q.next()) out.push_back({q.getDate(0), q.getDouble(1)});
    return out;
}

// The condition is appended to the statement as it is, so it must be a complete SQL expression,
// section filter included; without one the rows of every section are counted.
long long count(db::Connection& conto, const QString& where) {
    return conto.scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ") + where).toLongLong();
}

// The run's day rows and quarters, to compare before and after a print.
QStringList statoRun(const teg::AnalysisResults& r) {
    // Flattens the run into text lines so that two states can be compared with one equality check.
    // Doubles go through arg() with its default format, six significant digits.
    QStringList out;
    for (const teg::GiornoTEG& g : r.ultimiGiorni)
        out << QStringLiteral("%1 %2 %3 %4").arg(g.date.toString()).arg(g[teg::G::XXX_VESaldi]).arg(g[teg::G::XXX_PInteresseD]).arg(g.isTotal);
    // The quarters follow the day rows: each gives one line with its name, its day count and then
    // its current and saved values, so a print that changed any of these accumulators would show
    // up.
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
    // Both periods run from 01/01 to 30/06/2005. Each extra movement below probes one rule by its
    // type or by a booking date and a value date that fall differently; the two expected lists
    // show where it must land.
    tegtest::AnnexAccount a;
    // Reaches section 70 alone, under its value date, as -10 on 20/02; the booking-date section
    // leaves this type out.
    a.f.addMovement({.booked = d(2005, 2, 15), .value = d(2005, 2, 20), .euro = 10, .tipo = 3});   // SPE
    // Counted by both passes but on different days: 05/03, its value date, in section 70 and
    // 10/03, its booking date, in section 20.
    a.f.addMovement({.booked = d(2005, 3, 10), .value = d(2005, 3, 5), .euro = 5, .tipo = 4});     // AIN
    // This credit and the next one must appear in neither section, although both their dates lie
    // inside the periods.
    a.f.addMovement({.booked = d(2005, 4, 1), .euro = 1000, .segno = "A", .tipo = 5});             // SAI
    a.f.addMovement({.booked = d(2005, 4, 2), .euro = 500, .segno = "A", .tipo = 6});              // COC
    // Booked on the last day, so section 20 adds it to the repayment of that day: 10000 + 25 =
    // 10025. Section 70 keeps the bare 10000, because the value date lies past its period.
    a.f.addMovement({.booked = d(2005, 6, 30), .value = d(2005, 7, 5), .euro = 25, .segno = "A"});  // after the value period
    // The mirror case: the value date puts 7 on 02/01 in section 70, while the booking date keeps
    // it out of section 20.
    a.f.addMovement({.booked = d(2004, 12, 20), .value = d(2005, 1, 2), .euro = 7, .segno = "A"});  // before the booking period

    struct Case {
        bool lire;
    };
    // Both currencies run on the same account, so the second round also shows that each print
    // replaces the rows the first round left in its section.
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.lire ? "Lire" : "Euro");
        const teg::AnalysisResults r = a.run(c.lire);
        ASSERT_TRUE(r.bElaborato);
        // Taken before either print and compared after the first and again after the second, so a
        // change can be traced to the print that made it.
        const QStringList before = statoRun(r);
        prompt::ScriptedPrompt p;
        ASSERT_TRUE(teg::TER_StampaNumeriBanca(a.f.conto(), r, r.opzioni.lire, engine::noProgress(), p));
        EXPECT_EQ(statoRun(r), before) << "the run's day rows and quarters";
        ASSERT_TRUE(teg::TER_StampaNumeriDataContabile(a.f.conto(), r, r.opzioni.lire, engine::noProgress(), p));
        EXPECT_TRUE(p.calls().empty());

        // The lists below are in Euro and scaled here. In Lire the closing movement becomes 291.58
        // * 1936.27 = 564577.6066, and the tolerance of 1e-6 means that the stored amount must not
        // be rounded to whole Lire.
        const double k = c.lire ? kLire : 1;
        // Section number with its days. The closing movement of 31/03 (type 8) is in 70 and
        // missing from 20, where just the opening debit, the type 4 charge and the credits of
        // 30/06 remain.
        const std::pair<int, std::vector<Giorno>> expected[] = {
            {70,
             {{d(2005, 1, 1), -10000}, {d(2005, 1, 2), 7}, {d(2005, 2, 20), -10}, {d(2005, 3, 5), -5},
              {d(2005, 3, 31), -291.58}, {d(2005, 6, 30), 10000}}},
            {20, {{d(2005, 1, 1), -10000}, {d(2005, 3, 10), -5}, {d(2005, 6, 30), 10025}}},
        };
        for (const auto& [sezione, giorni] : expected) {
            SCOPED_TRACE(sezione);
            const std::vector<Giorno> got = giorniConMovimenti(a.f.conto(), sezione);
            // Must be fatal: the loop below indexes the expected list by the size of the stored
            // one.
            ASSERT_EQ(got.size(), giorni.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].data, giorni[i].data) << i;
                EXPECT_NEAR(got[i].importo, giorni[i].importo * k, 1e-6) << i;
            }
            const QString s = QStringLiteral("ATG_Sezione = %1").arg(sezione);
            EXPECT_EQ(count(a.f.conto(), s + " AND (ATG_PInteresseC <> 0 OR ATG_PInteresseD <> 0)"), 0);
            // Looks at all day rows, also those without an amount that giorniConMovimenti skips,
            // so days added after the last movement would be caught too.
            EXPECT_EQ(count(a.f.conto(), s + " AND ATG_DataValuta > '2005-06-30'"), 0) << "the period's last day ends it";
            // Needed for the next check, which counts offending rows and would also pass on a
            // section that had no debit days.
            EXPECT_GE(count(a.f.conto(), s + " AND ATG_VNumeriD > 0"), 2);
            // A debit balance that lasts at least one day must produce debit numbers. Rows of zero
            // days are left out, since balance times days gives 0 there.
            EXPECT_EQ(count(a.f.conto(), s + " AND ATG_VSaldi < 0 AND ATG_VNumeriD = 0 AND ATG_Giorni > 0"), 0)
                << "the debit days have their numbers";
        }
        EXPECT_EQ(statoRun(r), before) << "the run's day rows and quarters";
    }
}

// A pass that finds no movement stops with its own box and the annex prints its section,
// which does not keep an earlier print's rows.
TEST(AnnexNumbers, AStoppedPassEmptiesItsSectionAndTheAnnexPrintsIt) {
    tegtest::AnnexAccount a;
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    prompt::ScriptedPrompt p;
    // Both sections are filled first. Otherwise the later checks could not tell an emptied section
    // from one that was never written, nor show that the other section survives.
    ASSERT_TRUE(teg::TER_StampaNumeriBanca(a.f.conto(), r, r.opzioni.lire, engine::noProgress(), p));
    ASSERT_TRUE(teg::TER_StampaNumeriDataContabile(a.f.conto(), r, r.opzioni.lire, engine::noProgress(), p));
    // A copy of the good run with both its periods moved to 2001, before the account's first
    // movement. Nothing else changes, so the stop comes from the dates alone.
    teg::AnalysisResults vuoto = r;
    vuoto.contesto.bancaDal = vuoto.contesto.tegDal = d(2001, 1, 1);
    vuoto.contesto.bancaAl = vuoto.contesto.tegAl = d(2001, 6, 30);
    // Still true: finding no movement is told to the user in a box but does not count as a failed
    // print, unlike a refused row, which returns false.
    EXPECT_TRUE(teg::TER_StampaNumeriBanca(a.f.conto(), vuoto, vuoto.opzioni.lire, engine::noProgress(), p));
    EXPECT_EQ(count(a.f.conto(), "ATG_Sezione = 70"), 0);
    // The prompt is shared by all three prints, so exactly one message also proves that the first
    // two were silent.
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text.toStdString(), "Errore: BCD\r\nNessun record corrente.\r\nOperazione: Elaborazione Saldi");
    EXPECT_GT(count(a.f.conto(), "ATG_Sezione = 20"), 0) << "the other section stays";
}

namespace {

// One row of a labelled section, 80 or 90. These rows reuse the day-row columns: ATG_Giorni holds
// the row's number instead of a count of days, and v takes the amount, balance, debit numbers and
// credit numbers in that order.
struct Riga {
    int numero = 0;
    QString label;
    vb::Date d1, d2;
    double v[4] = {};
};

std::vector<Riga> righe(db::Connection& conto, int sezione) {
    std::vector<Riga> out;
    // Ordered by ATG_ID because the row numbers do not rise down the page: 40 and 41 stand between
    // 3 and 4. Sorting by number would break the position-by-position comparison in expectRows.
    db::Query q = conto.query(QStringLiteral("SELECT ATG_Giorni, ATG_Descrizione, ATG_DataValuta, ATG_DataOperazione, "
                                             "ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, ATG_VNumeriC FROM VOR_AnalisiTEG "
                                             "WHERE ATG_Sezione = ? ORDER BY ATG_ID"),
                              {sezione});
    while (q.next()) {
        Riga r{static_cast<int>(q.getInt(0)), q.getText(1), q.getDate(2), q.getDate(3)};
        // Columns 4 to 7 of the query above; a column added before them shifts this offset.
        for (int i = 0; i < 4; ++i) r.v[i] = q.getDouble(4 + i);
        out.push_back(r);
    }
    return out;
}

// Finds a row by its printed number, not its position. Returns null when there is none; the
// pointer points into the caller's vector, which must outlive it, so do not pass a temporary.
const Riga* numero(const std::vector<Riga>& rows, int n) {
    for (const Riga& r : rows)
        if (r.numero == n) return &r;
    return nullptr;
}

// An expected row. The second and third values default to 0 and are still compared, so a short
// entry also states that the remaining columns are empty.
struct Atteso {
    int numero;
    const char* label;
    double v1, v2 = 0, v3 = 0;
};

// Compares number, label, values and dates by position. Its fatal size check leaves just this
// helper, not the calling test, which is why callers that index the rows afterwards assert the
// size again.
void expectRows(const std::vector<Riga>& got, const std::vector<Atteso>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].numero);
        EXPECT_EQ(got[i].numero, expected[i].numero);
        EXPECT_EQ(got[i].label, QString::fromUtf8(expected[i].label));
        EXPECT_DOUBLE_EQ(got[i].v[0], expected[i].v1);
        EXPECT_DOUBLE_EQ(got[i].v[1], expected[i].v2);
        EXPECT_DOUBLE_EQ(got[i].v[2], expected[i].v3);
        EXPECT_EQ(got[i].v[3], 0);
        // The first two positions are skipped because the analysis sections print the start and
        // end dates there; their tests check those dates themselves.
        if (i > 1 && expected[i].numero != 5) {  // 80's row 5 is dated
            EXPECT_EQ(got[i].d1, vb::Date()) << "the zero date";
            EXPECT_EQ(got[i].d2, vb::Date());
        }
    }
}

// GoogleTest builds a new fixture for each test, so every test has its own account, database and
// Euro run. Tests copy r and alter the copy, and keep r as the good run to compare with or refill
// from.
class AnnexRows : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a finished
    // run with an accepted decomposition.
    void SetUp() override {
        r = a.run(false);
        ASSERT_TRUE(r.bElaborato);
        ASSERT_TRUE(r.scomposizione.Check1);
    }
    db::Connection& conto() { return a.f.conto(); }
    tegtest::AnnexAccount a;
    teg::AnalysisResults r;
    // No answers are queued, as these prints should ask nothing. Messages pile up over a test
    // until clear() is called.
    prompt::ScriptedPrompt p;
};

}  // namespace

TEST_F(AnnexRows, BankStatementAnalysisRowsAndLabels) {
    ASSERT_EQ(teg::TER_StampaAnalisiBanca(conto(), r, p), 0);
    const teg::NumeriTotali& n = r.banca;
    // Debit numbers are balance times days, so dividing by the debit days gives the average
    // balance. The sign is dropped because the annex prints it as a positive amount.
    const double debito = std::fabs(vb::Round(n.numeriDE / n.giorniD, 2));
    const std::vector<Riga> got = righe(conto(), 80);
    // Figures that follow from the account are literals: 181 days from 01/01 to 30/06, and 246.58
    // + 30 + 15 = 291.58. The others are read from the run, so what is tested for them is that the
    // right field reaches the right row and column.
    expectRows(got, {
                        {1, " Data Inizio Analisi", r.tAccreditiV, r.tAccreditiC},
                        {2, " Data Fine Analisi", r.tAddebitiV, r.tAddebitiC},
                        {3, " Tasso Applicato/Saldo Finale ", r.tassi.tTAB, r.tAccreditiV - r.tAddebitiV},
                        {40, " Periodo a Debito", double(n.giorniD), debito},
                        {41, " Periodo a Credito", double(n.giorniC), 0},
                        {4, " Scopertura Media", double(n.giorniD + n.giorniC), r.tassi.tScopertoMedio},
                        {5, " Ultimo Affidamento", 20000},
                        {6, " Tasso Debitore", 11},
                        {7, " Tasso Debitore Eccedenza", 0},
                        {10, " Interessi Debito", 246.58},
                        {11, " CMS", 30},
                        {12, " Spese Trimestrali", 15},
                        {13, " Totale Competenze", 291.58},
                        {14, " Spese varie", r.tSpeseVarie},
                        {15, " Totale Addebiti", r.tCompetenzeAddebitate},
                        {16, " Competenze Rapporti Collegati", r.tCompetenzeAltriRapporti},
                        {17, " Totale Generale", r.tCompetenzeTotali},
                        {18, " Il Periodo Totale ", 181},
                        {19, " Periodo a Debito", double(n.giorniD), debito},
                        {20, " Periodo a Credito", double(n.giorniC), 0},
                        {21, " Nota Finale", r.tassi.tTAB, r.tassi.tScopertoMedio},
                    });
    ASSERT_EQ(got.size(), 21u);
    // Without this, rows 40 and 19 could match as 0 against 0.
    EXPECT_GT(debito, 0);
    EXPECT_EQ(got[0].d1, d(2005, 1, 1));
    EXPECT_EQ(got[0].d2, d(2005, 1, 1));
    EXPECT_EQ(got[1].d1, d(2005, 6, 30)) << "the period's last day";
    EXPECT_EQ(got[1].d2, d(2005, 6, 30));
    // The debit table has rows from 01/01 at 10 and from 01/04 at 11; the date here and the 11 in
    // row 6 must come from the same row.
    EXPECT_EQ(numero(got, 5)->d1, d(2005, 4, 1)) << "the latest rate row";
    EXPECT_TRUE(p.calls().empty());
}

// Whole Lire or Euro cents, halves to even, never negative, 0 without days; the same
// rule on both sections (the bank's numbers in 80, the booking-date numbers in 90).
TEST_F(AnnexRows, AverageBalances) {
    struct Case {
        bool lire;
        double numeri;
        int giorni;
        double media;
    };
    // The first two cases fall exactly between two cents: 10.025 goes down to 10.02 and 10.035 up
    // to 10.04. Rounding halves up would give 10.03 for the first, and cutting off would give
    // 10.03 for the second. 2.5 and 3.5 do the same for whole Lire.
    const Case cases[] = {
        {false, 100.25, 10, 10.02}, {false, 100.35, 10, 10.04}, {false, -100.35, 10, 10.04},
        {true, 25, 10, 2},          {true, 35, 10, 4},          {true, -35, 10, 4},
        {false, 500, 0, 0},         {true, 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lire << " " << c.numeri << "/" << c.giorni);
        teg::AnalysisResults x = r;
        // Just the currency flag changes on a copy of the Euro run, so it alone decides which pair
        // of numbers the fillers read.
        x.opzioni.lire = c.lire;
        for (teg::NumeriTotali* n : {&x.banca, &x.dataContabile}) {
            *n = {};
            (c.lire ? n->numeriDL : n->numeriDE) = c.numeri;
            (c.lire ? n->numeriCL : n->numeriCE) = c.numeri;
            // The other currency's numbers must not be read.
            (c.lire ? n->numeriDE : n->numeriDL) = 777;
            (c.lire ? n->numeriCE : n->numeriCL) = 777;
            // One day count serves both sides, so a zero tests the division guard for the debit
            // and the credit average together.
            n->giorniD = n->giorniC = c.giorni;
        }
        ASSERT_EQ(teg::TER_StampaAnalisiBanca(conto(), x, p), 0);
        const std::vector<Riga> banca = righe(conto(), 80);
        ASSERT_EQ(teg::TER_StampaAnalisiTEG(conto(), x, p), 0);
        const std::vector<Riga> teg = righe(conto(), 90);
        // Debit averages stand in rows 40 and 19, credit ones in 41 and 20; section 90 has no
        // second pair, so just 40 and 41 are looked up there.
        for (const auto& [rows, numeri] : {std::pair{&banca, std::vector{40, 41, 19, 20}}, std::pair{&teg, std::vector{40, 41}}})
            for (int k : numeri) {
                const Riga* row = numero(*rows, k);
                ASSERT_NE(row, nullptr) << k;
                EXPECT_EQ(row->v[0], c.giorni) << k;
                EXPECT_DOUBLE_EQ(row->v[1], c.media) << k;
            }
    }
}

// The credit line of the debit table's latest row, also one dated after the period: the
// highest band with a limit, and the band above it as the excess.
TEST_F(AnnexRows, CreditLineByBand) {
    struct Case {
        const char* name;
        bool lire;
        // The excess is read one position above this band. With band 1 the line is 25,000 and the
        // excess takes index 2 of the rates and CMS below: 13.25 and 0.25.
        int band;  // the band whose limit is set (0 base)
        double fido, eccedenza, cms;
    };
    const Case cases[] = {
        {"band 2, band 1 at 0", false, 2, 30000, 14.5, 0.5},
        {"band 1", false, 1, 25000, 13.25, 0.25},
        {"base", false, 0, 20000, 12.75, 0.125},
        {"band 2 in Lire", true, 2, 30000 * kLire, 14.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier row has a limit in every lower band and a rate of 9 throughout, values that
        // appear in no expectation, so reading the wrong row cannot pass unnoticed.
        engine::RateTable t;
        engine::RateRow earlier;
        earlier.from = d(2005, 1, 1);
        earlier.terms.rate = {9, 9, 9, 9};
        earlier.terms.limit = {1000, 2000, 3000, 0};
        earlier.lireLimit = {1000, 2000, 3000, 0};
        engine::RateRow latest;
        // Well after the end of the analysis on 30/06/2005: the choice goes by the latest row, not
        // by the one in force during the period.
        latest.from = d(2007, 1, 1);
        latest.terms.rate = {11, 12.75, 13.25, 14.5};
        latest.cms = {0.75, 0.125, 0.25, 0.5};
        // Gives 20,000 for the base, 25,000 for band 1 and 30,000 for band 2. Just one band is
        // set, so for band 2 the search must not stop at the zero limits below it.
        latest.terms.limit[std::size_t(c.band)] = 30000 - 5000 * (2 - c.band);
        latest.lireLimit[std::size_t(c.band)] = latest.terms.limit[std::size_t(c.band)] * kLire;
        t.rows = {earlier, latest};
        teg::AnalysisResults x = r;
        x.opzioni.lire = c.lire;
        x.rstTassiDebito = teg::rateRowsArea(t, a.debito);
        ASSERT_EQ(teg::TER_StampaAnalisiBanca(conto(), x, p), 0);
        const std::vector<Riga> got = righe(conto(), 80);
        const Riga* fido = numero(got, 5);
        ASSERT_NE(fido, nullptr);
        EXPECT_EQ(fido->d1, d(2007, 1, 1));
        EXPECT_DOUBLE_EQ(fido->v[0], c.fido);
        // Row 6 keeps the base rate and base CMS whichever band holds the limit; just rows 5 and 7
        // move with it.
        EXPECT_DOUBLE_EQ(numero(got, 6)->v[0], 11);
        EXPECT_DOUBLE_EQ(numero(got, 6)->v[1], 0.75);
        EXPECT_DOUBLE_EQ(numero(got, 7)->v[0], c.eccedenza);
        EXPECT_DOUBLE_EQ(numero(got, 7)->v[1], c.cms);
    }
}

TEST_F(AnnexRows, TegDeterminationRows) {
    teg::AnalysisResults x = r;
    // Row 24 sums three shares and keeps 3 decimals.
    x.tassi.tTEG = 1.0004;
    // The shares add up to 1.0004 + 2.0004 + 0.0004 = 3.0012, printed as 3.001. Rounding each
    // share first would give 3.000, and rows 21 to 23 must still show their four decimals.
    x.tassi.tTEGCMS = 2.0004;
    x.tassi.tTEGSpeseTrimestrali = 0.0004;
    ASSERT_EQ(teg::TER_StampaAnalisiTEG(conto(), x, p), 0);
    const teg::NumeriTotali& n = x.dataContabile;
    const teg::Tassi& t = x.tassi;
    const teg::Decomposition& s = x.scomposizione;
    const std::vector<Riga> got = righe(conto(), 90);
    // The date totals come in the opposite order to section 80: the C figure first, then the V
    // one. In rows 7 and 8, 9.5 is the mean of the category table's 9 and 10, and 14.25 is one and
    // a half times that.
    expectRows(got, {
                        {1, " Data Inizio Analisi", x.tAccreditiC, x.tAccreditiV},
                        {2, " Data Fine Analisi", x.tAddebitiC, x.tAddebitiV},
                        {3, " Durata GG ", 181, x.tAccreditiC - x.tAddebitiC},
                        {40, " Periodo a Debito", double(n.giorniD), std::fabs(vb::Round(n.numeriDE / n.giorniD, 2))},
                        {41, " Periodo a Credito", double(n.giorniC), 0},
                        {4, " Scopertura Media", double(n.giorniD + n.giorniC), t.tScopertoMedioTEG},
                        {5, " Tasso Medio Rilevato in E/C", *x.tMedioEC},
                        {6, " Tasso Effettivamente Applicato TEB", t.tTAB},
                        {7, " Tasso Medio G.U.", 9.5},
                        {8, " Tasso Soglia di Usura", 14.25},
                        {9, "Tasso Applicato al C/C", t.tTEGTotale},
                        {10, " Tasso al netto del CMS", t.tTEGNettoCMS},
                        {21, " Interessi a Debito", 246.58, 1.0004},
                        {22, " Commissioni Massimo Scoperto", 30, 2.0004},
                        {23, " Spese Trimestrali", 15, 0.0004},
                        {24, " Totale Competenze", 291.58, 3.001},
                        {25, " Totale Spese Varie", x.tSpeseVarie, t.tTEGSpeseVarie},
                        {26, " Totale Addebiti", x.tCompetenzeAddebitate, t.tTEGTotale},
                        {27, " Competenze Rapporti Collegati", x.tCompetenzeAltriRapporti},
                        {28, " Totale Generale", x.tCompetenzeTotali},
                        {31, " Interessi Anatocistici", s.QuotaAnatocisticiE, s.TEGQuotaAnatocistici},
                        {33, " Interessi CMS", s.QuotaCMSE, s.TEGQuotaCMS},
                        {34, " Interessi Spese trimestrali", s.QuotaSpeseTrimestraliE, s.TEGQuotaSpeseTrimestrali},
                        {35, " Interessi Spese Varie", s.QuotaSpeseVarieE, s.TEGQuotaSpeseVarie},
                        {36, " Interessi per Giorni di Valuta", s.QuotaGiorniValutaE, s.TEGQuotaGiorniValuta},
                        {37, " Interessi per Data Operazione", s.QuotaDataOperazioneE, s.TEGQuotaDataOperazione},
                        {39, " Totali", s.QuotaTotaleE, s.TEGQuotaTotale},
                    });
    ASSERT_EQ(got.size(), 27u);
    // The shares add up to the whole interest charged, which also ensures that row 39 is not
    // compared as 0 with 0.
    EXPECT_NEAR(s.QuotaTotaleE, 246.58, 1e-9) << "a decomposition to print";
    EXPECT_EQ(got[0].d1, x.dpm);
    EXPECT_EQ(got[0].d2, d(2005, 1, 1));
    EXPECT_EQ(got[1].d1, x.dum);
    EXPECT_EQ(got[1].d2, d(2005, 6, 30)) << "the value-date period's last day, not the day after";
}

TEST_F(AnnexRows, DecompositionRowsInTheRunsCurrency) {
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        // Lire needs a run of its own: the interest total is held in the run's currency, so
        // switching the flag on the Euro run would not convert it.
        const teg::AnalysisResults x = lire ? a.run(true) : r;
        ASSERT_TRUE(x.scomposizione.Check1);
        ASSERT_EQ(teg::TER_StampaScomposizioneInteressi1(conto(), x, p), 0);
        const teg::Decomposition& s = x.scomposizione;
        const auto q = [lire](double l, double e) { return lire ? l : e; };
        const double teg = x.tassi.tTEG;
        // The columns are amount, TEG share and recalculated interest. Rows 6 and 7 have no
        // recalculated figure, so their third value must be 0, and the last row repeats the first.
        expectRows(righe(conto(), 90),
                   {
                       {1, " Interessi Addebitati dalla Banca", x.tInteressiD, teg},
                       {2, " Interessi Anatocistici", q(s.QuotaAnatocisticiL, s.QuotaAnatocisticiE), s.TEGQuotaAnatocistici,
                        q(s.IntRicValutaL, s.IntRicValutaE)},
                       {3, " Interessi senza CMS", q(s.QuotaCMSL, s.QuotaCMSE), s.TEGQuotaCMS, q(s.IntRicNoCMSL, s.IntRicNoCMSE)},
                       {4, " Interessi senza Spese Trimestrali", q(s.QuotaSpeseTrimestraliL, s.QuotaSpeseTrimestraliE),
                        s.TEGQuotaSpeseTrimestrali, q(s.IntRicNoSPTL, s.IntRicNoSPTE)},
                       {5, " Interessi senza Spese Varie", q(s.QuotaSpeseVarieL, s.QuotaSpeseVarieE), s.TEGQuotaSpeseVarie,
                        q(s.IntRicNoSPVL, s.IntRicNoSPVE)},
                       {6, " Interessi per Giorni di Valuta", q(s.QuotaGiorniValutaL, s.QuotaGiorniValutaE),
                        s.TEGQuotaGiorniValuta},
                       {7, " Interessi per Data Operazione", q(s.QuotaDataOperazioneL, s.QuotaDataOperazioneE),
                        s.TEGQuotaDataOperazione},
                       {8, " Interessi Addebitati dalla Banca", x.tInteressiD, teg},
                   });
        // In Lire this is 246.58 * 1936.27 = 477445.4566, again not rounded to whole Lire.
        EXPECT_NEAR(x.tInteressiD, lire ? 246.58 * kLire : 246.58, 1e-6);
        EXPECT_NE(q(s.IntRicValutaL, s.IntRicValutaE), 0);
    }
}

// Without a decomposition its rows carry 0; section 90 holds the rows of whichever of
// its two fillers ran last.
TEST_F(AnnexRows, SectionNinetyHoldsTheLastFill) {
    teg::AnalysisResults senza = r;
    senza.scomposizione = {};
    ASSERT_EQ(teg::TER_StampaAnalisiTEG(conto(), senza, p), 0);
    std::vector<Riga> got = righe(conto(), 90);
    // The number of rows does not depend on the decomposition: 31 to 39 are still written, with
    // zeros.
    ASSERT_EQ(got.size(), 27u);
    for (const Riga& row : got)
        if (row.numero >= 31 && row.numero <= 39) {
            EXPECT_TRUE(row.v[0] == 0 && row.v[1] == 0) << row.numero;
        }
    ASSERT_EQ(teg::TER_StampaScomposizioneInteressi1(conto(), r, p), 0);
    // Eight and not 35: the filler clears the section before writing, so the 27 rows of the other
    // annex do not stay behind.
    EXPECT_EQ(righe(conto(), 90).size(), 8u);
    ASSERT_EQ(teg::TER_StampaAnalisiTEG(conto(), r, p), 0);
    got = righe(conto(), 90);
    ASSERT_EQ(got.size(), 27u);
    EXPECT_NE(numero(got, 39)->v[0], 0);
}

// A run that left no day rows empties the section and writes nothing; each filler is
// still done (0).
TEST_F(AnnexRows, NoDayRowsEmptyTheLabelledSections) {
    teg::AnalysisResults vuoto = r;
    vuoto.ultimiGiorni.clear();
    // An empty work area in place of the debit rates: the filler has to notice the missing day
    // rows before it looks for the latest rate.
    vuoto.rstTassiDebito = wa::WorkArea();  // not read then
    using Filler = long (*)(db::Connection&, const teg::AnalysisResults&, prompt::Prompt&);
    const std::pair<Filler, int> fillers[] = {{teg::TER_StampaAnalisiBanca, 80},
                                              {teg::TER_StampaAnalisiTEG, 90},
                                              {teg::TER_StampaScomposizioneInteressi1, 90}};
    for (const auto& [fill, sezione] : fillers) {
        // Filled from the good run first, so that the empty section below is the work of the
        // second call.
        ASSERT_EQ(fill(conto(), r, p), 0);
        ASSERT_FALSE(righe(conto(), sezione).empty());
        EXPECT_EQ(fill(conto(), vuoto, p), 0);
        EXPECT_TRUE(righe(conto(), sezione).empty());
    }
    EXPECT_TRUE(p.calls().empty());
}

// A refused row shows the writer's own box, ends the filler with its error's number and
// leaves the section empty; a refused day row does the same, and the annex is not printed
// (false): a section missing a row would print as whole.
TEST_F(AnnexRows, AFailingRowIsBoxedAndLeavesTheSectionEmpty) {
    // Number 5 is refused after several rows have gone in (1, 2, 3, 40, 41 and 4 in the analysis
    // sections). SQLite's ABORT undoes just the failing insert, so the filler has to remove the
    // earlier rows itself. Section 70 is exempt because ATG_Giorni is a real day count there.
    conto().exec(QStringLiteral("CREATE TEMP TRIGGER quinta BEFORE INSERT ON VOR_AnalisiTEG "
                                "WHEN NEW.ATG_Sezione <> 70 AND NEW.ATG_Giorni = 5 "
                                "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    // Lets the first day row of section 70 in and refuses the next, so here too there is something
    // to clean up.
    conto().exec(QStringLiteral("CREATE TEMP TRIGGER seconda BEFORE INSERT ON VOR_AnalisiTEG "
                                "WHEN NEW.ATG_Sezione = 70 AND (SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ATG_Sezione = 70) >= 1 "
                                "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    // The common part of the box. The statement is shown with its placeholders, not the values, so
    // the text is the same for each writer up to the name of the operation, which the checks
    // append.
    const QString refused = QStringLiteral(
        "Errore: 80040E2F\r\nrifiutata\nIstruzione: INSERT INTO VOR_AnalisiTEG (ATG_Sezione, ATG_Giorni, "
        "ATG_Descrizione, ATG_DataValuta, ATG_DataOperazione, ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, ATG_VNumeriC, "
        "ATG_VNumeriS, ATG_VInteresseC, ATG_VInteresseD, ATG_PInteresseC, ATG_PInteresseD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)\r\nOperazione: ");
    using Filler = long (*)(db::Connection&, const teg::AnalysisResults&, prompt::Prompt&);
    const std::tuple<Filler, int> fillers[] = {
        {teg::TER_StampaAnalisiBanca, 80},
        {teg::TER_StampaAnalisiTEG, 90},
        {teg::TER_StampaScomposizioneInteressi1, 90},
    };
    for (const auto& [fill, sezione] : fillers) {
        SCOPED_TRACE(sezione);
        // Each filler must raise one box of its own; without clearing, the count would include
        // those of the earlier fillers.
        p.clear();
        EXPECT_EQ(fill(conto(), r, p), vb::ErrorCode::DatabaseConstraint);
        EXPECT_TRUE(righe(conto(), sezione).empty());
        ASSERT_EQ(p.messages().size(), 1u);
        const prompt::ScriptedPrompt::Call box = p.messages()[0];
        EXPECT_EQ(box.icon, prompt::Icon::Critical);
        EXPECT_EQ(box.title, "VOR");
        EXPECT_EQ(box.text, refused + QStringLiteral("Inserimento Record per Stampa"));
    }
    p.clear();
    EXPECT_FALSE(teg::TER_StampaNumeriBanca(conto(), r, r.opzioni.lire, engine::noProgress(), p));
    EXPECT_TRUE(righe(conto(), 70).empty());
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].title, "VOR");
    // Same error and statement, but the day rows are saved under a different operation name than
    // the labelled rows.
    EXPECT_EQ(p.messages()[0].text, refused + QStringLiteral("Salvataggio Dati per Stampa"));
}
