// Native CPU forms of the look stages' per-pixel kernels: the transforms that frame them
// (CudaFrameTransforms.cuh), the diffusion's down-step, expansion and
// combination (CudaDiffusionPixel.cuh), the spatial equalizer's combination (CudaFreqSepPixel.cuh),
// the halation (CudaHalationPixel.cuh) and the conversions between ACEScct and linear values
// (CudaLinearizationKernels.cuh). Rows of pixels in one go instead of one emulated thread per
// pixel, each pixel through the kernel's own per-pixel function, so the results are the kernels'
// bit for bit.

#include "CudaColorLanes.h"
#include "CudaDiffusionPixel.cuh"
#include "CudaFrameTransforms.cuh"
#include "CudaFreqSepPixel.cuh"
#include "CudaHalationPixel.cuh"
#include "CudaLinearizationKernels.cuh"

#include "gpuRuntime/cpu/formAccess.h"
#include "vorCommon/processors/cuda/CudaGaussianCpuForms.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using gpuRuntime::CpuFormBlocks;
using gpuRuntime::PixelRect;
using gpuRuntime::SurfaceView;

// A row of a rectangle's results, kept by the CPU thread from launch to launch and made at its
// first form at the widest rectangle, so that the frames after the first allocate nothing.
struct RowScratch {
    std::vector<float4> rowPixels = std::vector<float4>(gpuRuntime::kWidestPixelRect);
    // A row of each diffusion level's pixels at the frame's size.
    std::vector<float3> levelRows = std::vector<float3>(
        static_cast<std::size_t>(VOR::kDiffusionLevels) * gpuRuntime::kWidestPixelRect);
};
thread_local std::vector<float4>& rowPixels = gpuRuntime::threadScratch<RowScratch>().rowPixels;
thread_local std::vector<float3>& levelRows = gpuRuntime::threadScratch<RowScratch>().levelRows;

// The float4 pixels of a surface that holds every pixel read; the reads are counted as the
// surface's traffic when the reader goes.
class PixelReader {
public:
    PixelReader() = default;
    explicit PixelReader(const SurfaceView* view) : view_(view) {}
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;
    ~PixelReader() {
        if (view_ != nullptr) {
            gpuRuntime::detail::countSurfaceRead(*view_, reads_ * sizeof(float4));
        }
    }

    void reset(const SurfaceView* view) { view_ = view; }

    float4 operator()(int x, int y) const {
        ++reads_;
        float4 pixel;
        std::memcpy(&pixel,
                    view_->bytes + static_cast<std::size_t>(y) * view_->rowBytes +
                        static_cast<std::size_t>(x) * sizeof(float4),
                    sizeof pixel);
        return pixel;
    }

private:
    const SurfaceView* view_ = nullptr;
    mutable std::size_t reads_ = 0;
};

// The stored level of a w x h frame `steps` 2x up-steps below it, when its surface holds every
// pixel levelPixelAt reads there; null otherwise, and for steps beyond any shift of an int.
const SurfaceView* storedLevel(cudaSurfaceObject_t stored, int steps, int w, int h) {
    if (w < 1 || h < 1 || steps < 0 || steps > 30) {
        return nullptr;
    }
    if (steps > 0 && ((w >> steps) < 1 || (h >> steps) < 1)) {
        return nullptr;
    }
    return gpuRuntime::surfaceHolding<float4>(stored, ((w - 1) >> steps) + 1,
                                              ((h - 1) >> steps) + 1);
}

// Writes pixel(x, y) over the launch's pixels of a w x h target of float4, a row of a rectangle
// at a time. A row is whole before it is written, so pixel may read its own pixel of the target.
template <class Pixel>
void writeRows(const CpuFormBlocks& blocks, int w, int h, const SurfaceView& target,
               const Pixel& pixel) {
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        float4* row = gpuRuntime::atLeast(rowPixels, static_cast<std::size_t>(columns));
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                row[x - rect.x0] = pixel(x, y);
            }
            gpuRuntime::writeSurfaceSpan<float4>(target, rect.x0, y, row, columns);
        }
    });
}

// The colour channels of a stored level's pixels.
struct StoredLevelPixels {
    const PixelReader& reader;

    float3 operator()(int x, int y) const { return rgbOf(reader(x, y)); }
};

// A row of one of the levels between a stored level and the frame, over columns [first, end).
struct LevelRow {
    int row = -1;
    int first = 0;
    int end = 0;
    std::vector<float3> values;
};

// The two rows of a level that the level above reads last, kept from launch to launch by the CPU
// thread for each level of each expansion, so that the frames after the first allocate nothing.
struct LevelRowPair {
    LevelRow rows[2];
    int newest = 0;
};
struct ExpansionRows {
    // [slot][level - 1]: an expansion's levels 1 (just below the frame) to its stored level; a
    // form keeps at most one expansion per diffusion level at once.
    std::array<std::vector<LevelRowPair>, VOR::kDiffusionLevels> slots;
};
thread_local ExpansionRows& expansionRows = gpuRuntime::threadScratch<ExpansionRows>();

// A stored level's pixels at the frame's size, levelPixelAt's, read along rows: each level
// between the stored one and the frame is made a row at a time by the up-steps' own arithmetic
// (reducedLevelDetail::upStepPixel on the 2x2 window below each pixel) and a row stays while the
// rows above it read it, so that every pixel of a level is made once per frame row pair instead
// of once per frame pixel pair. `slot` tells apart the expansions one form keeps at once.
class ExpandedLevel {
public:
    void reset(const SurfaceView* stored, int steps, int w, int h, int slot) {
        pixels_.reset(stored);
        steps_ = steps;
        w_ = w;
        h_ = h;
        levels_ = &expansionRows.slots[static_cast<std::size_t>(slot)];
        if (levels_->size() < static_cast<std::size_t>(steps)) {
            levels_->resize(static_cast<std::size_t>(steps));
        }
        for (LevelRowPair& pair : *levels_) {
            pair.rows[0].row = -1;
            pair.rows[1].row = -1;
        }
    }

    // Pixels x0 <= x < x1 of row y into out.
    void row(int x0, int x1, int y, float3* out) {
        if (steps_ == 0) {
            const StoredLevelPixels stored{pixels_};
            for (int x = x0; x < x1; ++x) {
                out[x - x0] = stored(x, y);
            }
            return;
        }
        expandRow(0, y, x0, x1, out);
    }

private:
    // Row r of level k (0 the frame) over [first, end) from the two rows below it.
    void expandRow(int k, int r, int first, int end, float3* out) {
        const int belowWidth = w_ >> (k + 1);
        const int belowHeight = h_ >> (k + 1);
        const int belowRow = r >> 1;
        const int belowFirst = first >> 1;
        const int belowEnd = std::min(((end - 1) >> 1) + 1, belowWidth - 1) + 1;
        const float3* upper = levelRow(k + 1, belowRow, belowFirst, belowEnd);
        const float3* lower =
            levelRow(k + 1, std::min(belowRow + 1, belowHeight - 1), belowFirst, belowEnd);
        // upStepPixel on the window below each pixel, which starts at the pixel's own place
        // below: an even column takes the pixel below, an odd one also its right neighbour, and
        // an odd row the lower row too.
        using reducedLevelDetail::rgbScaled;
        using reducedLevelDetail::rgbSum;
        const bool oddRow = (r & 1) != 0;
        for (int x = first; x < end; ++x) {
            const int column = (x >> 1) - belowFirst;
            const int next = std::min((x >> 1) + 1, belowWidth - 1) - belowFirst;
            float3& pixel = out[x - first];
            if ((x & 1) == 0) {
                pixel =
                    oddRow ? rgbScaled(rgbSum(upper[column], lower[column]), 0.5f) : upper[column];
            } else if (!oddRow) {
                pixel = rgbScaled(rgbSum(upper[column], upper[next]), 0.5f);
            } else {
                pixel = rgbScaled(
                    rgbSum(rgbSum(upper[column], upper[next]), rgbSum(lower[column], lower[next])),
                    0.25f);
            }
        }
    }

    // Row r of level k (1 to the stored level) over [first, end), made unless kept.
    const float3* levelRow(int k, int r, int first, int end) {
        LevelRowPair& pair = (*levels_)[static_cast<std::size_t>(k - 1)];
        for (int i : {pair.newest, 1 - pair.newest}) {
            const LevelRow& kept = pair.rows[i];
            if (kept.row == r && kept.first <= first && kept.end >= end) {
                return kept.values.data() + (first - kept.first);
            }
        }
        // The other row may be the one the caller asked for just before: it stays.
        pair.newest = 1 - pair.newest;
        LevelRow& made = pair.rows[pair.newest];
        made.row = r;
        made.first = first;
        made.end = end;
        float3* values = gpuRuntime::atLeast(made.values, static_cast<std::size_t>(end - first));
        if (k == steps_) {
            const StoredLevelPixels stored{pixels_};
            for (int x = first; x < end; ++x) {
                values[x - first] = stored(x, r);
            }
        } else {
            expandRow(k, r, first, end, values);
        }
        return values;
    }

    PixelReader pixels_;
    int steps_ = 0;
    int w_ = 0;
    int h_ = 0;
    std::vector<LevelRowPair>* levels_ = nullptr;
};

// The frame of a combination kernel rebuilt in place from its stored levels, a row at a time:
// combineRow(pixels, levelPixels, columns) rebuilds a row's float4 pixels in place from their
// colours and their levels' pixels at the frame's size, those of level l from
// levelPixels[l * columns]; alpha 1.
template <int Levels, class CombineRow>
bool combineLevels(const CpuFormBlocks& blocks, int w, int h, cudaSurfaceObject_t frameObject,
                   const cudaSurfaceObject_t (&levelObjects)[Levels], const int (&steps)[Levels],
                   const CombineRow& combineRow) {
    const SurfaceView* frame = gpuRuntime::surfaceHolding<float4>(frameObject, w, h);
    if (frame == nullptr) {
        return false;
    }
    ExpandedLevel expanded[Levels];
    for (int level = 0; level < Levels; ++level) {
        const SurfaceView* stored = storedLevel(levelObjects[level], steps[level], w, h);
        if (stored == nullptr) {
            return false;
        }
        expanded[level].reset(stored, steps[level], w, h, level);
    }
    // Level by level along a row, then the pixels of the row.
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        float3* values = gpuRuntime::atLeast(levelRows, static_cast<std::size_t>(Levels) *
                                                            static_cast<std::size_t>(columns));
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int level = 0; level < Levels; ++level) {
                expanded[level].row(rect.x0, rect.x1, y, values + level * columns);
            }
            combineRow(gpuRuntime::surfaceFloats<float4>(*frame, rect.x0, y), values, columns);
            gpuRuntime::countSpanRead<float4>(*frame, columns);
            gpuRuntime::countSpanWritten<float4>(columns);
        }
    });
    return true;
}

// A pixel's colour from a row of float4 pixels, and the colour stored back with alpha 1.
float3 rgbAt(const float* pixels, int i) {
    return make_float3(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2]);
}

void storeRgb(float* pixels, int i, float3 rgb) {
    const float4 pixel = make_float4(rgb.x, rgb.y, rgb.z, 1.0f);
    std::memcpy(pixels + 4 * i, &pixel, sizeof pixel);
}

// The diffusion's combination of a row: the mixes of the levels eight pixels at a time, the
// pixels' own finish one by one.
GPU_RUNTIME_WIDE_LOOP void diffuseRow(float* pixels, const float3* levelPixels, int columns,
                                      const DiffusionLevelSurfaces& levels,
                                      const VOR::DiffusionModuleSettings& diffusion) {
    int i = 0;
    for (; i + gpuRuntime::kFloats8Lanes <= columns; i += gpuRuntime::kFloats8Lanes) {
        const RgbLanes input = rgbLanes([&](int lane) { return rgbAt(pixels, i + lane); });
        const auto levelLanes = [&](int level) {
            return rgbLanes([&](int lane) { return levelPixels[level * columns + i + lane]; });
        };
        const RgbLanes light = diffusedLight(input, levelLanes, levels, diffusion.strength);
        for (int lane = 0; lane < gpuRuntime::kFloats8Lanes; ++lane) {
            storeRgb(pixels, i + lane,
                     finishedDiffusion(rgbOfLane(input, lane), rgbOfLane(light, lane), diffusion));
        }
    }
    for (; i < columns; ++i) {
        const auto levelPixel = [&](int level) { return levelPixels[level * columns + i]; };
        storeRgb(pixels, i, diffusedPixel(rgbAt(pixels, i), levelPixel, levels, diffusion));
    }
}

// The spatial equalizer's combination of a row, eight pixels at a time.
GPU_RUNTIME_WIDE_LOOP void rebuildFreqSepRow(float* pixels, const float3* levelPixels, int columns,
                                             const VOR::FreqSepModuleSettings& freqSep) {
    int i = 0;
    for (; i + gpuRuntime::kFloats8Lanes <= columns; i += gpuRuntime::kFloats8Lanes) {
        const RgbLanes input = rgbLanes([&](int lane) { return rgbAt(pixels, i + lane); });
        RgbLanes bands[kFreqSepBands];
        for (int level = 0; level < kFreqSepBands; ++level) {
            bands[level] =
                rgbLanes([&](int lane) { return levelPixels[level * columns + i + lane]; });
        }
        const RgbLanes result = rebuiltFreqSepPixel(input, bands, freqSep);
        for (int lane = 0; lane < gpuRuntime::kFloats8Lanes; ++lane) {
            storeRgb(pixels, i + lane, rgbOfLane(result, lane));
        }
    }
    for (; i < columns; ++i) {
        float3 bands[kFreqSepBands];
        for (int level = 0; level < kFreqSepBands; ++level) {
            bands[level] = levelPixels[level * columns + i];
        }
        storeRgb(pixels, i, rebuiltFreqSepPixel(rgbAt(pixels, i), bands, freqSep));
    }
}

// target = convert(source) per pixel of w x h images; the target may be the source.
template <class Convert>
bool convertPixels(const CpuFormBlocks& blocks, int w, int h, cudaSurfaceObject_t sourceObject,
                   cudaSurfaceObject_t targetObject, const Convert& convert) {
    const SurfaceView* source = gpuRuntime::surfaceHolding<float4>(sourceObject, w, h);
    const SurfaceView* target = gpuRuntime::surfaceHolding<float4>(targetObject, w, h);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    const PixelReader pixels(source);
    writeRows(blocks, w, h, *target, [&](int x, int y) { return convert(pixels(x, y)); });
    return true;
}

// The halation's finish over rows of its blur: the surfaces when each holds the pixels finished.
struct HalationRows {
    const SurfaceView* linear;
    const SurfaceView* target;
    VOR::HalationModuleSettings halation;
    HalationTint tint;
};

// Eight pixels at a time, a lane per pixel for each channel.
GPU_RUNTIME_WIDE_LOOP void finishHalationRow(void* context, int x, int y, const float4* blurred,
                                             int count) {
    const HalationRows& rows = *static_cast<const HalationRows*>(context);
    // In place: the target may be the linear image, each pixel read before it is written.
    const float* linear = gpuRuntime::surfaceFloats<float4>(*rows.linear, x, y);
    float* target = gpuRuntime::surfaceFloats<float4>(*rows.target, x, y);
    int i = 0;
    for (; i + gpuRuntime::kFloats8Lanes <= count; i += gpuRuntime::kFloats8Lanes) {
        const RgbLanes input = rgbLanes([&](int lane) { return rgbAt(linear, i + lane); });
        const RgbLanes blur = rgbLanes([&](int lane) { return rgbOf(blurred[i + lane]); });
        const RgbLanes result = halationColor(input, blur, rows.tint, rows.halation);
        for (int lane = 0; lane < gpuRuntime::kFloats8Lanes; ++lane) {
            storeRgb(target, i + lane, rgbOfLane(result, lane));
        }
    }
    for (; i < count; ++i) {
        float4 input;
        std::memcpy(&input, linear + 4 * i, sizeof input);
        const float4 result = halationPixel(input, blurred[i], rows.tint, rows.halation);
        std::memcpy(target + 4 * i, &result, sizeof result);
    }
    gpuRuntime::countSpanRead<float4>(*rows.linear, count);
    gpuRuntime::countSpanWritten<float4>(count);
}

HalationRows halationRows(const HalationFinish& finish, int width, int height) {
    return {gpuRuntime::surfaceHolding<float4>(finish.linear, width, height),
            gpuRuntime::surfaceHolding<float4>(finish.target, width, height), finish.halation,
            halationTint(finish.halation)};
}

} // namespace

bool gpuRuntime::CpuForm<k_diffusionModule_Down>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_diffusionModule_Down>& args) {
    const auto [w, h, sourceObject, targetObject] = args;
    const SurfaceView* source =
        w < 1 || h < 1 ? nullptr
                       : gpuRuntime::surfaceHolding<float4>(sourceObject, 2 * w - 1, 2 * h - 1);
    const SurfaceView* target = gpuRuntime::surfaceHolding<float4>(targetObject, w, h);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    const PixelReader pixels(source);
    writeRows(blocks, w, h, *target,
              [&](int x, int y) { return withUnitAlpha(pixels(2 * x, 2 * y)); });
    return true;
}

bool gpuRuntime::CpuForm<k_diffusionModule_Expand>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_diffusionModule_Expand>& args) {
    const auto [w, h, storedObject, steps, targetObject] = args;
    const SurfaceView* stored = storedLevel(storedObject, steps, w, h);
    const SurfaceView* target = gpuRuntime::surfaceHolding<float4>(targetObject, w, h);
    if (stored == nullptr || target == nullptr) {
        return false;
    }
    ExpandedLevel level;
    level.reset(stored, steps, w, h, 0);
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        float3* values = gpuRuntime::atLeast(levelRows, static_cast<std::size_t>(columns));
        float4* pixels = gpuRuntime::atLeast(rowPixels, static_cast<std::size_t>(columns));
        for (int y = rect.y0; y < rect.y1; ++y) {
            level.row(rect.x0, rect.x1, y, values);
            for (int i = 0; i < columns; ++i) {
                pixels[i] = make_float4(values[i].x, values[i].y, values[i].z, 1.0f);
            }
            gpuRuntime::writeSurfaceSpan<float4>(*target, rect.x0, y, pixels, columns);
        }
    });
    return true;
}

bool gpuRuntime::CpuForm<k_diffusionModule_Combine>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_diffusionModule_Combine>& args) {
    const auto& [w, h, frameObject, levels, settings] = args;
    const DiffusionLevelSurfaces& kept = levels;
    const VOR::DiffusionModuleSettings& diffusion = settings.diffusion;
    return combineLevels<VOR::kDiffusionLevels>(
        blocks, w, h, frameObject, levels.level, levels.steps,
        [&](float* pixels, const float3* levelPixels, int columns) {
            diffuseRow(pixels, levelPixels, columns, kept, diffusion);
        });
}

bool gpuRuntime::CpuForm<k_freqSepModule_Combine>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_freqSepModule_Combine>& args) {
    const auto& [w, h, frameObject, levels, settings] = args;
    const VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    return combineLevels<kFreqSepBands>(blocks, w, h, frameObject, levels.level, levels.steps,
                                        [&](float* pixels, const float3* levelPixels, int columns) {
                                            rebuildFreqSepRow(pixels, levelPixels, columns,
                                                              freqSep);
                                        });
}

bool gpuRuntime::CpuForm<k_halationModule>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_halationModule>& args) {
    const auto& [w, h, surfaceA, surfaceB, settings] = args;
    const SurfaceView* linearFrame = gpuRuntime::surfaceHolding<float4>(surfaceA, w, h);
    const SurfaceView* blurredFrame = gpuRuntime::surfaceHolding<float4>(surfaceB, w, h);
    if (linearFrame == nullptr || blurredFrame == nullptr) {
        return false;
    }
    const PixelReader linear(linearFrame);
    const PixelReader blurred(blurredFrame);
    const VOR::HalationModuleSettings& halation = settings.halation;
    const HalationTint tint = halationTint(halation);
    writeRows(blocks, w, h, *blurredFrame, [&](int x, int y) {
        return halationPixel(linear(x, y), blurred(x, y), tint, halation);
    });
    return true;
}

bool gpuRuntime::CpuForm<k_gaussianFilterVFinish<float4, HalationFinish>>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_gaussianFilterVFinish<float4, HalationFinish>>& args) {
    const auto& [w, h, source, R, sigma, passes, finish] = args;
    HalationRows rows = halationRows(finish, w, h);
    return rows.linear != nullptr && rows.target != nullptr &&
           finishedVerticalPass(blocks, w, h, source, R, sigma, passes,
                                FinishedRows{finishHalationRow, &rows});
}

bool gpuRuntime::CpuForm<k_halfResUpFinish<float4, HalationFinish>>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_halfResUpFinish<float4, HalationFinish>>& args) {
    const auto& [w, h, source, finish] = args;
    if (!doubledSizeFits(w, h)) {
        return false;
    }
    HalationRows rows = halationRows(finish, 2 * w, 2 * h);
    return rows.linear != nullptr && rows.target != nullptr &&
           finishedUpStep(blocks, w, h, source, FinishedRows{finishHalationRow, &rows});
}

bool gpuRuntime::CpuForm<k_initModule>::run(const CpuFormBlocks& blocks,
                                            const gpuRuntime::KernelArguments<k_initModule>& args) {
    const auto& [w, h, src, outObject, settings, linearResult] = args;
    const SurfaceView* out = gpuRuntime::surfaceHolding<float4>(outObject, w, h);
    if (out == nullptr) {
        return false;
    }
    writeRows(blocks, w, h, *out,
              [&](int x, int y) { return workingPixel(src, x, y, w, h, settings, linearResult); });
    return true;
}

bool gpuRuntime::CpuForm<k_outModule>::run(const CpuFormBlocks& blocks,
                                           const gpuRuntime::KernelArguments<k_outModule>& args) {
    const auto& [w, h, workObject, src, dst, settings] = args;
    const SurfaceView* work = gpuRuntime::surfaceHolding<float4>(workObject, w, h);
    if (work == nullptr) {
        return false;
    }
    const PixelReader workPixel(work);
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const PixelRect& rect) {
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                dst.at(x, y) = outputPixel(workPixel, src, x, y, w, h, settings);
            }
        }
    });
    return true;
}

bool gpuRuntime::CpuForm<k_linearization>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_linearization>& args) {
    const auto [w, h, source, target] = args;
    return convertPixels(blocks, w, h, source, target,
                         [](float4 pixel) { return linearPixel(pixel); });
}

bool gpuRuntime::CpuForm<k_logarization>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_logarization>& args) {
    const auto [w, h, image] = args;
    return convertPixels(blocks, w, h, image, image,
                         [](float4 pixel) { return acescctPixel(pixel); });
}
