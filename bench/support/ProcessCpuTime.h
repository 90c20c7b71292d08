#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// CPU time of the whole process (every worker thread), per iteration, as the counter
// process_cpu_ms: on a shared machine it compares the peers where wall time would mostly measure
// the other load.
class ProcessCpuTime {
public:
    explicit ProcessCpuTime(benchmark::State& state) : state_(state), start_(now()) {}
    ~ProcessCpuTime() {
        state_.counters["process_cpu_ms"] =
            benchmark::Counter(now() - start_, benchmark::Counter::kAvgIterations);
    }
    ProcessCpuTime(const ProcessCpuTime&) = delete;
    ProcessCpuTime& operator=(const ProcessCpuTime&) = delete;

private:
    static double now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec * 1e-3; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    }

    benchmark::State& state_;
    double start_;
};
