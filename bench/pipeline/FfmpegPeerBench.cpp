#include "ChartFrame.h"
#include "ChildProcess.h"
#include "FfmpegChain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 10;

// A directory of its own under TMPDIR (or /tmp), removed with everything in it.
class TempDirectory {
public:
    TempDirectory() {
        const char* root = std::getenv("TMPDIR");
        std::string pattern =
            std::string(root != nullptr ? root : "/tmp") + "/morvelane-pipeline-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDirectory() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Each iteration runs ffmpeg twice, over 1 frame and over kFrames frames of the chart. Both runs
// pay the start-up, the probing of the input and the set-up of the graph once, so the difference
// divided by kFrames - 1 is one frame of steady-state work: reading the frame from the page cache
// and the eighteen filters on ffmpeg's own filter threads. That is the iteration's (manual) time;
// process_cpu_ms is the same difference in the child's CPU time, startup_ms what the 1-frame run
// costs beyond its frame.
void BM_FfmpegNineLevels_1080p(benchmark::State& state) {
    const TempDirectory directory;
    const std::string rawFrame = directory.path() + "/chart.gbrpf32le";
    if (directory.path().empty() ||
        !writePlanarRgbFrame(rawFrame, chartFrame(kWidth, kHeight), kWidth, kHeight)) {
        state.SkipWithError("cannot write the input frame to a temporary directory");
        return;
    }
    double cpuMs = 0.0;
    double startupMs = 0.0;
    for (auto _ : state) {
        const ChildRun one = runChild(ffmpegChainCommand(rawFrame, kWidth, kHeight, 1));
        const ChildRun many = runChild(ffmpegChainCommand(rawFrame, kWidth, kHeight, kFrames));
        if (!one.started || !many.started) {
            state.SkipWithError("ffmpeg not found on PATH");
            break;
        }
        if (one.exitStatus != 0 || many.exitStatus != 0) {
            state.SkipWithError("ffmpeg failed on the filter graph");
            break;
        }
        const double frameMs = (many.wallMs - one.wallMs) / (kFrames - 1);
        state.SetIterationTime(frameMs / 1e3);
        cpuMs += (many.cpuMs - one.cpuMs) / (kFrames - 1);
        startupMs += one.wallMs - frameMs;
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["startup_ms"] =
        benchmark::Counter(startupMs, benchmark::Counter::kAvgIterations);
}

} // namespace

// Three pairs of runs take about ten seconds; more add little against the spread of a shared
// machine.
BENCHMARK(BM_FfmpegNineLevels_1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
