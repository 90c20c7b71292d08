// Native CPU forms of the per-pixel image filters: the texture-to-surface copy
// (CudaCopyKernels.cuh), the Lanczos rescaling (CudaLanczosKernels.cuh) and the small filters
// (CudaSpatialFilterKernels.cuh). Rows of pixels in one go instead of one emulated thread per
// pixel, each pixel with the kernel's arithmetic in the kernel's order, so the results are the
// kernels' bit for bit.

#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaLanczosKernels.cuh"
#include "vorCommon/processors/cuda/CudaLuma.cuh"
#include "vorCommon/processors/cuda/CudaSpatialFilterKernels.cuh"

#include "gpuRuntime/cpu/formAccess.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using gpuRuntime::CpuFormBlocks;
using gpuRuntime::PixelRect;
using gpuRuntime::SurfaceView;
using gpuRuntime::TexelAxis;
using gpuRuntime::TextureView;

// What one CPU thread reuses from launch to launch. It is made at the thread's first form at the
// size a rectangle needs, so that the frames after the first allocate nothing.
struct FormScratch {
    FormScratch() {
        // A rectangle of the per-pixel launches with a ring of one pixel around it.
        const int ringColumns = gpuRuntime::kWidestPixelRect + 2;
        const int ringRows = static_cast<int>(kPixelBlockEdge) + 2;
        const std::size_t ring = static_cast<std::size_t>(ringColumns) * ringRows;
        columns.reserve(ringColumns);
        rows.reserve(ringRows);
        pixels.reserve(gpuRuntime::kWidestPixelRect);
        samples.reserve(ring);
        luma.reserve(ring);
    }

    TexelAxis columns;
    TexelAxis rows;
    std::vector<float4> pixels;
    std::vector<float4> samples;
    std::vector<float> luma;
};

thread_local FormScratch& scratch = gpuRuntime::threadScratch<FormScratch>();

float4* rowOfPixels(int count) {
    return gpuRuntime::atLeast(scratch.pixels, static_cast<std::size_t>(count));
}

template <class T>
bool textureToSurface(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t texture,
                      cudaSurfaceObject_t surface) {
    const TextureView* source = gpuRuntime::bridge::resolveTexture(texture);
    const SurfaceView* target = gpuRuntime::surfaceHolding<T>(surface, w, h);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        scratch.columns.clear();
        scratch.columns.addPixelCentres(*source, gpuRuntime::detail::axisX, w, rect.x0, columns);
        scratch.rows.clear();
        scratch.rows.addPixelCentres(*source, gpuRuntime::detail::axisY, h, rect.y0,
                                     rect.y1 - rect.y0);
        T* samples = reinterpret_cast<T*>(rowOfPixels(columns));
        for (int r = 0; r < scratch.rows.count(); ++r) {
            gpuRuntime::fetchTexels(*source, scratch.columns.data(), columns,
                                    scratch.rows.data() + r, 1, samples, 0);
            gpuRuntime::writeSurfaceSpan<T>(*target, rect.x0, rect.y0 + r, samples, columns);
        }
    });
    return true;
}

using Channels = gpuRuntime::Floats4;

// The source pixels of a clamped surface read: byte column x * 16 brought within [0, lastX] and
// row y within [0, lastY], as surf2Dread in the clamp boundary mode does.
struct ClampedSource {
    const SurfaceView& view;
    long long lastX;
    int lastY;

    const unsigned char* row(int y) const {
        const int clamped = y < 0 ? 0 : (y > lastY ? lastY : y);
        return view.bytes + static_cast<std::size_t>(clamped) * view.rowBytes;
    }
    long long column(int x) const {
        const long long byteX = 16LL * x;
        return byteX < 0 ? 0 : (byteX > lastX ? lastX : byteX);
    }
};

// One target pixel of k_lanczosFilter with support: the taps in the kernel's order, zero weights
// left out, then the normalisation. The clamped rows and columns of the taps are found once.
Channels lanczosPixel(const ClampedSource& source, int x0, int y0, const float* columnTaps,
                      const float* rowTaps, std::size_t& reads) {
    constexpr int lobes = lanczosDetail::kLobes;
    constexpr int taps = lanczosDetail::kTaps;
    long long columnBytes[taps];
    const unsigned char* rows[taps];
    for (int t = 0; t < taps; ++t) {
        columnBytes[t] = source.column(x0 + t - lobes);
        rows[t] = source.row(y0 + t - lobes);
    }
    Channels sum = {0.0f, 0.0f, 0.0f, 0.0f};
    float weightSum = 0.0f;
    for (int j = -lobes; j <= lobes; ++j) {
        const float rowWeight = rowTaps[j];
        const unsigned char* row = rows[j + lobes];
        for (int i = -lobes; i <= lobes; ++i) {
            const float weight = rowWeight * columnTaps[i];
            if (weight == 0.0f) {
                continue;
            }
            sum = sum +
                  weight * gpuRuntime::loadLanes<gpuRuntime::Floats4>(row + columnBytes[i + lobes]);
            weightSum += weight;
            ++reads;
        }
    }
    return sum * __fdividef(1.0f, weightSum);
}

bool lanczos(const CpuFormBlocks& blocks, int w, int h, cudaSurfaceObject_t sourceObject,
             cudaSurfaceObject_t targetObject, float s, const float* columnWeights,
             const float* rowWeights) {
    const SurfaceView* sourceView = gpuRuntime::bridge::resolveSurface(sourceObject);
    const SurfaceView* target = gpuRuntime::surfaceHolding<float4>(targetObject, w, h);
    // A source without a whole element faults its clamped reads; the emulation raises that.
    if (sourceView == nullptr || target == nullptr || sourceView->rowBytes < sizeof(float4) ||
        sourceView->height < 1) {
        return false;
    }
    const ClampedSource source{*sourceView,
                               static_cast<long long>(sourceView->rowBytes) -
                                   static_cast<long long>(sizeof(float4)),
                               sourceView->height - 1};
    const float a = fminf(1.0f, s);
    const bool support = a >= 1.0f;
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        float4* pixels = rowOfPixels(columns);
        for (int y = rect.y0; y < rect.y1; ++y) {
            const int y0 = static_cast<int>(floorf(lanczosDetail::sourcePosition(y, s, h)));
            const float* rowTaps = rowWeights + y * lanczosDetail::kTaps + lanczosDetail::kLobes;
            std::size_t reads = 0;
            for (int x = rect.x0; x < rect.x1; ++x) {
                const int x0 = static_cast<int>(floorf(lanczosDetail::sourcePosition(x, s, w)));
                Channels result;
                if (support) {
                    const float* columnTaps =
                        columnWeights + x * lanczosDetail::kTaps + lanczosDetail::kLobes;
                    result = lanczosPixel(source, x0, y0, columnTaps, rowTaps, reads);
                } else {
                    result = gpuRuntime::loadLanes<gpuRuntime::Floats4>(source.row(y0) +
                                                                        source.column(x0));
                    ++reads;
                }
                std::memcpy(&pixels[x - rect.x0], &result, sizeof result);
            }
            gpuRuntime::detail::countSurfaceRead(*sourceView, reads * sizeof(float4));
            gpuRuntime::writeSurfaceSpan<float4>(*target, rect.x0, y, pixels, columns);
        }
    });
    return true;
}

// target = combine(A, B) per pixel with alpha 1, A and B read and the target written a row at a
// time; each pixel is read before it is written, so the target may be A or B.
template <class Combine>
bool combinePixels(const CpuFormBlocks& blocks, int w, int h, cudaSurfaceObject_t surfaceA,
                   cudaSurfaceObject_t surfaceB, cudaSurfaceObject_t targetObject,
                   const Combine& combine) {
    const SurfaceView* a = gpuRuntime::surfaceHolding<float4>(surfaceA, w, h);
    const SurfaceView* b = gpuRuntime::surfaceHolding<float4>(surfaceB, w, h);
    const SurfaceView* target = gpuRuntime::surfaceHolding<float4>(targetObject, w, h);
    if (a == nullptr || b == nullptr || target == nullptr) {
        return false;
    }
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        float4* pixels = rowOfPixels(columns);
        const std::size_t firstByte = static_cast<std::size_t>(rect.x0) * sizeof(float4);
        for (int y = rect.y0; y < rect.y1; ++y) {
            const unsigned char* rowA =
                a->bytes + static_cast<std::size_t>(y) * a->rowBytes + firstByte;
            const unsigned char* rowB =
                b->bytes + static_cast<std::size_t>(y) * b->rowBytes + firstByte;
            for (int x = 0; x < columns; ++x) {
                Channels result =
                    combine(gpuRuntime::loadLanes<gpuRuntime::Floats4>(rowA + x * sizeof(float4)),
                            gpuRuntime::loadLanes<gpuRuntime::Floats4>(rowB + x * sizeof(float4)));
                result[3] = 1.0f;
                std::memcpy(&pixels[x], &result, sizeof result);
            }
            gpuRuntime::detail::countSurfaceRead(*a, columns * sizeof(float4));
            gpuRuntime::detail::countSurfaceRead(*b, columns * sizeof(float4));
            gpuRuntime::writeSurfaceSpan<float4>(*target, rect.x0, y, pixels, columns);
        }
    });
    return true;
}

bool sobel(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t sourceObject,
           cudaSurfaceObject_t targetObject) {
    const TextureView* source = gpuRuntime::bridge::resolveTexture(sourceObject);
    const SurfaceView* target = gpuRuntime::surfaceHolding<float>(targetObject, w, h);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        // The rectangle's pixels and a ring of one around them, as luma.
        const int columns = rect.x1 - rect.x0;
        const int ringColumns = columns + 2;
        const int ringRows = rect.y1 - rect.y0 + 2;
        const std::size_t ringPixels = static_cast<std::size_t>(ringColumns) * ringRows;
        scratch.columns.clear();
        scratch.columns.addPixelCentres(*source, gpuRuntime::detail::axisX, w, rect.x0 - 1,
                                        ringColumns);
        scratch.rows.clear();
        scratch.rows.addPixelCentres(*source, gpuRuntime::detail::axisY, h, rect.y0 - 1, ringRows);
        float4* samples = gpuRuntime::atLeast(scratch.samples, ringPixels);
        float* ringLuma = gpuRuntime::atLeast(scratch.luma, ringPixels);
        gpuRuntime::fetchTexels(*source, scratch.columns.data(), ringColumns, scratch.rows.data(),
                                ringRows, samples, static_cast<std::size_t>(ringColumns));
        for (std::size_t i = 0; i < ringPixels; ++i) {
            ringLuma[i] = lumaRec709(rgbOf(samples[i]));
        }
        float* magnitudes = reinterpret_cast<float*>(rowOfPixels(columns));
        for (int y = rect.y0; y < rect.y1; ++y) {
            const float* above = ringLuma + static_cast<std::size_t>(y - rect.y0) * ringColumns;
            for (int x = 0; x < columns; ++x) {
                float luma[3][3];
                for (int j = 0; j < 3; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        luma[j][i] = above[j * ringColumns + x + i];
                    }
                }
                magnitudes[x] = sobelMagnitude(luma);
            }
            gpuRuntime::writeSurfaceSpan<float>(*target, rect.x0, y, magnitudes, columns);
        }
    });
    return true;
}

} // namespace

#define MORVELANE_TEXTURE_TO_SURFACE_FORM(T)                                                       \
    bool gpuRuntime::CpuForm<k_write_TextureToSurface<T>>::run(                                    \
        const CpuFormBlocks& blocks,                                                               \
        const gpuRuntime::KernelArguments<k_write_TextureToSurface<T>>& a) {                       \
        const auto [w, h, texture, surface] = a;                                                   \
        return textureToSurface<T>(blocks, w, h, texture, surface);                                \
    }

MORVELANE_TEXTURE_TO_SURFACE_FORM(float)
MORVELANE_TEXTURE_TO_SURFACE_FORM(float2)
MORVELANE_TEXTURE_TO_SURFACE_FORM(float4)

bool gpuRuntime::CpuForm<k_lanczosFilter<float4>>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_lanczosFilter<float4>>& a) {
    const auto [w, h, source, target, s, columnWeights, rowWeights] = a;
    return lanczos(blocks, w, h, source, target, s, columnWeights, rowWeights);
}

bool gpuRuntime::CpuForm<k_addMulFilter<float4>>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_addMulFilter<float4>>& args) {
    const auto [w, h, a, b, surfaceA, surfaceB, target] = args;
    return combinePixels(
        blocks, w, h, surfaceA, surfaceB, target,
        [a = a, b = b](Channels valueA, Channels valueB) { return valueA * a + b * valueB; });
}

bool gpuRuntime::CpuForm<k_subFilter<float4>>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_subFilter<float4>>& args) {
    const auto [w, h, surfaceA, surfaceB, target] = args;
    return combinePixels(blocks, w, h, surfaceA, surfaceB, target,
                         [](Channels valueA, Channels valueB) { return valueA - valueB; });
}

bool gpuRuntime::CpuForm<k_sobelFilter>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_sobelFilter>& args) {
    const auto [w, h, source, target] = args;
    return sobel(blocks, w, h, source, target);
}
