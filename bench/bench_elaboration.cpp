// The staircase printouts on the shared account (100,000 movements, 20 years): the
// analytic statement filling VOR_Elaborazione against a plain prepared insert of as many
// rows in one transaction (bar 3x), and the synthetic statement rendered to PDF (bar 50
// pages a second). The statement summary's four computations against one plain pass
// over the day rows, and one recomputation of the totals window (three movement totals
// and the numbers) against plain loops over vectors of the same fields (bars 3x).

#include "bench_account.h"
#include "elaboration/riepilogo.h"
#include "elaboration/scalare.h"
#include "engine/movements.h"
#include "shell/modVORComune.h"
#include "engine/elaboration.h"
#include "platform/prompt_double.h"
#include "platform/report.h"

#include <QApplication>
#include <QFileInfo>

namespace {

using benchdata::account;

double g_analytic = 0, g_plain = 0;
int g_rows = 0;
double g_summary = 0, g_dayPass = 0, g_totals = 0, g_plainTotals = 0;  // mean seconds of one run

engine::EngineResults& results() {
    static engine::EngineResults r = [] {
        engine::EngineResults out;
        benchdata::Account& a = account();
        prompt::ScriptedPrompt prompt;
        engine::extractForRun(out, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
        engine::RunSettings settings;
        settings.bSilenzioso = true;
        settings.traceFolder = a.traceFolder;
        engine::Elaborazione_Movimenti(out, a.options, {a.interno.get(), a.conto.get(), {}}, engine::noProgress(), prompt,
                                       settings);
        return out;
    }();
    return r;
}

void BM_AnalyticStatement(benchmark::State& state) {
    engine::EngineResults& r = results();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g_rows = elaborazione::writeAnalytic(*account().conto, *r.rstWorkArea, *r.rstMovimenti, 1, false);
        g_analytic = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["rows"] = g_rows;
}

// The same number of rows of the same 40 columns, values already at hand.
void BM_PlainInsert(benchmark::State& state) {
    db::Connection& conto = *account().conto;
    QStringList cols, marks;
    const db::Query q = conto.query(QStringLiteral("SELECT * FROM VOR_Elaborazione LIMIT 0"));
    for (int i = 0; i < q.columnCount() && cols.size() < 40; ++i) {
        if (q.columnName(i) == u"VOE_ID") continue;
        cols << q.columnName(i);
        marks << QStringLiteral("?");
    }
    db::Params values;
    for (int i = 0; i < cols.size(); ++i)
        values.push_back(cols[i].contains(u"Data") ? vb::Variant(vb::Date::fromYmd(2010, 3, 1))
                         : cols[i] == u"Descrizione" ? vb::Variant(QStringLiteral("BONIFICO"))
                                                     : vb::Variant(1234.5 + i));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        db::Transaction tx(conto);
        conto.exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
        db::Statement insert(conto, QStringLiteral("INSERT INTO VOR_Elaborazione (%1) VALUES (%2)")
                                        .arg(cols.join(u','), marks.join(u',')));
        for (int row = 0; row < g_rows; ++row) insert.exec(values);
        tx.commit();
        g_plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

void BM_SyntheticToPdf(benchmark::State& state) {
    benchdata::Account& a = account();
    engine::EngineResults& r = results();
    elaborazione::writeStaircase(*a.conto, *r.rstWorkArea, false);
    report::Sources sources;
    sources.internal = a.interno.get();
    sources.account = a.conto.get();
    sources.tableSource = {0, 1, 1, -1, -1, -1, -1, -1, -1, -1};
    sources.headerTable = QStringLiteral("VOR_HReports");
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = QDir(a.dir.path()).filePath(QStringLiteral("scalare.pdf"));
    const QString tpl = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../reports/VOR_ELABORAZIONE01.RPT"));
    int pages = 0;
    for (auto _ : state) {
        const report::Result res = report::run(tpl, sources, d);
        if (!res.ok()) {
            state.SkipWithError(res.message.toStdString().c_str());
            return;
        }
        pages = res.pages;
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}


// The summary's reader and its creditor, debtor, CMS and charges computations.
void BM_SummaryComputations(benchmark::State& state) {
    engine::EngineResults& r = results();
    const std::vector<riepilogo::Condizione> condizioni{{vb::Date::fromYmd(1990, 1, 1), 0.5, 1, 27, 0, 0, 0, 1.5}};
    double sink = 0;
    benchdata::timed(state, g_summary, [&] {
        const auto giorni = riepilogo::LeggiGiorni(*r.rstWorkArea, false);
        const auto c = riepilogo::InteressiC_Calcola(giorni, condizioni);
        const auto d = riepilogo::InteressiD_Calcola(giorni);
        const auto cms = riepilogo::CMS_Calcola(giorni, condizioni, false);
        const auto spese = riepilogo::Spese_Calcola(condizioni, *riepilogo::Valuta(giorni.front()), false);
        sink += c.dInteressiC + d.dInteressiD + cms.entroFido.base + spese.costoOperazione;
    });
    benchmark::DoNotOptimize(sink);
    state.counters["rows"] = r.rstWorkArea->recordCount();
}

// One pass over the day rows reading the fields the summary reads.
void BM_PlainDayPass(benchmark::State& state) {
    const wa::WorkArea& a = *results().rstWorkArea;
    namespace Day = engine::Day;
    const int fields[] = {Day::XXX_PInteresseD, Day::XXX_PInteresseC, Day::XXX_VESaldi,      Day::XXX_VEFido,
                          Day::XXX_VENumeriD,   Day::XXX_VENumeriC,   Day::XXX_VENumeriDFF,  Day::XXX_VEInteresseD,
                          Day::XXX_VEInteresseC, Day::XXX_VEInteresseDFF};
    double sink = 0;
    benchdata::timed(state, g_dayPass, [&] {
        // Each row's figures summed apart, so that no sum waits on a store across rows.
        long long whole = 0;
        double sum = 0;
        for (int pos = 0; pos < a.recordCount(); ++pos) {
            const wa::RowRef row = a.rowAt(pos);
            // The date's text itself, not only its length: the summary looks at it to
            // tell the closing row.
            const QString& data = row.getText(Day::XXX_DataValuta);
            whole += (data.isEmpty() ? 0 : data.front().unicode()) + row.getInt(Day::XXX_Giorni);
            double figures = 0;
            for (int f : fields) figures += row.getDouble(f);
            sum += figures;
        }
        sink += sum + static_cast<double>(whole);
    });
    benchmark::DoNotOptimize(sink);
}

// The totals window's recomputation, headless.
void BM_TotalsRecompute(benchmark::State& state) {
    engine::EngineResults& r = results();
    double sink = 0;
    benchdata::timed(state, g_totals, [&] {
        double dare = 0, avere = 0, spese = 0, cms = 0, interessi = 0;
        modVORComune::Totali_TipoOperazione(r.rstMovimenti.get(), 3, dare, avere);
        spese = dare - avere;
        modVORComune::Totali_TipoOperazione(r.rstMovimenti.get(), 7, dare, avere);
        cms = dare - avere;
        modVORComune::Totali_TipoOperazione(r.rstMovimenti.get(), 2, dare, avere);
        interessi = dare;
        const auto giorni = riepilogo::LeggiGiorni(*r.rstWorkArea, false);
        const auto t = riepilogo::Numeri_Calcola(giorni, 100, 365, spese, cms, interessi, {});
        sink += t.TEG1 + t.TEG2;
    });
    benchmark::DoNotOptimize(sink);
    state.counters["movements"] = r.rstMovimenti->recordCount();
}

// The same sums over plain vectors: three passes over the movements, one over the days.
void BM_PlainTotals(benchmark::State& state) {
    engine::EngineResults& r = results();
    struct Mv {
        int tipo;
        bool stato, dare;
        double importo;
    };
    struct Dy {
        long long giorni;
        double numeriD, numeriDFF, numeriC, saldo;
    };
    std::vector<Mv> mv;
    std::vector<Dy> dy;
    // Every extracted row, as the totals count them, not only those the set's filter shows.
    const wa::WorkArea m = r.rstMovimenti->clone();
    namespace Mov = engine::Mov;
    namespace Day = engine::Day;
    for (int pos = 0; pos < m.recordCount(); ++pos) {
        const wa::RowRef row = m.rowAt(pos);
        mv.push_back({static_cast<int>(row.getInt(Mov::MvB_TipoOperazione)), row.getBool(Mov::MvB_Stato),
                      row.getText(Mov::MvB_Segno) == u"D", row.getDouble(Mov::MvB_VEImporto)});
    }
    const wa::WorkArea& a = *r.rstWorkArea;
    for (int pos = 0; pos < a.recordCount(); ++pos) {
        const wa::RowRef row = a.rowAt(pos);
        dy.push_back({row.getInt(Day::XXX_Giorni), row.getDouble(Day::XXX_VENumeriD), row.getDouble(Day::XXX_VENumeriDFF),
                      row.getDouble(Day::XXX_VENumeriC), row.getDouble(Day::XXX_VESaldi)});
    }
    double sink = 0;
    benchdata::timed(state, g_plainTotals, [&] {
        for (int tipo : {3, 7, 2}) {
            double dare = 0, avere = 0;
            for (const Mv& v : mv)
                if (v.tipo == tipo && v.stato) (v.dare ? dare : avere) += v.importo;
            sink += dare - avere;
        }
        double n1 = 0, nc = 0, mx = 0;
        long long gd = 0;
        for (const Dy& g : dy) {
            if (g.giorni <= 0) continue;
            if (g.numeriD > 0 || g.numeriDFF > 0) gd += g.giorni;
            n1 += g.numeriD + g.numeriDFF;
            nc += g.numeriC;
            if (g.saldo < mx) mx = g.saldo;
        }
        sink += n1 + nc + mx + gd;
    });
    benchmark::DoNotOptimize(sink);
    state.counters["movements"] = static_cast<double>(mv.size());
}

BENCHMARK(BM_AnalyticStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyntheticToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SummaryComputations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDayPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsRecompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTotals)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    if (benchdata::runBenchmarks(argc, argv, [] {
            account().interno->exec(QStringLiteral("INSERT INTO VOR_HReports (DataStampa, CodiceReport, Divisa) "
                                                   "VALUES ('17/12/2026', 'VOR_ELABORAZIONE01', 0)"));
            results();
        }))
        return 1;
    if (g_plain > 0)
        std::printf("analytic statement %.1f ms for %d rows, plain insert %.1f ms, ratio %.2f (bar 3)\n",
                    g_analytic * 1000, g_rows, g_plain * 1000, g_analytic / g_plain);
    if (g_summary > 0 && g_dayPass > 0)
        std::printf("summary's four computations %.3f ms, plain day pass %.3f ms, ratio %.2f (bar 3)\n",
                    g_summary * 1000, g_dayPass * 1000, g_summary / g_dayPass);
    if (g_totals > 0 && g_plainTotals > 0)
        std::printf("totals recomputation %.2f ms, plain loops %.2f ms, ratio %.2f (bar 3)\n", g_totals * 1000,
                    g_plainTotals * 1000, g_totals / g_plainTotals);
    benchdata::printPeakMemory();
    return 0;
}
