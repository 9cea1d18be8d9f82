#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/listed_dates.h"
#include "common/message_box.h"
#include "engine/elaboration.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <tuple>
#include <vector>

using namespace engine;
using currency::EuroInLire;
using fixture::d;

namespace {

// One extracted movement: key date (value date), sign, Euro amount.
struct Mv {
    vb::Date valuta;
    const char* segno;
    double euro;
    std::optional<vb::Date> booked = {};
};

// The extracted movements as the window hands them to the run (every row takes part).
wa::WorkArea movements(const std::vector<Mv>& list) {
    wa::WorkArea area = WorkAreaMovimenti();
    long long id = 1;
    for (const Mv& m : list) {
        area.addNew();
        area.setDate(Mov::DataRuriridomento, m.booked.value_or(m.valuta));
        area.setDate(Mov::MvB_DataValuta, m.valuta);
        area.setDouble(Mov::MvB_VEImporto, m.euro);
        area.setDouble(Mov::MvB_VLImporto, EuroInLire(m.euro));
        area.setText(Mov::MvB_Segno, QString::fromLatin1(m.segno));
        area.setInt(Mov::MvB_TipoOperazione, 1);
        area.setInt(Mov::MvB_ID, id++);
        area.setBool(Mov::MvB_Status, true);
    }
    return area;
}

struct DayView {
    QString date;
    double saldo;
    long long giorni;
};

std::vector<DayView> days(const wa::WorkArea& area) {
    std::vector<DayView> out;
    for (int pos = 0; pos < area.recordCount(); ++pos)
        out.push_back({area.valueAt(pos, Day::XXX_DataValuta).toString(), area.doubleAt(pos, Day::XXX_VESaldi),
                       area.valueAt(pos, Day::XXX_Giorni).toLongLong()});
    return out;
}

double at(const wa::WorkArea& area, int pos, int field) { return area.doubleAt(pos, field); }

class ElaborationTest : public ::testing::Test {
protected:
    ElaborationTest() {
        opt.sPeriodoDal = d(2010, 3, 1);
        opt.sPeriodoAl = d(2010, 3, 31);
        opt.nDivisore = 1;
        opt.bSoloNumeri = true;
        opt.bMaturanoGiornoOperazione = true;  // no extra day unless a test asks
        opt.sTitoloElaborazione = QStringLiteral("Elaborazione Periodo 01/03/2010-31/03/2010");
        settings.traceFolder = traceDir.path();
        settings.bSilenzioso = true;
    }

    RunStatus run(const std::vector<Mv>& list) {
        results.rstMovimenti = std::make_shared<wa::WorkArea>(movements(list));
        return Elaborazione_Movimenti(results, opt, sources, noProgress(), prompt, settings);
    }
    const wa::WorkArea& rows() const { return *results.rstWorkArea; }
    int last() const { return rows().recordCount() - 1; }
    QStringList traceLines() const {
        QFile f(QDir(traceDir.path()).filePath(QStringLiteral("DEBUG")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString text = QString::fromLatin1(f.readAll());
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    ElaborationOptions opt;
    RunSettings settings;
    RateSources sources;
    EngineResults results;
    prompt::ScriptedPrompt prompt;
    QTemporaryDir traceDir;
};

TEST_F(ElaborationTest, LayoutHas86FieldsInOrder) {
    auto area = CreaWorkArea();
    ASSERT_EQ(area->fieldCount(), 86);
    const std::pair<int, const char*> spots[] = {
        {0, "XXX_DataValuta"},   {5, "XXX_Giorni"},       {14, "XXX_PInteresseDFF"}, {23, "XXX_PInteresseC1"},
        {26, "XXX_VLLimiteC1"},  {29, "XXX_VENumeriC1"},  {30, "XXX_PInteresseC2"},  {51, "XXX_PInteresseD1"},
        {78, "XXX_VENumeriD4"},  {79, "XXX_VLNumeriS"},   {81, "XXX_DataOperazione"}, {85, "XXX_VETotaliC"},
    };
    for (const auto& [index, name] : spots) EXPECT_EQ(area->fieldDef(index).name, QString::fromLatin1(name));
    EXPECT_EQ(area->fieldDef(Day::XXX_Giorni).type, wa::FieldType::Int64);
    EXPECT_EQ(area->fieldDef(Day::XXX_DataOperazione).size, 10);

    // Each call gives a new, empty table; a row written without values holds zeros (not
    // Null) in every numeric field and an empty operation date.
    auto again = CreaWorkArea();
    EXPECT_NE(again, area);
    EXPECT_EQ(again->recordCount(), 0);
    DayRow blank;
    blank.date = vb::Date::fromYmd(2010, 3, 1);
    writeDayRows({blank}, *again);
    ASSERT_EQ(again->recordCount(), 1);
    for (int f = 0; f < Day::FieldCount; ++f) {
        if (f == Day::XXX_DataValuta) continue;
        SCOPED_TRACE(Day::name(f).toStdString());
        const vb::Variant v = again->valueAt(0, f);
        EXPECT_FALSE(v.isNull());
        if (f == Day::XXX_DataOperazione)
            EXPECT_EQ(v.toString(), "");
        else
            EXPECT_EQ(v.toDouble(), 0.0);
    }
}

// Rows 1, 5 and 31 March with balances -100, 250, -40: days 4, 26 and the last row's own
// day (the extra day when interest does not accrue from the day of the operation).
TEST_F(ElaborationTest, StaircaseTotalRowAndTrace) {
    opt.bMaturanoGiornoOperazione = false;
    ASSERT_EQ(run({{d(2010, 3, 1), "D", 100}, {d(2010, 3, 5), "A", 350}, {d(2010, 3, 31), "D", 290}}),
              RunStatus::Completed);
    const auto v = days(rows());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].date, "01/03/2010");
    EXPECT_DOUBLE_EQ(v[0].saldo, -100);
    EXPECT_EQ(v[0].giorni, 4);
    EXPECT_DOUBLE_EQ(v[1].saldo, 250);
    EXPECT_EQ(v[1].giorni, 26);
    EXPECT_DOUBLE_EQ(v[2].saldo, -40);
    EXPECT_EQ(v[2].giorni, 1);
    EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_VENumeriD), 400);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_VENumeriC), 6500);
    EXPECT_DOUBLE_EQ(at(rows(), 2, Day::XXX_VENumeriD), 40);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_VLSaldi), EuroInLire(250));
    EXPECT_EQ(rows().valueAt(1, Day::XXX_DataOperazione).toString(), "05/03/2010");

    // The total row closes the table; the window finds the first row current.
    EXPECT_EQ(v[3].date, "TOTALE");
    EXPECT_EQ(rows().valueAt(3, Day::XXX_DataOperazione).toString(), "TOTALE");
    EXPECT_EQ(v[3].giorni, 0);
    EXPECT_DOUBLE_EQ(v[3].saldo, 0);
    EXPECT_DOUBLE_EQ(at(rows(), 3, Day::XXX_VENumeriD), 440);
    EXPECT_DOUBLE_EQ(at(rows(), 3, Day::XXX_VENumeriC), 6500);
    EXPECT_DOUBLE_EQ(at(rows(), 3, Day::XXX_VENumeriS), 6060);
    EXPECT_DOUBLE_EQ(at(rows(), 3, Day::XXX_VENumeriS), at(rows(), 2, Day::XXX_VENumeriS));
    EXPECT_DOUBLE_EQ(at(rows(), 3, Day::XXX_VLNumeriD),
                     at(rows(), 0, Day::XXX_VLNumeriD) + at(rows(), 2, Day::XXX_VLNumeriD));
    EXPECT_DOUBLE_EQ(results.tVENumeriD, 440);
    EXPECT_DOUBLE_EQ(results.tVENumeriC, 6500);
    EXPECT_EQ(rows().absolutePosition(), 0);

    // One trace line per day row: counter, date, days, balance, credit and debit numbers.
    const QStringList trace = traceLines();
    ASSERT_EQ(trace.size(), 3);
    EXPECT_EQ(trace[0], " 1 01/03/2010 4 -100  0  400 ");
    EXPECT_EQ(trace[2], " 3 31/03/2010 1 -40  6500  440 ");
}

// A day whose movements bring the balance to 0 keeps its row: the balance before it
// stops counting there instead of running on over the zero days.
TEST_F(ElaborationTest, ZeroBalanceDayInsideThePeriodStopsTheBalance) {
    ASSERT_EQ(run({{d(2010, 3, 1), "A", 100}, {d(2010, 3, 10), "D", 100}, {d(2010, 3, 20), "A", 50}}),
              RunStatus::Completed);
    const auto v = days(rows());
    ASSERT_EQ(v.size(), 5u);  // 01, 10, 20, closing 31, TOTALE
    EXPECT_EQ(v[0].giorni, 9);
    EXPECT_EQ(v[1].date, "10/03/2010");
    EXPECT_DOUBLE_EQ(v[1].saldo, 0);
    EXPECT_EQ(v[1].giorni, 10);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_VENumeriC), 0);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_VENumeriD), 0);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_VETotaliD), 100);
    EXPECT_EQ(v[3].date, "31/03/2010");
    EXPECT_DOUBLE_EQ(v[3].saldo, 50);
    EXPECT_DOUBLE_EQ(at(rows(), 4, Day::XXX_VENumeriC), 100 * 9 + 50 * 11);
}

// A first day whose movements net to 0 goes with the rows before the first balance
// other than 0; a period whose balance never leaves 0 has no row to work on.
TEST_F(ElaborationTest, LeadingRowsWithoutBalanceAreDropped) {
    ASSERT_EQ(run({{d(2010, 3, 1), "A", 100}, {d(2010, 3, 1), "D", 100}, {d(2010, 3, 5), "D", 20}}),
              RunStatus::Completed);
    EXPECT_EQ(days(rows())[0].date, "05/03/2010");

    prompt.clear();
    settings.bSilenzioso = false;
    ASSERT_EQ(run({{d(2010, 3, 1), "A", 100}, {d(2010, 3, 1), "D", 100}}), RunStatus::NoRows);
    EXPECT_EQ(rows().recordCount(), 0);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              "Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n"
              "'ELABORAZIONE PERIODO 01/03/2010-31/03/2010'\r\nElaborazione Impossibile");
}

TEST_F(ElaborationTest, NoMovementsLeavesNothing) {
    settings.bSilenzioso = false;
    EXPECT_EQ(run({}), RunStatus::NoMovements);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              "Nessun Movimento Estratto nel Periodo 01/03/2010-31/03/2010\r\nElaborazione Impossibile");
    EXPECT_EQ(rows().recordCount(), 0);
    EXPECT_FALSE(QFile::exists(QDir(traceDir.path()).filePath(QStringLiteral("DEBUG"))));
}

TEST_F(ElaborationTest, DivisorNotAboveZeroRefusedBeforeTheRun) {
    for (int divisore : {0, -10}) {
        prompt.clear();
        opt.nDivisore = divisore;
        EXPECT_EQ(run({{d(2010, 3, 1), "D", 100}}), RunStatus::Failed) << divisore;
        EXPECT_EQ(rows().recordCount(), 0) << divisore;
        ASSERT_EQ(prompt.messages().size(), 1u) << divisore;  // silent runs too
        EXPECT_EQ(prompt.messages()[0].text, divisore == 0
                                                 ? "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri\r\n"
                                                 : "Errore: 5\r\nDivisore dei numeri non valido: -10\r\n"
                                                   "Operazione: Elaborazione Numeri\r\n");
        // The run records the error its box showed.
        EXPECT_EQ(results.errorNumber, divisore == 0 ? 11 : 5) << divisore;
        EXPECT_EQ(results.errorDescription, divisore == 0 ? "Divisione per zero" : "Divisore dei numeri non valido: -10");
    }
    EXPECT_FALSE(QFile::exists(QDir(traceDir.path()).filePath(QStringLiteral("DEBUG"))));
}

// A movement after the period gets no row; the balance stands to the period's end.
TEST_F(ElaborationTest, ClosingRowAndDebitSideOnly) {
    settings.side = QStringLiteral("D");
    ASSERT_EQ(run({{d(2010, 3, 10), "D", 100}, {d(2010, 3, 20), "A", 500}, {d(2010, 4, 3), "D", 7}}),
              RunStatus::Completed);
    const auto v = days(rows());
    ASSERT_EQ(v.size(), 4u);  // 10, 20 (credit ignored), closing 31, TOTALE
    EXPECT_DOUBLE_EQ(v[1].saldo, -100);
    EXPECT_EQ(rows().valueAt(1, Day::XXX_DataOperazione).toString(), "20/03/2010");
    EXPECT_EQ(v[2].date, "31/03/2010");
    EXPECT_DOUBLE_EQ(v[2].saldo, -100);  // the closing row carries the balance in force at the end
    EXPECT_EQ(v[1].giorni, 11);
}

// A movement booked in the period and valued after its end is not yet money of the
// period: the closing row carries the balance in force at the end and keeps its extra
// day, also when another movement falls on the last day.
TEST_F(ElaborationTest, MovementValuedAfterTheEndTakesNoPart) {
    opt.bMaturanoGiornoOperazione = false;
    struct Case {
        const char* name;
        std::vector<Mv> list;
        double closing;
        double numeriD;
    };
    const Case cases[] = {
        {"alone", {{d(2010, 3, 10), "D", 100}, {d(2010, 4, 5), "D", 50, d(2010, 3, 20)}}, -100, 100.0 * 22},
        {"with a movement on the last day",
         {{d(2010, 3, 10), "D", 100}, {d(2010, 3, 31), "A", 30}, {d(2010, 4, 5), "D", 50, d(2010, 3, 31)}},
         -70,
         100.0 * 21 + 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.list), RunStatus::Completed);
        const auto v = days(rows());
        ASSERT_EQ(v.size(), 3u);  // 10/03, closing 31/03, TOTALE
        EXPECT_EQ(v[1].date, "31/03/2010");
        EXPECT_DOUBLE_EQ(v[1].saldo, c.closing);
        EXPECT_EQ(v[1].giorni, 1);
        EXPECT_DOUBLE_EQ(at(rows(), last(), Day::XXX_VENumeriD), c.numeriD);
    }
    // Nothing left in the period: nothing to elaborate.
    EXPECT_EQ(run({{d(2010, 4, 1), "D", 100}}), RunStatus::NoMovements);
}

TEST_F(ElaborationTest, TraceThatCannotBeMadeEndsTheRunBeforeTheNumbers) {
    QFile blocker(QDir(traceDir.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings.traceFolder = blocker.fileName();  // a file, not a folder: DEBUG cannot be made
    ASSERT_EQ(run({{d(2010, 3, 1), "D", 100}}), RunStatus::Failed);
    ASSERT_EQ(prompt.messages().size(), 1u);  // shown also in a silent run
    EXPECT_EQ(prompt.messages()[0].text,
              "Errore: 4B\r\nErrore di accesso al percorso/file\r\nOperazione: Elaborazione Movimenti\r\n");
    // The rows as they stood: value days counted, no numbers, no total row.
    ASSERT_GT(rows().recordCount(), 0);
    EXPECT_NE(rows().valueAt(last(), Day::XXX_DataValuta).toString(), "TOTALE");
    EXPECT_EQ(rows().valueAt(0, Day::XXX_Giorni).toLongLong(), 30);
    EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_VENumeriD), 0);
}

TEST_F(ElaborationTest, TraceIsRewrittenByEveryRun) {
    ASSERT_EQ(run({{d(2010, 3, 1), "D", 100}, {d(2010, 3, 5), "D", 1}}), RunStatus::Completed);
    EXPECT_EQ(traceLines().size(), 3);
    ASSERT_EQ(run({{d(2010, 3, 1), "A", 100}}), RunStatus::Completed);
    EXPECT_EQ(traceLines().size(), 2);
}

struct CancelAfter : ProgressSink {
    explicit CancelAfter(int polls) : left(polls) {}
    bool cancelled() override { return --left < 0; }
    void finished() override { ++finishedCalls; }
    int left;
    int finishedCalls = 0;
};

// A cancelled run says so and leaves nothing that could pass for a result.
TEST_F(ElaborationTest, CancelledRunLeavesNoResult) {
    for (int polls : {1, 3}) {  // in the balances, in the numbers
        SCOPED_TRACE(polls);
        CancelAfter sink(polls);
        results.rstMovimenti =
            std::make_shared<wa::WorkArea>(movements({{d(2010, 3, 1), "D", 100}, {d(2010, 3, 2), "D", 1}}));
        EXPECT_EQ(Elaborazione_Movimenti(results, opt, sources, sink, prompt, settings), RunStatus::Cancelled);
        EXPECT_FALSE(results.completed());
        EXPECT_EQ(rows().recordCount(), 0);
        EXPECT_EQ(rows().fieldCount(), 86);
        EXPECT_DOUBLE_EQ(results.tVENumeriD, 0);
        EXPECT_EQ(sink.finishedCalls, 1);
    }
}

// ---- with rate tables ----

class RatesTest : public ElaborationTest {
protected:
    RatesTest() {
        opt.bSoloNumeri = false;
        sources = {&fx.interno(), &fx.conto()};
    }
    fixture::AccountFixture fx;
};

// Debit rate changes on 15/01 (no movements), 01/02 (movements bring the balance to 0)
// and 15/02 (no movements, balance 0 in force). Each change day keeps a row with the
// balance actually in force; the zero days carry no interest.
TEST_F(RatesTest, RateChangeDaysTakeTheBalanceInForce) {
    opt.bMaturanoGiornoOperazione = false;
    opt.sPeriodoDal = d(2010, 1, 1);
    opt.sPeriodoAl = d(2010, 3, 31);
    opt.nTabellaDare = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_02"),
                                       {{d(2009, 1, 1), 8}, {d(2010, 1, 15), 9}, {d(2010, 2, 1), 10},
                                        {d(2010, 2, 15), 11}});
    ASSERT_EQ(run({{d(2010, 1, 1), "D", 1000}, {d(2010, 2, 1), "A", 1000}, {d(2010, 3, 1), "D", 500}}),
              RunStatus::Completed);
    struct Expect {
        const char* date;
        double saldo;
        long long giorni;
        double rate;
    };
    const Expect expected[] = {
        {"01/01/2010", -1000, 14, 8}, {"15/01/2010", -1000, 17, 9}, {"01/02/2010", 0, 14, 10},
        {"15/02/2010", 0, 14, 11},    {"01/03/2010", -500, 30, 11}, {"31/03/2010", -500, 1, 11},
    };
    const auto v = days(rows());
    ASSERT_EQ(v.size(), std::size(expected) + 1);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].date);
        EXPECT_EQ(v[i].date, expected[i].date);
        EXPECT_DOUBLE_EQ(v[i].saldo, expected[i].saldo);
        EXPECT_EQ(v[i].giorni, expected[i].giorni);
        EXPECT_DOUBLE_EQ(at(rows(), int(i), Day::XXX_PInteresseD), expected[i].rate);
        EXPECT_DOUBLE_EQ(at(rows(), int(i), Day::XXX_PInteresseDFF), expected[i].rate);
    }
    const double interest = (1000.0 * 14 * 8 + 1000.0 * 17 * 9 + 500.0 * 31 * 11) / 100 / 365;
    EXPECT_NEAR(at(rows(), last(), Day::XXX_VEInteresseD), interest, 1e-9);
    EXPECT_NEAR(at(rows(), last(), Day::XXX_VLInteresseD), EuroInLire(interest), 1e-6);
    EXPECT_DOUBLE_EQ(at(rows(), last(), Day::XXX_PInteresseD), 0);
}

// A general table whose file lists months without a value: the run takes the rate before
// them, as the table holds it, and says once which months it crossed; none when each has
// its value.
TEST_F(RatesTest, MonthsWithoutAValueCrossedAreNamedOnce) {
    settings.bSilenzioso = false;
    opt.sPeriodoDal = d(2010, 1, 1);
    opt.sPeriodoAl = d(2010, 6, 30);
    opt.nTabellaDare = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_14"), {{d(2009, 12, 1), 1}, {d(2010, 5, 1), 2}});
    opt.nTabellaAvere = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_08"), {{d(2009, 1, 1), 1}});
    const auto listed = [](std::vector<vb::Date> valued) {
        return fixture::monthly(QStringLiteral("TASSO_14"), d(2009, 12, 1), d(2010, 6, 1), valued);
    };
    {
        fixture::ListedDates reader({{opt.nTabellaDare, listed({d(2009, 12, 1), d(2010, 5, 1)})}});
        ASSERT_EQ(run({{d(2010, 1, 10), "D", 1000}, {d(2010, 6, 10), "D", 500}}), RunStatus::Completed);
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Information);
        EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Tabelle Tassi Standard incomplete\r\n"
                                                             "TASSO_14: 5 date senza valore dal 01/01/2010\r\n"
                                                             "Da quelle date resta in vigore il tasso della data precedente"));
        EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_PInteresseD), 1);
    }
    prompt.clear();
    {
        fixture::ListedDates reader(
            {{opt.nTabellaDare, listed({d(2009, 12, 1), d(2010, 1, 1), d(2010, 2, 1), d(2010, 3, 1), d(2010, 4, 1),
                                        d(2010, 5, 1), d(2010, 6, 1)})}});
        ASSERT_EQ(run({{d(2010, 1, 10), "D", 1000}, {d(2010, 6, 10), "D", 500}}), RunStatus::Completed);
        EXPECT_TRUE(prompt.messages().empty());
    }
}

// Any change of conditions on a day without movements splits the balance period: a
// rate of another band, and a change after the last movement and before the end.
TEST_F(RatesTest, ConditionChangesWithoutMovementsSplitTheBalance) {
    opt.bMaturanoGiornoOperazione = false;
    struct Case {
        const char* name;
        vb::Date from;
        std::vector<fixture::RateRow> table;
        std::vector<Mv> list;
        std::vector<const char*> dates;
        double interest;
    };
    const Case cases[] = {
        {"band 2 rate",
         d(2010, 3, 1),
         {{d(2009, 1, 1), 5, 1000, {{10, 0}}}, {d(2010, 3, 15), 5, 1000, {{12, 0}}}},
         {{d(2010, 3, 1), "D", 3000}},
         {"01/03/2010", "15/03/2010", "31/03/2010"},
         (1000.0 * 31 * 5 + 2000.0 * 14 * 10 + 2000.0 * 17 * 12) / 100 / 365},
        {"band 1 limit",
         d(2010, 3, 1),
         {{d(2009, 1, 1), 5, 1000, {{10, 0}}}, {d(2010, 3, 15), 5, 2000, {{10, 0}}}},
         {{d(2010, 3, 1), "D", 3000}},
         {"01/03/2010", "15/03/2010", "31/03/2010"},
         (1000.0 * 14 * 5 + 2000.0 * 14 * 10 + 2000.0 * 17 * 5 + 1000.0 * 17 * 10) / 100 / 365},
        {"after the last movement",
         d(2010, 1, 1),
         {{d(2009, 1, 1), 5}, {d(2010, 2, 1), 10}},
         {{d(2010, 1, 1), "D", 1000}},
         {"01/01/2010", "01/02/2010", "31/03/2010"},
         (1000.0 * 31 * 5 + 1000.0 * 59 * 10) / 100 / 365},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opt.sPeriodoDal = c.from;
        opt.sPeriodoAl = d(2010, 3, 31);
        opt.nTabellaDare = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_%1").arg(++n), c.table);
        ASSERT_EQ(run(c.list), RunStatus::Completed);
        const auto v = days(rows());
        ASSERT_EQ(v.size(), c.dates.size() + 1);
        for (size_t i = 0; i < c.dates.size(); ++i) {
            EXPECT_EQ(v[i].date, c.dates[i]);
            EXPECT_DOUBLE_EQ(v[i].saldo, v[0].saldo);
        }
        EXPECT_NEAR(at(rows(), last(), Day::XXX_VEInteresseD), c.interest, 1e-9);
    }
    EXPECT_EQ(vb::Round(at(rows(), last(), Day::XXX_VEInteresseD), 2), 20.41);
}

// 31 December takes the length of the following year; 30 December its own.
TEST_F(RatesTest, YearLengthOnTheLastDayOfTheYear) {
    opt.sPeriodoDal = d(2007, 12, 1);
    opt.sPeriodoAl = d(2008, 1, 2);
    opt.nTabellaAvere = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_01"), {{d(2000, 1, 1), 10}});
    for (bool civil : {true, false}) {
        SCOPED_TRACE(civil);
        opt.bAnnoCivile = civil;
        ASSERT_EQ(run({{d(2007, 12, 30), "A", 1000}, {d(2007, 12, 31), "A", 1000}}), RunStatus::Completed);
        EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_VEInteresseC), 1000.0 * 1 * 10 / 100 / 365);
        EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_VEInteresseC), 2000.0 * 2 * 10 / 100 / (civil ? 366 : 365));
    }
}

// Bands and rates come from the row of the table in force; a day before the first row
// takes the table's latest row; with interest from the day after, the next day's row.
TEST_F(RatesTest, RatesLoadedPerDayAndBandsSplitTheBalance) {
    opt.sPeriodoDal = d(2010, 6, 1);
    opt.sPeriodoAl = d(2010, 7, 1);
    opt.nTabellaDare = -fx.addRateTable(fixture::Account, QStringLiteral("CONTO_01"),
                                        {{d(2010, 6, 20), 6, 1000, {{12, 0}}}, {d(2010, 7, 1), 7}});
    const std::vector<Mv> list = {{d(2010, 6, 10), "D", 3000}, {d(2010, 6, 30), "D", 1}};
    opt.bMaturanoGiornoOperazione = false;
    ASSERT_EQ(run(list), RunStatus::Completed);
    EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_PInteresseD), 7);  // before the first row: the latest
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_PInteresseD), 6);  // 20/06, the change day
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::band(Day::Stem::PInteresse, u'D', 2)), 12);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::band(Day::Stem::VENumeri, u'D', 1)), 1000 * 10);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::band(Day::Stem::VENumeri, u'D', 2)), 2000 * 10);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::band(Day::Stem::VELimite, u'D', 2)), 2000);  // open band's part
    EXPECT_DOUBLE_EQ(at(rows(), 2, Day::XXX_PInteresseD), 6);  // 30/06

    opt.bMaturanoGiornoOperazione = true;
    ASSERT_EQ(run(list), RunStatus::Completed);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_PInteresseD), 6);  // 19/06 + 1 day
    EXPECT_DOUBLE_EQ(at(rows(), 2, Day::XXX_PInteresseD), 7);  // 30/06 + 1 day: July
}

TEST_F(RatesTest, RateTableThatCannotBeReadFailsTheRun) {
    sources.conto = nullptr;  // the account's own table cannot be read
    opt.nTabellaDare = -3;
    ASSERT_EQ(run({{d(2010, 3, 1), "D", 100}}), RunStatus::Failed);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], "Errore: ", "\r\nOperazione: Caricamento Tassi \r\n"));
    EXPECT_NE(results.errorNumber, 0);
    for (int pos = 0; pos < rows().recordCount(); ++pos)
        EXPECT_NE(rows().valueAt(pos, Day::XXX_DataValuta).toString(), "TOTALE");
    EXPECT_DOUBLE_EQ(results.tVEInteresseD, 0);
}

// A table handed over in memory computes as the same table stored; the results carry
// the interest totals of the total row and the typed date of every day row.
TEST_F(RatesTest, TableInMemoryAndResultTotals) {
    opt.sPeriodoDal = d(2010, 1, 1);
    opt.sPeriodoAl = d(2010, 3, 31);
    opt.nTabellaDare = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_02"),
                                       {{d(2009, 1, 1), 8}, {d(2010, 2, 1), 10}});
    const std::vector<Mv> list = {{d(2010, 1, 1), "D", 1000}, {d(2010, 3, 1), "A", 400}};
    ASSERT_EQ(run(list), RunStatus::Completed);
    const double stored = at(rows(), last(), Day::XXX_VEInteresseD);
    ASSERT_GT(stored, 0);

    RateTable table;
    for (auto [from, rate] : {std::pair{d(2010, 2, 1), 10.0}, std::pair{d(2009, 1, 1), 8.0}}) {
        RateRow r;
        r.from = from;
        r.terms.rate[0] = rate;
        table.rows.push_back(r);
    }
    sources = {};
    sources.given[opt.nTabellaDare] = table;
    ASSERT_EQ(run(list), RunStatus::Completed);
    EXPECT_DOUBLE_EQ(at(rows(), last(), Day::XXX_VEInteresseD), stored);

    EXPECT_DOUBLE_EQ(results.tVEInteresseD, stored);
    EXPECT_DOUBLE_EQ(results.tVLInteresseD, at(rows(), last(), Day::XXX_VLInteresseD));
    EXPECT_DOUBLE_EQ(results.tVEInteresseC, at(rows(), last(), Day::XXX_VEInteresseC));
    ASSERT_EQ(results.dateGiorni.size(), size_t(last()));
    for (int pos = 0; pos < last(); ++pos)
        EXPECT_EQ(dayText(results.dateGiorni[size_t(pos)]), rows().valueAt(pos, Day::XXX_DataValuta).toString());
}

// The road of an elaboration: extraction with the filter to the active rows, the run.
TEST_F(RatesTest, SampleAccountFromExtractionToTotalRow) {
    const fixture::Sample s = fx.addSampleAccount();
    opt.sPeriodoDal = s.periodStart;
    opt.sPeriodoAl = s.periodEnd;
    opt.nTabellaAvere = s.creditTable;
    opt.nTabellaDare = s.debitTable;
    ASSERT_TRUE(extractForRun(results, fx.conto(), fx.interno(), opt, noProgress(), prompt, true));
    ASSERT_GT(results.rstMovimenti->recordCount(), 0);
    for (int pos = 0; pos < results.rstMovimenti->recordCount(); ++pos)
        EXPECT_TRUE(results.rstMovimenti->rowAt(pos).getBool(Mov::MvB_Status));
    ASSERT_EQ(Elaborazione_Movimenti(results, opt, sources, noProgress(), prompt, settings), RunStatus::Completed);
    ASSERT_GE(rows().recordCount(), 3);
    EXPECT_EQ(rows().valueAt(last(), Day::XXX_DataValuta).toString(), "TOTALE");
    double numeriD = 0;
    for (int pos = 0; pos < last(); ++pos) {
        EXPECT_LE(vb::ParseDate(rows().valueAt(pos, Day::XXX_DataValuta).toString()).value(), s.periodEnd);
        numeriD += at(rows(), pos, Day::XXX_VLNumeriD);
    }
    EXPECT_DOUBLE_EQ(at(rows(), last(), Day::XXX_VLNumeriD), numeriD);
    EXPECT_TRUE(prompt.messages().empty());
}


// A movement booked in the period without a value date has no day in the run by value
// date: refused by name before anything is computed (it was left out of the numbers
// without a word), the file unchanged.
TEST_F(RatesTest, AMovementWithoutAValueDateIsRefusedByNameInTheRunByValueDate) {
    const fixture::Sample s = fx.addSampleAccount();
    opt.sPeriodoDal = s.periodStart;
    opt.sPeriodoAl = s.periodEnd;
    opt.nTabellaAvere = s.creditTable;
    opt.nTabellaDare = s.debitTable;
    opt.nTipoElaborazione = 1;
    const long long id = fx.addMovement({.booked = s.periodStart + 10, .euro = 5000});
    test::storeRaw(fx.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", id, "NULL");
    const QByteArray bytes = fixture::checksum(fx.contoPath());
    EngineResults r;
    EXPECT_FALSE(extractForRun(r, fx.conto(), fx.interno(), opt, noProgress(), prompt, true));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages().front()),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: 5\r\nMovimento n. %1: Data Valuta mancante\r\nOperazione: Estrazione Movimenti\r\n").arg(id)));
    EXPECT_EQ(fixture::checksum(fx.contoPath()), bytes);
}

// The status label names each phase as it starts, the interest phase also when no rate
// table has a row to load and the work area holds a single day. The value days name
// their phase without moving the bar.
TEST_F(ElaborationTest, TheStatusLabelNamesEachPhaseInTurn) {
    struct Labels : ProgressSink {
        QStringList seen;
        bool barMovedByValueDays = false;
        void add(const QString& label) {
            if (!label.isEmpty() && (seen.isEmpty() || seen.last() != label)) seen << label;
        }
        void progress(int, int, const QString& label) override {
            if (label == u"Calcolo Giorni di Valuta") barMovedByValueDays = true;
            add(label);
        }
        void label(const QString& text) override { add(text); }
    } sink;
    opt.bSoloNumeri = false;
    results.rstMovimenti = std::make_shared<wa::WorkArea>(movements({{d(2010, 3, 31), "A", 100}}));
    ASSERT_EQ(Elaborazione_Movimenti(results, opt, sources, sink, prompt, settings), RunStatus::Completed);
    EXPECT_EQ(sink.seen.join(u'|').toStdString(),
              "Ordinamento per Data|Elaborazione dei Saldi|Elaborazione Interessi|Calcolo Giorni di Valuta|"
              "Calcolo Numeri");
    EXPECT_FALSE(sink.barMovedByValueDays);
}

// The interest phase's scan counts its rows from 0, whatever the bar showed before it,
// one step for each row after the first.
TEST_F(ElaborationTest, TheInterestScanCountsItsRowsFromZero) {
    struct Bar : ProgressSink {
        std::vector<std::pair<int, int>> interest;
        void progress(int value, int max, const QString& label) override {
            if (label == u"Elaborazione Interessi") interest.emplace_back(value, max);
        }
    } sink;
    opt.bSoloNumeri = false;
    results.rstMovimenti = std::make_shared<wa::WorkArea>(movements({{d(2010, 3, 29), "A", 100}}));
    ASSERT_EQ(Elaborazione_Movimenti(results, opt, sources, sink, prompt, settings), RunStatus::Completed);
    ASSERT_GE(sink.interest.size(), 3u);
    const std::vector<std::pair<int, int>> scan(sink.interest.end() - 3, sink.interest.end());
    EXPECT_EQ(scan, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
}

// The whole run's bar moves through the phases: nine steps, eight taken by a completed
// run, six when only the numbers are computed.
TEST_F(RatesTest, TheRunsBarAdvancesByPhase) {
    struct Overall : ProgressSink {
        std::vector<std::pair<int, int>> steps;
        void overall(int value, int max) override { steps.emplace_back(value, max); }
    };
    const fixture::Sample s = fx.addSampleAccount();
    opt.sPeriodoDal = s.periodStart;
    opt.sPeriodoAl = s.periodEnd;
    opt.nTabellaAvere = s.creditTable;
    opt.nTabellaDare = s.debitTable;
    for (bool soloNumeri : {false, true}) {
        SCOPED_TRACE(soloNumeri);
        opt.bSoloNumeri = soloNumeri;
        ASSERT_TRUE(extractForRun(results, fx.conto(), fx.interno(), opt, noProgress(), prompt, true));
        Overall sink;
        ASSERT_EQ(Elaborazione_Movimenti(results, opt, sources, sink, prompt, settings), RunStatus::Completed);
        std::vector<std::pair<int, int>> expected;
        for (int k = 0; k <= (soloNumeri ? 6 : 8); ++k) expected.emplace_back(k, 9);
        EXPECT_EQ(sink.steps, expected);
    }
}

// Loading the rates counts each side's rows on the bar from 0, the credit side first,
// a side without rows not at all, and lets no event in meanwhile.
TEST_F(RatesTest, EachLoadedSideCountsTheDayRowsWithoutYielding) {
    struct Steps : ProgressSink {
        std::vector<std::pair<int, int>> still;  // (value, max) moved inside a step without yields
        int depth = 0;
        void progress(int value, int max, const QString&) override {
            if (depth > 0) still.emplace_back(value, max);
        }
        void setYielding(bool on) override { depth += on ? -1 : 1; }
    };
    opt.sPeriodoDal = d(2010, 6, 1);
    opt.sPeriodoAl = d(2010, 6, 30);
    opt.bMaturanoGiornoOperazione = false;
    const int credit = -fx.addRateTable(fixture::Account, QStringLiteral("CONTO_C"), {{d(2010, 1, 1), 1}});
    const int debit = -fx.addRateTable(fixture::Account, QStringLiteral("CONTO_D"), {{d(2010, 1, 1), 9}});
    const int empty = -fx.addRateTable(fixture::Account, QStringLiteral("CONTO_V"));
    for (auto [avere, dare, sides] : {std::tuple{credit, debit, 2}, std::tuple{empty, debit, 1}, std::tuple{0, 0, 0}}) {
        SCOPED_TRACE(sides);
        opt.nTabellaAvere = avere;
        opt.nTabellaDare = dare;
        results.rstMovimenti = std::make_shared<wa::WorkArea>(
            movements({{d(2010, 6, 10), "D", 3000}, {d(2010, 6, 20), "A", 1000}}));
        Steps sink;
        ASSERT_EQ(Elaborazione_Movimenti(results, opt, sources, sink, prompt, settings), RunStatus::Completed);
        const int dayRows = 21;  // one per calendar day, 10/06 to the period's end
        std::vector<std::pair<int, int>> expected;
        for (int side = 0; side < sides; ++side)
            for (int k = 0; k <= dayRows; ++k) expected.emplace_back(k, dayRows);
        EXPECT_EQ(sink.still, expected);
        EXPECT_EQ(sink.depth, 0);
    }
    EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_PInteresseD), 0);
}

}  // namespace

namespace {


// A rate row stored with a time of day is in force from the start of its day.
TEST_F(RatesTest, ARateRowWithATimeOfDayCountsFromTheStartOfItsDay) {
    opt.bMaturanoGiornoOperazione = false;
    opt.sPeriodoDal = d(2010, 3, 1);
    opt.sPeriodoAl = d(2010, 3, 31);
    const int id = fx.addRateTable(fixture::Account, QStringLiteral("CONTO_01"), {{d(2009, 1, 1), 5}, {d(2010, 3, 15), 9}});
    fx.conto().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_DataRuriridomento = '2010-03-15 10:30:00' "
                                   "WHERE TIR_PInteresse = 9"));
    opt.nTabellaDare = -id;
    ASSERT_EQ(run({{d(2010, 3, 1), "D", 1000}}), RunStatus::Completed);
    const auto v = days(rows());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].date, QStringLiteral("15/03/2010"));
    EXPECT_DOUBLE_EQ(v[1].saldo, -1000);
    EXPECT_DOUBLE_EQ(at(rows(), 0, Day::XXX_PInteresseD), 5);
    EXPECT_DOUBLE_EQ(at(rows(), 1, Day::XXX_PInteresseD), 9);
}

}  // namespace
