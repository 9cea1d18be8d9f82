// The tables and rates in force written into a day table by name, and a rate table
// that cannot be read.

#include "recalc_fixture.h"
#include "recalculation/rate_assignment.h"
#include "common/message_box.h"

using namespace recalctest;
namespace Ric = recalc::Ric;
using recalc::TabellaTassiPeriodo;

namespace {

TabellaTassiPeriodo periodo(vb::Date from, long long idC, long long idD) {
    TabellaTassiPeriodo p;
    p.data = from;
    p.dataSeriale = from.serial();
    p.idC = idC;
    p.idD = idD;
    p.descrizioneC = QStringLiteral("C") + QString::number(idC);
    p.descrizioneD = QStringLiteral("D") + QString::number(idD) + QString(70, QLatin1Char('x'));
    return p;
}

}  // namespace

TEST(RecalcRateAssignment, TablesAndRatesInForceByName) {
    Recalc t;
    // Credit: an account table from 15/02/2005, two bands from 01/07/2005 (the row dated
    // with a time of day counts from the start of its day). Debit: none in the first
    // period, a general table in the second.
    const int credit = t.f.addRateTable(fixture::Account, "CONTO", {{d(2005, 2, 15), 2}});
    t.f.conto().exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, "
                                    "TIR_PInteresse, TIR_VEInteresse, TIR_VLInteresse, TIR_PInteresse1) "
                                    "VALUES (%1, '2005-07-01 15:00:00', 3, 1000, 1936270, 4)")
                         .arg(credit));
    const int debit = t.f.addRateTable(fixture::Internal, "TASSO_08", {{d(2000, 1, 1), 10}});
    const std::vector<TabellaTassiPeriodo> schedule = {periodo(d(2005, 1, 1), -credit, 0),
                                                       periodo(d(2005, 7, 1), -credit, debit)};

    wa::WorkArea days = *recalc::RIC_CreaWorkArea();
    const vb::Date giorni[] = {d(2004, 12, 31), d(2005, 1, 1), d(2005, 2, 14), d(2005, 2, 15),
                               d(2005, 6, 30),  d(2005, 7, 1), d(2006, 1, 1)};
    for (vb::Date g : giorni) {
        days.addNew();
        days.setInt(Ric::XXX_GiornoSeriale, g.serial());
        days.setText(Ric::TabellaTassiC, QString());
        days.setText(Ric::TabellaTassiD, QString());
        // 99 marks what the assignments leave alone.
        days.setDouble(Ric::XXX_PInteresseC, 99);
        days.setDouble(Ric::XXX_PInteresseD, 99);
        days.setDouble(Ric::band(false, 3, Ric::VELimite), 99);
    }
    ASSERT_TRUE(recalc::RIC_AssegnaTabelleTassi(days, schedule, engine::noProgress(), t.prompt));
    ASSERT_TRUE(recalc::RIC_AssegnaTassi(days, schedule, {&t.f.interno(), &t.f.conto(), {}}, engine::noProgress(),
                                         t.prompt));
    EXPECT_TRUE(t.prompt.messages().empty());

    struct Expect {
        long long idC, idD;
        double rateC, rateD, band2C, limit1C, debitBand4Limit;
    } expected[] = {
        {0, 0, 99, 99, 0, 0, 99},              // before the schedule: nothing written
        {-credit, 0, 99, 0, 0, 0, 0},          // credit before its first rate row; no debit table: 0
        {-credit, 0, 99, 0, 0, 0, 0},
        {-credit, 0, 2, 0, 0, 0, 0},           // on the rate row's first day
        {-credit, 0, 2, 0, 0, 0, 0},
        {-credit, debit, 3, 10, 4, 1000, 0},   // the next rate row, time of day dropped
        {-credit, debit, 3, 10, 4, 1000, 0},   // the last rate row has no end
    };
    for (int pos = 0; pos < days.recordCount(); ++pos) {
        const wa::RowRef r = days.rowAt(pos);
        const Expect& e = expected[pos];
        SCOPED_TRACE(giorni[pos].toString().toStdString());
        EXPECT_EQ(r.getInt(Ric::XXX_IDTabellaTassiC), e.idC);
        EXPECT_EQ(r.getInt(Ric::XXX_IDTabellaTassiD), e.idD);
        EXPECT_FLOAT_EQ(r.getDouble(Ric::XXX_PInteresseC), e.rateC);
        EXPECT_FLOAT_EQ(r.getDouble(Ric::XXX_PInteresseD), e.rateD);
        EXPECT_FLOAT_EQ(r.getDouble(Ric::band(true, 1, Ric::PInteresse)), e.band2C);
        EXPECT_EQ(r.getDouble(Ric::band(true, 0, Ric::VELimite)), e.limit1C);
        EXPECT_EQ(r.getDouble(Ric::band(true, 0, Ric::VLLimite)), e.limit1C * 1936.27);
        EXPECT_EQ(r.getDouble(Ric::band(false, 3, Ric::VELimite)), e.debitBand4Limit);
    }
    EXPECT_EQ(days.rowAt(5).getText(Ric::TabellaTassiD).size(), 64);
    EXPECT_EQ(days.rowAt(5).getText(Ric::TabellaTassiC), QStringLiteral("C%1").arg(-credit));
}

// Outside the run the step's caption leaves the bar alone; each side with rate rows names
// its table and counts them, a side without rate rows (reference 0) shows nothing, a
// table no day runs under is not shown; the caller's step follows each schedule row.
TEST(RecalcRateAssignment, CaptionsAndBarsBySideWithRateRows) {
    struct Log : engine::ProgressSink {
        QStringList lines;
        void progress(int v, int m, const QString& label) override {
            lines << (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QStringLiteral("%1/%2").arg(v).arg(m);
        }
        void label(const QString& text) override { lines << text; }
    } log;
    Recalc t;
    const int credit = t.f.addRateTable(fixture::Account, "CONTO", {{d(2000, 1, 1), 2}, {d(2005, 3, 1), 3}});
    const int debit = t.f.addRateTable(fixture::Internal, "TASSO_08", {{d(2000, 1, 1), 10}});
    const int unused = t.f.addRateTable(fixture::Internal, "TASSO_09", {{d(2000, 1, 1), 11}});
    std::vector<TabellaTassiPeriodo> schedule = {periodo(d(2005, 1, 1), -credit, 0),
                                                 periodo(d(2005, 7, 1), -credit, debit),
                                                 periodo(d(2007, 1, 1), unused, unused)};
    schedule[1].descrizioneD = QStringLiteral("TASSO_08");
    wa::WorkArea days = *recalc::RIC_CreaWorkArea();
    for (vb::Date g : {d(2005, 1, 1), d(2005, 7, 1)}) {
        days.addNew();
        days.setInt(Ric::XXX_GiornoSeriale, g.serial());
    }
    ASSERT_TRUE(recalc::RIC_AssegnaTabelleTassi(days, schedule, engine::noProgress(), t.prompt));
    ASSERT_TRUE(recalc::RIC_AssegnaTassi(days, schedule, {&t.f.interno(), &t.f.conto(), {}}, log, t.prompt,
                                         [&] { log.lines << QStringLiteral("row"); }));
    const QString c = QStringLiteral("Tassi Attivi C%1 ").arg(-credit);
    EXPECT_EQ(log.lines.join(u'|'), "Assegnazione Tassi|" + c + "0/2|1/2|2/2|row|" + c +
                                        "0/2|1/2|2/2|Tassi Passivi TASSO_08 0/1|1/1|row|row");
    EXPECT_FLOAT_EQ(days.rowAt(0).getDouble(Ric::XXX_PInteresseC), 2);
    EXPECT_FLOAT_EQ(days.rowAt(1).getDouble(Ric::XXX_PInteresseC), 3);
    EXPECT_FLOAT_EQ(days.rowAt(1).getDouble(Ric::XXX_PInteresseD), 10);
}

TEST(RecalcRateAssignment, FailuresShowTheirBoxAndKeepWhatWasWritten) {
    Recalc t;
    const int credit = t.f.addRateTable(fixture::Account, "CONTO", {{d(2000, 1, 1), 2}});
    const std::vector<TabellaTassiPeriodo> schedule = {periodo(d(2005, 1, 1), -credit, 7)};
    wa::WorkArea days = *recalc::RIC_CreaWorkArea();
    days.addNew();
    days.setInt(Ric::XXX_GiornoSeriale, d(2005, 3, 1).serial());
    ASSERT_TRUE(recalc::RIC_AssegnaTabelleTassi(days, schedule, engine::noProgress(), t.prompt));
    t.f.interno().exec(QStringLiteral("DROP TABLE VOR_InteressiR"));
    EXPECT_FALSE(recalc::RIC_AssegnaTassi(days, schedule, {&t.f.interno(), &t.f.conto(), {}}, engine::noProgress(),
                                          t.prompt));
    ASSERT_EQ(t.prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(t.prompt.messages()[0], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_InteressiR"),
                                    QStringLiteral("\r\nOperazione: Assegnazione Tassi\r\n")));
    EXPECT_FLOAT_EQ(days.rowAt(0).getDouble(Ric::XXX_PInteresseC), 2);  // read before the failure

    wa::WorkArea senzaCampi({{"XXX_GiornoSeriale", wa::FieldType::Int64}});
    senzaCampi.addNew();
    senzaCampi.setInt(0, d(2005, 3, 1).serial());
    EXPECT_FALSE(recalc::RIC_AssegnaTabelleTassi(senzaCampi, schedule, engine::noProgress(), t.prompt));
    ASSERT_EQ(t.prompt.messages().size(), 2u);
    EXPECT_TRUE(fixture::isErrorBox(t.prompt.messages()[1], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Assegnazione Tabella Tassi\r\n")));
}

// A rate table that cannot be read ends the run at its box: days at rates of 0 would
// pass for a result.
TEST(RecalcRateAssignment, RunStopsAfterARateTableFailsToRead) {
    Recalc t;
    t.move(d(2005, 1, 1), 1000);
    t.debit({rate(d(2000, 1, 1), 10)});
    TabellaTassiPeriodo second = t.in.tabelleTassi[0];
    second.data = d(2005, 7, 1);
    second.dataSeriale = second.data.serial();
    second.idD = t.f.addRateTable(fixture::Internal, "TASSO_02", {{d(2000, 1, 1), 12}});
    t.in.tabelleTassi.push_back(second);
    t.f.interno().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_PInteresse = 'abc' WHERE TIR_IDTestata = ?"),
                       {second.idD});
    const auto r = t.run();
    EXPECT_EQ(r.outcome, recalc::RecalcOutcome::Failed);
    ASSERT_EQ(t.prompt.messages().size(), 1u);
    EXPECT_EQ(t.prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(t.prompt.messages()[0].text,
              QStringLiteral("Errore: 5\r\nTasso n. 1: Tasso 1 non valido\r\nOperazione: Assegnazione Tassi\r\n"));
}
