#include "ProcessCpuTime.h"
#include "ChartFrame.h"
#include "DeviceAllocationCount.h"
#include "HeapInUse.h"
#include "LookSettings.h"
#include "processors/cuda/CudaKernel.h"

#include "gpuRuntime/cpu/runtimeControl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace {

using VOR::LookStages;

struct FrameSize {
    int width;
    int height;
    std::size_t values() const { return static_cast<std::size_t>(width) * height * 4; }
};

constexpr FrameSize kHd{1920, 1080};
constexpr FrameSize kUhd{3840, 2160};

constexpr LookStages kNoStage{false, false, false, false};
constexpr LookStages kDiffusion{true, false, false, false};
constexpr LookStages kSpatialEqualizer{false, true, false, false};
constexpr LookStages kHalation{false, false, true, false};
constexpr LookStages kGrain{false, false, false, true};
constexpr LookStages kAllFour{true, true, true, true};

// The stream of one frame size with the chart in its source buffer. Render contexts are keyed by
// stream, so each size gets one stream for the whole run and every benchmark after the first
// re-tunes that context rather than making one. Left to the end of the process: the runtime may
// be gone before static destructors run.
struct SizedFrame {
    cudaStream_t stream = nullptr;
    float4* source = nullptr;
    float4* target = nullptr;
};

bool makeSizedFrame(FrameSize size, SizedFrame& frame) {
    const std::vector<float> chart = chartFrame(size.width, size.height);
    const std::size_t bytes = chart.size() * sizeof(float);
    return cudaStreamCreate(&frame.stream) == cudaSuccess &&
           cudaMalloc(&frame.source, bytes) == cudaSuccess &&
           cudaMalloc(&frame.target, bytes) == cudaSuccess &&
           cudaMemcpy(frame.source, chart.data(), bytes, cudaMemcpyHostToDevice) == cudaSuccess;
}

const SizedFrame* sizedFrame(FrameSize size) {
    static std::map<std::pair<int, int>, SizedFrame> frames;
    const auto key = std::make_pair(size.width, size.height);
    auto found = frames.find(key);
    if (found == frames.end()) {
        SizedFrame frame;
        if (!makeSizedFrame(size, frame)) {
            return nullptr;
        }
        found = frames.emplace(key, frame).first;
    }
    return &found->second;
}

bool renderFrame(FrameSize size, const SizedFrame& frame,
                 const VOR::MorvelaneModulesSettings& settings) {
    runCudaPipeline(frame.stream, size.width, size.height, settings, frame.source, frame.target);
    return cudaStreamSynchronize(frame.stream) == cudaSuccess;
}

// NaN or infinite values in the rendered frame: unwritten device memory reads as NaN here.
double nonFiniteValues(FrameSize size, const SizedFrame& frame) {
    std::vector<float> values(size.values());
    cudaMemcpy(values.data(), frame.target, values.size() * sizeof(float), cudaMemcpyDeviceToHost);
    std::size_t count = 0;
    for (float value : values) {
        count += std::isfinite(value) ? 0 : 1;
    }
    return static_cast<double>(count);
}

bool sameStages(const LookStages& a, const LookStages& b) {
    return a.diffusion == b.diffusion && a.freqSep == b.freqSep && a.halation == b.halation &&
           a.grain == b.grain;
}

// One frame per iteration, from the call to its end on the stream. Frame 1 builds or re-tunes
// the stream's context and is counted on its own (first_frame_ms, first_frame_allocs); over the
// timed frames 2..N, device_allocs counts cudaMalloc, cudaMallocArray and cudaHostAlloc calls
// and heap_growth_kB the growth of the C library heap, both 0 when the render path allocates
// nothing. With cpuForms false every kernel is emulated thread by thread, as before the kernels
// had native CPU forms.
void BM_Look(benchmark::State& state, FrameSize size, LookStages stages, bool cpuForms = true) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    const VOR::MorvelaneModulesSettings settings = defaultLook(stages);
    if (!sameStages(lookStagesOf(settings), stages)) {
        state.SkipWithError("the settings do not run the stages asked for");
        return;
    }
    const SizedFrame* frame = sizedFrame(size);
    if (frame == nullptr) {
        state.SkipWithError("no stream or device buffers for the frame");
        return;
    }

    const std::uint64_t allocationsBeforeFirst = deviceAllocationCount();
    const auto firstStart = std::chrono::steady_clock::now();
    bool rendered = renderFrame(size, *frame, settings);
    const std::chrono::duration<double, std::milli> firstFrame =
        std::chrono::steady_clock::now() - firstStart;

    const std::uint64_t allocationsAfterFirst = deviceAllocationCount();
    const std::size_t heapBefore = heapInUse();
    {
        const ProcessCpuTime cpuTime(state);
        for (auto _ : state) {
            rendered = renderFrame(size, *frame, settings) && rendered;
        }
    }
    const double heapGrowth = static_cast<double>(heapInUse()) - static_cast<double>(heapBefore);

    if (!rendered) {
        state.SkipWithError("a frame failed on the stream");
        return;
    }
    state.counters["first_frame_ms"] = firstFrame.count();
    state.counters["first_frame_allocs"] =
        static_cast<double>(allocationsAfterFirst - allocationsBeforeFirst);
    state.counters["device_allocs"] =
        static_cast<double>(deviceAllocationCount() - allocationsAfterFirst);
    state.counters["heap_growth_kB"] = heapGrowth / 1024.0;
    state.counters["nonfinite_values"] = nonFiniteValues(size, *frame);
}

void frameArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK_CAPTURE(BM_Look, no_module_1080p, kHd, kNoStage)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, diffusion_1080p, kHd, kDiffusion)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, spatial_equalizer_1080p, kHd, kSpatialEqualizer)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, halation_1080p, kHd, kHalation)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, grain_1080p, kHd, kGrain)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, all_four_1080p, kHd, kAllFour)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, all_four_2160p, kUhd, kAllFour)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, all_four_1080p_emulated, kHd, kAllFour, false)->Apply(frameArguments);
BENCHMARK_CAPTURE(BM_Look, all_four_2160p_emulated, kUhd, kAllFour, false)->Apply(frameArguments);
