#include "vorCommon/processors/cuda/CudaLanczosKernel.cuh"

__global__ void __launch_bounds__(kSegmentLength) k_lanczosWeights(int n, float s, float* weights) {
    const int i = pixelX();
    if (i >= n) {
        return;
    }
    const float a = fminf(1.0f, s);
    const float u = lanczosDetail::sourcePosition(i, s, n);
    const float f = u - floorf(u);
    float* taps = weights + i * lanczosDetail::kTaps;
    for (int k = 0; k < lanczosDetail::kTaps; ++k) {
        taps[k] = lanczosKernel(a * (static_cast<float>(k - lanczosDetail::kLobes) - f));
    }
}
