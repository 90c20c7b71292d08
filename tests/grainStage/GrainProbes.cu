#include "GrainProbes.h"

#include "gpuRuntime/launch.h"
#include "processors/cuda/CudaGrainWeights.cuh"

#include <cstddef>

namespace {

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
