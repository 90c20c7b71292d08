#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"

#include <cstddef>

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_write_BuffToBuff(int w, int h, const float4* __restrict__ src, float4* dst) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x;
    dst[index] = src[index];
}
