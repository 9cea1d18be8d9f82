/*
 * Runs TEG_Elabora end to end on small fixture databases, the internal one with official rates and
 * the account with movements and statement tables, and checks the figures, the boxes and the
 * progress reported. A run checks periods and tables, averages the rates, extracts the movements,
 * counts numbers by date, totals by type and then derives rates and recalculations. When it stops
 * early, bElaborato is false and the figures already reached remain. Some tests also call
 * TEG_EstraiMovimentiTipizzati directly, since the quarterly run computes from its result and must
 * get no rows from unreadable data.
 */
#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "teg/extraction.h"
#include "teg/quarterly.h"
#include "teg/run.h"

#include <gtest/gtest.h>

#include <functional>

using namespace teg;
using fixture::d;

namespace {

// Records what the run reports and raises the cancel request when told to.
struct RecordingSink : engine::ProgressSink {
    QStringList lines;
    std::vector<int> overallValues;
    int overallMax = 0;
    bool cancel = false;
    std::function<void(RecordingSink&, const QString&)> onLog;
    void overall(int value, int max) override {
        overallValues.push_back(value);
        overallMax = max;
    }
    void log(const QString& line) override {
        lines << line;
        // The line is stored before the hook runs, so a line that triggers the cancel is itself in
        // lines. The hook receives the sink in order to set the flag that the run reads through
        // cancelled().
        if (onLog) onLog(*this, line);
    }
    bool cancelled() override { return cancel; }
};

// A first half of 2005: 10,000.00 owed from 01/01, repaid on 30/06; the quarter closes on
// 31/03 with debit interest 246.58, CMS 30.00 and charges 15.00. Statement tables in the
// account (debit 10 %, credit 0 %), one of them empty; official category rates 9 % from
// 01/01/2005 and 10 % from 01/04/2005.
struct RunAccount {
    fixture::AccountFixture f;
    // Ids as the fixture returns them. settings() negates those of the account's own tables, while
    // the category, which lives in the internal database, keeps its sign.
    int categoria = 0, debito = 0, credito = 0, vuota = 0;

    RunAccount() {
        f.addMovement({.booked = d(2005, 1, 1), .euro = 10000});
        // The closing carries 246.58 + 15 + 30 = 291.58, the sum of its breakdown, and the
        // extraction replaces it with those parts.
        const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .euro = 291.58, .tipo = 8});
        f.addBreakdown(cbx, {.interessiD = 246.58, .spese = 15, .cms = 30});
        // Repaid in full on the last day, so the debit numbers are a single product: 10,000.00 x
        // 180.
        f.addMovement({.booked = d(2005, 6, 30), .euro = 10000, .segno = "A"});
        categoria = f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"), {{d(2005, 1, 1), 9}, {d(2005, 4, 1), 10}});
        debito = f.addRateTable(fixture::Account, QStringLiteral("DEBITO"), {{d(2005, 1, 1), 10}});
        credito = f.addRateTable(fixture::Account, QStringLiteral("CREDITO"), {{d(2005, 1, 1), 0}});
        // A table that exists but has no rows is refused with a different box from a table not
        // chosen.
        vuota = f.addRateTable(fixture::Account, QStringLiteral("VUOTA"));
    }

    // Builds a fresh copy for each run, with the same half year as value and booking period, so a
    // test changes only the fields it is about. Account tables go in with negative ids.
    RunSettings settings() const {
        RunSettings s;
        s.valutaDal = s.contabileDal = d(2005, 1, 1);
        s.valutaAl = s.contabileAl = d(2005, 6, 30);
        s.tabellaCategoria = categoria;
        s.tabellaDebito = -debito;
        s.tabellaCredito = -credito;
        s.testoDebito = QStringLiteral("DEBITO ");
        s.testoCredito = QStringLiteral("CREDITO ");
        return s;
    }

    AnalysisResults run(const RunSettings& s, engine::ProgressSink& sink, prompt::ScriptedPrompt& p) {
        return TEG_Elabora(s, f.interno(), f.conto(), sink, p);
    }
};

}  // namespace

TEST(TegElabora, CompleteRunFillsEveryFigureAndReportsEachPhase) {
    RunAccount a;
    RecordingSink sink;
    prompt::ScriptedPrompt p;
    for (int i = 0; i < 4; ++i) p.queueAnswer(prompt::Yes);  // the bank recalculation's question, if asked
    const AnalysisResults r = a.run(a.settings(), sink, p);

    EXPECT_TRUE(r.bElaborato);
    EXPECT_FALSE(r.annullato);
    EXPECT_TRUE(r.secondi.has_value());
    EXPECT_EQ(r.VALFormat, "#,##0.00");
    EXPECT_EQ(r.dpv, d(2005, 1, 1));
    // The day after valutaAl: the period is held with an open end, so durataV is 01/07 - 01/01 =
    // 181 and includes 30/06.
    EXPECT_EQ(r.duv, d(2005, 7, 1));
    EXPECT_EQ(r.durataV, 181);
    EXPECT_EQ(r.durataC, 181);
    EXPECT_EQ(r.dpm, d(2005, 1, 1)) << "the account's booking span";
    EXPECT_EQ(r.dum, d(2005, 6, 30));
    EXPECT_EQ(r.nMov, 3);
    EXPECT_EQ(r.IDInteressiGU, a.categoria);
    EXPECT_EQ(r.IDInteressiEC, -a.debito);
    // From 01/01 to 30/06, the last day not counted, there are 90 days at 9 and 90 at 10, hence
    // 9.5. The threshold is one and a half times that.
    EXPECT_EQ(r.tMedioGU, 9.5);
    EXPECT_EQ(r.tMedioGUSU, 14.25);
    EXPECT_EQ(r.tMedioEC, 10);
    ASSERT_EQ(r.rstTassiDebito.recordCount(), 1);
    EXPECT_DOUBLE_EQ(r.rstTassiDebito.rowAt(0).getDouble(
                         r.rstTassiDebito.field(u"TIR_PInteresse")),
                     10);
    EXPECT_EQ(r.rstTassiCredito.recordCount(), 1);

    EXPECT_DOUBLE_EQ(r.tInteressiD, 246.58);
    EXPECT_DOUBLE_EQ(r.tCMS, 30);
    EXPECT_DOUBLE_EQ(r.tSpeseTrimestrali, 15);
    EXPECT_DOUBLE_EQ(r.dataContabile.numeriDE, 1800000) << "10,000.00 owed for 180 days";
    EXPECT_DOUBLE_EQ(r.tassi.tTEG, 5.0000944);  // 246.58 x 36500 / 1,800,000
    EXPECT_TRUE(r.scomposizione.Check1);
    // The shares must add back to the debit interest they split.
    EXPECT_NEAR(r.scomposizione.QuotaTotaleE, 246.58, 1e-9);
    // Two ordinary movements plus the three parts of the closing, which nMov above still counts as
    // one.
    EXPECT_EQ(movimentiArea(*r.contesto.movimenti).recordCount(), 5) << "the closing split into interest, CMS and charges";

    // The order is part of the check, as later phases use what earlier ones leave: the rates need
    // the totals per type. The interest is recalculated in full first, then with one kind of
    // charge left out at a time.
    const QStringList expected = {
        "Calcolo Tasso Medio da G.U.",
        "Caricamento Tabelle Tassi a Debito",
        "Caricamento Tabelle Tassi a Credito",
        "Estrazione Movimenti",
        "Estrazione e Trasferimento Movimenti",
        "Calcolo Numeri per Data Operazione (Movimenti MGE+AIN)",
        "Calcolo Numeri per Data Valuta (Movimenti MGE+AIN)",
        "Calcolo Numeri per Data Valuta (Tutti i Movimenti)",
        "Calcolo Totali per Operazione",
        "Ricalcolo Interessi Secondo la Banca con Capitalizzazione",
        "Ricalcolo Interessi per Data Valuta senza Capitalizzazione",
        "Ricalcolo Interessi senza CMS",
        "Ricalcolo Interessi senza Spese Trimestrali",
        "Ricalcolo Interessi senza Spese Varie",
        "Ricalcolo Interessi per Data Contabile",
    };
    EXPECT_EQ(sink.lines, expected);
    EXPECT_EQ(sink.overallMax, kRunSteps);
    ASSERT_FALSE(sink.overallValues.empty());
    EXPECT_EQ(sink.overallValues.back(), kRunSteps);
    EXPECT_TRUE(std::is_sorted(sink.overallValues.begin(), sink.overallValues.end()));
}

TEST(TegElabora, RefusedRunsComeBackUnfinished) {
    using Lines = QStringList;
    // The duration is end + 1 - start: an end one day before the start gives 0, one ten days
    // before gives -9. Both get this box, so a negative duration is refused just as zero is.
    const Lines zero = {"Attenzione !!", "la Durata del Rapporto non può essere 0", "Elaborazione Impossibile"};
    const struct Case {
        const char* name;
        // Receives the account too, because the id of the empty table is known only at run time.
        std::function<void(RunSettings&, const RunAccount&)> change;
        Lines box;
    } cases[] = {
        {"value period ending the day before it starts", [](RunSettings& s, const RunAccount&) { s.valutaAl = s.valutaDal - 1; }, zero},
        {"inverted booking period", [](RunSettings& s, const RunAccount&) { s.contabileAl = s.contabileDal - 10; }, zero},
        {"no debit table", [](RunSettings& s, const RunAccount&) { s.tabellaDebito.reset(); },
         {"Attenzione !!", "Tabella Tassi Passivi NON Definita", "Impossibile Proseguire"}},
        {"empty debit table", [](RunSettings& s, const RunAccount& a) { s.tabellaDebito = -a.vuota; s.testoDebito = "  VUOTA "; },
         {"Attenzione !!", "Tabella Tassi Passivi Vuota", "VUOTA", "Impossibile Proseguire"}},
        {"no credit table", [](RunSettings& s, const RunAccount&) { s.tabellaCredito.reset(); },
         {"Attenzione !!", "Tabella Tassi Attivi NON Definita", "Impossibile Proseguire"}},
        {"empty credit table", [](RunSettings& s, const RunAccount& a) { s.tabellaCredito = -a.vuota; s.testoCredito = "VUOTA"; },
         {"Attenzione !!", "Tabella Tassi Attivi Vuota", "VUOTA", "Impossibile Proseguire"}},
    };
    RunAccount a;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so a change does not leak into the next one although they share
        // the account.
        RunSettings s = a.settings();
        c.change(s, a);
        RecordingSink sink;
        prompt::ScriptedPrompt p;
        const AnalysisResults r = a.run(s, sink, p);
        EXPECT_FALSE(r.bElaborato);
        EXPECT_FALSE(r.secondi.has_value()) << "stopped before the work";
        ASSERT_EQ(p.calls().size(), 1u);
        EXPECT_EQ(p.calls()[0].icon, prompt::Icon::Exclamation);
        // The text "  VUOTA " appears in its box without the surrounding blanks.
        EXPECT_EQ(p.calls()[0].text, c.box.join("\r\n"));
        EXPECT_EQ(r.tInteressiD, 0);
    }
}

TEST(TegElabora, CancelledOrEmptyRunsKeepWhatTheyReachedButAreNotElaborated) {
    RunAccount a;
    {
        SCOPED_TRACE("cancel asked while the second phase starts");
        RecordingSink sink;
        sink.onLog = [](RecordingSink& s, const QString& line) {
            // The request arrives as the phase is announced. That phase then leaves no figures,
            // while those of the booking-date phase before it are kept.
            if (line == "Calcolo Numeri per Data Valuta (Movimenti MGE+AIN)") s.cancel = true;
        };
        prompt::ScriptedPrompt p;
        const AnalysisResults r = a.run(a.settings(), sink, p);
        EXPECT_FALSE(r.bElaborato);
        EXPECT_TRUE(r.annullato);
        EXPECT_TRUE(r.secondi.has_value()) << "the time taken stays shown";
        EXPECT_DOUBLE_EQ(r.dataContabile.numeriDE, 1800000) << "the first phase's figures stay";
        EXPECT_EQ(r.dataValutaMGEAIN.numeriDE, 0);
        EXPECT_EQ(r.tInteressiD, 0);
        EXPECT_EQ(r.tassi.tTEG, 0);
        EXPECT_FALSE(r.scomposizione.Check1);
        EXPECT_EQ(sink.lines.last(), "Calcolo Numeri per Data Valuta (Movimenti MGE+AIN)");
    }
    {
        SCOPED_TRACE("an account without movements");
        fixture::AccountFixture empty;
        const int debito = empty.addRateTable(fixture::Account, "D", {{d(2005, 1, 1), 10}});
        const int credito = empty.addRateTable(fixture::Account, "C", {{d(2005, 1, 1), 0}});
        // The dates still come from the first account, but a table id belongs to the file it was
        // created in, so both statement tables must be replaced.
        RunSettings s = a.settings();
        s.tabellaDebito = -debito;
        s.tabellaCredito = -credito;
        s.tabellaCategoria.reset();
        RecordingSink sink;
        prompt::ScriptedPrompt p;
        const AnalysisResults r = TEG_Elabora(s, empty.interno(), empty.conto(), sink, p);
        EXPECT_FALSE(r.bElaborato);
        EXPECT_FALSE(r.annullato);
        EXPECT_TRUE(r.secondi.has_value());
        EXPECT_EQ(r.dpm, d(2005, 1, 1)) << "the pickers' dates stay";
        EXPECT_EQ(r.nMov, 0);
        // Zero means that no category was chosen; a category without a rate in the span gives a
        // missing value instead.
        EXPECT_EQ(r.tMedioGU, 0) << "no category chosen";
        // An account without movements ends quietly, unlike a period that misses the movements of
        // an account that has some.
        EXPECT_TRUE(p.calls().empty());
    }
}

// Periods that hold none of the account's movements: neither the booking-date nor the
// bank's pass reaches its totals per type, so there are no charges to compute rates from.
TEST(TegElabora, PeriodsWithoutMovementsFailTheRunWithTheStandardBox) {
    RunAccount a;
    RunSettings s = a.settings();
    // The bookings are all in 2005, so this is a valid period of 182 days that passes the duration
    // check and still catches none of them.
    s.valutaDal = s.contabileDal = d(2004, 1, 1);
    s.valutaAl = s.contabileAl = d(2004, 6, 30);
    RecordingSink sink;
    prompt::ScriptedPrompt p;
    const AnalysisResults r = a.run(s, sink, p);
    EXPECT_FALSE(r.bElaborato) << "nothing of it is printable";
    EXPECT_FALSE(r.annullato);
    EXPECT_FALSE(r.secondi.has_value());
    EXPECT_FALSE(r.totaliA);
    EXPECT_FALSE(r.totaliC);
    ASSERT_FALSE(p.calls().empty());
    // Only the last box is pinned down: the run's own comes after whatever the passes may have
    // shown.
    const auto& box = p.calls().back();
    EXPECT_EQ(box.icon, prompt::Icon::Critical);
    EXPECT_EQ(box.title, "VOR");
    EXPECT_EQ(box.text.toStdString(),
              "Errore: 5B\r\nVariabile oggetto o variabile del blocco With non impostata\r\n"
              "Operazione: Elaborazione TEG");  // no line break after the operation
    EXPECT_EQ(sink.lines.last(), "Calcolo Totali per Operazione") << "no rate or decomposition after it";
}

TEST(TegElabora, OfficialAverageAndThresholdOverTheAccountsBookingSpan) {
    const struct {
        const char* note;
        std::vector<fixture::RateRow> categoria;
        vb::Date first, last;  // the account's first and last booking
        double average, threshold;
    } cases[] = {
        {"two quarters", {{d(2005, 1, 1), 9}, {d(2005, 4, 1), 10}}, d(2005, 1, 1), d(2005, 6, 30), 9.5, 14.25},
        {"threshold at the first booking, before the later rule", {{d(2011, 1, 1), 8}, {d(2011, 7, 1), 10}},
         d(2011, 1, 1), d(2011, 12, 31), 9.0054941, 13.508},
    };
    // In the second case 181 days at 8 and 183 at 10 give 3278 / 364 = 9.0054945, or 9.0054941
    // once held in single precision. One and a half times that, to three decimals, is 13.508.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        fixture::AccountFixture f;
        f.addMovement({.booked = c.first, .euro = 100});
        f.addMovement({.booked = c.last, .euro = 100, .segno = "A"});
        RunSettings s;
        s.tabellaCategoria = f.addRateTable(fixture::Internal, "TASSO_03", c.categoria);
        s.tabellaDebito = -f.addRateTable(fixture::Account, "D", {{c.first, 10}});
        s.tabellaCredito = -f.addRateTable(fixture::Account, "C", {{c.first, 0}});
        // A shorter period chosen: the averages still span the account's bookings.
        s.valutaDal = s.contabileDal = c.first + 10;
        s.valutaAl = s.contabileAl = c.last - 10;
        prompt::ScriptedPrompt p;
        const AnalysisResults r = TEG_Elabora(s, f.interno(), f.conto(), engine::noProgress(), p);
        ASSERT_TRUE(r.tMedioGU && r.tMedioGUSU);
        EXPECT_NEAR(*r.tMedioGU, c.average, 5e-8);
        EXPECT_DOUBLE_EQ(*r.tMedioGUSU, c.threshold);
        EXPECT_EQ(r.dpm, c.first);
        EXPECT_EQ(r.dum, c.last);
        // Ten days come off each end: (last - 10) + 1 - (first + 10) = last - first - 19. The
        // chosen period sets this duration, while dpm and dum keep the bookings.
        EXPECT_EQ(r.durataC, c.last - c.first - 19);
    }
}

TEST(TegElabora, LireRunTakesTheLireMembers) {
    RunAccount a;
    RunSettings s = a.settings();
    s.opzioni.lire = true;
    prompt::ScriptedPrompt p;  // the bank recalculation's question answered Yes
    const AnalysisResults r = a.run(s, engine::noProgress(), p);
    ASSERT_TRUE(r.bElaborato);
    EXPECT_EQ(r.VALFormat, "#,##0");
    // At 1936.27 Lire to the Euro this is about 477,445.46: the amount keeps its decimals although
    // the Lire format shows none.
    EXPECT_NEAR(r.tInteressiD, 246.58 * 1936.27, 1e-6);
    // The conversion factor stands in both the interest and the numbers and cancels out; the
    // tolerance allows for rounding.
    EXPECT_NEAR(r.tassi.tTEG, 5.0000944, 1e-7) << "the same rate in either currency";
    EXPECT_TRUE(r.scomposizione.Check1);
    EXPECT_NEAR(r.scomposizione.QuotaTotaleL, r.tInteressiD, 1e-6);
}

TEST(TegElabora, AveragesTakeTheRateInForceOnEachDayOfTheBookingSpan) {
    // The account books from 10/01/2005 to 30/06/2005: 171 days, the last one not counted.
    const std::vector<fixture::RateRow> official = {{d(2005, 1, 1), 9}, {d(2005, 4, 1), 10}};
    const struct {
        const char* note;
        std::vector<fixture::RateRow> categoria, debito;
        std::optional<double> average, threshold, statement;
        QString log;  // empty: no line on the days covered
    } cases[] = {
        {"rows in force before the first booking: 81 days at 9, 90 at 10", official, {{d(2005, 1, 1), 10}},
         static_cast<float>(1629.0 / 171), 14.289, 10.0, {}},
        {"official table starting after the first booking", {{d(2005, 4, 1), 10}}, {{d(2004, 1, 1), 8}, {d(2005, 4, 1), 10}},
         10.0, 15.0, static_cast<float>(1548.0 / 171), "Tasso Medio da G.U. calcolato su 90 giorni dei 171 del periodo"},
        {"no day with a rate: missing, no threshold", {{d(2006, 1, 1), 10}}, {{d(2006, 1, 1), 10}}, std::nullopt,
         std::nullopt, std::nullopt, "Tasso Medio da G.U. calcolato su 0 giorni dei 171 del periodo"},
    };
    // First case: (81 x 9 + 90 x 10) / 171 = 1629 / 171 = 9.526, and one and a half times that
    // gives 14.289. Second: days before the first official row have no rate and leave the divisor
    // as well, so 90 days at 10 average 10.0 and not 900 / 171 = 5.26. Its debit table covers the
    // whole span: (81 x 8 + 90 x 10) / 171.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(2005, 1, 10), .euro = 1000});
        f.addMovement({.booked = d(2005, 6, 30), .euro = 1000, .segno = "A"});
        RunSettings s;
        // The chosen year is wider than the bookings, so averaging over it instead of the booking
        // span would give other figures.
        s.valutaDal = s.contabileDal = d(2005, 1, 1);
        s.valutaAl = s.contabileAl = d(2005, 12, 31);
        s.tabellaCategoria = f.addRateTable(fixture::Internal, "TASSO_03", c.categoria);
        s.tabellaDebito = -f.addRateTable(fixture::Account, "D", c.debito);
        s.tabellaCredito = -f.addRateTable(fixture::Account, "C", {{d(2005, 1, 1), 0}});
        RecordingSink sink;
        prompt::ScriptedPrompt p;
        for (int i = 0; i < 4; ++i) p.queueAnswer(prompt::Yes);
        const AnalysisResults r = TEG_Elabora(s, f.interno(), f.conto(), sink, p);
        EXPECT_TRUE(r.bElaborato);
        EXPECT_EQ(r.tMedioGU, c.average);
        EXPECT_EQ(r.tMedioGUSU, c.threshold);
        EXPECT_EQ(r.tMedioEC, c.statement);
        const QStringList covered = sink.lines.filter("calcolato su");
        // The debit table of the last case has no rate for these days either, yet the official
        // average alone reports its coverage.
        EXPECT_EQ(covered, c.log.isEmpty() ? QStringList() : QStringList{c.log});
    }
}

TEST(TegElabora, NumbersCountEveryDayToThePeriodsEnd) {
    // 2009: 3,000.00 owed from 02/01; the quarters close with their charges on 31/03,
    // 30/06 and 30/09; 248.75 paid on 25/11 is the last movement (balance -2,751.25).
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2009, 1, 2), .euro = 3000});
    for (const vb::Date q : {d(2009, 3, 31), d(2009, 6, 30), d(2009, 9, 30)}) {
        // The closings of 80.00 do not touch the numbers: they are interest and charges, and the
        // balance counted stays at 3,000.00 until 25/11.
        const long long cbx = f.addMovement({.booked = q, .euro = 80, .tipo = 8});
        f.addBreakdown(cbx, {.interessiD = 60, .spese = 12, .cms = 8});
    }
    f.addMovement({.booked = d(2009, 11, 25), .euro = 248.75, .segno = "A"});
    RunSettings s;
    s.valutaDal = s.contabileDal = d(2009, 1, 1);
    s.valutaAl = s.contabileAl = d(2009, 12, 31);
    s.tabellaDebito = -f.addRateTable(fixture::Account, "D", {{d(2009, 1, 1), 10}});
    s.tabellaCredito = -f.addRateTable(fixture::Account, "C", {{d(2009, 1, 1), 0}});
    prompt::ScriptedPrompt p;
    for (int i = 0; i < 4; ++i) p.queueAnswer(prompt::Yes);
    const AnalysisResults r = TEG_Elabora(s, f.interno(), f.conto(), engine::noProgress(), p);
    ASSERT_TRUE(r.bElaborato);
    // 3,000.00 for the 327 days to 25/11, then 2,751.25 for the 37 days to 31/12 included:
    // 364 days as the period counts them, not the 328 to the last movement.
    EXPECT_EQ(r.dataContabile.giorniD, 364);
    // 3,000.00 x 327 + 2,751.25 x 37 = 981,000 + 101,796.25.
    EXPECT_DOUBLE_EQ(r.dataContabile.numeriDE, 1082796.25);
    EXPECT_EQ(r.dataValutaMGEAIN.giorniD, 364);
    EXPECT_EQ(r.banca.giorniD, 364);
    // 180.00 of interest x 36,500 / 1,082,796.25 (6.6785176 on the numbers to 25/11).
    EXPECT_DOUBLE_EQ(r.tassi.tTEG, 6.0676235);
    // The quarter rows reach the period's end, past the last movement.
    const Trimestre& last = r.contesto.trimestri.rows().back();
    EXPECT_EQ(last.trimestre, "4/2009");
    EXPECT_EQ(last.dataFine, "31/12/2009");
    // The difference between 01/10 and 31/12: the closing day of the last quarter is not counted
    // here, while the passes above do count 31/12.
    EXPECT_EQ(last.giorni, 91);
}

TEST(TegElabora, QuarterSpanTakesEveryMovementOfTheAccount) {
    // 2012 opens and closes with a complex movement that gives no component; the periods
    // run from the first to the last ordinary movement.
    const struct {
        const char* note;
        bool breakdown;  // a breakdown row of zeros, or none at all
    } cases[] = {{"no breakdown", false}, {"a breakdown of zeros", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        fixture::AccountFixture f;
        for (const vb::Date day : {d(2012, 1, 1), d(2012, 12, 31)}) {
            // With an amount of zero these two movements add nothing to the balance and can only
            // widen the span of dates.
            const long long cbx = f.addMovement({.booked = day, .euro = 0, .tipo = 8});
            // A row of zeros and no row at all must end the same way. Neither yields a component,
            // so the span has to come from the movements as stored, not as extracted.
            if (c.breakdown) f.addBreakdown(cbx, {});
        }
        f.addMovement({.booked = d(2012, 1, 10), .euro = 1000});
        f.addMovement({.booked = d(2012, 12, 11), .euro = 1000, .segno = "A"});
        RunSettings s;
        s.valutaDal = s.contabileDal = d(2012, 1, 10);
        s.valutaAl = s.contabileAl = d(2012, 12, 11);
        s.tabellaDebito = -f.addRateTable(fixture::Account, "D", {{d(2012, 1, 1), 10}});
        s.tabellaCredito = -f.addRateTable(fixture::Account, "C", {{d(2012, 1, 1), 0}});
        prompt::ScriptedPrompt p;
        for (int i = 0; i < 4; ++i) p.queueAnswer(prompt::Yes);
        const AnalysisResults r = TEG_Elabora(s, f.interno(), f.conto(), engine::noProgress(), p);
        const std::vector<Trimestre>& q = r.contesto.trimestri.rows();
        ASSERT_EQ(q.size(), 4u);
        EXPECT_EQ(q.front().dataInizio, "01/01/2012");
        // 31 + 29 + 31 days of a leap year; counted from the first ordinary movement on 10/01 it
        // would be 82.
        EXPECT_EQ(q.front().giorni, 91);
        EXPECT_EQ(q.back().dataInizio, "01/10/2012");
        EXPECT_EQ(q.back().dataFine, "31/12/2012");
        EXPECT_EQ(q.back().giorni, 91);
    }
}

namespace {

// A 2009 account of its own series: 12.30 from 01/07/2002 and 11.76 from 01/10/2009,
// the first three quarters of 2009 listed without a value. The yearly and the
// quarterly run give those days no rate and the threshold 17.64 of the last quarter.
TEST(TegElabora, YearlyAndQuarterlyRunsShareTheRuleOfAListedDateWithoutAValue) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2009, 1, 2), .euro = 3000});
    f.addMovement({.booked = d(2009, 12, 31), .euro = 100, .segno = "A"});
    const int categoria = f.addRateTable(fixture::Internal, "TASSO_05",
                                         {{d(2002, 7, 1), 12.30}, {d(2009, 10, 1), 11.76}, {d(2010, 1, 1), 12.85}});
    // False marks a date listed without a value, which ends the rate before it. Without these
    // entries the 12.30 of 2002 would run on to 30/09/2009 and enter the average.
    const std::vector<DataElencata> elenco = {{d(2002, 7, 1)},        {d(2009, 1, 1), false}, {d(2009, 4, 1), false},
                                              {d(2009, 7, 1), false}, {d(2009, 10, 1)},       {d(2010, 1, 1)}};
    RunSettings s;
    s.valutaDal = s.contabileDal = d(2009, 1, 1);
    s.valutaAl = s.contabileAl = d(2009, 12, 31);
    s.tabellaCategoria = categoria;
    s.elencoCategoria = elenco;
    s.tabellaDebito = -f.addRateTable(fixture::Account, "D", {{d(2009, 1, 1), 10}});
    s.tabellaCredito = -f.addRateTable(fixture::Account, "C", {{d(2009, 1, 1), 0}});
    RecordingSink sink;
    prompt::ScriptedPrompt p;
    for (int i = 0; i < 4; ++i) p.queueAnswer(prompt::Yes);
    const AnalysisResults r = TEG_Elabora(s, f.interno(), f.conto(), sink, p);
    ASSERT_TRUE(r.bElaborato);
    ASSERT_TRUE(r.tMedioGU && r.tMedioGUSU);
    // Only the days from 01/10 to 31/12 have a rate, 91 of the 363 from 02/01, so the average is
    // 11.76 itself and the threshold 11.76 x 1.5 = 17.64.
    EXPECT_FLOAT_EQ(*r.tMedioGU, 11.76f);
    EXPECT_NEAR(*r.tMedioGUSU, 17.64, 1e-5);
    EXPECT_EQ(sink.lines.filter("calcolato su").join(u'|').toStdString(),
              "Tasso Medio da G.U. calcolato su 91 giorni dei 363 del periodo");

    ContestoTEGT c;
    c.dal = c.saldoDal = s.contabileDal;
    c.al = s.contabileAl;
    // The quarterly run gets the rate rows together with the same list of dates; the rows alone
    // would carry 12.30 into the first three quarters.
    c.media = MediaUfficiale{engine::readRateTable(categoria, {&f.interno(), nullptr, {}}), elenco};
    prompt::ScriptedPrompt q;
    const auto movimenti = TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), q);
    ASSERT_TRUE(movimenti);
    const RisultatoTEGT t = TEGT_Elabora(c, *movimenti, engine::noProgress(), q);
    ASSERT_EQ(t.trimestri.size(), 4u);
    // These quarters start on dates listed without a value: both figures must be missing, not 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(t.trimestri[std::size_t(i)].pTEGMedioGU) << i;
        EXPECT_FALSE(t.trimestri[std::size_t(i)].pTEGMedioGUSU) << i;
    }
    ASSERT_TRUE(t.trimestri[3].pTEGMedioGUSU);
    EXPECT_FLOAT_EQ(*t.trimestri[3].pTEGMedioGU, 11.76f);
    EXPECT_NEAR(*t.trimestri[3].pTEGMedioGUSU, *r.tMedioGUSU, 1e-5);
}

}  // namespace

// A stored date millions of days away (a damaged or hostile file) would give the quarter
// table and the day rows every quarter and day from it: the run refuses the movement by
// name and the extraction hands the yearly and the quarterly runs nothing. A booking date
// stops the run at the booking dates' span, with one box; a value date is named by the
// value dates' count first, and the run goes on to the extraction, which names it again.
TEST(TegElabora, AStoredDateOutsideTheAcceptedRangeStopsTheRun) {
    RunAccount a;
    // One extra movement takes the damage while those of RunAccount stay readable, so the boxes
    // must name this id.
    const long long id = a.f.addMovement({.booked = d(2005, 2, 1), .euro = 50});
    for (const char* field : {"MvB_DataValuta", "DataRuriridomento"})
        for (const test::HostileDate& h : test::kHostileDates) {
            SCOPED_TRACE(field);
            SCOPED_TRACE(h.stored);
            test::storeRaw(a.f.conto(), "VOR_Movimenti", field, "MvB_ID", id, h.stored);
            // The lambda hands back text, so the outcome, the row count and the boxes are folded
            // into one string. The boxes are those of the run; the ones shown by the separate
            // extraction are left out.
            const test::ChildResult child = test::underMemoryLimit([&] {
                prompt::ScriptedPrompt p;
                const AnalysisResults r = a.run(a.settings(), engine::noProgress(), p);
                prompt::ScriptedPrompt q;
                const auto typed = TEG_EstraiMovimentiTipizzati(a.f.conto(), engine::noProgress(), q);
                return test::boxesAfter(QStringLiteral("%1 %2").arg(r.bElaborato ? "true" : "false").arg(typed->rows.size()), p);
            });
            // Checked before the text, which means something only if both calls came to their end
            // within the limit.
            ASSERT_TRUE(child.finished);
            const bool valuta = QString::fromLatin1(field) == u"MvB_DataValuta";
            const QString campo = valuta ? QStringLiteral("Data Valuta") : QStringLiteral("Data Contabile");
            const QString riga = QStringLiteral("Movimento n. %1").arg(id);
            // A bad value date is boxed twice, a bad booking date once. The blank that ends the
            // value dates' operation name is part of the expected text.
            const QString boxes =
                valuta ? test::refusalBox(riga, campo, h.shown, QStringLiteral("Estrazione Date Limite Valuta ")) +
                             QLatin1Char('\n') + test::refusalBox(riga, campo, h.shown, QStringLiteral("Estrazione Movimenti"))
                       : test::refusalBox(riga, campo, h.shown, QStringLiteral("Estrazione Date Limite Contabili"));
            EXPECT_EQ(child.text, (QStringLiteral("false 0\n") + boxes).toStdString());
            // Puts the good date back, as one movement serves every combination of field and
            // stored value.
            test::storeRaw(a.f.conto(), "VOR_Movimenti", field, "MvB_ID", id, "'2005-02-01'");
        }
}

// A date that is absent or no date, an amount that is no number, a sign other than "D"
// or "A" or a type none of the program's is refused by name with one box (the booking
// dates' span names a booking date first; a value date is named by the value dates'
// count too, before the extraction's box), and
// the yearly and the quarterly runs get nothing to compute from; the file is unchanged.
TEST(TegElabora, AnUnreadableDateOrAmountStopsTheRun) {
    RunAccount a;
    const long long id = a.f.addMovement({.booked = d(2005, 2, 1), .euro = 50});
    // A copy of the good row, held in a TEMP table and so outside the account file. restoreRaw is
    // given its name to put each damaged column right again.
    a.f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        test::storeRaw(a.f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        // Taken after the damage, so the comparison below shows that neither the run nor the
        // extraction changed the table.
        const QStringList damaged = fixture::queryRows(a.f.conto(), all);
        prompt::ScriptedPrompt p;
        const AnalysisResults r = a.run(a.settings(), engine::noProgress(), p);
        prompt::ScriptedPrompt q;
        // Starts at -1, so the 0 expected below must have been written by the extraction.
        int estratti = -1;
        const auto typed = TEG_EstraiMovimentiTipizzati(a.f.conto(), engine::noProgress(), q, &estratti);
        const QString riga = QStringLiteral("Movimento n. %1").arg(id);
        // The column decides which step finds the fault. A booking date stops at the span and gets
        // no extraction box, a value date gets the count's box and then the extraction's, and the
        // other columns get the extraction's alone.
        const bool spanFirst = QLatin1String(c.column) == u"DataRuriridomento";
        const bool valuta = QLatin1String(c.column) == u"MvB_DataValuta";
        const QString valueCount =
            valuta ? QLatin1Char('\n') + test::unreadableBox(riga, QLatin1String(c.campo), c.fault,
                                                             QStringLiteral("Estrazione Date Limite Valuta "))
                   : QString();
        EXPECT_FALSE(r.bElaborato);
        EXPECT_EQ(test::boxesAfter(QString(), p),
                  (valueCount + QLatin1Char('\n') +
                   test::unreadableBox(riga, QLatin1String(c.campo), c.fault,
                                       spanFirst ? QStringLiteral("Estrazione Date Limite Contabili")
                                                 : QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(estratti, 0);
        // The extraction still returns an object after a refusal; it is the empty row list that
        // leaves nothing to compute from.
        EXPECT_EQ(typed->rows.size(), 0u);
        EXPECT_EQ(test::boxesAfter(QString(), q),
                  (QLatin1Char('\n') + test::unreadableBox(riga, QLatin1String(c.campo), c.fault,
                                                           QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(a.f.conto(), all), damaged);
        test::restoreRaw(a.f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, "Sano");
    }
}

// A breakdown amount that is absent, no number or infinite (read as 0 it lowered the
// quarterly TEG from 13,85 to 12,43, as infinity it made it "inf") stops the run as an
// unreadable movement does: one box naming the breakdown, nothing computed, the file as it was.
TEST(TegElabora, AnUnreadableBreakdownStopsTheRunWithOneBox) {
    RunAccount a;
    // RunAccount has a single breakdown, that of 31/03, and MIN finds its id.
    const long long cbx = a.f.conto().scalar(QStringLiteral("SELECT MIN(CBX_ID) FROM VOR_CBX")).toLongLong();
    a.f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX"));
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(a.f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        // The checksum covers the whole file, not just this table, and is taken once the bad value
        // is in.
        const QByteArray bytes = fixture::checksum(a.f.contoPath());
        prompt::ScriptedPrompt p;
        const AnalysisResults r = a.run(a.settings(), engine::noProgress(), p);
        prompt::ScriptedPrompt q;
        const auto typed = TEG_EstraiMovimentiTipizzati(a.f.conto(), engine::noProgress(), q);
        const std::string box = (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Dettaglio n. %1").arg(cbx),
                                                                       QLatin1String(c.campo), c.fault,
                                                                       QStringLiteral("Estrazione Movimenti")))
                                    .toStdString();
        EXPECT_FALSE(r.bElaborato);
        EXPECT_EQ(test::boxesAfter(QString(), p), box);
        EXPECT_EQ(typed->rows.size(), 0u);
        EXPECT_EQ(test::boxesAfter(QString(), q), box);
        EXPECT_EQ(fixture::checksum(a.f.contoPath()), bytes);
        test::restoreRaw(a.f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "SanoCBX");
    }
    // After the last restore the same account runs to its end, which shows that the damaged
    // amounts alone caused the refusals.
    prompt::ScriptedPrompt p;
    EXPECT_TRUE(a.run(a.settings(), engine::noProgress(), p).bElaborato);
}

// The hourglass shows from the extraction to the run's end; an unreadable movement gives
// the pointer back before its box.
TEST(TegElabora, TheHourglassIsOffAtTheExtractionsBoxAndAfterTheRun) {
    struct Busy : engine::ProgressSink {
        bool on = false, seen = false;
        // on follows the pointer, while seen stays true once set: a pointer that is off at the end
        // says nothing unless it was on before.
        void hourglass(bool b) override {
            on = b;
            seen = seen || b;
        }
    };
    RunAccount a;
    const long long id = a.f.addMovement({.booked = d(2005, 2, 1), .euro = 50});
    // A bad sign is chosen because the date checks before the extraction let it pass, so the one
    // box expected is the extraction's, after the hourglass has come on.
    const test::UnreadableCase c = [] {
        for (const test::UnreadableCase& u : test::everyUnreadableMovementCase())
            if (QLatin1String(u.column) == u"MvB_Segno") return u;
        return test::UnreadableCase{};
    }();
    // If no sign case is listed the lambda returns an empty one, and its null column stops the
    // test here.
    ASSERT_NE(c.column, nullptr);
    test::storeRaw(a.f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
    Busy sink;
    prompt::ScriptedPrompt p;
    std::vector<bool> atBoxes;
    // Sampled while the box is up, since after the run the pointer is off anyway.
    p.atBox = [&] { atBoxes.push_back(sink.on); };
    const AnalysisResults r = a.run(a.settings(), sink, p);
    EXPECT_FALSE(r.bElaborato);
    EXPECT_TRUE(sink.seen);
    EXPECT_EQ(atBoxes, std::vector<bool>{false});
    EXPECT_FALSE(sink.on);
}

// A failure of the run's own reads (here the official series) ends it with the standard
// box of the run, whose text stops at the operation, and nothing offered as a result.
TEST(TegElabora, ARunTimeErrorShowsTheRunsBoxWithoutAClosingLineBreak) {
    RunAccount a;
    // Renaming the table makes the read of the official series fail inside the run. It gets its
    // name back before the checks, so they find the database whole again.
    a.f.interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR RENAME TO VOR_InteressiR_Via"));
    RecordingSink sink;
    prompt::ScriptedPrompt p;
    const AnalysisResults r = a.run(a.settings(), sink, p);
    a.f.interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR_Via RENAME TO VOR_InteressiR"));
    EXPECT_FALSE(r.bElaborato);
    EXPECT_FALSE(r.secondi.has_value());
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(p.calls()[0], "Errore: ", "\r\nOperazione: Elaborazione TEG"));
}

// The movement types unreadable: each pass that totals by type shows its own box, with no
// line break after its operation, and the run ends unfinished with its own.
TEST(TegElabora, UnreadableMovementTypesFailEachTotalsPassWithItsBox) {
    RunAccount a;
    // Without this table the extraction and the numbers still go through; it is the totals by type
    // that fail.
    a.f.interno().exec(QStringLiteral("DROP TABLE VOR_TipoMovimenti"));
    RecordingSink sink;
    prompt::ScriptedPrompt p;
    const AnalysisResults r = a.run(a.settings(), sink, p);
    EXPECT_FALSE(r.bElaborato);
    // Two passes total by type, the booking-date one and the bank's. The third box is the run's
    // own, as it is left without totals to compute rates from.
    ASSERT_EQ(p.calls().size(), 3u);
    for (int i : {0, 1})
        EXPECT_TRUE(fixture::isErrorBox(p.calls()[std::size_t(i)], QStringLiteral("Errore: "),
                                        QStringLiteral("\r\nOperazione: Calcolo Totali per Tipo Movimento")));
    EXPECT_TRUE(fixture::isErrorBox(p.calls()[2], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Elaborazione TEG")));
}
