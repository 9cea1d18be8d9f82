#pragma once

// The benchmarks' stopwatch and their peak-memory line.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace benchdata {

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

// "what t ms, against b ms, ratio r (bar n)", when both were measured.
inline void printRatio(const char* what, double seconds, const char* against, double base, double bar = 3) {
    if (seconds > 0 && base > 0)
        std::printf("%s %.3f ms, %s %.3f ms, ratio %.2f (bar %.0f)\n", what, seconds * 1000, against, base * 1000,
                    seconds / base, bar);
}

}  // namespace benchdata
