#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_write_BuffToBuff(int w, int h, FrameRows<const float4> src, FrameRows<float4> dst) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    dst.at(x, y) = src.at(x, y);
}
