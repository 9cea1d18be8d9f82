// The reference-date run as a whole: its day table, totals row, outcomes and the
// movements it hands back.

#include "common/account_fixture.h"
#include "common/listed_dates.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "engine/movements.h"
#include "platform/prompt_double.h"
#include "refdate/day_table.h"
#include "refdate/lire_twins.h"
#include "refdate/options.h"
#include "refdate/run.h"
#include "schema/keystore.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
namespace R = refdate::Rdd;

engine::RateRow openBand(vb::Date from, float rate) {
    engine::RateRow r;
    r.from = from;
    r.terms.rate[0] = static_cast<double>(rate);
    return r;
}

struct Run : ::testing::Test {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    refdate::InputRD in;

    Run() {
        in.conto = &f.conto();
        in.interno = &f.interno();
        in.dal = d(2005, 1, 1);
        in.al = d(2005, 6, 30);
        in.opzioni.nDisponibilitaCapitale = 1;
        recalc::TabellaTassiPeriodo p;
        p.data = d(2005, 1, 1);
        p.dataSeriale = p.data.serial();
        p.idC = -1;
        p.idD = -2;
        in.tabelleTassi = {p};
        in.givenTables[-1].rows = {openBand(d(2005, 1, 1), 1)};
        in.givenTables[-2].rows = {openBand(d(2005, 1, 1), 10)};
        in.fidi = {{d(2005, 1, 1), d(2005, 1, 1).serial(), 1, 0, 1000}};
        in.cms = {{{1, d(2005, 1, 1), {0.5f, 0, 0, 0}, {}, {}}, d(2005, 1, 1).serial()}};
    }
    void golden() {
        f.addMovement({.booked = d(2005, 1, 12), .value = d(2005, 1, 10), .euro = 1500});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 10, .tipo = 3});
        f.addMovement({.booked = d(2005, 2, 15), .euro = 600, .segno = "A"});
        f.addMovement({.booked = d(2005, 4, 15), .euro = 1000, .segno = "A"});
    }
};

TEST_F(Run, GoldenAccountDayTable) {
    golden();
    const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    ASSERT_TRUE(r.completed());
    EXPECT_TRUE(prompt.messages().empty());
    const wa::WorkArea& t = *r.rstGiorni;
    ASSERT_EQ(t.fieldCount(), 148);
    std::vector<QString> dates;
    for (int i = 0; i < t.recordCount(); ++i) dates.push_back(t.rowAt(i).getText(R::XXX_DataRiferimento));
    EXPECT_EQ(dates, (std::vector<QString>{"10/01/2005", "20/01/2005", "15/02/2005", "31/03/2005", "15/04/2005",
                                           "TOTALI"}));
    EXPECT_DOUBLE_EQ(t.rowAt(2).getDouble(R::XXX_VESaldiNC), -910);
    EXPECT_DOUBLE_EQ(t.rowAt(2).getDouble(R::XXX_VEPagamenti), 10);
    EXPECT_DOUBLE_EQ(t.rowAt(2).getDouble(R::XXX_VETotaliC), 590);  // the day's credits less its payments
    const wa::RowRef mar = t.rowAt(3);
    EXPECT_EQ(mar.getText(R::XXX_VEInteressiCap), "20,83");
    EXPECT_EQ(mar.getInt(R::XXX_Operazioni), 1);  // its marker
    EXPECT_EQ(mar.getInt(R::XXX_Capitalizzazione), 1);
    EXPECT_NEAR(mar.getDouble(R::XXX_VEInteresseExtraP), 4.93, 0.005);
    EXPECT_DOUBLE_EQ(mar.getDouble(R::XXX_VECMS), 7.5);
    const wa::RowRef apr = t.rowAt(4);
    EXPECT_NEAR(apr.getDouble(R::XXX_VEPagamenti), 12.43, 0.005);
    EXPECT_NEAR(apr.getDouble(R::XXX_VETotaliC), 987.57, 0.005);
    EXPECT_EQ(apr.getText(R::XXX_VEInteressiCap), "3,74");
    EXPECT_EQ(apr.getInt(R::XXX_Giorni), 15);
    EXPECT_DOUBLE_EQ(apr.getDouble(R::XXX_VECMS), 4.55);
    EXPECT_DOUBLE_EQ(r.saldoIntervallo[4], -910);  // 31/03's balance valued 15/04's interval
    const wa::RowRef tot = t.rowAt(5);
    EXPECT_NEAR(tot.getDouble(R::XXX_VESaldi), 77.57, 0.005);
    EXPECT_NEAR(tot.getDouble(R::XXX_VEPagamenti), 22.43, 0.005);
    EXPECT_EQ(tot.getText(R::XXX_VEInteressiCap), "24,57");
    EXPECT_DOUBLE_EQ(tot.getDouble(R::XXX_VEInteresseDProg), 24.57);
    EXPECT_EQ(tot.getInt(R::XXX_Giorni), 1);
    EXPECT_EQ(tot.getText(R::XXX_DataValuta), "30/06/2005");
    // No column of the rows is summed into it.
    for (const int f : std::initializer_list<int>{R::XXX_VEDare, R::XXX_VEAvere, R::XXX_VECMS, R::XXX_VESpese, R::XXX_VEInteresseD,
                        R::XXX_VEInteresseExtra, R::XXX_VENumeriD})
        EXPECT_EQ(tot.getDouble(f), 0) << t.fieldDef(f).name.toStdString();

    refdate_test::expectLireTwins(t);

    // The movements come back as extracted: charges keep their amount, no marker.
    ASSERT_EQ(r.rstMovimenti->recordCount(), 4);
    EXPECT_EQ(r.nRegistrazioni, 4);
    EXPECT_DOUBLE_EQ(r.rstMovimenti->rowAt(1).getDouble(engine::Mov::MvB_VEImporto), 10);
}

// Taken by booking date, the movements come back as extracted; once a change day needs
// a marker they come back in settlement order (debits first, the larger first), also
// where a quarter closing alone got one before.
TEST_F(Run, AChangeDaysMarkerPutsTheMovementsInSettlementOrder) {
    in.opzioni.date.nDataRiferimento = 0;
    const long long credito = f.addMovement({.booked = d(2005, 1, 10), .euro = 100, .segno = "A"});
    const long long piccolo = f.addMovement({.booked = d(2005, 1, 10), .euro = 50});
    const long long grande = f.addMovement({.booked = d(2005, 1, 10), .euro = 200});
    const long long dopo = f.addMovement({.booked = d(2005, 4, 20), .euro = 10});
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change);
        in.givenTables[-2].rows = {openBand(d(2005, 1, 1), 10)};
        if (change) in.givenTables[-2].rows.push_back(openBand(d(2005, 2, 1), 12));  // 01/02: no movement
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        ASSERT_TRUE(r.completed());
        std::vector<long long> ids;
        for (int i = 0; i < r.rstMovimenti->recordCount(); ++i)
            ids.push_back(r.rstMovimenti->rowAt(i).getInt(engine::Mov::MvB_ID));
        EXPECT_EQ(ids, change ? (std::vector<long long>{grande, piccolo, credito, dopo})
                              : (std::vector<long long>{credito, piccolo, grande, dopo}));
    }
}

// A day's count of movements is a 16-bit one: past 32,767 the run stops with its error box.
TEST_F(Run, ADayPastTheMovementCountLimitStopsTheRun) {
    f.addMovement({.booked = d(2005, 1, 10), .euro = 1});
    QStringList columns;
    for (const QString& row : fixture::queryRows(f.conto(), QStringLiteral("SELECT name, pk FROM pragma_table_info('VOR_Movimenti')")))
        if (row.section(u'|', 1) == u"0") columns << row.section(u'|', 0, 0);
    const QString list = columns.join(u", ");
    const auto copies = [&](int n) {
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Movimenti (%1) SELECT %1 FROM (SELECT * FROM VOR_Movimenti LIMIT 1), "
                                      "(WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %2) "
                                      "SELECT i FROM k)")
                           .arg(list)
                           .arg(n));
    };
    copies(32767);
    const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    EXPECT_FALSE(r.completed());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].text, "Errore: 6\r\nOverflow\r\nOperazione: Elaborazione Movimenti\r\n");
}

TEST_F(Run, ChangeDaysKeptAndTermsNotYetInForceShownAsZero) {
    golden();
    in.givenTables[-2].rows = {openBand(d(2005, 1, 15), 10), openBand(d(2005, 3, 1), 12)};
    const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    ASSERT_TRUE(r.completed());
    EXPECT_TRUE(prompt.messages().empty());
    const wa::WorkArea& t = *r.rstGiorni;
    std::vector<QString> dates;
    for (int i = 0; i < t.recordCount(); ++i) dates.push_back(t.rowAt(i).getText(R::XXX_DataRiferimento));
    EXPECT_EQ(dates, (std::vector<QString>{"10/01/2005", "15/01/2005", "20/01/2005", "15/02/2005", "01/03/2005",
                                           "31/03/2005", "15/04/2005", "TOTALI"}));
    const int rateD1 = R::band(false, 0, R::PInteresse);
    for (const int row : {1, 4}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(t.rowAt(row).getInt(R::XXX_Capitalizzazione), 2);
        EXPECT_EQ(t.rowAt(row).getInt(R::XXX_Operazioni), 1);  // its marker
    }
    // 10/01 to 15/01 under a debit table with no row in force yet: no interest, the
    // band rates and limits 0 (not empty).
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        for (const R::BandField f : {R::PInteresse, R::VELimite, R::VLLimite}) {
            if (k == 0 && f != R::PInteresse) continue;  // band 1 is the open band reached
            EXPECT_FALSE(t.rowAt(1).isNull(R::band(false, k, f)));
            EXPECT_EQ(t.rowAt(1).getDouble(R::band(false, k, f)), 0);
        }
    }
    EXPECT_EQ(t.rowAt(1).getDouble(R::XXX_VEInteresseD), 0);
    EXPECT_EQ(t.rowAt(1).getDouble(R::XXX_VEInteresseExtra), 0);
    {
        // Days before the first rate table of the schedule stand under none: their bands
        // stay empty.
        in.tabelleTassi[0].data = d(2005, 1, 15);
        in.tabelleTassi[0].dataSeriale = in.tabelleTassi[0].data.serial();
        const auto later = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        ASSERT_TRUE(later.completed());
        const wa::RowRef second = later.rstGiorni->rowAt(1);
        ASSERT_EQ(second.getText(R::XXX_DataRiferimento), QStringLiteral("15/01/2005"));
        EXPECT_TRUE(second.isNull(R::band(false, 1, R::PInteresse)));
        EXPECT_TRUE(second.isNull(R::band(false, 1, R::VELimite)));
    }
    // 15/01 to 20/01 at 10 %, the line's 1,000 of -1,500.
    EXPECT_FLOAT_EQ(static_cast<float>(t.rowAt(2).getDouble(rateD1)), 10);
    EXPECT_NEAR(t.rowAt(2).getDouble(R::XXX_VEInteresseD), 5 * 1000 * static_cast<double>(10.0f) / 100 / 365, 1e-9);
    // 15/02 to 01/03 at 10 %, 01/03 to 31/03 at 12 %, both on -910.
    EXPECT_NEAR(t.rowAt(4).getDouble(R::XXX_VEInteresseD), 14 * 910 * static_cast<double>(10.0f) / 100 / 365, 1e-9);
    EXPECT_NEAR(t.rowAt(5).getDouble(R::XXX_VEInteresseD), 30 * 910 * static_cast<double>(12.0f) / 100 / 365, 1e-9);
}

TEST_F(Run, PaymentsByTheDaysCreditsOrTheWholeAvailability) {
    // Charges of 50 owed beyond a line of 0; a line of 1,000 from 20/01, a credit of 60 on 25/01.
    in.fidi = {{d(2005, 1, 1), d(2005, 1, 1).serial(), 0, 0, 0}, {d(2005, 1, 20), d(2005, 1, 20).serial(), 2, 0, 1000}};
    f.addMovement({.booked = d(2005, 1, 10), .euro = 500, .operazione = true});
    f.addMovement({.booked = d(2005, 1, 10), .euro = 50, .tipo = 3});
    f.addMovement({.booked = d(2005, 1, 25), .euro = 60, .segno = "A"});
    struct Case {
        bool wholeAvailability;
        double paid20, totC20, paid25, totC25, balance25;
    } cases[] = {
        {true, 50, -50, 0, 60, -490},   // the new line pays on its first day, without a credit
        {false, 0, 0, 50, 10, -490},    // only the day's credits pay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wholeAvailability);
        in.pagamentoPerSaldoAttivo = c.wholeAvailability;
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        ASSERT_TRUE(r.completed());
        const wa::WorkArea& t = *r.rstGiorni;
        ASSERT_EQ(t.rowAt(1).getText(R::XXX_DataRiferimento), "20/01/2005");
        EXPECT_DOUBLE_EQ(t.rowAt(1).getDouble(R::XXX_VEPagamenti), c.paid20);
        EXPECT_DOUBLE_EQ(t.rowAt(1).getDouble(R::XXX_VETotaliC), c.totC20);
        ASSERT_EQ(t.rowAt(2).getText(R::XXX_DataRiferimento), "25/01/2005");
        EXPECT_DOUBLE_EQ(t.rowAt(2).getDouble(R::XXX_VEPagamenti), c.paid25);
        EXPECT_DOUBLE_EQ(t.rowAt(2).getDouble(R::XXX_VETotaliC), c.totC25);
        EXPECT_DOUBLE_EQ(t.rowAt(2).getDouble(R::XXX_VESaldiNC), c.balance25);
    }
}

TEST_F(Run, TotalsRowWheneverTheLastDayFalls) {
    f.addMovement({.booked = d(2005, 6, 30), .euro = 100, .segno = "A"});
    for (const vb::Date end : {d(2005, 6, 29), d(2005, 6, 30), d(2005, 7, 1)}) {
        SCOPED_TRACE(end.toString().toStdString());
        in.al = end;
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        ASSERT_EQ(r.rstGiorni->recordCount(), 2);
        EXPECT_EQ(r.rstGiorni->rowAt(0).getText(R::XXX_DataRiferimento), "30/06/2005");
        EXPECT_EQ(r.rstGiorni->rowAt(1).getText(R::XXX_DataRiferimento), "TOTALI");
        EXPECT_DOUBLE_EQ(r.rstGiorni->rowAt(1).getDouble(R::XXX_VESaldi), 100);
    }
}

// Records each text with the run of bar values that follows it ("text first..last/max"),
// the whole run's bar and the end; "(no yield)" marks the moves of a step that lets
// nothing else run meanwhile. A bar that skips or goes back starts a new entry.
struct Steps : engine::ProgressSink {
    std::vector<std::string> log;
    std::string label;
    int first = 0, value = 0, max = 0;
    bool open = false, openQuiet = false;
    int quiet = 0;
    void setYielding(bool on) override { quiet += on ? -1 : 1; }
    std::string mark() const { return quiet > 0 ? " (no yield)" : ""; }
    void progress(int v, int m, const QString& text) override {
        if (open && text.isEmpty() && m == max && v == value + 1) {
            value = v;
            return;
        }
        close();
        label = text.toStdString();
        first = value = v;
        max = m;
        open = true;
        openQuiet = quiet > 0;
    }
    void overall(int v, int m) override {
        close();
        log.push_back("overall " + std::to_string(v) + "/" + std::to_string(m) + mark());
    }
    void finished() override {
        close();
        log.push_back("finished");
    }
    void close() {
        if (open)
            log.push_back(label + " " + std::to_string(first) + ".." + std::to_string(value) + "/" +
                          std::to_string(max) + (openQuiet ? " (no yield)" : ""));
        open = false;
    }
};

TEST_F(Run, ProgressOfEachPhase) {
    golden();  // 96 days from 10/01 to 15/04
    in.tabelleTassi[0].descrizioneC = QStringLiteral("CREDITO");
    in.tabelleTassi[0].descrizioneD = QStringLiteral("DEBITO");
    Steps steps;
    in.registrazioni = [&](int n) {
        steps.close();
        steps.log.push_back("count " + std::to_string(n));
    };
    ASSERT_TRUE(refdate::RICD_Elabora(in, steps, prompt).completed());
    EXPECT_EQ(steps.log, (std::vector<std::string>{
                             "Ricalcolo Periodo 01/01/2005-30/06/2005 0..0/0",
                             "overall 0/11",  // one schedule row and ten
                             "Estrazione Movimenti 0..0/0",
                             " 0..4/4",  // the movements read
                             "overall 1/11",
                             "count 4",
                             "overall 2/11",  // movements taking part
                             "Creazione Periodi di Calcolo Interessi 0..96/96",
                             "overall 3/11",
                             // The tables go on the days without a yield, but for one after each
                             // schedule row of the rates.
                             "Caricamento Tabelle Tassi 96..96/96 (no yield)",
                             "Assegnazione Tabelle Tassi 0..1/1 (no yield)",
                             "overall 4/11 (no yield)",
                             "Assegnazione Tassi 0..0/0 (no yield)",
                             "Tassi Attivi CREDITO 0..1/1 (no yield)",
                             "Tassi Passivi DEBITO 0..1/1 (no yield)",
                             "overall 5/11",  // the schedule row
                             "overall 6/11 (no yield)",
                             "Assegnazione Tabelle Fidi 0..1/1 (no yield)",
                             "overall 7/11 (no yield)",
                             "Assegnazione Valori CMS 0..1/1 (no yield)",
                             "overall 8/11 (no yield)",
                             "Controllo Giorni Var.Tassi/Fido 0..95/96",  // every day after the first
                             "Elaborazione Movimenti 0..96/96",
                             "overall 9/11",   // the totals row
                             "overall 10/11",  // one short of the end
                             "finished",
                         }));
}

// Both sides of every schedule row show their table's text, a row no day runs under too
// (with nothing to count).
TEST_F(Run, EverySideOfEveryScheduleRowShowsItsTable) {
    golden();  // days up to 15/04
    in.tabelleTassi[0].descrizioneC = QStringLiteral("CREDITO");
    in.tabelleTassi[0].descrizioneD = QStringLiteral("DEBITO");
    recalc::TabellaTassiPeriodo later = in.tabelleTassi[0];
    later.data = d(2005, 5, 2);
    later.dataSeriale = later.data.serial();
    later.idC = -3;
    later.idD = -4;
    later.descrizioneC = QStringLiteral("NUOVO CREDITO");
    later.descrizioneD = QStringLiteral("NUOVO DEBITO");
    in.tabelleTassi.push_back(later);
    Steps steps;
    ASSERT_TRUE(refdate::RICD_Elabora(in, steps, prompt).completed());
    std::vector<std::string> tables;
    for (const std::string& e : steps.log)
        if (e.rfind("Tassi ", 0) == 0) tables.push_back(e);
    EXPECT_EQ(tables, (std::vector<std::string>{
                          "Tassi Attivi CREDITO 0..1/1 (no yield)", "Tassi Passivi DEBITO 0..1/1 (no yield)",
                          "Tassi Attivi NUOVO CREDITO 0..0/0 (no yield)",
                          "Tassi Passivi NUOVO DEBITO 0..0/0 (no yield)"}));
}

// The seconds shown are those of the day's clock, end minus start, whole seconds each.
TEST(RunTime, SecondsOfTheDayEndMinusStart) {
    const struct {
        int start, end;
        long long seconds;
    } cases[] = {{36000, 36000, 0}, {36000, 36003, 3}, {86399, 0, 1}, {86390, 5, 15}};
    for (const auto& c : cases) EXPECT_EQ(refdate::secondiTrascorsi(c.start, c.end), c.seconds) << c.start << " " << c.end;
}

// A sink that fails the run when a phase starts.
struct FailingPhase : engine::ProgressSink {
    QString phase;
    void progress(int, int, const QString& label) override {
        if (label == phase) throw vb::RuntimeError(vb::ErrorCode::Overflow);
    }
};

TEST_F(Run, Outcomes) {
    auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    EXPECT_EQ(r.outcome, refdate::EsitoRD::NoMovementExtracted);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              "Attenzione !!\r\nNessun Movimento Estratto nel periodo 01/01/2005 - 30/06/2005\r\nElaborazione Impossibile");

    const long long closing = f.addMovement({.booked = d(2005, 3, 31), .euro = 5, .tipo = 8});
    f.addBreakdown(closing, {.interessiD = 5});  // without a mask only its interest parts: none takes part
    r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    EXPECT_EQ(r.outcome, refdate::EsitoRD::NoMovementTakesPart);
    EXPECT_EQ(prompt.messages().size(), 2u);

    golden();
    FailingPhase failing;
    failing.phase = QStringLiteral("Elaborazione Movimenti");
    r = refdate::RICD_Elabora(in, failing, prompt);
    EXPECT_EQ(r.outcome, refdate::EsitoRD::Failed);
    EXPECT_EQ(r.phase, "Elaborazione Movimenti");
    ASSERT_EQ(prompt.messages().size(), 3u);
    EXPECT_EQ(fixture::shown(prompt.messages()[2]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: 6\r\nOverflow\r\nOperazione: Elaborazione Movimenti\r\n")));
}

// A general table whose file lists months without a value: the run says once which of
// them its rates were carried across; nothing when every month has its value.
TEST_F(Run, MonthsWithoutAValueOfAGeneralTableAreNamedOnce) {
    golden();
    in.tabelleTassi[0].idC = f.addRateTable(fixture::Internal, QStringLiteral("TASSO_12"), {{d(2004, 12, 1), 2}});
    std::vector<vb::Date> valued = {d(2004, 12, 1)};
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "every month valued" : "one month valued");
        if (complete)
            for (int m = 1; m <= 6; ++m) valued.push_back(d(2005, m, 1));
        fixture::ListedDates reader(
            {{in.tabelleTassi[0].idC, fixture::monthly(QStringLiteral("TASSO_12"), d(2004, 12, 1), d(2005, 6, 1), valued)}});
        prompt.clear();
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        EXPECT_EQ(r.outcome, refdate::EsitoRD::Completed);
        if (complete) {
            EXPECT_TRUE(prompt.messages().empty());
            continue;
        }
        // The days run from the first movement to the last, 15/04/2005: four months crossed.
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Information);
        EXPECT_EQ(prompt.messages()[0].title, "VOR");
        EXPECT_EQ(prompt.messages()[0].text, "Tabelle Tassi Standard incomplete\r\n"
                                             "TASSO_12: 4 date senza valore dal 01/01/2005\r\n"
                                             "Da quelle date resta in vigore il tasso della data precedente");
    }
}

TEST_F(Run, DivisorNotAboveZeroRefusedBeforeTheRun) {
    // BARICELA03 stored as 0, read as empty (no number) or below 0: the numbers' box once,
    // nothing computed, a failed run.
    golden();
    const std::pair<const char*, vb::Variant> cases[] = {
        {"stored 0", 0.0}, {"read as empty", vb::Variant()}, {"below 0", -10.0}};
    for (const auto& [note, stored] : cases) {
        prompt.clear();
        ASSERT_TRUE(modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA03"), stored, modVORComune::KeyNumber));
        refdate::RICD_LeggiImpostazioni(f.conto(), d(2005, 1, 1), prompt, in.opzioni);
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
        EXPECT_EQ(r.outcome, refdate::EsitoRD::Failed) << note;
        EXPECT_FALSE(r.rstGiorni) << note;
        ASSERT_EQ(prompt.messages().size(), 1u) << note;
        EXPECT_EQ(prompt.messages()[0].title, "VOR");
        EXPECT_EQ(prompt.messages()[0].text, in.opzioni.nDivisoreNumeri == 0
                                                 ? "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri\r\n"
                                                 : "Errore: 5\r\nDivisore dei numeri non valido: -10\r\n"
                                                   "Operazione: Elaborazione Numeri\r\n")
            << note;
    }
}

}  // namespace

// A stored date millions of days away (a damaged or hostile file) would make a calendar
// of every day from it: the run refuses the movement by name first, with one box.
TEST_F(Run, AStoredDateOutsideTheAcceptedRangeStopsTheRunWithOneBox) {
    golden();
    const long long id = f.addMovement({.booked = d(2005, 3, 1), .euro = 5});
    for (const char* field : {"MvB_DataValuta", "DataRuriridomento"})
        for (const test::HostileDate& h : test::kHostileDates) {
            SCOPED_TRACE(field);
            SCOPED_TRACE(h.stored);
            test::storeRaw(f.conto(), "VOR_Movimenti", field, "MvB_ID", id, h.stored);
            const test::ChildResult child = test::underMemoryLimit([&] {
                prompt::ScriptedPrompt p;
                const auto r = refdate::RICD_Elabora(in, engine::noProgress(), p);
                return test::boxesAfter(r.outcome == refdate::EsitoRD::ExtractionFailed ? QStringLiteral("Failed") : QString(), p);
            });
            ASSERT_TRUE(child.finished);
            const QString campo = QString::fromLatin1(field) == u"MvB_DataValuta" ? QStringLiteral("Data Valuta")
                                                                                  : QStringLiteral("Data Contabile");
            EXPECT_EQ(child.text, (QStringLiteral("Failed\n") + test::refusalBox(QStringLiteral("Movimento n. %1").arg(id), campo,
                                                                   h.shown, QStringLiteral("Estrazione Movimenti"))).toStdString());
            test::storeRaw(f.conto(), "VOR_Movimenti", field, "MvB_ID", id, "'2005-03-01'");
        }
}

// A date that is absent or no date, an amount that is no number, a sign other than "D"
// or "A" or a type none of the program's is refused by name with the one box, before the
// calendar is built; the file is left as it was.
TEST_F(Run, AnUnreadableDateOrAmountStopsTheRunWithOneBox) {
    golden();
    const long long id = f.addMovement({.booked = d(2005, 3, 1), .euro = 5});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        const QStringList damaged = fixture::queryRows(f.conto(), all);
        prompt::ScriptedPrompt p;
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), p);
        EXPECT_EQ(r.outcome, refdate::EsitoRD::ExtractionFailed);
        EXPECT_EQ(test::boxesAfter(QString(), p),
                  (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                           QLatin1String(c.campo), c.fault,
                                                           QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), all), damaged);
        test::restoreRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, "Sano");
    }
}

// A breakdown amount that is absent, no number or infinite is named in its closing
// movement's box ("Dettaglio n. ..."), where it was read as 0 or infinity; the closing
// then enters the calendar whole, and the file is left as it was.
TEST_F(Run, AnUnreadableBreakdownIsNamedAndItsClosingEntersWhole) {
    golden();
    const long long closing = f.addMovement({.booked = d(2005, 3, 31), .euro = 25, .tipo = 8});
    const long long cbx = f.addBreakdown(closing, {.interessiD = 20, .spese = 5});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX"));
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        prompt::ScriptedPrompt p;
        const auto r = refdate::RICD_Elabora(in, engine::noProgress(), p);
        EXPECT_TRUE(r.completed());
        EXPECT_EQ(test::boxesAfter(QString(), p),
                  (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Dettaglio n. %1").arg(cbx),
                                                           QLatin1String(c.campo), c.fault,
                                                           QStringLiteral("Estrazione Movimenti Complessi")))
                      .toStdString());
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        test::restoreRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "SanoCBX");
    }
}

// A rate table that cannot be read ends the run at its box: days at rates of 0 would
// pass for a result.
TEST_F(Run, ARateTableThatCannotBeReadStopsTheRun) {
    golden();
    in.tabelleTassi[0].idD = f.addRateTable(fixture::Internal, "TASSO_02", {{d(2000, 1, 1), 12}});
    f.interno().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_PInteresse = 'abc'"));
    const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    EXPECT_EQ(r.outcome, refdate::EsitoRD::Failed);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: 5\r\nTasso n. 1: Tasso 1 non valido\r\nOperazione: Assegnazione Tassi\r\n"));
}

namespace {

// The days kept are those the walk handed records of to the posting, and the capitalisation
// days: a day of a movement that posts nothing stays, a day whose only records are left out
// of the calculation goes (a closing movement whose breakdown gives only interest, with
// CMS and quarterly charges masked out), and "TOTALI" closes the table.
TEST_F(Run, DaysKeptByTheRecordsHandedOver) {
    ASSERT_TRUE(modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA04"), QStringLiteral("00000010000000000010"),
                                            modVORComune::KeyText));
    f.addMovement({.booked = d(2005, 1, 10), .euro = 1000});
    const long long closing = f.addMovement({.booked = d(2005, 1, 20), .euro = 5, .tipo = 8});
    f.addBreakdown(closing, {.interessiD = 5});
    f.addMovement({.booked = d(2005, 1, 25), .euro = 40, .tipo = 4});  // competences of another account
    f.addMovement({.booked = d(2005, 4, 15), .euro = 100, .segno = "A"});
    const auto r = refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    ASSERT_TRUE(r.completed());
    QStringList kept;
    for (int i = 0; i < r.rstGiorni->recordCount(); ++i) {
        const wa::RowRef row = r.rstGiorni->rowAt(i);
        kept << QStringLiteral("%1 %2 %3")
                    .arg(row.getText(R::XXX_DataRiferimento))
                    .arg(row.getInt(R::XXX_Operazioni))
                    .arg(row.getInt(R::XXX_Capitalizzazione));
    }
    EXPECT_EQ(kept, QStringList({"10/01/2005 1 0", "25/01/2005 1 0", "31/03/2005 1 1", "15/04/2005 1 1", "TOTALI 0 0"}));
}

}  // namespace
