#include "DeviceProbes.h"

#include "gpuRuntime/launch.h"
#include "processors/cuda/CudaCameraColorSpaces.cuh"
#include "processors/cuda/CudaGamutCompression.cuh"

#include <cstddef>

namespace {

constexpr unsigned kProbeBlock = 64;

__global__ void k_probeCameraCurves(int code, int count, const float* values, float* decoded,
                                    float* encoded) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    decoded[i] = decodeCamera(code, values[i]);
    encoded[i] = encodeCamera(code, values[i]);
}

__global__ void k_probeGamutCompression(int count, const float3* colours, float3* compressed) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    compressed[i] = acesGamutCompress(colours[i]);
}

template <class T> T* deviceCopyOf(const std::vector<float>& values) {
    T* pointer = nullptr;
    cudaMalloc(&pointer, values.size() * sizeof(float));
    cudaMemcpy(pointer, values.data(), values.size() * sizeof(float), cudaMemcpyHostToDevice);
    return pointer;
}

template <class T> std::vector<float> hostCopyOf(const T* pointer, std::size_t count) {
    std::vector<float> values(count);
    cudaMemcpy(values.data(), pointer, count * sizeof(float), cudaMemcpyDeviceToHost);
    return values;
}

dim3 probeGrid(std::size_t count) {
    return dim3(static_cast<unsigned>((count + kProbeBlock - 1) / kProbeBlock), 1, 1);
}

} // namespace

CurveResults runCameraCurves(int code, const std::vector<float>& values) {
    float* input = deviceCopyOf<float>(values);
    float* decoded = deviceCopyOf<float>(values);
    float* encoded = deviceCopyOf<float>(values);
    gpuLaunch(k_probeCameraCurves, probeGrid(values.size()), dim3(kProbeBlock, 1, 1), 0, nullptr,
              code, static_cast<int>(values.size()), static_cast<const float*>(input), decoded,
              encoded);
    cudaDeviceSynchronize();
    CurveResults results{hostCopyOf(decoded, values.size()), hostCopyOf(encoded, values.size())};
    cudaFree(input);
    cudaFree(decoded);
    cudaFree(encoded);
    return results;
}

std::vector<float> runGamutCompression(const std::vector<float>& colours) {
    const std::size_t count = colours.size() / 3;
    float3* input = deviceCopyOf<float3>(colours);
    float3* output = deviceCopyOf<float3>(colours);
    gpuLaunch(k_probeGamutCompression, probeGrid(count), dim3(kProbeBlock, 1, 1), 0, nullptr,
              static_cast<int>(count), static_cast<const float3*>(input), output);
    cudaDeviceSynchronize();
    std::vector<float> compressed = hostCopyOf(output, colours.size());
    cudaFree(input);
    cudaFree(output);
    return compressed;
}
