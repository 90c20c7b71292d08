#include "ProcessCpuTime.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <tbb/parallel_for.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBands = 8;
const std::vector<long> kSigmas = {1, 5, 10, 20, 50, 100, 500};

// A frame with detail at every scale, the same for every peer.
std::vector<float> benchFrame() {
    std::vector<float> values(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float* pixel = &values[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            pixel[0] = 0.5f + 0.5f * std::sin(0.05f * x) * std::cos(0.03f * y);
            pixel[1] = static_cast<float>((x * 7 + y * 13) % 31) / 31.0f;
            pixel[2] = (x / 64 + y / 64) % 2 == 0 ? 1.5f : -0.25f;
            pixel[3] = 1.0f;
        }
    }
    return values;
}

// Work images in a stream of their own, filled with the bench frame.
struct GpuFrame {
    cudaStream_t stream = nullptr;
    CudaHelperStruct_TexSurf* input = nullptr;
    CudaHelperStruct_TexSurf* output = nullptr;

    GpuFrame() {
        cudaStreamCreate(&stream);
        input = new CudaHelperStruct_TexSurf(kWidth, kHeight, stream, 4);
        output = new CudaHelperStruct_TexSurf(kWidth, kHeight, stream, 4);
        const std::vector<float> frame = benchFrame();
        const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * sizeof(float4);
        cudaMemcpy2DToArray(input->cuArray, 0, 0, frame.data(), rowBytes, rowBytes, kHeight,
                            cudaMemcpyHostToDevice);
    }
    ~GpuFrame() {
        releaseOwnedImage(input);
        releaseOwnedImage(output);
        cudaStreamDestroy(stream);
    }
};

// The helper with the kernels' native CPU forms (the default), or every kernel emulated thread by
// thread as before the forms.
void runGaussianHelper(benchmark::State& state, bool cpuForms) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    GpuFrame frame;
    CudaHelperStruct_GaussianFilter filter(frame.stream, kWidth, kHeight, 4,
                                           static_cast<float>(state.range(0)));
    filter.init();
    const ProcessCpuTime cpuTime(state);
    for (auto _ : state) {
        filter.apply(*frame.input, *frame.output);
        cudaStreamSynchronize(frame.stream);
    }
    if (cudaGetLastError() != cudaSuccess) {
        state.SkipWithError("the blur failed");
    }
    filter.release();
}

void BM_GaussianHelper(benchmark::State& state) {
    runGaussianHelper(state, true);
}

void BM_GaussianHelperEmulated(benchmark::State& state) {
    runGaussianHelper(state, false);
}

// OpenCV single-threaded per band, eight bands at once, each band with the rows its kernel
// reaches above and below; the frame's own edges are replicated as the helper does.
void BM_OpenCvGaussianBanded(benchmark::State& state) {
    const double sigma = static_cast<double>(state.range(0));
    std::vector<float> values = benchFrame();
    const cv::Mat source(kHeight, kWidth, CV_32FC4, values.data());
    cv::Mat target(kHeight, kWidth, CV_32FC4);
    const int kernelSize = cvRound(sigma * 8.0 + 1.0) | 1;
    const int halo = kernelSize / 2;
    cv::setNumThreads(1);
    const ProcessCpuTime cpuTime(state);
    for (auto _ : state) {
        tbb::parallel_for(0, kBands, [&](int band) {
            const int first = kHeight * band / kBands;
            const int last = kHeight * (band + 1) / kBands;
            const int haloFirst = std::max(0, first - halo);
            const int haloLast = std::min(kHeight, last + halo);
            cv::Mat blurred;
            cv::GaussianBlur(source.rowRange(haloFirst, haloLast), blurred,
                             cv::Size(kernelSize, kernelSize), sigma, sigma, cv::BORDER_REPLICATE);
            blurred.rowRange(first - haloFirst, last - haloFirst)
                .copyTo(target.rowRange(first, last));
        });
        benchmark::DoNotOptimize(target.data);
    }
}

// The memory floor: every pixel read once and written once, rows in parallel.
void BM_PlainCopy(benchmark::State& state) {
    const std::vector<float> values = benchFrame();
    std::vector<float> target(values.size());
    const ProcessCpuTime cpuTime(state);
    for (auto _ : state) {
        tbb::parallel_for(0, kHeight, [&](int y) {
            const float4* from = reinterpret_cast<const float4*>(values.data()) +
                                 static_cast<std::size_t>(y) * kWidth;
            float4* to =
                reinterpret_cast<float4*>(target.data()) + static_cast<std::size_t>(y) * kWidth;
            for (int x = 0; x < kWidth; ++x) {
                to[x] = from[x];
            }
        });
        benchmark::DoNotOptimize(target.data());
    }
}

void BM_TextureToSurfaceKernel(benchmark::State& state) {
    GpuFrame frame;
    const ProcessCpuTime cpuTime(state);
    for (auto _ : state) {
        gpuLaunch(k_write_TextureToSurface<float4>, pixelGrid(kWidth, kHeight), pixelBlock(), 0,
                  frame.stream, kWidth, kHeight, frame.input->texObj, frame.output->surfObj);
        cudaStreamSynchronize(frame.stream);
    }
}

void BM_BuffToBuffKernel(benchmark::State& state) {
    const std::vector<float> values = benchFrame();
    cudaStream_t stream = nullptr;
    cudaStreamCreate(&stream);
    float4* source = nullptr;
    float4* target = nullptr;
    const std::size_t bytes = values.size() * sizeof(float);
    cudaMalloc(&source, bytes);
    cudaMalloc(&target, bytes);
    cudaMemcpy(source, values.data(), bytes, cudaMemcpyHostToDevice);
    {
        const ProcessCpuTime cpuTime(state);
        for (auto _ : state) {
            gpuLaunch(k_write_BuffToBuff, pixelGrid(kWidth, kHeight), pixelBlock(), 0, stream,
                      kWidth, kHeight, packedRows(static_cast<const float4*>(source), kWidth),
                      packedRows(target, kWidth));
            cudaStreamSynchronize(stream);
        }
    }
    cudaFree(source);
    cudaFree(target);
    cudaStreamDestroy(stream);
}

void sigmaArguments(benchmark::internal::Benchmark* benchmark) {
    for (long sigma : kSigmas) {
        benchmark->Arg(sigma);
    }
    benchmark->ArgName("sigma")->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_GaussianHelper)->Apply(sigmaArguments);
BENCHMARK(BM_GaussianHelperEmulated)->Apply(sigmaArguments);
BENCHMARK(BM_OpenCvGaussianBanded)->Apply(sigmaArguments);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureToSurfaceKernel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuffToBuffKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
