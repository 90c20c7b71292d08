#include "GrainProbes.h"

#include "gpuRuntime/launch.h"
#include "processors/cuda/CudaGrainPixel.cuh"

#include <cstddef>

namespace {

using VOR::GrainRandoms;

constexpr unsigned kProbeBlock = 64;

enum class Weight { zone, edge, sizeBlend };

__global__ void k_probeGrainWeight(Weight weight, VOR::GrainModuleSettings grain, int count,
                                   const float* values, float* results) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    switch (weight) {
    case Weight::zone:
        results[i] = grainZoneAmount(values[i], grain);
        break;
    case Weight::edge:
        results[i] = grainEdgeFactor(values[i], grain.edgeBlend);
        break;
    case Weight::sizeBlend:
        results[i] = grainSizeBlend(values[i], grain.separationPivot);
        break;
    }
}

std::vector<float> runWeight(Weight weight, const VOR::GrainModuleSettings& grain,
                             const std::vector<float>& values) {
    const std::size_t bytes = values.size() * sizeof(float);
    float* input = nullptr;
    float* output = nullptr;
    cudaMalloc(&input, bytes);
    cudaMalloc(&output, bytes);
    cudaMemcpy(input, values.data(), bytes, cudaMemcpyHostToDevice);
    const dim3 grid(static_cast<unsigned>((values.size() + kProbeBlock - 1) / kProbeBlock), 1, 1);
    gpuLaunch(k_probeGrainWeight, grid, dim3(kProbeBlock, 1, 1), 0, nullptr, weight, grain,
              static_cast<int>(values.size()), static_cast<const float*>(input), output);
    cudaDeviceSynchronize();
    std::vector<float> results(values.size());
    cudaMemcpy(results.data(), output, bytes, cudaMemcpyDeviceToHost);
    cudaFree(input);
    cudaFree(output);
    return results;
}

__global__ void k_probeGrainHashInputs(float draw, long long first, int count,
                                       std::uint32_t* results) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    results[i] = grainHashInput(draw, first + i);
}

__global__ void k_probeGrainPixelNoise(GrainRandoms randoms, long long first, int count,
                                       float* results) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    const GrainPixelNoise noise = grainPixelNoise(randoms, first + i);
    for (int layer = 0; layer < 3; ++layer) {
        results[6 * static_cast<std::size_t>(i) + 2 * layer] = noise.layers[layer].x;
        results[6 * static_cast<std::size_t>(i) + 2 * layer + 1] = noise.layers[layer].y;
    }
}

dim3 probeGrid(std::size_t count) {
    return dim3(static_cast<unsigned>((count + kProbeBlock - 1) / kProbeBlock), 1, 1);
}

template <class T> std::vector<T> downloadAndFree(T* device, std::size_t count) {
    cudaDeviceSynchronize();
    std::vector<T> results(count);
    cudaMemcpy(results.data(), device, count * sizeof(T), cudaMemcpyDeviceToHost);
    cudaFree(device);
    return results;
}

} // namespace

std::vector<float> runZoneAmounts(const VOR::GrainModuleSettings& grain,
                                  const std::vector<float>& lumas) {
    return runWeight(Weight::zone, grain, lumas);
}

std::vector<float> runEdgeFactors(float edgeBlend, const std::vector<float>& edges) {
    VOR::GrainModuleSettings grain;
    grain.edgeBlend = edgeBlend;
    return runWeight(Weight::edge, grain, edges);
}

std::vector<float> runSizeBlends(float pivot, const std::vector<float>& lumas) {
    VOR::GrainModuleSettings grain;
    grain.separationPivot = pivot;
    return runWeight(Weight::sizeBlend, grain, lumas);
}

std::vector<std::uint32_t> runGrainHashInputs(float draw, long long first, int count) {
    std::uint32_t* results = nullptr;
    cudaMalloc(&results, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    gpuLaunch(k_probeGrainHashInputs, probeGrid(static_cast<std::size_t>(count)),
              dim3(kProbeBlock, 1, 1), 0, nullptr, draw, first, count, results);
    return downloadAndFree(results, static_cast<std::size_t>(count));
}

std::vector<float> runGrainPixelNoise(const GrainRandoms& randoms, long long first, int count) {
    const std::size_t values = 6 * static_cast<std::size_t>(count);
    float* results = nullptr;
    cudaMalloc(&results, values * sizeof(float));
    gpuLaunch(k_probeGrainPixelNoise, probeGrid(static_cast<std::size_t>(count)),
              dim3(kProbeBlock, 1, 1), 0, nullptr, randoms, first, count, results);
    return downloadAndFree(results, values);
}
