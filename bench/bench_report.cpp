// The reason-code listing of 10,000 generated codes rendered to PDF: the whole run
// (read, lay out, write) and its two halves. The bar is 50 pages per second.

#include "bench_timing.h"
#include "platform/db.h"
#include "platform/report.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The codes built below end in four digits, so 10,000 rows (0000 to 9999) is the most that keeps
// them at 12 characters, the width declared for Codice.
constexpr int kRows = 10000;

QString templatePath() {
    return QStringLiteral(VOR_SOURCE_DIR "/reports/VOR_CAUSALI.RPT");
}

// An internal database with the header row and kRows active reason codes.
struct Fixture {
    Fixture() {
        conn = db::Connection::open(dir.filePath(QStringLiteral("VOR_DB.MDB")), db::Connection::Mode::Create);
        QString studio;
        // Adds ten columns with two-digit numbers, Studio00 to Studio09; for i = 3 the piece is ",
        // Studio03 TEXT(64)".
        for (int i = 0; i <= 9; ++i) studio += QStringLiteral(", Studio%1 TEXT(64)").arg(i, 2, 10, QLatin1Char('0'));
        conn->execScript(
            QStringLiteral("CREATE TABLE VOR_HReports (RagioneSocialeAzi TEXT(64), PartitaIVAAzi TEXT(32),"
                           " CodiceInizio TEXT(32), CodiceFine TEXT(32), DataInizio DATE, DataFine DATE,"
                           " CodiceReport TEXT(64), DataStampa TEXT(16), Divisa BOOLEAN") +
            studio +
            QStringLiteral(");"
                           "INSERT INTO VOR_HReports (DataStampa, Studio00, Studio01, Studio02) VALUES"
                           " ('15/03/2024', 'Studio Bianchi & Associati', 'Via Roma 1', '20121 Milano');"
                           "CREATE TABLE VOR_Causali (TMB_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " Codice TEXT(12) COLLATE NOCASE, Descrizione TEXT(64) COLLATE NOCASE, TMB_Segno TEXT(1),"
                           " TMB_Operazione BOOLEAN, TMB_Codice TEXT(3), Attivo BOOLEAN, DataRuriridomento DATE);"));
        static const char* const words[] = {"Bonifico in entrata", "Prelievo Bancomat", "Versamento contanti",
                                            "Commissioni bancarie", "Interessi passivi", "Assegno emesso",
                                            "Giroconto", "Spese tenuta conto", "Imposta di bollo",
                                            "Addebito utenze domestiche"};
        // Paired with words by index: entry 6, Giroconto, gets "=". Both arrays need ten entries
        // because the loop picks from them with i % 10.
        static const char* const signs[] = {"A", "D", "A", "D", "D", "D", "=", "D", "D", "D"};
        // One transaction for all the inserts; otherwise SQLite would commit each of the 10,000
        // rows on its own.
        db::Transaction t(*conn);
        // Row values follow from i alone, so each run has the same data. For i = 1234: code
        // 240315101234, description "Interessi passivi n. 1234", sign D, operation false (1234 % 3
        // is 1) and TMB_Codice "234".
        for (int i = 0; i < kRows; ++i)
            conn->exec(QStringLiteral("INSERT INTO VOR_Causali (Codice, Descrizione, TMB_Segno, TMB_Operazione,"
                                      " TMB_Codice, Attivo, DataRuriridomento) VALUES (?, ?, ?, ?, ?, 1, '2024-03-15')"),
                       {QStringLiteral("24031510%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("%1 n. %2").arg(QLatin1String(words[i % 10])).arg(i),
                        QString::fromLatin1(signs[i % 10]), i % 3 == 0,
                        QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'))});
        t.commit();
        // A borrowed pointer: the connection stays owned by the fixture and must outlive every use
        // of sources.
        sources.internal = conn.get();
        sources.tableSource[0] = 0;
        sources.headerTable = QStringLiteral("VOR_HReports");
        // Loaded once here for the two half benchmarks, while the whole run passes the template's
        // path to report::run.
        tpl = report::Template::load(templatePath());
    }

    // Declared first and so destroyed last, after the connection to the database inside it has
    // closed.
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    report::Sources sources;
    report::Template tpl;
};

// The library may call a benchmark function several times while looking for an iteration count;
// the static keeps the 10,000 rows from being generated again.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CausaliToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = f.dir.filePath(QStringLiteral("causali.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const report::Result r = report::run(templatePath(), f.sources, d);
        if (!r.ok()) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        pages = r.pages;
    }
    state.counters["pages"] = pages;
    // The page count is that of one pass; this flag multiplies it by the iterations before
    // dividing by the time. For example, 200 pages over 10 passes in 20 seconds give 100 pages a
    // second.
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
// Asks for at least three seconds of measuring, so that the rate rests on more passes of a slow
// run.
BENCHMARK(BM_CausaliToPdf)->Unit(benchmark::kMillisecond)->MinTime(3);

// Times reading the data and laying out the pages, with the template already loaded and no PDF
// written.
void BM_CausaliBuild(benchmark::State& state) {
    Fixture& f = fixture();
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc = report::build(f.tpl, f.sources);
        pages = doc.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CausaliBuild)->Unit(benchmark::kMillisecond);

void BM_CausaliWritePdf(benchmark::State& state) {
    Fixture& f = fixture();
    // The document is built once before the loop, so only writing it is timed; each pass writes to
    // the same path.
    const report::Document doc = report::build(f.tpl, f.sources);
    const QString path = f.dir.filePath(QStringLiteral("write.pdf"));
    for (auto _ : state) benchmark::DoNotOptimize(doc.writePdf(path));
    state.counters["pages_per_s"] = benchmark::Counter(doc.pageCount(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CausaliWritePdf)->Unit(benchmark::kMillisecond);

}  // namespace

// Qt chooses its platform while QApplication is constructed, so the offscreen call has to come
// first. The fixture is made by the first benchmark that asks for it, by which time the
// application exists.
int main(int argc, char** argv) {
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
