// The movement listings on the shared 100,000-movement account: preparing the rows in
// availability-date order for the whole account against a bare INSERT of the same rows
// in one transaction, the two timed in turn (bar: within 3x), and the listing by type of the whole account
// rendered to a PDF file (bar: 50 pages per second or more).

#include "bench_account.h"

#include "movements/listing_data.h"
#include "platform/report.h"
#include "schema/ddl.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Null until the callback that main hands to runBenchmarks fills it. The functions below
// dereference it unchecked, so none of them may run before that callback.
benchdata::Account* g_account = nullptr;
// Seconds of the PDF rendering, written through timed. It stays 0 when BM_ListingPdf is not run,
// and main then prints no page rate.
double g_pdf = 0;
int g_pages = 0;
const vb::Date kFrom = vb::Date::fromYmd(1970, 1, 1), kTo = vb::Date::fromYmd(2099, 12, 31);
const QString kAll(30, QLatin1Char('0'));

using benchdata::timed;

struct Row {
    vb::Date data;
    long long id;
};

// The floor: the same rows' dates and ids inserted in one transaction.
std::function<void()> bareInsert() {
    db::Connection& c = *g_account->conto;
    std::vector<Row> rows;
    // The id is column 0 and the date column 1, the reverse of Row's fields. Ordering by date and
    // then id gives movements of one day a fixed order.
    db::Query q = c.query(QStringLiteral("SELECT MvB_ID, DataRuriridomento FROM VOR_Movimenti ORDER BY DataRuriridomento, MvB_ID"));
    while (q.next()) rows.push_back({q.getDate(1), q.getInt(0)});
    // A TEMP table belongs to this connection alone, so the account file gains no table. IF NOT
    // EXISTS matters because bareInsert is called twice, by BM_BareInsert and by main.
    c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS Bare (DataRuriridomento DATE, SAL_VEDare DOUBLE, SAL_VEAvere DOUBLE, "
                          "SAL_VLDare DOUBLE, SAL_VLAvere DOUBLE, SAL_Movimenti INTEGER, SAL_ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    // The rows move into the closure, so reading them is not part of what a call times. The
    // connection is held by reference and must outlive the closure.
    return [&c, rows = std::move(rows)] {
        db::Transaction t(c);
        // Each run inserts the same explicit SAL_ID values, so without this delete the second run
        // would break the primary key.
        c.exec(QStringLiteral("DELETE FROM Bare"));
        db::Statement insert(c, QStringLiteral("INSERT INTO Bare (DataRuriridomento, SAL_ID, SAL_Movimenti, SAL_VEDare, "
                                               "SAL_VLDare, SAL_VEAvere, SAL_VLAvere) VALUES (?, ?, 0, 0, 0, 0, 0)"));
        for (const Row& r : rows) insert.exec({r.data, r.id});
        t.commit();
    };
}

void ordina() {
    benchmark::DoNotOptimize(movimenti::DataDisponibilita_Ordina(*g_account->conto, kFrom, kTo, kAll, engine::noProgress()));
}

void BM_BareInsert(benchmark::State& state) {
    const auto insert = bareInsert();
    for (auto _ : state) insert();
}

void BM_Ordina(benchmark::State& state) {
    for (auto _ : state) ordina();
}

void BM_ListingPdf(benchmark::State& state) {
    db::Connection& in = *g_account->interno;
    // Emptied first so that the header table holds just the one row inserted next, even if the
    // benchmark function is entered again.
    in.exec(QStringLiteral("DELETE FROM VOR_HReports"));
    in.exec(QStringLiteral("INSERT INTO VOR_HReports (CodiceReport, DataInizio, DataFine, Divisa, DisponibileA01, "
                           "DisponibileX18, DisponibileX19) VALUES ('VOR_MOVIMENTI01', ?, ?, 0, ?, 'Movimenti', '1')"),
            {kFrom, kTo, kAll});
    const movimenti::Tabulato t = movimenti::Movimenti_Tabulato(0, 0, false);
    report::Sources s{g_account->interno.get(), g_account->conto.get(), t.tableSource, QStringLiteral("VOR_HReports")};
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = g_account->dir.filePath(QStringLiteral("movimenti.pdf"));
    timed(state, g_pdf, [&] {
        const report::Result r = report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/VOR_MOVIMENTI01.RPT"), s, d);
        if (!r.ok()) state.SkipWithError(r.message.toStdString().c_str());
        g_pages = r.pages;
    });
}

BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ordina)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListingPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while the application object is constructed, so this call has
    // to come before it.
    benchdata::offscreenUnlessNamed();
    QGuiApplication app(argc, argv);
    if (benchdata::runBenchmarks(argc, argv, [] { g_account = &benchdata::account(); })) return 1;
    // bareInsert() is evaluated once, as an argument, so its SELECT and table creation finish
    // before the comparison starts; only the returned closure is timed.
    benchdata::compare("availability rows", ordina, "bare insert", bareInsert());
    // The test also keeps the division below from having a zero divisor. For example, 300 pages in
    // 5 s print 60.0 pages per second.
    if (g_pdf > 0)
        std::printf("listing by type: %d pages in %.2f s: %.1f pages per second (bar 50)\n", g_pages, g_pdf,
                    g_pages / g_pdf);
    benchdata::printPeakMemory();
    return 0;
}
