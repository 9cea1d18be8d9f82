#pragma once

// The benchmarks' stopwatch and their peak-memory line.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <type_traits>
#include <utility>
#include <vector>

namespace benchdata {

// Before the application is made: the benches run without a display unless a platform
// is named (QT_QPA_PLATFORM=xcb to watch one on the screen).
inline void offscreenUnlessNamed() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs body once per iteration and leaves its mean time, in seconds, in `seconds`.
template <typename F>
void timed(benchmark::State& state, double& seconds, F&& body) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    seconds = total / static_cast<double>(state.iterations());
}

inline void printPeakMemory(double barMb = 300) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB (bar %.0f)\n", usage.ru_maxrss / 1024.0, barMb);
}

// What a body that times itself returns: the seconds of the part that counts, its
// set-up left out.
struct Seconds {
    double value = 0;
};

// The seconds one call of body takes, or those it gives when it returns Seconds.
template <typename F>
double secondsOf(F&& body) {
    if constexpr (std::is_same_v<std::invoke_result_t<F&>, Seconds>) {
        return body().value;
    } else {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// A run against its floor. The machines' speed drifts by up to 2x from one moment to the
// next, so the two are timed in turn, floor then run, `rounds` times each after one
// untimed call of each, and compared by their medians: a slow spell weighs on both alike.
struct Paired {
    double run = 0, floor = 0;  // medians, in seconds
    int rounds = 0;
    double ratio() const { return floor > 0 ? run / floor : 0; }
};

template <typename Run, typename Floor>
Paired alternate(Run&& run, Floor&& floor, int rounds = 7) {
    secondsOf(floor);
    secondsOf(run);
    std::vector<double> r, f;
    for (int i = 0; i < rounds; ++i) {
        f.push_back(secondsOf(floor));
        r.push_back(secondsOf(run));
    }
    return {median(r), median(f), rounds};
}

// "what t ms, against f ms, ratio r (bar n; medians of k alternate runs)".
inline void printRatio(const char* what, const char* against, const Paired& p, double bar = 3) {
    std::printf("%s %.3f ms, %s %.3f ms, ratio %.2f (bar %g; medians of %d alternate runs)\n", what, p.run * 1000,
                against, p.floor * 1000, p.ratio(), bar, p.rounds);
}

// Both at once: alternates the run and its floor, prints the line and gives the medians.
template <typename Run, typename Floor>
Paired compare(const char* what, Run&& run, const char* against, Floor&& floor, double bar = 3, int rounds = 7) {
    const Paired p = alternate(std::forward<Run>(run), std::forward<Floor>(floor), rounds);
    printRatio(what, against, p, bar);
    return p;
}

}  // namespace benchdata
