#include "ChartFrame.h"
#include "DeviceAllocationCount.h"
#include "LookSettings.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using VOR::CudaFrameStatus;
using VOR::releaseRenderContexts;
using VOR::renderContextImageBytes;

struct FrameSize {
    int width;
    int height;
};

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// A 24 GB card, so that the largest frames can be measured.
constexpr std::size_t kDeviceMemory = std::size_t{24} * 1000 * 1000 * 1000;

struct Grain {
    float size;
    float resolutionFactor;
};

// The device memory one render context takes for a frame with every look module on, from the
// runtime's own count: the peak over the first frame beyond the frame's two buffers, and what a
// second frame allocates (nothing, in the steady state).
void BM_ContextMemory(benchmark::State& state, FrameSize size, Grain grain) {
    gpuRuntime::setDeviceMemorySize(kDeviceMemory);
    VOR::MorvelaneModulesSettings settings = defaultLook({true, true, true, true});
    settings.grain.size = grain.size;
    settings.globalSettings.resolutionFactor = grain.resolutionFactor;

    const std::vector<float> chart = chartFrame(size.width, size.height);
    const std::size_t bytes = chart.size() * sizeof(float);
    cudaStream_t stream = nullptr;
    float4* source = nullptr;
    float4* target = nullptr;
    if (cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking) != cudaSuccess ||
        cudaMalloc(&source, bytes) != cudaSuccess || cudaMalloc(&target, bytes) != cudaSuccess ||
        cudaMemcpy(source, chart.data(), bytes, cudaMemcpyHostToDevice) != cudaSuccess) {
        state.SkipWithError("no stream or device buffers for the frame");
        return;
    }
    const std::size_t before = gpuRuntime::deviceMemoryInUse();
    gpuRuntime::resetDeviceMemoryPeak();
    bool rendered = true;
    std::uint64_t allocationsAfterFirst = 0;
    for (auto _ : state) {
        rendered = runCudaPipeline(stream, size.width, size.height, settings, source, target) ==
                       CudaFrameStatus::rendered &&
                   cudaStreamSynchronize(stream) == cudaSuccess;
        allocationsAfterFirst = deviceAllocationCount();
        rendered = runCudaPipeline(stream, size.width, size.height, settings, source, target) ==
                       CudaFrameStatus::rendered &&
                   cudaStreamSynchronize(stream) == cudaSuccess && rendered;
    }
    state.counters["context_GiB"] =
        static_cast<double>(gpuRuntime::deviceMemoryPeak() - before) / kGiB;
    state.counters["images_GiB"] = static_cast<double>(renderContextImageBytes()) / kGiB;
    state.counters["second_frame_allocs"] =
        static_cast<double>(deviceAllocationCount() - allocationsAfterFirst);
    releaseRenderContexts();
    cudaFree(source);
    cudaFree(target);
    cudaStreamDestroy(stream);
    if (!rendered) {
        state.SkipWithError("the frame failed");
    }
}

void oneFrame(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
}

constexpr Grain kDefaultGrain{1.2f, 1.0f};
constexpr Grain kFineGrain{0.5f, 0.6f};

BENCHMARK_CAPTURE(BM_ContextMemory, hd, FrameSize{1920, 1080}, kDefaultGrain)->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, uhd, FrameSize{3840, 2160}, kDefaultGrain)->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, six_k, FrameSize{6144, 3160}, kDefaultGrain)->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, eight_k, FrameSize{8192, 4320}, kDefaultGrain)->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, hd_fine_grain, FrameSize{1920, 1080}, kFineGrain)
    ->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, uhd_fine_grain, FrameSize{3840, 2160}, kFineGrain)
    ->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, six_k_fine_grain, FrameSize{6144, 3160}, kFineGrain)
    ->Apply(oneFrame);
BENCHMARK_CAPTURE(BM_ContextMemory, eight_k_fine_grain, FrameSize{8192, 4320}, kFineGrain)
    ->Apply(oneFrame);

} // namespace
