#include "ChartFrame.h"
#include "LookSettings.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using VOR::LookStages;

// What one UHD frame of the full look (all four stages at their defaults) would take on a GPU
// whose memory bandwidth bounds it, as the pixel kernels of a look are: the bytes every launch of
// the frame moves, divided by the card's DRAM bandwidth.
//
// Per launch, the bytes are those counted by the CPU runtime: texture fetches and surface reads,
// each no more than the footprint of the textures sampled or surfaces read (repeated taps hit the
// cache), surface writes, and one element per thread of every pointer argument, no more than its
// allocation. That
// is each byte crossing DRAM once per launch: caches that keep data between launches would make
// the GPU faster, bank conflicts, partial bursts and occupancy limits slower.
namespace {

struct Card {
    // Ends the names of the card's counters.
    const char* id;
    const char* name;
    double bytesPerSecond;
    const char* source;
};

// Peak DRAM bandwidth as NVIDIA publishes it for each card (memory speed x bus width).
constexpr Card kCards[] = {
    {"rtx4060ti", "GeForce RTX 4060 Ti", 288e9,
     "NVIDIA product page: 18 Gbps GDDR6, 128-bit bus, 288 GB/s"},
    {"rtx3060ti", "GeForce RTX 3060 Ti", 448e9,
     "NVIDIA product page: 14 Gbps GDDR6, 256-bit bus, 448 GB/s"},
};

// The least a launch occupies the GPU, however little it moves: launch and tail of a kernel,
// a few microseconds on current GPUs. An assumption, printed as such.
constexpr double kLaunchFloorSeconds = 2e-6;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

std::uint64_t bytesMoved(const gpuRuntime::LaunchTraffic& launch) {
    return std::min(launch.textureBytesFetched, launch.textureFootprintBytes) +
           std::min(launch.surfaceBytesRead, launch.surfaceReadFootprintBytes) +
           launch.surfaceBytesWritten + launch.globalBytesRead + launch.globalBytesWritten;
}

// "k_name<float4>" out of the compiler's name of the launch.
std::string kernelName(const std::string& launch) {
    const std::string marker = "Kernel = ";
    const std::size_t start = launch.find(marker);
    if (start == std::string::npos) {
        return launch;
    }
    const std::size_t first = start + marker.size();
    const std::size_t end = launch.find_first_of(";]", first);
    return launch.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

struct KernelTotals {
    std::uint64_t launches = 0;
    std::uint64_t threads = 0;
    std::uint64_t bytes = 0;
};

void printBreakdown(const std::vector<gpuRuntime::LaunchTraffic>& launches) {
    std::map<std::string, KernelTotals> kernels;
    for (const gpuRuntime::LaunchTraffic& launch : launches) {
        KernelTotals& totals = kernels[kernelName(launch.kernel)];
        ++totals.launches;
        totals.threads += launch.threads;
        totals.bytes += bytesMoved(launch);
    }
    std::vector<std::pair<std::string, KernelTotals>> sorted(kernels.begin(), kernels.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });
    std::printf("\nOne %dx%d frame of the full look, per kernel (bytes crossing DRAM once per "
                "launch):\n",
                kWidth, kHeight);
    std::printf("%-44s %9s %12s %12s %10s\n", "kernel", "launches", "threads (M)", "moved (MB)",
                "4060 Ti ms");
    for (const auto& [name, totals] : sorted) {
        std::printf("%-44s %9llu %12.1f %12.1f %10.3f\n", name.c_str(),
                    static_cast<unsigned long long>(totals.launches), totals.threads / 1e6,
                    totals.bytes / 1e6, totals.bytes / kCards[0].bytesPerSecond * 1e3);
    }
    std::printf("Bandwidths: ");
    for (const Card& card : kCards) {
        std::printf("%s: %s. ", card.name, card.source);
    }
    std::printf("Launch floor assumed: %.0f us.\n\n", kLaunchFloorSeconds * 1e6);
}

// Each iteration renders one frame with traffic counting on. Counters: launches, threads and
// bytes moved per frame, and per card the bandwidth-bound GPU time of the frame (gpu_ms_*) and
// the same with every launch taking at least the launch floor (gpu_floor_ms_*).
void BM_FullLookGpuEstimate(benchmark::State& state) {
    const VOR::MorvelaneModulesSettings settings = defaultLook(LookStages{true, true, true, true});
    const std::vector<float> chart = chartFrame(kWidth, kHeight);
    const std::size_t bytes = chart.size() * sizeof(float);
    cudaStream_t stream = nullptr;
    float4* source = nullptr;
    float4* target = nullptr;
    if (cudaStreamCreate(&stream) != cudaSuccess || cudaMalloc(&source, bytes) != cudaSuccess ||
        cudaMalloc(&target, bytes) != cudaSuccess ||
        cudaMemcpy(source, chart.data(), bytes, cudaMemcpyHostToDevice) != cudaSuccess) {
        state.SkipWithError("no stream or device buffers for the frame");
        return;
    }
    // The first frame builds the stream's render context; the steady frames are counted.
    runCudaPipeline(stream, kWidth, kHeight, settings, source, target);
    bool rendered = cudaStreamSynchronize(stream) == cudaSuccess;

    std::vector<gpuRuntime::LaunchTraffic> launches;
    for (auto _ : state) {
        gpuRuntime::setTrafficCounting(true);
        runCudaPipeline(stream, kWidth, kHeight, settings, source, target);
        rendered = cudaStreamSynchronize(stream) == cudaSuccess && rendered;
        gpuRuntime::setTrafficCounting(false);
        launches = gpuRuntime::countedLaunches();
    }
    if (!rendered || launches.empty()) {
        state.SkipWithError("the frame failed on the stream or launched nothing");
        return;
    }

    std::uint64_t threads = 0;
    std::uint64_t moved = 0;
    for (const gpuRuntime::LaunchTraffic& launch : launches) {
        threads += launch.threads;
        moved += bytesMoved(launch);
    }
    state.counters["launches"] = static_cast<double>(launches.size());
    state.counters["threads_M"] = threads / 1e6;
    state.counters["moved_MB"] = moved / 1e6;
    for (const Card& card : kCards) {
        double floored = 0.0;
        for (const gpuRuntime::LaunchTraffic& launch : launches) {
            floored += std::max(bytesMoved(launch) / card.bytesPerSecond, kLaunchFloorSeconds);
        }
        state.counters[std::string("gpu_ms_") + card.id] = moved / card.bytesPerSecond * 1e3;
        state.counters[std::string("gpu_floor_ms_") + card.id] = floored * 1e3;
    }
    printBreakdown(launches);
}

} // namespace

BENCHMARK(BM_FullLookGpuEstimate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
