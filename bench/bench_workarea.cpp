// Work area against plain vectors on an account-sized recordset: 200,000 rows of
// 40 typed fields. Bars: sort by (date, id) within 3x of std::stable_sort on a
// vector of the same pairs; one pass reading a double field of every row within 5x
// of a pass over a std::vector<double>. After the runs each is timed in turn with its
// floor and the ratios of the medians printed (bench_timing.h).

#include "bench_timing.h"
#include "platform/workarea.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int Rows = 200000;
constexpr int Fields = 40;
constexpr int DateField = 1;
constexpr int IdField = 0;
constexpr int AmountField = 2;

struct Data {
    wa::WorkArea area;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (date serial, id) in stored order
    std::vector<double> amounts;
};

const Data& data() {
    static const Data d = [] {
        Data out;
        std::vector<wa::FieldDef> defs{{"MvB_ID", wa::FieldType::Int32},
                                       {"DataRuriridomento", wa::FieldType::Date},
                                       {"Importo", wa::FieldType::Double}};
        const wa::FieldType cycle[] = {wa::FieldType::Double, wa::FieldType::Text, wa::FieldType::Int32,
                                       wa::FieldType::Float,  wa::FieldType::Bool, wa::FieldType::Date,
                                       wa::FieldType::Int64};
        for (int f = static_cast<int>(defs.size()); f < Fields; ++f)
            defs.push_back({QStringLiteral("F%1").arg(f), cycle[f % 7], cycle[f % 7] == wa::FieldType::Text ? 30 : 0});
        out.area = wa::WorkArea(defs);

        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> days(0, 3650);
        std::uniform_real_distribution<double> money(-5000, 5000);
        const vb::Date first = vb::Date::fromYmd(2000, 1, 1);
        const QString texts[] = {QStringLiteral("Bonifico"), QStringLiteral("Assegno n. 123"),
                                 QStringLiteral("Commissioni"), QString()};
        for (int r = 0; r < Rows; ++r) {
            wa::WorkArea& w = out.area;
            w.addLoaded();
            const vb::Date date = first + days(rng);
            const double amount = money(rng);
            w.setInt(IdField, r + 1);
            w.setDate(DateField, date);
            w.setDouble(AmountField, amount);
            for (int f = 3; f < Fields; ++f) {
                switch (defs[static_cast<std::size_t>(f)].type) {
                case wa::FieldType::Double:
                case wa::FieldType::Float:
                    w.setDouble(f, money(rng));
                    break;
                case wa::FieldType::Text:
                    if (!texts[r % 4].isEmpty()) w.setText(f, texts[r % 4]);
                    break;
                case wa::FieldType::Bool:
                    w.setBool(f, r % 3 == 0);
                    break;
                case wa::FieldType::Date:
                    w.setDate(f, date + 1);
                    break;
                default:
                    w.setInt(f, r % 97);
                    break;
                }
            }
            out.pairs.emplace_back(date.serial(), r + 1);
            out.amounts.push_back(amount);
        }
        out.area.moveFirst();
        return out;
    }();
    return d;
}

void BM_SortPlainPairs(benchmark::State& state) {
    const auto& source = data().pairs;
    for (auto _ : state) {
        auto v = source;
        std::stable_sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_SortWorkArea(benchmark::State& state) {
    wa::WorkArea w = data().area.clone();
    for (auto _ : state) {
        w.sort({{DateField}, {IdField}});
        benchmark::DoNotOptimize(w.storageRow(0));
    }
}

// Each pass is a function of its own with a local total, the shape of an engine's
// loop (a total kept in a variable whose address the benchmark takes would live in
// memory and time the store, not the read).
[[gnu::noinline]] double passVector(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum;
}

[[gnu::noinline]] double passByPosition(const wa::WorkArea& w, int field) {
    double sum = 0;
    const int n = w.recordCount();
    for (int pos = 0; pos < n; ++pos) sum += w.doubleAt(pos, field);
    return sum;
}

[[gnu::noinline]] double passByCursor(wa::WorkArea& w, int field) {
    double sum = 0;
    for (w.moveFirst(); !w.eof(); w.moveNext()) sum += w.getDouble(field);
    return sum;
}

void BM_PassPlainVector(benchmark::State& state) {
    const auto& v = data().amounts;
    for (auto _ : state) benchmark::DoNotOptimize(passVector(v));
}

void BM_PassWorkAreaByPosition(benchmark::State& state) {
    wa::WorkArea w = data().area.clone();
    if (state.range(0)) w.sort({{DateField}, {IdField}});
    for (auto _ : state) benchmark::DoNotOptimize(passByPosition(w, AmountField));
}

void BM_PassWorkAreaByCursor(benchmark::State& state) {
    wa::WorkArea w = data().area.clone();
    if (state.range(0)) w.sort({{DateField}, {IdField}});
    for (auto _ : state) benchmark::DoNotOptimize(passByCursor(w, AmountField));
}

BENCHMARK(BM_SortPlainPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortWorkArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassPlainVector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassWorkAreaByPosition)->ArgName("sorted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassWorkAreaByCursor)->ArgName("sorted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    data();  // built once, outside every timing
    benchmark::RunSpecifiedBenchmarks();

    // Each against its floor, timed in turn; the passes a hundred at a time, one lasting
    // well under a millisecond.
    const auto& source = data().pairs;
    wa::WorkArea sortArea = data().area.clone();
    benchdata::compare("work area sort", [&] {
        sortArea.sort({{DateField}, {IdField}});
        benchmark::DoNotOptimize(sortArea.storageRow(0));
    }, "stable_sort of plain pairs", [&] {
        auto v = source;
        std::stable_sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }, 3, 11);
    const auto& amounts = data().amounts;
    const auto plainPass = [&] {
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(passVector(amounts));
    };
    for (bool sorted : {false, true}) {
        wa::WorkArea w = data().area.clone();
        if (sorted) w.sort({{DateField}, {IdField}});
        benchdata::compare(sorted ? "pass by position, sorted" : "pass by position", [&] {
            for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(passByPosition(w, AmountField));
        }, "pass over a vector", plainPass, 5, 11);
        benchdata::compare(sorted ? "pass by cursor, sorted" : "pass by cursor", [&] {
            for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(passByCursor(w, AmountField));
        }, "pass over a vector", plainPass, 5, 11);
    }
    benchmark::Shutdown();
    return 0;
}
