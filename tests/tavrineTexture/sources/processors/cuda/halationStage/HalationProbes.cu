#include "HalationProbes.h"

#include "gpuRuntime/launch.h"
#include "processors/cuda/CudaColorHelpers.cuh"

#include <cstddef>

namespace {

constexpr unsigned kProbeBlock = 64;

__global__ void k_probeUnboundedHalation(int count, const float* linear, const float* blurred,
                                         float3 tint, VOR::HalationModuleSettings halation,
                                         float* results) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    const float tints[3] = {tint.x, tint.y, tint.z};
    for (int c = 0; c < 4; ++c) {
        const std::size_t at = 4 * static_cast<std::size_t>(i) + c;
        if (c == 3) {
            results[at] = 1.0f;
            break;
        }
        const float a = linear[at];
        const float moved = halation.blend * tints[c] * (blurred[at] - a);
        const float glow = highlightExpand(acescctToLin(softClipCct(linToAcescct(moved))),
                                           halation.highlightSeparation);
        results[at] = linToAcescct(halation.showSelection ? glow : a + glow);
    }
}

__global__ void k_probeTint(VOR::HalationModuleSettings halation, float3* tint) {
    float hue = 1.0f / 12.0f + halation.deltaHue / 2.0f;
    hue = hue < 0.0f ? hue + 1.0f : hue;
    *tint = hspToRgb(hue, halation.deltaSat, halation.deltaBrightness);
}

} // namespace

HostImage runUnboundedHalation(const HostImage& linearFrame, const HostImage& blurred,
                               const VOR::HalationModuleSettings& halation) {
    const int count = linearFrame.width * linearFrame.height;
    const std::size_t bytes = linearFrame.values.size() * sizeof(float);
    float* linear = nullptr;
    float* blur = nullptr;
    float* results = nullptr;
    float3* tint = nullptr;
    cudaMalloc(&linear, bytes);
    cudaMalloc(&blur, bytes);
    cudaMalloc(&results, bytes);
    cudaMalloc(&tint, sizeof(float3));
    cudaMemcpy(linear, linearFrame.values.data(), bytes, cudaMemcpyHostToDevice);
    cudaMemcpy(blur, blurred.values.data(), bytes, cudaMemcpyHostToDevice);
    gpuLaunch(k_probeTint, dim3(1, 1, 1), dim3(1, 1, 1), 0, nullptr, halation, tint);
    float3 hostTint;
    cudaDeviceSynchronize();
    cudaMemcpy(&hostTint, tint, sizeof(float3), cudaMemcpyDeviceToHost);
    const dim3 grid(static_cast<unsigned>((count + kProbeBlock - 1) / kProbeBlock), 1, 1);
    gpuLaunch(k_probeUnboundedHalation, grid, dim3(kProbeBlock, 1, 1), 0, nullptr, count,
              static_cast<const float*>(linear), static_cast<const float*>(blur), hostTint,
              halation, results);
    cudaDeviceSynchronize();
    HostImage result(linearFrame.width, linearFrame.height, 4);
    cudaMemcpy(result.values.data(), results, bytes, cudaMemcpyDeviceToHost);
    cudaFree(linear);
    cudaFree(blur);
    cudaFree(results);
    cudaFree(tint);
    return result;
}
