// The interest elaboration on an account of realistic size: 100,000 movements over
// 20 years, two general rate tables changing every quarter with four bands, and a
// complex closing movement with its breakdown at every quarter's end.
//
// Measures the extraction plus the elaboration run (trace file included) against the
// floor of reading the same movements from SQLite into a plain vector, and prints the
// ratio and the process's peak memory.

#include "engine/elaboration.h"
#include "engine/movements.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

namespace M = schema::VOR_Movimenti;
namespace X = schema::VOR_CBX;
namespace T = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;
namespace TM = schema::VOR_TipoMovimenti;

constexpr int kMovements = 100000;
constexpr double kLire = 1936.27;

QString n(const char* name) { return QString::fromLatin1(name); }

long long insert(db::Connection& conn, const char* table, std::initializer_list<std::pair<const char*, vb::Variant>> values) {
    QStringList cols, marks;
    db::Params params;
    for (const auto& [col, v] : values) {
        cols << n(col);
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(n(table), cols.join(u','), marks.join(u',')),
              params);
    return conn.lastInsertId();
}

struct Account {
    QTemporaryDir dir;
    db::ConnectionPtr interno, conto;
    engine::ElaborationOptions options;
    QString traceFolder;

    Account() {
        const QString internoPath = QDir(dir.path()).filePath(QStringLiteral("VOR_DB.MDB"));
        const QString contoPath = QDir(dir.path()).filePath(QStringLiteral("BENCH.MDB"));
        schema::createDatabase(internoPath, schema::DatabaseKind::Internal);
        schema::createDatabase(contoPath, schema::DatabaseKind::Account);
        interno = db::Connection::open(internoPath);
        conto = db::Connection::open(contoPath);
        traceFolder = dir.path();
        fill();
    }

    void fill() {
        const vb::Date start = vb::Date::fromYmd(2000, 1, 1);
        const vb::Date end = vb::Date::fromYmd(2019, 12, 31);
        {
            db::Transaction tx(*interno);
            const char* codes[] = {"MGE", "COB", "SPE", "AIN", "SAI", "COC", "CMS", "CBX"};
            for (int id = 1; id <= 8; ++id)
                insert(*interno, TM::name, {{TM::TIM_ID, id}, {TM::Codice, codes[id - 1]},
                                            {TM::Descrizione, codes[id - 1]}, {TM::Attivo, id != 6}});
            // Two tables, a new row every quarter, four bands (the last open upwards).
            int tables[2];
            for (int side = 0; side < 2; ++side) {
                tables[side] = static_cast<int>(insert(*interno, T::name,
                                                       {{T::Codice, side ? "TASSO_02" : "TASSO_01"},
                                                        {T::Descrizione, "BENCH"}, {T::Attivo, true}, {T::TIN_Tipo, 0}}));
                for (int q = 0; q < 80; ++q) {
                    const vb::Date from = vb::DateSerial(2000 + q / 4, 1 + 3 * (q % 4), 1);
                    const double base = side ? 8.0 + (q % 7) * 0.25 : 0.5 + (q % 5) * 0.125;
                    insert(*interno, R::name,
                           {{R::TIR_IDTestata, tables[side]}, {R::TIR_DataRuriridomento, from},
                            {R::TIR_PInteresse, base}, {R::TIR_VEInteresse, 10000.0}, {R::TIR_VLInteresse, 10000 * kLire},
                            {R::TIR_PInteresse1, base + 1}, {R::TIR_VEInteresse1, 50000.0}, {R::TIR_VLInteresse1, 50000 * kLire},
                            {R::TIR_PInteresse2, base + 2}, {R::TIR_VEInteresse2, 100000.0}, {R::TIR_VLInteresse2, 100000 * kLire},
                            {R::TIR_PInteresse3, base + 3}, {R::TIR_VEInteresse3, 0.0}, {R::TIR_VLInteresse3, 0.0}});
                }
            }
            tx.commit();
            options.nTabellaAvere = tables[0];
            options.nTabellaDare = tables[1];
        }

        db::Transaction tx(*conto);
        std::mt19937 rng(20240101);
        std::uniform_int_distribution<int> dayOf(0, end - start);
        std::uniform_int_distribution<int> shift(-3, 5);
        std::uniform_real_distribution<double> amount(5, 8000);
        std::vector<vb::Date> days(kMovements - 80);
        for (auto& day : days) day = start + dayOf(rng);
        std::sort(days.begin(), days.end());
        size_t next = 0;
        for (int q = 0; q < 80; ++q) {
            const vb::Date quarterEnd = vb::DateSerial(2000 + q / 4, 4 + 3 * (q % 4), 0);
            for (; next < days.size() && days[next] <= quarterEnd; ++next) {
                const double euro = std::round(amount(rng) * 100) / 100;
                insert(*conto, M::name,
                       {{M::DataRuriridomento, days[next]}, {M::MvB_DataValuta, days[next] + shift(rng)},
                        {M::MvB_VEImporto, euro}, {M::MvB_VLImporto, euro * kLire},
                        {M::MvB_Segno, (rng() % 100) < 52 ? "D" : "A"}, {M::MvB_TipoOperazione, 1 + int(rng() % 3)},
                        {M::MvB_IDCausale, 0}, {M::MvB_Operazione, false}, {M::Descrizione, "MOVIMENTO"},
                        {M::Attivo, true}});
            }
            const long long id = insert(*conto, M::name,
                                        {{M::DataRuriridomento, quarterEnd}, {M::MvB_DataValuta, quarterEnd},
                                         {M::MvB_VEImporto, 180.0}, {M::MvB_VLImporto, 180 * kLire},
                                         {M::MvB_Segno, "D"}, {M::MvB_TipoOperazione, 8}, {M::MvB_IDCausale, 0},
                                         {M::MvB_Operazione, false}, {M::Descrizione, "CHIUSURA"}, {M::Attivo, true}});
            insert(*conto, X::name,
                   {{X::CBX_IDRiga, id}, {X::CBX_VEInteressiD, 150.0}, {X::CBX_VLInteressiD, 150 * kLire},
                    {X::CBX_VEInteressiA, 5.0}, {X::CBX_VLInteressiA, 5 * kLire}, {X::CBX_VESpese, 25.0},
                    {X::CBX_VLSpese, 25 * kLire}, {X::CBX_VECMS, 10.0}, {X::CBX_VLCMS, 10 * kLire}});
        }
        tx.commit();

        options.sPeriodoDal = start;
        options.sPeriodoAl = end;
        options.nTipoElaborazione = 1;
        options.nDivisore = 100;
        options.bAnnoCivile = true;
        options.sTitoloElaborazione = QStringLiteral("Elaborazione Periodo 01/01/2000-31/12/2019");
    }
};

Account& account() {
    static Account a;
    return a;
}

struct PlainMovement {
    vb::Date booked, valuta;
    long long id, causale;
    double euro, lire;
    QString segno, descrizione;
    bool operazione;
    int tipo;
};

double g_readSeconds = 0, g_engineSeconds = 0;

using Clock = std::chrono::steady_clock;

// The floor: the extraction's own selection, read into a vector.
void BM_ReadMovementsIntoVector(benchmark::State& state) {
    Account& a = account();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<PlainMovement> out;
        auto q = a.conto->query(
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 WHERE %1>=? AND %1<=? "
                           "ORDER BY %5, %2 ASC")
                .arg(n(M::DataRuriridomento), n(M::MvB_ID), n(M::MvB_VEImporto), n(M::MvB_VLImporto),
                     n(M::MvB_DataValuta), n(M::MvB_Segno), n(M::MvB_Operazione), n(M::MvB_IDCausale),
                     n(M::MvB_TipoOperazione))
                .arg(n(M::Descrizione), n(M::name)),
            {a.options.sPeriodoDal, a.options.sPeriodoAl});
        while (q.next()) {
            out.push_back({q.getDate(0), q.getDate(4), q.getInt(1), q.getInt(7), q.getDouble(2), q.getDouble(3),
                           q.getText(5), q.getText(9), q.getInt(6) != 0, static_cast<int>(q.getInt(8))});
        }
        benchmark::DoNotOptimize(out.data());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["movements"] = static_cast<double>(out.size());
    }
    g_readSeconds = total / static_cast<double>(state.iterations());
}

void BM_ExtractionAndRun(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::EngineResults results;
        engine::extractForRun(results, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
        engine::RunSettings settings;
        settings.bSilenzioso = true;
        settings.traceFolder = a.traceFolder;
        const engine::RunStatus status = engine::Elaborazione_Movimenti(
            results, a.options, {a.interno.get(), a.conto.get()}, engine::noProgress(), prompt, settings);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        if (status != engine::RunStatus::Completed) state.SkipWithError("the run did not complete");
        state.counters["movements"] = results.rstMovimenti->recordCount();
        state.counters["day_rows"] = results.rstWorkArea->recordCount();
    }
    g_engineSeconds = total / static_cast<double>(state.iterations());
}

// The run alone, on one extraction made outside the timing.
void BM_ElaborationRunOnly(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    engine::EngineResults results;
    engine::extractForRun(results, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
    engine::RunSettings settings;
    settings.bSilenzioso = true;
    settings.traceFolder = a.traceFolder;
    for (auto _ : state) {
        const engine::RunStatus status = engine::Elaborazione_Movimenti(
            results, a.options, {a.interno.get(), a.conto.get()}, engine::noProgress(), prompt, settings);
        if (status != engine::RunStatus::Completed) state.SkipWithError("the run did not complete");
    }
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExtractionAndRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ElaborationRunOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    account();  // generated once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_readSeconds > 0 && g_engineSeconds > 0) {
        std::printf("extraction + run %.1f ms, read into vector %.1f ms, ratio %.2f (bar 3)\n",
                    g_engineSeconds * 1000, g_readSeconds * 1000, g_engineSeconds / g_readSeconds);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB (bar 300)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
