#pragma once
// Times two ways of doing the same work side by side, one call of each per iteration, so both see
// the same machine state. The benchmark's own time is the measured side; the counters give both
// costs per call in microseconds (`<name>_us`, `bare_us`) and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

template <class Measured, class Bare>
void TimeAgainstBare(benchmark::State& state, const std::string& name, Measured&& measured, Bare&& bare) {
    using Clock = std::chrono::steady_clock;
    double measuredSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        measured();
        auto t1 = Clock::now();
        bare();
        auto t2 = Clock::now();
        double one = std::chrono::duration<double>(t1 - t0).count();
        measuredSeconds += one;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(one);
    }
    double n = static_cast<double>(state.iterations());
    state.counters[name + "_us"] = measuredSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? measuredSeconds / bareSeconds : 0;
}
