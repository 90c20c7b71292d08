#pragma once

#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/tileWindow.h"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// Separable Gaussian passes over one 1024-pixel row or column segment per block, with the
// segment and its halo staged once per tile instead of fetched once per tap.

namespace gaussianDetail {

constexpr float kSqrtTwoPi = 2.50662827f;
constexpr float kSqrtTwo = 1.41421356f;

// The pixel a thread filters and the line it lies on, for a pass along rows or columns.
struct PassPosition {
    int segmentStart;
    int along;
    int line;
    int length;
    bool active;
};

__device__ __forceinline__ PassPosition passPosition(TileAxis axis, int w, int h) {
    PassPosition position;
    position.segmentStart = static_cast<int>(blockIdx.x * blockDim.x);
    position.along = position.segmentStart + static_cast<int>(threadIdx.x);
    position.line = static_cast<int>(blockIdx.y);
    position.length = axis == TileAxis::Row ? w : h;
    const int lines = axis == TileAxis::Row ? h : w;
    position.active = position.along < position.length && position.line < lines;
    return position;
}

template <class T>
__device__ __forceinline__ void writePassResult(TileAxis axis, cudaSurfaceObject_t target,
                                                const PassPosition& position, T value) {
    const int x = axis == TileAxis::Row ? position.along : position.line;
    const int y = axis == TileAxis::Row ? position.line : position.along;
    writePixel(withUnitAlpha(value), target, x, y);
}

// exp(x) - 1 for x <= 0, here x = -1 / (2 sigma^2): one step of the weight ratio minus 1, exact
// also where it is tiny. Up to x = -1/2 (sigma from 1) the series to x^8 / 8! is exact to float
// precision at a tenth of the cost of a library expm1f, which every thread pays; below, exp(x) - 1
// loses no digits. The series is summed in pairs of terms (Estrin's scheme) so that its
// multiplications do not wait on each other in one long chain.
__device__ __forceinline__ float expMinusOne(float x) {
    if (!(x >= -0.5f)) {
        return __expf(x) - 1.0f;
    }
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float low = (1.0f + 0.5f * x) + x2 * (1.0f / 6.0f + (1.0f / 24.0f) * x);
    const float high =
        (1.0f / 120.0f + (1.0f / 720.0f) * x) + x2 * (1.0f / 5040.0f + (1.0f / 40320.0f) * x);
    return x * (low + x4 * high);
}

// Weights g(d), g(d + 1), ... of the normalised Gaussian, two multiplications per step instead
// of an exponential. The ratio g(k + 1) / g(k) shrinks by the factor 1 - decay each step; keeping
// decay rather than the factor itself keeps its precision for the widest kernels.
class GaussianWeights {
public:
    __device__ GaussianWeights(int firstDistance, float sigma) {
        const float inverseTwoSigmaSquared = __fdividef(1.0f, 2.0f * sigma * sigma);
        const float peak = __fdividef(1.0f, sigma * kSqrtTwoPi);
        const float stepMinusOne = expMinusOne(-inverseTwoSigmaSquared);
        decay_ = -stepMinusOne * (2.0f + stepMinusOne);
        if (firstDistance == 0) {
            weight_ = peak;
            ratio_ = 1.0f + stepMinusOne;
            return;
        }
        const float first = static_cast<float>(firstDistance);
        weight_ = peak * __expf(-first * first * inverseTwoSigmaSquared);
        ratio_ = __expf(-(2.0f * first + 1.0f) * inverseTwoSigmaSquared);
    }

    __device__ float current() const { return weight_; }

    // Moves to the next distance and returns its weight.
    __device__ float next() {
        weight_ *= ratio_;
        ratio_ -= ratio_ * decay_;
        return weight_;
    }

private:
    float weight_;
    float ratio_;
    float decay_;
};

// The mass of the normalised Gaussian beyond distance d.
__device__ __forceinline__ float gaussianTail(float d, float sigma) {
    return 0.5f * (1.0f - erff(__fdividef(d, sigma * kSqrtTwo)));
}

template <class T>
__device__ void discretePass(TileAxis axis, int w, int h, cudaTextureObject_t source,
                             cudaSurfaceObject_t target, int r, const float* weights) {
    const PassPosition position = passPosition(axis, w, h);
    TileWindow<T> tile(source, w, h, axis, position.line);
    tile.stage(position.segmentStart - r, static_cast<int>(blockDim.x) + 2 * r);
    if (!position.active) {
        return;
    }
    const int centre = static_cast<int>(threadIdx.x) + r;
    T acc = pixelScale(tile[centre], weights[0]);
    // At most three taps (sigma below 1); unrolled, the four-channel pass spills at 1024 threads.
    MORVELANE_KEEP_LOOP_ROLLED
    for (int k = 1; k <= r; ++k) {
        acc = pixelMulAdd(acc, weights[k], pixelAdd(tile[centre - k], tile[centre + k]));
    }
    writePassResult(axis, target, position, acc);
}

// Taps of one side beyond the first tile, distances offset + 1 ... offset + count. The first tap
// off the image takes the whole remaining mass of its side at the edge pixel and closes the side.
template <class T>
__device__ void addOuterTaps(const TileWindow<T>& tile, int firstIndex, int indexStep,
                             int distanceToEdge, int offset, int count, float sigma, T& acc,
                             float& weightSum, bool& done) {
    GaussianWeights weights(offset, sigma);
    for (int j = 1; j <= count; ++j) {
        const int distance = offset + j;
        const T sample = tile[firstIndex + indexStep * j];
        if (distance > distanceToEdge) {
            const float tail = gaussianTail(static_cast<float>(distance), sigma);
            weightSum += tail;
            acc = pixelMulAdd(acc, tail, sample);
            done = true;
            return;
        }
        const float weight = weights.next();
        weightSum += weight;
        acc = pixelMulAdd(acc, weight, sample);
    }
}

// The pass's result goes to its target.
struct WriteResult {
    cudaSurfaceObject_t target;

    template <class T> __device__ void operator()(T value, int x, int y) const {
        writePixel(value, target, x, y);
    }
};

template <class T, class Finish>
__device__ void analyticPass(TileAxis axis, int w, int h, cudaTextureObject_t source,
                             const Finish& finish, int radius, float sigma, int passes) {
    const PassPosition position = passPosition(axis, w, h);
    const int blockLength = static_cast<int>(blockDim.x);
    const int t = static_cast<int>(threadIdx.x);
    TileWindow<T> tile(source, w, h, axis, position.line);

    // First tile: every tap within one block length, off-image taps read the clamped edge.
    const int nearCount = min(blockLength, radius);
    tile.stage(position.segmentStart - nearCount, blockLength + 2 * nearCount);
    T acc{};
    float weightSum = 0.0f;
    if (position.active) {
        GaussianWeights weights(0, sigma);
        weightSum = weights.current();
        acc = pixelScale(tile[nearCount + t], weights.current());
        for (int k = 1; k <= nearCount; ++k) {
            const float weight = weights.next();
            weightSum += 2.0f * weight;
            acc = pixelMulAdd(acc, weight,
                              pixelAdd(tile[nearCount + t - k], tile[nearCount + t + k]));
        }
    }

    // Further tiles, one per block length of distance. Once a tile lies a whole line away from
    // every pixel, both sides of every thread are closed and later tiles add nothing.
    const int usefulPasses = min(passes, (position.length + blockLength - 1) / blockLength);
    bool rightDone = false;
    bool leftDone = false;
    for (int pass = 1; pass <= usefulPasses; ++pass) {
        const int offset = pass * blockLength;
        const int count = min(radius - offset, blockLength);
        tile.stage(position.segmentStart + offset, blockLength + count);
        if (position.active && !rightDone) {
            addOuterTaps(tile, t, 1, position.length - 1 - position.along, offset, count, sigma,
                         acc, weightSum, rightDone);
        }
        tile.stage(position.segmentStart - offset - count, blockLength + count);
        if (position.active && !leftDone) {
            addOuterTaps(tile, count + t, -1, position.along, offset, count, sigma, acc, weightSum,
                         leftDone);
        }
    }

    if (position.active) {
        finish(withUnitAlpha(pixelScale(acc, __fdividef(1.0f, weightSum))),
               axis == TileAxis::Row ? position.along : position.line,
               axis == TileAxis::Row ? position.line : position.along);
    }
}

} // namespace gaussianDetail

// Horizontal and vertical passes with an exactly normalised table of r + 1 one-sided weights.
template <class T>
__global__ void __launch_bounds__(kSegmentLength, kSegmentBlocksPerMultiprocessor)
    k_gaussianFilterDiscreteH(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target,
                              int r, const float* __restrict__ weights) {
    gaussianDetail::discretePass<T>(TileAxis::Row, w, h, source, target, r, weights);
}

template <class T>
__global__ void __launch_bounds__(kSegmentLength, kSegmentBlocksPerMultiprocessor)
    k_gaussianFilterDiscreteV(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target,
                              int r, const float* __restrict__ weights) {
    gaussianDetail::discretePass<T>(TileAxis::Column, w, h, source, target, r, weights);
}

// Horizontal and vertical passes that evaluate the Gaussian of standard deviation sigma out to
// radius R and normalise by the weights they used.
template <class T>
__global__ void __launch_bounds__(kSegmentLength, kSegmentBlocksPerMultiprocessor)
    k_gaussianFilterH(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target, int R,
                      float sigma, int passes) {
    gaussianDetail::analyticPass<T>(TileAxis::Row, w, h, source,
                                    gaussianDetail::WriteResult{target}, R, sigma, passes);
}

template <class T>
__global__ void __launch_bounds__(kSegmentLength, kSegmentBlocksPerMultiprocessor)
    k_gaussianFilterV(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target, int R,
                      float sigma, unsigned int passes) {
    gaussianDetail::analyticPass<T>(TileAxis::Column, w, h, source,
                                    gaussianDetail::WriteResult{target}, R, sigma,
                                    static_cast<int>(passes));
}

// The vertical pass whose results, alpha 1, go to `finish(value, x, y)` instead of a target: a
// stage's per-pixel work on the blur of its own pixel done in the pass that makes it.
template <class T, class Finish>
__global__ void __launch_bounds__(kSegmentLength, kSegmentBlocksPerMultiprocessor)
    k_gaussianFilterVFinish(int w, int h, cudaTextureObject_t source, int R, float sigma,
                            unsigned int passes, Finish finish) {
    gaussianDetail::analyticPass<T>(TileAxis::Column, w, h, source, finish, R, sigma,
                                    static_cast<int>(passes));
}

// The 2x decimation and interpolation steps of the reduced-size blurs. Reduced pixel x stays
// aligned with full-size pixel 2x in both directions.

// Per target pixel of the w x h reduced image: the source pixel (2x, 2y) on a source of exactly
// 2w x 2h, a bilinear mix of its neighbours on a source of odd size.
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halfResDown(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float u = (2.0f * static_cast<float>(x) + 0.5f) / (2.0f * static_cast<float>(w));
    const float v = (2.0f * static_cast<float>(y) + 0.5f) / (2.0f * static_cast<float>(h));
    writePixelClamped(tex2D<T>(source, u, v), target, x, y);
}

namespace gaussianDetail {

// A pixel of an up step goes to its target.
struct WriteUpPixel {
    cudaSurfaceObject_t target;

    template <class T> __device__ void operator()(T value, int x, int y) const {
        writePixelClamped(value, target, x, y);
    }
};

template <class T, class Write>
__device__ void upStep(int w, int h, cudaTextureObject_t source, const Write& write) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float u0 = pixelCentre(x, w);
    const float u1 = pixelCentre(x + 1, w);
    const float v0 = pixelCentre(y, h);
    const float v1 = pixelCentre(y + 1, h);
    const T a = tex2D<T>(source, u0, v0);
    const T b = tex2D<T>(source, u1, v0);
    const T c = tex2D<T>(source, u0, v1);
    const T d = tex2D<T>(source, u1, v1);
    write(withUnitAlpha(a), 2 * x, 2 * y);
    write(withUnitAlpha(pixelScale(pixelAdd(a, b), 0.5f)), 2 * x + 1, 2 * y);
    write(withUnitAlpha(pixelScale(pixelAdd(a, c), 0.5f)), 2 * x, 2 * y + 1);
    write(withUnitAlpha(pixelScale(pixelAdd(pixelAdd(a, b), pixelAdd(c, d)), 0.25f)), 2 * x + 1,
          2 * y + 1);
}

} // namespace gaussianDetail

// Per source pixel of the w x h reduced image: writes the 2 x 2 target block at (2x, 2y) by
// linear interpolation towards the right and lower neighbours, which repeat the edge pixel on
// the last column and row.
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halfResUp(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target) {
    gaussianDetail::upStep<T>(w, h, source, gaussianDetail::WriteUpPixel{target});
}

// The up step whose pixels, alpha 1, go to `finish(value, x, y)` instead of a target.
template <class T, class Finish>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halfResUpFinish(int w, int h, cudaTextureObject_t source, Finish finish) {
    gaussianDetail::upStep<T>(w, h, source, finish);
}

// Finishes of a blur's last pass that split its input: the blur to `target`, and the input less
// the blur, alpha 1, to `remainder`; or only the remainder. Each thread reads and writes only the
// pixels it finishes, so `remainder` may be `input`.
struct SplitFinish {
    cudaSurfaceObject_t target;
    cudaSurfaceObject_t input;
    cudaSurfaceObject_t remainder;

    template <class T> __device__ void operator()(T value, int x, int y) const {
        writePixelClamped(value, target, x, y);
        writePixelClamped(withUnitAlpha(pixelSub(readPixelClamped<T>(input, x, y), value)),
                          remainder, x, y);
    }
};

struct RemainderFinish {
    cudaSurfaceObject_t input;
    cudaSurfaceObject_t remainder;

    template <class T> __device__ void operator()(T value, int x, int y) const {
        writePixelClamped(withUnitAlpha(pixelSub(readPixelClamped<T>(input, x, y), value)),
                          remainder, x, y);
    }
};

// The native forms of the CPU backend (CudaGaussianCpuForms.cpp).
#define MORVELANE_GAUSSIAN_CPU_FORMS(T)                                                            \
    MORVELANE_CPU_FORM(k_gaussianFilterDiscreteH<T>)                                               \
    MORVELANE_CPU_FORM(k_gaussianFilterDiscreteV<T>)                                               \
    MORVELANE_CPU_FORM(k_gaussianFilterH<T>)                                                       \
    MORVELANE_CPU_FORM(k_gaussianFilterV<T>)                                                       \
    MORVELANE_CPU_FORM(k_halfResDown<T>)                                                           \
    MORVELANE_CPU_FORM(k_halfResUp<T>)
MORVELANE_GAUSSIAN_CPU_FORMS(float)
MORVELANE_GAUSSIAN_CPU_FORMS(float2)
MORVELANE_GAUSSIAN_CPU_FORMS(float4)
#undef MORVELANE_GAUSSIAN_CPU_FORMS
MORVELANE_CPU_FORM(k_gaussianFilterVFinish<float4, SplitFinish>)
MORVELANE_CPU_FORM(k_halfResUpFinish<float4, SplitFinish>)
MORVELANE_CPU_FORM(k_halfResUpFinish<float4, RemainderFinish>)
