#include "ProcessCpuTime.h"
#include "RuntimeBenchKernels.h"

#include "gpuRuntime/cudaRuntime.h"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr std::size_t kRowBytes = kWidth * sizeof(float4);

std::vector<float4> benchFrame() {
    std::vector<float4> pixels(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) {
        const float value = static_cast<float>(i % 1013) / 1013.0f;
        pixels[i] = make_float4(value, 1.0f - value, 2.0f * value - 0.5f, 1.0f);
    }
    return pixels;
}

// A bench frame in an array with a linearly filtered texture and a surface over it, an output
// buffer, and a stream of their own.
struct DeviceFrame {
    cudaStream_t stream = nullptr;
    cudaArray_t array = nullptr;
    cudaTextureObject_t texture = 0;
    cudaSurfaceObject_t surface = 0;
    float4* out = nullptr;

    DeviceFrame() {
        cudaStreamCreate(&stream);
        const cudaChannelFormatDesc format = cudaCreateChannelDesc<float4>();
        cudaMallocArray(&array, &format, kWidth, kHeight, cudaArraySurfaceLoadStore);
        const std::vector<float4> pixels = benchFrame();
        cudaMemcpy2DToArray(array, 0, 0, pixels.data(), kRowBytes, kRowBytes, kHeight,
                            cudaMemcpyHostToDevice);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = array;
        cudaTextureDesc sampling{};
        sampling.addressMode[0] = cudaAddressModeClamp;
        sampling.addressMode[1] = cudaAddressModeClamp;
        sampling.filterMode = cudaFilterModeLinear;
        sampling.readMode = cudaReadModeElementType;
        sampling.normalizedCoords = 1;
        cudaCreateTextureObject(&texture, &resource, &sampling, nullptr);
        cudaCreateSurfaceObject(&surface, &resource);
        cudaMalloc(&out, kPixels * sizeof(float4));
    }
    ~DeviceFrame() {
        cudaFree(out);
        cudaDestroySurfaceObject(surface);
        cudaDestroyTextureObject(texture);
        cudaFreeArray(array);
        cudaStreamDestroy(stream);
    }
    DeviceFrame(const DeviceFrame&) = delete;
    DeviceFrame& operator=(const DeviceFrame&) = delete;
};

template <class Launch> void runKernel(benchmark::State& state, Launch launch) {
    DeviceFrame frame;
    {
        const ProcessCpuTime cpuTime(state);
        for (auto _ : state) {
            launch(frame);
            cudaStreamSynchronize(frame.stream);
        }
    }
    if (cudaGetLastError() != cudaSuccess) {
        state.SkipWithError("the kernel failed");
    }
}

// Rows in parallel, as the peers of the kernels.
template <class Row> void runRows(benchmark::State& state, Row row) {
    const ProcessCpuTime cpuTime(state);
    for (auto _ : state) {
        tbb::parallel_for(0, kHeight, row);
    }
}

void BM_FetchAtCentresKernel(benchmark::State& state) {
    runKernel(state, [](const DeviceFrame& frame) {
        launchFetchAtCentres(kWidth, kHeight, frame.texture, frame.out, frame.stream);
    });
}

void BM_FetchAtCentresPlainCopy(benchmark::State& state) {
    const std::vector<float4> source = benchFrame();
    std::vector<float4> target(kPixels);
    runRows(state, [&](int y) {
        const float4* from = source.data() + static_cast<std::size_t>(y) * kWidth;
        float4* to = target.data() + static_cast<std::size_t>(y) * kWidth;
        for (int x = 0; x < kWidth; ++x) {
            to[x] = from[x];
        }
    });
    benchmark::DoNotOptimize(target.data());
}

void BM_FetchBetweenKernel(benchmark::State& state) {
    runKernel(state, [](const DeviceFrame& frame) {
        launchFetchBetween(kWidth, kHeight, frame.texture, frame.out, frame.stream);
    });
}

void BM_FetchBetweenPlainBilinear(benchmark::State& state) {
    const std::vector<float4> source = benchFrame();
    std::vector<float4> target(kPixels);
    runRows(state, [&](int y) {
        const float4* upper = source.data() + static_cast<std::size_t>(y) * kWidth;
        const float4* lower =
            source.data() + static_cast<std::size_t>(std::min(y + 1, kHeight - 1)) * kWidth;
        float4* to = target.data() + static_cast<std::size_t>(y) * kWidth;
        for (int x = 0; x < kWidth; ++x) {
            const int right = std::min(x + 1, kWidth - 1);
            to[x] =
                make_float4(0.25f * (upper[x].x + upper[right].x + lower[x].x + lower[right].x),
                            0.25f * (upper[x].y + upper[right].y + lower[x].y + lower[right].y),
                            0.25f * (upper[x].z + upper[right].z + lower[x].z + lower[right].z),
                            0.25f * (upper[x].w + upper[right].w + lower[x].w + lower[right].w));
        }
    });
    benchmark::DoNotOptimize(target.data());
}

void BM_SurfaceWritesKernel(benchmark::State& state) {
    runKernel(state, [](const DeviceFrame& frame) {
        launchSurfaceWrites(kWidth, kHeight, frame.surface, frame.stream);
    });
}

void BM_SurfaceWritesPlainFill(benchmark::State& state) {
    std::vector<float4> target(kPixels);
    runRows(state, [&](int y) {
        float4* to = target.data() + static_cast<std::size_t>(y) * kWidth;
        for (int x = 0; x < kWidth; ++x) {
            to[x] = make_float4(static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f);
        }
    });
    benchmark::DoNotOptimize(target.data());
}

void BM_EmptyKernel(benchmark::State& state) {
    runKernel(state, [](const DeviceFrame& frame) { launchEmpty(kWidth, kHeight, frame.stream); });
}

void BM_EmptyPlainLoop(benchmark::State& state) {
    runRows(state, [](int y) { benchmark::DoNotOptimize(y); });
}

} // namespace

BENCHMARK(BM_FetchAtCentresKernel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchAtCentresPlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchBetweenKernel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchBetweenPlainBilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceWritesKernel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurfaceWritesPlainFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyKernel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
