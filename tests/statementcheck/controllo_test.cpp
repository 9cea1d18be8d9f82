// The statement check of a quarter: opening balance and extraction, the staircase by
// value date, rates and bands of the chosen tables, numbers and interest by band.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "statementcheck/controllo.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using controlloec::Controllo;
using controlloec::Riga;
using fixture::d;
namespace D = engine::Day;
using engine::Day::Stem;

struct Check : ::testing::Test {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    controlloec::Impostazioni s{.trimestre = QStringLiteral("1/2005")};

    Controllo run() { return controlloec::Esegui(s, f.conto(), engine::noProgress(), prompt); }
    long long debit(vb::Date valued, double euro, vb::Date booked = {}) {
        return f.addMovement({.booked = booked.serial() ? booked : valued, .value = valued, .euro = euro});
    }
    long long credit(vb::Date valued, double euro) {
        return f.addMovement({.booked = valued, .value = valued, .euro = euro, .segno = "A"});
    }
    int table(const std::vector<fixture::RateRow>& rows) {
        return f.addRateTable(fixture::Account, QStringLiteral("T%1").arg(++tables), rows);
    }
    int tables = 0;
};

// Day rows by date text, the totals row under "TOTALI".
std::map<QString, const Riga*> byDate(const Controllo& c) {
    std::map<QString, const Riga*> m;
    for (const Riga& r : c.scalare) m[r.day.isTotal ? QStringLiteral("TOTALI") : engine::dayText(r.day.date)] = &r;
    return m;
}

// Dates, balances and days of the day rows, in order.
struct Step {
    QString date;
    double saldo;
    long long giorni;
    bool operator==(const Step&) const = default;
};
std::vector<Step> steps(const Controllo& c) {
    std::vector<Step> out;
    for (const Riga& r : c.scalare)
        if (!r.day.isTotal) out.push_back({engine::dayText(r.day.date), r.day[D::XXX_VESaldi], r.day.giorni});
    return out;
}
void PrintTo(const Step& s, std::ostream* os) {
    *os << s.date.toStdString() << " " << s.saldo << " x" << s.giorni;
}

TEST(Quarters, LabelsAndList) {
    struct Case {
        const char* label;
        std::optional<vb::Date> inizio, successivo;
    } cases[] = {
        {"1/2005", d(2005, 1, 1), d(2005, 4, 1)},
        {"4/2004", d(2004, 10, 1), d(2005, 1, 1)},
        {"2/2006", d(2006, 4, 1), d(2006, 7, 1)},
        {"5/2005", {}, {}}, {"0/2005", {}, {}}, {"1/05", {}, {}}, {"abc", {}, {}}, {"", {}, {}},
        {"1/1969", {}, {}}, {"1/2005 ", {}, {}},
    };
    for (const Case& c : cases) {
        const auto t = controlloec::trimestreDa(QString::fromLatin1(c.label));
        ASSERT_EQ(t.has_value(), c.inizio.has_value()) << c.label;
        if (!t) continue;
        EXPECT_EQ(t->inizio, *c.inizio) << c.label;
        EXPECT_EQ(t->successivo, *c.successivo) << c.label;
    }
    EXPECT_EQ(controlloec::trimestreDa("1/2005")->precedente(), d(2004, 12, 31));

    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 6, 1), .euro = 1});
    f.addMovement({.booked = d(2004, 11, 15), .euro = 1});
    f.addMovement({.booked = d(2006, 2, 2), .euro = 1});
    const auto [primo, ultimo] = controlloec::limitiMovimenti(f.conto());
    EXPECT_EQ(controlloec::elencoTrimestri(primo, ultimo),
              QStringList({"4/2004", "1/2005", "2/2005", "3/2005", "4/2005", "1/2006"}));
    EXPECT_TRUE(controlloec::elencoTrimestri(std::nullopt, std::nullopt).isEmpty());
}

// The quarter list reads its first and last movements through the movement's reader: a
// booking date it refuses sorted before or after every day and became an end of the list
// (a blob ended it with "Tipo non corrispondente", and the window took the account for
// empty). Refused by name, wherever it sorts, the file unchanged.
TEST(Quarters, TheListRefusesByNameABookingDateTheReaderRefuses) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 6, 1), .euro = 1});
    const long long id = f.addMovement({.booked = d(2005, 9, 30), .euro = 1});
    f.addMovement({.booked = d(2006, 2, 2), .euro = 1});
    std::vector<test::UnreadableValue> valori = test::unplaceableBookingDates();
    valori.push_back({"'2005-09-30 10:00'", "non valida"});
    valori.push_back({"38000", "non valida"});
    for (const test::UnreadableValue& v : valori) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, v.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        QString text;
        try {
            controlloec::limitiMovimenti(f.conto());
        } catch (const vb::Error& e) {
            text = e.description();
        }
        EXPECT_EQ(text, QStringLiteral("Movimento n. %1: Data Contabile %2").arg(id).arg(QLatin1String(v.fault)));
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
}

TEST_F(Check, BadQuarterRefusedAndNothingRuns) {
    debit(d(2005, 1, 10), 100);
    for (const char* label : {"5/2005", "1/05", ""}) {
        prompt.clear();
        s.trimestre = QString::fromLatin1(label);
        const Controllo c = run();
        ASSERT_EQ(prompt.messages().size(), 1u) << label;
        EXPECT_EQ(fixture::shown(prompt.messages()[0]),
                  fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, "VOR",
                                 QStringLiteral("Trimestre non valido: \"%1\"\r\n"
                                                "Indicare il trimestre (da 1 a 4) e l'anno, come 1/2005")
                                     .arg(QLatin1String(label))))
            << label;
        EXPECT_TRUE(c.movimenti.empty() && c.scalare.empty()) << label;
    }
}

TEST_F(Check, DivisorNotAboveZeroRefusedBeforeTheRun) {
    debit(d(2005, 1, 10), 100);
    for (int divisore : {0, -10}) {
        prompt.clear();
        s.divisore = divisore;
        const Controllo c = run();
        EXPECT_FALSE(c.completo) << divisore;
        EXPECT_TRUE(c.movimenti.empty() && c.scalare.empty()) << divisore;
        ASSERT_EQ(prompt.messages().size(), 1u) << divisore;
        EXPECT_EQ(prompt.messages()[0].text, divisore == 0
                                                 ? "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri\r\n"
                                                 : "Errore: 5\r\nDivisore dei numeri non valido: -10\r\n"
                                                   "Operazione: Elaborazione Numeri\r\n");
    }
}

TEST_F(Check, DateEdgesOfTheQuarter) {
    const long long bookedAfterValuedBefore = debit(d(2004, 12, 30), 1, d(2005, 1, 3));
    const long long bookedBeforeValuedIn = debit(d(2005, 1, 2), 2, d(2004, 12, 28));
    debit(d(2005, 4, 5), 4, d(2004, 12, 28));   // valued after: in neither
    debit(d(2005, 4, 2), 8, d(2005, 3, 15));    // valued after: in neither
    debit(d(2004, 12, 31), 16);                 // opening only
    for (int tipo : {5, 6}) {
        f.addMovement({.booked = d(2004, 12, 1), .euro = 1000, .tipo = tipo});
        f.addMovement({.booked = d(2005, 2, 1), .euro = 1000, .tipo = tipo});
    }
    Controllo c;
    ASSERT_TRUE(controlloec::SaldoIniziale_Calcola(s, f.conto(), engine::noProgress(), prompt, c));
    EXPECT_EQ(controlloec::Movimenti_Estrai(s, f.conto(), engine::noProgress(), prompt, c), -2);
    ASSERT_EQ(c.movimenti.size(), 3u);
    const auto& a = c.movimenti[0];
    EXPECT_TRUE(a.apertura);
    EXPECT_EQ(a.valuta, d(2004, 12, 31));
    EXPECT_EQ(a.contabile, d(2004, 12, 31));
    EXPECT_EQ(a.ve, 16);
    EXPECT_EQ(a.segno, "D");
    EXPECT_EQ(a.tipo, 5);
    EXPECT_EQ(c.movimenti[1].id, bookedAfterValuedBefore);
    EXPECT_EQ(c.movimenti[2].id, bookedBeforeValuedIn);
}

TEST_F(Check, OpeningBalance) {
    struct Case {
        const char* note;
        std::vector<std::pair<QString, double>> before;  // sign, Euro
        bool lire;
        double ve;
        QString segno;
        QString descrizione;
    } cases[] = {
        {"nothing before", {}, false, 0, "D", "SALDO INIZIALE (£ 0)"},
        {"debits equal credits", {{"D", 250}, {"A", 250}}, false, 0, "D", "SALDO INIZIALE (£ 0)"},
        {"credit of 1,000.00", {{"D", 500}, {"A", 1500}}, false, 1000, "A",
         "SALDO INIZIALE (£ " + vb::Format(currency::EuroInLire(1000), u"#,##0") + ")"},
        {"debit in Lire", {{"D", 1000}}, true, 1000, "D",
         "SALDO INIZIALE (€ " + vb::Format(1000, u"#,##0.00") + ")"},
    };
    for (const Case& k : cases) {
        fixture::AccountFixture g;
        for (const auto& [segno, euro] : k.before)
            g.addMovement({.booked = d(2004, 11, 5), .euro = euro, .segno = segno});
        s.lire = k.lire;
        Controllo c;
        ASSERT_TRUE(controlloec::SaldoIniziale_Calcola(s, g.conto(), engine::noProgress(), prompt, c)) << k.note;
        ASSERT_EQ(c.movimenti.size(), 1u);
        const auto& a = c.movimenti[0];
        EXPECT_NEAR(a.ve, k.ve, 1e-9) << k.note;
        EXPECT_NEAR(a.vl, currency::EuroInLire(k.ve), 1e-6) << k.note;
        EXPECT_EQ(a.segno, k.segno) << k.note;
        EXPECT_EQ(a.descrizione, k.descrizione) << k.note;
    }
}

TEST_F(Check, ExtractionCountsDescriptionsAndEmptyQuarter) {
    f.addMovement({.booked = d(2005, 1, 4), .euro = 5, .descrizione = "  PAGAMENTO  "});
    for (int i = 1; i < 37; ++i) debit(d(2005, 2, 1 + i % 28), i);
    Controllo c;
    ASSERT_TRUE(controlloec::SaldoIniziale_Calcola(s, f.conto(), engine::noProgress(), prompt, c));
    EXPECT_EQ(controlloec::Movimenti_Estrai(s, f.conto(), engine::noProgress(), prompt, c), -37);
    EXPECT_EQ(c.movimenti.size(), 38u);
    EXPECT_EQ(c.movimenti[1].descrizione, " PAGAMENTO");  // no reason text

    s.trimestre = "2/2006";
    const Controllo vuoto = run();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, "Nessun Movimento Estratto nel Trimestre 2/2006\r\nElaborazione Impossibile");
    EXPECT_TRUE(vuoto.scalare.empty());
    EXPECT_FALSE(vuoto.completo);
}

// The bar of the opening balance and of the extraction runs to the number of rows read,
// from the first row on; no rows before the quarter show no bar.
TEST_F(Check, ProgressRunsToTheRowsRead) {
    struct Bar : engine::ProgressSink {
        std::vector<std::pair<int, int>> steps;
        void progress(int value, int max, const QString&) override { steps.emplace_back(value, max); }
    };
    using Steps = std::vector<std::pair<int, int>>;
    Controllo c;
    Bar vuota;
    ASSERT_TRUE(controlloec::SaldoIniziale_Calcola(s, f.conto(), vuota, prompt, c));
    EXPECT_TRUE(vuota.steps.empty());

    debit(d(2004, 11, 3), 10);
    debit(d(2004, 12, 3), 20);
    for (int i = 1; i <= 3; ++i) debit(d(2005, 2, i), i);
    Bar apertura, estrazione;
    ASSERT_TRUE(controlloec::SaldoIniziale_Calcola(s, f.conto(), apertura, prompt, c));
    EXPECT_EQ(apertura.steps, (Steps{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(controlloec::Movimenti_Estrai(s, f.conto(), estrazione, prompt, c), -3);
    EXPECT_EQ(estrazione.steps, (Steps{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    // A whole run: every pass has its maximum, and the last pass ends on the staircase's
    // rows (31/12, three days of February, 31/03).
    Bar corsa;
    ASSERT_TRUE(controlloec::Esegui(s, f.conto(), corsa, prompt).completo);
    ASSERT_FALSE(corsa.steps.empty());
    for (const auto& [value, max] : corsa.steps) {
        EXPECT_GT(max, 0);
        EXPECT_LE(value, max);
    }
    EXPECT_EQ(corsa.steps.back(), std::make_pair(5, 5));
    // The numbers pass starts its bar anew and counts the same rows.
    const Steps numeri(corsa.steps.end() - std::min<std::ptrdiff_t>(6, std::ssize(corsa.steps)), corsa.steps.end());
    EXPECT_EQ(numeri, (Steps{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// The run's bar, step by step: the extraction, the rates and the numbers yield as they
// move it; the staircase's own passes (balances, days) move it without a yield. The
// movements taken are told as soon as they are copied, before the rates.
TEST_F(Check, TheStaircasesOwnPassesMoveTheBarWithoutAYield) {
    struct Log : engine::ProgressSink {
        QStringList runs;  // "first..last/max", " q" when nothing else may run
        int quiet = 0, first = 0, last = -1, max = -1;
        bool lastQuiet = false;
        void flush() {
            if (last >= 0) runs << QStringLiteral("%1..%2/%3%4").arg(first).arg(last).arg(max).arg(lastQuiet ? " q" : "");
            last = -1;
        }
        void progress(int value, int m, const QString&) override {
            if (last < 0 || m != max || (quiet > 0) != lastQuiet || value != last + 1) {
                flush();
                first = value;
                max = m;
                lastQuiet = quiet > 0;
            }
            last = value;
        }
        void setYielding(bool on) override { quiet += on ? -1 : 1; }
    } log;
    for (int i = 1; i <= 3; ++i) debit(d(2005, 2, i), i);
    s.tabellaCredito = table({{d(2004, 1, 1), 1, 0, {}}});
    s.tabellaDebito = table({{d(2004, 10, 1), 8, 0, {}}, {d(2005, 2, 15), 9, 0, {}}, {d(2005, 3, 1), 10, 0, {}}});
    s.movimentiContati = [&log](int n) {
        log.flush();
        log.runs << QStringLiteral("taken %1").arg(n);
    };
    ASSERT_TRUE(controlloec::Esegui(s, f.conto(), log, prompt).completo);
    log.flush();
    // the opening row and three movements; one step per rate row, credit then debit; the
    // change pass over 30/12 to 31/03; the rows left: three days, 15/02, 01/03 and 31/03
    // (an opening of 0 makes no row)
    EXPECT_EQ(log.runs, (QStringList{"0..3/3", "taken 3", "1..4/4 q", "0..1/1", "0..3/3", "0..92/92", "1..6/6 q",
                                     "0..6/6"}))
        << log.runs.join(QLatin1String(" | ")).toStdString();
}

// The extraction shows the hourglass from its first movement to the end of its copy and
// puts the pointer back before any box; the opening balance and an empty quarter never
// show it.
TEST_F(Check, TheHourglassCoversTheExtractionOnly) {
    struct Log : engine::ProgressSink {
        prompt::ScriptedPrompt* prompt = nullptr;
        QStringList events;
        void progress(int value, int max, const QString&) override {
            events << QStringLiteral("%1/%2").arg(value).arg(max);
        }
        void hourglass(bool on) override {
            events << QStringLiteral("%1 boxes %2").arg(on ? "wait" : "pointer").arg(prompt->messages().size());
        }
        void finished() override { events << QStringLiteral("end"); }
    };
    debit(d(2004, 12, 3), 20);
    debit(d(2005, 1, 10), 100);
    const long long rotto = debit(d(2005, 2, 10), 50);
    struct Case {
        const char* note;
        const char* trimestre;
        const char* amount;  // stored into the February movement's Euro amount
        QStringList events;
    } cases[] = {
        {"two movements", "1/2005", "50", {"wait boxes 0", "0/2", "1/2", "2/2", "pointer boxes 0", "end"}},
        {"a movement that cannot be read", "1/2005", "NULL", {"wait boxes 0", "pointer boxes 0", "end"}},
        {"an empty quarter", "2/2005", "50", {"end"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.note);
        test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_VEImporto", "MvB_ID", rotto, k.amount);
        s.trimestre = QString::fromLatin1(k.trimestre);
        prompt.clear();
        Controllo c;
        Log apertura, estrazione;
        apertura.prompt = estrazione.prompt = &prompt;
        ASSERT_TRUE(controlloec::SaldoIniziale_Calcola(s, f.conto(), apertura, prompt, c));
        EXPECT_FALSE(apertura.events.join(u',').contains(QLatin1String("wait")));
        controlloec::Movimenti_Estrai(s, f.conto(), estrazione, prompt, c);
        EXPECT_EQ(estrazione.events, k.events);
    }
}

TEST_F(Check, Staircase) {
    struct Case {
        const char* note;
        QString trimestre;
        std::vector<std::tuple<vb::Date, QString, double, vb::Date>> movements;  // valued, sign, Euro, booked
        bool tutti;
        std::vector<Step> expected;  // empty: see `giorni`
        long long giorni = 0;        // the days of all rows, when the rows are not listed
        std::size_t rows = 0;
    };
    const vb::Date none;
    const Case cases[] = {
        {"worked example",
         "1/2005",
         {{d(2004, 12, 15), "D", 500, none}, {d(2005, 1, 15), "A", 200, none}},
         false,
         {{"31/12/2004", -500, 15}, {"15/01/2005", -300, 75}, {"31/03/2005", -300, 0}}},
        {"worked example, every day", "1/2005",
         {{d(2004, 12, 15), "D", 500, none}, {d(2005, 1, 15), "A", 200, none}}, true, {}, 90, 91},
        {"leap first quarter", "1/2004",
         {{d(2003, 12, 15), "D", 500, none}, {d(2004, 2, 10), "A", 100, none}}, false, {}, 91, 3},
        {"valued before the quarter",
         "1/2005",
         {{d(2004, 12, 15), "D", 500, none}, {d(2004, 12, 30), "D", 100, d(2005, 1, 3)}},
         false,
         {{"30/12/2004", -100, 1}, {"31/12/2004", -600, 90}, {"31/03/2005", -600, 0}}},
        {"back to 0 and kept",
         "1/2005",
         {{d(2004, 12, 15), "D", 500, none}, {d(2005, 1, 10), "A", 500, none}, {d(2005, 1, 20), "D", 200, none}},
         false,
         {{"31/12/2004", -500, 10}, {"10/01/2005", 0, 10}, {"20/01/2005", -200, 70}, {"31/03/2005", -200, 0}}},
        {"opening 0", "1/2005", {{d(2005, 2, 1), "A", 50, none}}, false,
         {{"01/02/2005", 50, 58}, {"31/03/2005", 50, 0}}},
        {"opening of movements that cancel out", "1/2005",
         {{d(2004, 11, 5), "D", 250, none}, {d(2004, 11, 6), "A", 250, none}, {d(2005, 2, 1), "A", 50, none}},
         false, {{"01/02/2005", 50, 58}, {"31/03/2005", 50, 0}}},
        {"opening of cents that cancel out in binary only", "1/2005",
         {{d(2004, 11, 5), "D", 0.10, none}, {d(2004, 11, 6), "D", 0.20, none}, {d(2004, 11, 7), "A", 0.30, none},
          {d(2005, 2, 1), "A", 50, none}},
         false, {{"01/02/2005", 50, 58}, {"31/03/2005", 50, 0}}},
        {"opening 0, a movement of the quarter valued before it",
         "1/2005",
         {{d(2004, 12, 20), "D", 123.45, d(2005, 1, 3)}},
         false,
         {{"20/12/2004", -123.45, 11}, {"31/12/2004", -123.45, 90}, {"31/03/2005", -123.45, 0}}},
    };
    for (const Case& k : cases) {
        fixture::AccountFixture g;
        for (const auto& [valued, segno, euro, booked] : k.movements)
            g.addMovement({.booked = booked.serial() ? booked : valued, .value = valued, .euro = euro, .segno = segno});
        s.trimestre = k.trimestre;
        s.tuttiGiorni = k.tutti;
        const Controllo c = controlloec::Esegui(s, g.conto(), engine::noProgress(), prompt);
        ASSERT_TRUE(c.completo) << k.note;
        const auto got = steps(c);
        if (!k.expected.empty()) {
            EXPECT_EQ(got, k.expected) << k.note;
        } else {
            long long giorni = 0;
            for (const Step& st : got) giorni += st.giorni;
            EXPECT_EQ(giorni, k.giorni) << k.note;
            EXPECT_EQ(got.size(), k.rows) << k.note;
        }
        for (const Riga& r : c.scalare)
            EXPECT_DOUBLE_EQ(r.day[D::XXX_VLSaldi], currency::EuroInLire(r.day[D::XXX_VESaldi])) << k.note;
    }
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(Check, EveryDayCarriesTheBalanceInForce) {
    debit(d(2004, 12, 15), 500);
    credit(d(2005, 1, 15), 200);
    s.tuttiGiorni = true;
    const auto rows = byDate(run());
    EXPECT_EQ(rows.count("30/12/2004"), 0u);
    EXPECT_EQ(rows.at("14/01/2005")->day[D::XXX_VESaldi], -500);
    EXPECT_EQ(rows.at("16/01/2005")->day[D::XXX_VESaldi], -300);
    EXPECT_EQ(rows.at("16/01/2005")->day.giorni, 1);
}

TEST_F(Check, RatesByDayAndChangeRows) {
    // Debit table from the year before, base rate 8 -> 9 on 15/02; balances -7,000.00
    // from 31/12 and -6,000.00 from 20/01.
    const int t = table({{d(2004, 10, 1), 8, 5000, {{12, 0}, {0, 0}, {0, 0}}},
                         {d(2005, 2, 15), 9, 5000, {{12, 0}, {0, 0}, {0, 0}}}});
    debit(d(2004, 12, 10), 7000);
    credit(d(2005, 1, 20), 1000);
    s.tabellaDebito = t;
    const Controllo c = run();
    EXPECT_EQ(steps(c), (std::vector<Step>{{"31/12/2004", -7000, 20},
                                           {"20/01/2005", -6000, 26},
                                           {"15/02/2005", -6000, 44},
                                           {"31/03/2005", -6000, 0}}));
    const auto rows = byDate(c);
    const engine::DayRow& feb = rows.at("15/02/2005")->day;
    EXPECT_EQ(rows.at("20/01/2005")->day[D::XXX_PInteresseD], 8);
    EXPECT_EQ(feb[D::XXX_PInteresseD], 9);
    EXPECT_EQ(feb[D::band(Stem::PInteresse, u'D', 2)], 12);
    EXPECT_EQ(feb[D::band(Stem::VLLimite, u'D', 1)], 5000 * currency::LireEuro);
    EXPECT_EQ(feb[D::XXX_PInteresseC], 0);  // no credit table
    // Bands at 9 % to 5,000.00 and 12 % above over 44 days.
    EXPECT_NEAR(feb[D::XXX_VEInteresseD], (5000 * 9 + 1000 * 12) * 44 / 100.0 / 365, 1e-9);
}

TEST_F(Check, OpeningOfZeroAfterAMovementValuedBeforeTheQuarter) {
    // Booked in the quarter, valued before it: 11 days to the opening day, 90 after it,
    // each row's interest rounded before the sum.
    s.tabellaDebito = table({{d(2004, 1, 1), 10, 0, {}}});
    debit(d(2004, 12, 20), 123.45, d(2005, 1, 3));
    const Controllo c = run();
    ASSERT_TRUE(c.completo);
    EXPECT_DOUBLE_EQ(c.scalare.back().day[D::XXX_VEInteresseD], 0.37 + 3.04);
    EXPECT_NEAR(c.scalare.back().day[D::XXX_VESaldi], -126.86, 1e-9);
}

TEST_F(Check, RateSidesAndChangeDays) {
    struct Case {
        const char* note;
        bool credito, debito;                    // the table chosen on each side
        std::vector<fixture::RateRow> rows;
        std::vector<std::pair<vb::Date, double>> movements;  // valued, signed Euro
        std::vector<Step> expected;
        double rateC, rateD;  // base rates on the quarter's last day
    };
    const Case cases[] = {
        {"one table on both sides", true, true, {{d(2004, 1, 1), 3}},
         {{d(2004, 12, 1), -100}, {d(2005, 2, 1), 300}},
         {{"31/12/2004", -100, 32}, {"01/02/2005", 200, 58}, {"31/03/2005", 200, 0}}, 3, 3},
        {"none chosen", false, false, {{d(2004, 1, 1), 3}},
         {{d(2004, 12, 1), -100}, {d(2005, 2, 1), 300}},
         {{"31/12/2004", -100, 32}, {"01/02/2005", 200, 58}, {"31/03/2005", 200, 0}}, 0, 0},
        {"a table starting in the quarter", false, true, {{d(2005, 1, 15), 7}},
         {{d(2004, 12, 1), -100}, {d(2005, 3, 31), 0}},
         {{"31/12/2004", -100, 15}, {"15/01/2005", -100, 75}, {"31/03/2005", -100, 0}}, 0, 7},
        {"a change on a day whose balance is really 0", false, true,
         {{d(2004, 1, 1), 5}, {d(2005, 2, 15), 6}},
         {{d(2004, 12, 1), -500}, {d(2005, 2, 15), 500}},
         {{"31/12/2004", -500, 46}, {"15/02/2005", 0, 44}, {"31/03/2005", 0, 0}}, 0, 6},
        {"rates equal to the thousandth", false, true,
         {{d(2004, 1, 1), 5.0001, 0}, {d(2005, 2, 15), 5.0004, 0}},
         {{d(2004, 12, 1), -500}, {d(2005, 3, 31), 0}},
         {{"31/12/2004", -500, 90}, {"31/03/2005", -500, 0}}, 0, 5.0004f},
    };
    for (const Case& k : cases) {
        fixture::AccountFixture g;
        const int t = g.addRateTable(fixture::Account, "T", k.rows);
        for (const auto& [valued, euro] : k.movements)
            g.addMovement({.booked = valued, .value = valued, .euro = std::abs(euro), .segno = euro < 0 ? "D" : "A"});
        s.tabellaCredito = k.credito ? t : 0;
        s.tabellaDebito = k.debito ? t : 0;
        const Controllo c = controlloec::Esegui(s, g.conto(), engine::noProgress(), prompt);
        EXPECT_EQ(steps(c), k.expected) << k.note;
        const auto rows = byDate(c);
        EXPECT_FLOAT_EQ(rows.at("31/03/2005")->day[D::XXX_PInteresseC], k.rateC) << k.note;
        EXPECT_FLOAT_EQ(rows.at("31/03/2005")->day[D::XXX_PInteresseD], k.rateD) << k.note;
    }
    EXPECT_TRUE(prompt.messages().empty());
}

// A staircase built by hand for the numbers pass.
struct Numbers : ::testing::Test {
    controlloec::Impostazioni s;
    Controllo c;
    engine::DayRow& row(vb::Date date, double saldo, long long giorni) {
        Riga r;
        r.day.date = date;
        r.day.hasBalance = true;
        r.day[D::XXX_VESaldi] = saldo;
        r.day.giorni = giorni;
        c.scalare.push_back(r);
        return c.scalare.back().day;
    }
    static void band(engine::DayRow& r, QChar side, int k, double rate, double limit) {
        r[D::band(Stem::PInteresse, side, k)] = rate;
        r[D::band(Stem::VELimite, side, k)] = limit;
        r[D::band(Stem::VLLimite, side, k)] = currency::EuroInLire(limit);
    }
    const engine::DayRow& totals() const { return c.scalare.back().day; }
};

TEST_F(Numbers, WorkedExample) {
    engine::DayRow& r1 = row(d(2005, 1, 10), -1500, 10);
    band(r1, u'D', 1, 10, 1000);
    band(r1, u'D', 2, 15, 0);
    band(row(d(2005, 1, 20), 400, 7), u'C', 1, 2.5, 0);
    controlloec::NumeriInteressi_Calcolo(s, c);
    ASSERT_EQ(c.scalare.size(), 3u);
    const engine::DayRow& a = c.scalare[0].day;
    const engine::DayRow& b = c.scalare[1].day;
    EXPECT_DOUBLE_EQ(a[D::XXX_VENumeriD], 150);
    EXPECT_NEAR(a[D::XXX_VEInteresseD], 4.794520547945, 1e-9);
    EXPECT_EQ(a[D::band(Stem::VELimite, u'D', 2)], 500);
    EXPECT_EQ(a[D::band(Stem::VLLimite, u'D', 2)], currency::EuroInLire(500));
    EXPECT_DOUBLE_EQ(c.scalare[0].veNumeriP, -150);
    EXPECT_DOUBLE_EQ(a[D::XXX_VENumeriS], -150);
    EXPECT_DOUBLE_EQ(b[D::XXX_VENumeriC], 28);
    EXPECT_NEAR(b[D::XXX_VEInteresseC], 0.191780821918, 1e-9);
    EXPECT_EQ(b[D::band(Stem::VELimite, u'C', 1)], 400);
    EXPECT_DOUBLE_EQ(c.scalare[1].veNumeriP, -122);
    EXPECT_DOUBLE_EQ(b[D::XXX_VENumeriS], 28);
    const engine::DayRow& t = totals();
    EXPECT_TRUE(t.isTotal);
    EXPECT_DOUBLE_EQ(t[D::XXX_VENumeriC], 28);
    EXPECT_DOUBLE_EQ(t[D::XXX_VENumeriD], 150);
    EXPECT_DOUBLE_EQ(t[D::XXX_VENumeriS], -122);
    EXPECT_DOUBLE_EQ(c.scalare.back().veNumeriP, -122);
    EXPECT_DOUBLE_EQ(t[D::XXX_VEInteresseD], 4.79);
    EXPECT_DOUBLE_EQ(t[D::XXX_VEInteresseC], 0.19);
    EXPECT_NEAR(t[D::XXX_VESaldi], 395.40, 1e-9);
    EXPECT_EQ(t.giorni, 17);
    EXPECT_EQ(t[D::XXX_PInteresseD], 0);
}

// The Lire balance of numbers and the Lire progressive numbers convert the Euro figures, on
// every row and in the totals, while the totals' Lire sums add the rows' Lire numbers rounded
// to the lira: the two kinds part by the lire of the cents rounded away.
TEST_F(Numbers, LireBalancesConvertTheEuroOnes) {
    band(row(d(2005, 1, 10), -67645.215, 1), u'D', 1, 10, 0);  // Euro numbers 676.45215
    band(row(d(2005, 1, 11), 1000.004, 1), u'C', 1, 2, 0);     // Euro numbers 10.00004
    controlloec::NumeriInteressi_Calcolo(s, c);
    ASSERT_EQ(c.scalare.size(), 3u);
    const engine::DayRow& a = c.scalare[0].day;
    const engine::DayRow& b = c.scalare[1].day;
    const engine::DayRow& t = totals();
    const double lire = currency::LireEuro;
    EXPECT_DOUBLE_EQ(a[D::XXX_VENumeriS], -676.45);
    EXPECT_DOUBLE_EQ(a[D::XXX_VLNumeriS], -676.45 * lire);
    EXPECT_DOUBLE_EQ(c.scalare[0].vlNumeriP, -676.45 * lire);
    EXPECT_DOUBLE_EQ(b[D::XXX_VLNumeriS], 10.0 * lire);
    EXPECT_DOUBLE_EQ(c.scalare[1].vlNumeriP, (10.0 - 676.45) * lire);
    EXPECT_DOUBLE_EQ(t[D::XXX_VLNumeriS], (10.0 - 676.45) * lire);
    EXPECT_DOUBLE_EQ(c.scalare.back().vlNumeriP, (10.0 - 676.45) * lire);
    EXPECT_DOUBLE_EQ(t[D::XXX_VENumeriS], 10.0 - 676.45);
    // The sums of the rows' Lire: 1,309,794 debit numbers beside a balance of -1,309,790.8.
    EXPECT_DOUBLE_EQ(t[D::XXX_VLNumeriD], 1309794);
    EXPECT_DOUBLE_EQ(t[D::XXX_VLNumeriC], 19363);
    EXPECT_GT(std::abs(t[D::XXX_VLNumeriS] - (19363 - 1309794)), 1);
}

TEST_F(Numbers, BandEdges) {
    struct Case {
        const char* note;
        double saldo;
        std::vector<std::pair<double, double>> bands;  // debit: rate, limit
        double numeri;                                 // Euro numbers of the row, divisor 100, 10 days
        int reached;                                   // bands with numbers
    } cases[] = {
        {"on a limit", -1000, {{10, 1000}, {15, 0}}, 100, 1},
        {"four limits below", -5000, {{1, 1000}, {2, 2000}, {3, 3000}, {4, 4000}}, 400, 4},
        {"first band open", -700, {{6, 0}, {9, 1000}}, 70, 1},
        {"no table", -700, {}, 70, 1},
    };
    for (const Case& k : cases) {
        c = {};
        engine::DayRow& r = row(d(2005, 1, 10), k.saldo, 10);
        for (int i = 0; i < static_cast<int>(k.bands.size()); ++i) band(r, u'D', i + 1, k.bands[i].first, k.bands[i].second);
        controlloec::NumeriInteressi_Calcolo(s, c);
        const engine::DayRow& got = c.scalare[0].day;
        EXPECT_DOUBLE_EQ(got[D::XXX_VENumeriD], k.numeri) << k.note;
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(got[D::band(Stem::VENumeri, u'D', i)] > 0, i <= k.reached) << k.note << " band " << i;
    }
    // Four limits below the balance: none rewritten.
    EXPECT_EQ(c.scalare.size(), 2u);
}

TEST_F(Numbers, RoundedSumsDivisorAndYear) {
    // 0.125 and 0.375 of numbers: the quarter sums round halves to even.
    band(row(d(2005, 1, 1), 12.5, 1), u'C', 1, 0, 0);
    band(row(d(2005, 1, 2), 37.5, 1), u'C', 1, 0, 0);
    controlloec::NumeriInteressi_Calcolo(s, c);
    EXPECT_DOUBLE_EQ(c.scalare[0].veNumeriP, 0.12);
    EXPECT_DOUBLE_EQ(totals()[D::XXX_VENumeriC], 0.12 + 0.38);

    // Divisor 1 against 1000: numbers by the factor, the same interest.
    auto interest = [&](int divisore, bool civile, vb::Date date, double* numeri) {
        c = {};
        s.divisore = divisore;
        s.annoCivile = civile;
        band(row(date, -3650, 10), u'D', 1, 10, 0);
        controlloec::NumeriInteressi_Calcolo(s, c);
        if (numeri) *numeri = c.scalare[0].day[D::XXX_VENumeriD];
        return c.scalare[0].day[D::XXX_VEInteresseD];
    };
    double n1 = 0, n1000 = 0;
    const double i1 = interest(1, false, d(2005, 1, 10), &n1);
    const double i1000 = interest(1000, false, d(2005, 1, 10), &n1000);
    EXPECT_DOUBLE_EQ(n1, 1000 * n1000);
    EXPECT_NEAR(i1, i1000, 1e-9);
    EXPECT_NEAR(i1, 10, 1e-9);
    // The civil year counts 366 days in a leap year, and only then.
    EXPECT_NEAR(interest(100, true, d(2004, 1, 10), nullptr), 3650 * 10 * 10 / 100.0 / 366, 1e-9);
    EXPECT_NEAR(interest(100, false, d(2004, 1, 10), nullptr), 10, 1e-9);
    EXPECT_NEAR(interest(100, true, d(2005, 1, 10), nullptr), 10, 1e-9);
}

}  // namespace

namespace {

// A stored date millions of days away (a damaged or hostile file) would give the
// staircase a day row for each of those days: the check refuses the movement by name,
// with one box, and builds nothing. (A date after the quarter is not read at all.)
TEST_F(Check, AStoredDateOutsideTheAcceptedRangeStopsTheCheckWithOneBox) {
    debit(d(2005, 1, 10), 100);
    const long long id = debit(d(2005, 2, 10), 50);
    for (const char* field : {"MvB_DataValuta", "DataRuriridomento"})
        for (const test::HostileDate& h : test::kHostileDates) {
            if (QLatin1String(h.stored) == QLatin1String("'2100-01-01'")) continue;
            SCOPED_TRACE(field);
            SCOPED_TRACE(h.stored);
            test::storeRaw(f.conto(), "VOR_Movimenti", field, "MvB_ID", id, h.stored);
            const test::ChildResult child = test::underMemoryLimit([&] {
                prompt.clear();
                const Controllo c = run();
                return test::boxesAfter(QStringLiteral("%1 %2").arg(c.completo ? "true" : "false").arg(c.scalare.size()), prompt);
            });
            ASSERT_TRUE(child.finished);
            const QString campo = QString::fromLatin1(field) == u"MvB_DataValuta" ? QStringLiteral("Data Valuta")
                                                                                  : QStringLiteral("Data Contabile");
            EXPECT_EQ(child.text, (QStringLiteral("false 0\n") + test::refusalBox(QStringLiteral("Movimento n. %1").arg(id), campo,
                                                                    h.shown, QStringLiteral("Estrazione Movimenti"))).toStdString());
            test::storeRaw(f.conto(), "VOR_Movimenti", field, "MvB_ID", id, "'2005-02-10'");
        }
}

// A date that is absent or no date, a booking date no selection by date places, an
// amount that is absent, no number or infinite, a sign other than "D" or "A" or a type
// none of the program's, is refused by name with one box and the check builds nothing;
// the file is unchanged.
TEST_F(Check, AnUnreadableDateOrAmountStopsTheCheckWithOneBox) {
    debit(d(2005, 1, 10), 100);
    const long long id = debit(d(2005, 2, 10), 50);
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableCase& k : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(k.column);
        SCOPED_TRACE(k.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", k.column, "MvB_ID", id, k.stored);
        const QStringList damaged = fixture::queryRows(f.conto(), all);
        prompt.clear();
        const Controllo c = run();
        const QString outcome = QStringLiteral("%1 %2").arg(c.completo ? "true" : "false").arg(c.scalare.size());
        EXPECT_EQ(test::boxesAfter(outcome, prompt),
                  (QStringLiteral("false 0\n") + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                                     QLatin1String(k.campo), k.fault,
                                                                     QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), all), damaged);
        test::restoreRaw(f.conto(), "VOR_Movimenti", k.column, "MvB_ID", id, "Sano");
    }
}

// The opening balance and the quarter select by value date: every stored value date is
// checked first, and one no comparison places is refused by name wherever it sorts
// ("2023-02-30" after the quarter, "05/03/2005" before it), with one box, the file
// unchanged; left to the selections, its movement was in neither.
TEST_F(Check, AValueDateNoComparisonPlacesIsRefusedWhereverItSorts) {
    debit(d(2005, 1, 10), 100);
    const long long id = debit(d(2004, 11, 20), 50, d(2004, 11, 10));
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableValue& v : test::kUnplaceableValueDates) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", id, v.stored);
        const QStringList damaged = fixture::queryRows(f.conto(), all);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        prompt.clear();
        const Controllo c = run();
        const QString outcome = QStringLiteral("%1 %2").arg(c.completo ? "true" : "false").arg(c.scalare.size());
        EXPECT_EQ(test::boxesAfter(outcome, prompt),
                  (QStringLiteral("false 0\n") + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                                     QStringLiteral("Data Valuta"), v.fault,
                                                                     QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), all), damaged);
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
}

// A booking date stored as a text of another form is refused by name though neither the
// opening balance nor the quarter would select it, wherever its text sorts; the file is
// unchanged.
TEST_F(Check, AMisshapenBookingDateIsRefusedWhereverItSorts) {
    debit(d(2005, 1, 10), 100);
    const long long id = debit(d(2024, 2, 10), 50);
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableValue& v : test::kMisshapenBookingDates) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, v.stored);
        const QStringList damaged = fixture::queryRows(f.conto(), all);
        prompt.clear();
        const Controllo c = run();
        EXPECT_EQ(test::boxesAfter(QStringLiteral("%1 %2").arg(c.completo ? "true" : "false").arg(c.scalare.size()), prompt),
                  (QStringLiteral("false 0\n") + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                                     QStringLiteral("Data Contabile"), v.fault,
                                                                     QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), all), damaged);
    }
}

// A rate table that cannot be read ends the check at its box: no interest is computed
// on rates written only in part.
TEST_F(Check, ARateTableThatCannotBeReadStopsTheCheck) {
    s.tabellaDebito = table({{d(2004, 1, 1), 10, 0, {}}});
    debit(d(2005, 1, 10), 100);
    f.conto().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_PInteresse = 'abc'"));
    const Controllo c = run();
    EXPECT_FALSE(c.completo);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Errore: 5\r\nTasso n. 1: Tasso 1 non valido\r\nOperazione: Assegnazione Tassi\r\n"));
}

// The quarters offered run over the booking dates within the accepted range only: a
// damaged file's far date would otherwise list millions of them.
TEST(Quarters, ListLeavesOutDatesOutsideTheAcceptedRange) {
    const test::ChildResult child = test::underMemoryLimit([] {
        const QStringList lists[] = {controlloec::elencoTrimestri(vb::Date(-2000000000), d(1970, 4, 1)),
                                     controlloec::elencoTrimestri(d(2099, 12, 1), vb::Date(2000000000)),
                                     controlloec::elencoTrimestri(vb::Date(-2000000000), vb::Date(-1999999999))};
        QStringList out;
        for (const QStringList& l : lists) out << l.join(u' ');
        return out.join(u'|').toStdString();
    });
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.text, "1/1970 2/1970|4/2099|");
}

}  // namespace

namespace {

}  // namespace
