// Native CPU forms of the grain kernels (CudaGrainKernels.cuh). Rows of pixels in one go instead
// of one emulated thread per pixel, each pixel with the kernel's arithmetic in the kernel's order,
// mostly through the kernels' own per-pixel functions, so the results are the kernels' bit for
// bit. What neighbouring pixels share is worked out once: the noise of a field row's columns for
// the softening's taps, the luma of a pixel for the gradients around it, the Lanczos weights of a
// frame column or row for the grain images' taps, and the colour mix's vertices for the frame.

#include "CudaColorLanes.h"
#include "CudaGrainKernels.cuh"

#include "gpuRuntime/cpu/formAccess.h"
#include "vorCommon/processors/cuda/CudaSpatialFilterKernels.cuh"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using gpuRuntime::CpuFormBlocks;
using gpuRuntime::PixelRect;
using gpuRuntime::SurfaceView;

constexpr int kTaps = lanczosDetail::kTaps;
constexpr int kLayerReach = VOR::kGrainLayerRadiusLimit;
// A row's noise is made for a span of field columns at most this many times a rectangle's width;
// a sparser reading of the field makes each pixel's noise where it reads it, as the kernel does.
constexpr int kNoiseSpanPerColumn = 4;

int noiseSpanLimit(int columns) {
    return kNoiseSpanPerColumn * columns + 2 * kLayerReach + 1;
}

// What one CPU thread reuses from launch to launch. It is made at the thread's first form at the
// size a rectangle needs, so that the frames after the first allocate nothing.
struct GrainScratch {
    GrainScratch() {
        const std::size_t widest = gpuRuntime::kWidestPixelRect;
        pixels.reserve(widest);
        sources.reserve(widest);
        noise.reserve(3 * static_cast<std::size_t>(noiseSpanLimit(gpuRuntime::kWidestPixelRect)));
        softened.reserve(3 * widest);
        luma.reserve((widest + 2) * (kPixelBlockEdge + 2));
        columnTaps.reserve(2 * widest * kTaps);
        columnCentres.reserve(2 * widest);
        grainRows.reserve(2 * widest);
    }

    std::vector<float4> pixels;
    // The field column each kept column of a rectangle stands for.
    std::vector<int> sources;
    // A row's noise of the three layers over the columns their softening reads.
    std::vector<float> noise;
    // A row of each layer's softened noise.
    std::vector<float> softened;
    // The luma of a rectangle and a ring of one pixel around it.
    std::vector<float> luma;
    // The two grain images' Lanczos weights and tap centres of a rectangle's columns.
    std::vector<float> columnTaps;
    std::vector<int> columnCentres;
    // A row of each grain image's pixels as the frame's pixels take them.
    std::vector<float4> grainRows;
};

thread_local GrainScratch& scratch = gpuRuntime::threadScratch<GrainScratch>();

// Row y of a surface from element x on, where a form makes that row's results in place; it counts
// their writes with countSpanWritten.
template <class T> T* surfaceRow(const SurfaceView& surface, int x, int y) {
    return reinterpret_cast<T*>(gpuRuntime::surfaceFloats<T>(surface, x, y));
}

float4 loadPixel(const unsigned char* from) {
    float4 pixel;
    std::memcpy(&pixel, from, sizeof pixel);
    return pixel;
}

// The float4 pixels of a surface read with the address clamped to its edge, as surf2Dread's
// clamp mode finds them: the byte column within [0, rowBytes - 16], the row within
// [0, height - 1]. Reads are counted as the surface's traffic when the reader goes.
class ClampedPixels {
public:
    // Null when the surface is unknown or holds no whole pixel, whose reads fault.
    static const SurfaceView* readable(cudaSurfaceObject_t surface) {
        const SurfaceView* view = gpuRuntime::bridge::resolveSurface(surface);
        if (view == nullptr || view->rowBytes < sizeof(float4) || view->height < 1) {
            return nullptr;
        }
        return view;
    }

    ClampedPixels() = default;
    explicit ClampedPixels(const SurfaceView* view) { reset(view); }
    ClampedPixels(const ClampedPixels&) = delete;
    ClampedPixels& operator=(const ClampedPixels&) = delete;
    ~ClampedPixels() {
        if (view_ != nullptr) {
            gpuRuntime::detail::countSurfaceRead(*view_, reads_ * sizeof(float4));
        }
    }

    void reset(const SurfaceView* view) {
        view_ = view;
        lastByte_ = static_cast<long long>(view->rowBytes) - static_cast<long long>(sizeof(float4));
        lastRow_ = view->height - 1;
    }

    const unsigned char* row(int y) const {
        const int clamped = y < 0 ? 0 : (y > lastRow_ ? lastRow_ : y);
        return view_->bytes + static_cast<std::size_t>(clamped) * view_->rowBytes;
    }
    long long column(int x) const {
        const long long byte = static_cast<long long>(sizeof(float4)) * x;
        return byte < 0 ? 0 : (byte > lastByte_ ? lastByte_ : byte);
    }
    float4 operator()(int x, int y) const {
        ++reads_;
        return loadPixel(row(y) + column(x));
    }
    void countReads(std::size_t reads) const { reads_ += reads; }

private:
    const SurfaceView* view_ = nullptr;
    long long lastByte_ = 0;
    int lastRow_ = 0;
    mutable std::size_t reads_ = 0;
};

// Frame pixels resampled together, two to a Floats8: each keeps its own sums, and their chains of
// additions overlap.
constexpr int kLockstep = 8;
constexpr int kPairs = kLockstep / 2;

// lanczosGrainSum of `count` neighbouring pixels of a frame row, kLockstep of them interleaved:
// each pixel's taps in the kernel's order, then its normalisation. A tap of zero weight adds +0 to
// sums that start at +0, which leaves them as skipping it does, whatever pixel it reads.
// columnTaps holds kTaps weights per pixel, columnCentres a tap centre per pixel.
GPU_RUNTIME_WIDE_LOOP void resampleRow(const ClampedPixels& image, const float* columnTaps,
                                       const int* columnCentres, const float* rowTaps,
                                       int rowCentre, int count, float4* out) {
    using gpuRuntime::Floats8;
    using gpuRuntime::Ints8;
    constexpr int lobes = lanczosDetail::kLobes;
    const unsigned char* rows[kTaps];
    for (int j = 0; j < kTaps; ++j) {
        rows[j] = image.row(rowCentre + j - lobes);
    }
    std::size_t reads = 0;
    for (int first = 0; first < count; first += kLockstep) {
        // Past the row's end the last pixel is repeated, and its repeats are dropped.
        const int pixels = std::min(kLockstep, count - first);
        // Each pair's column weights, the first pixel's in lanes 0-3, the second's in 4-7.
        Floats8 pairTaps[kPairs][kTaps];
        long long columns[kLockstep][kTaps];
        for (int p = 0; p < kLockstep; ++p) {
            const int pixel = first + std::min(p, pixels - 1);
            const float* taps = columnTaps + static_cast<std::size_t>(pixel) * kTaps;
            for (int i = 0; i < kTaps; ++i) {
                columns[p][i] = image.column(columnCentres[pixel] + i - lobes);
                for (int lane = 0; lane < 4; ++lane) {
                    pairTaps[p / 2][i][(p % 2) * 4 + lane] = taps[i];
                }
            }
        }
        Floats8 sum[kPairs] = {};
        Floats8 weightSum[kPairs] = {};
        Ints8 taken[kPairs] = {};
        for (int j = 0; j < kTaps; ++j) {
            const float rowWeight = rowTaps[j];
            const unsigned char* row = rows[j];
            for (int i = 0; i < kTaps; ++i) {
                for (int q = 0; q < kPairs; ++q) {
                    const Floats8 weight = rowWeight * pairTaps[q][i];
                    const Ints8 nonzero = weight != 0.0f;
                    const Floats8 term =
                        weight * gpuRuntime::loadPixelPair(row + columns[2 * q][i],
                                                           row + columns[2 * q + 1][i]);
                    sum[q] =
                        sum[q] + reinterpret_cast<Floats8>(reinterpret_cast<Ints8>(term) & nonzero);
                    weightSum[q] = weightSum[q] + weight;
                    taken[q] = taken[q] - nonzero;
                }
            }
        }
        for (int p = 0; p < pixels; ++p) {
            const int q = p / 2;
            const int lane = (p % 2) * 4;
            const float scale = __fdividef(1.0f, weightSum[q][lane]);
            out[first + p] = make_float4(sum[q][lane] * scale, sum[q][lane + 1] * scale,
                                         sum[q][lane + 2] * scale, sum[q][lane + 3] * scale);
            reads += static_cast<std::size_t>(taken[q][lane]);
        }
    }
    image.countReads(reads);
}

// noiseSoftenedAlongRow of one layer for `count` kept columns, whose field columns are `sources`,
// from the layer's noise `row`, which holds field column c at row[c - origin]. Eight neighbouring
// field columns are softened together, each lane in the kernel's order.
GPU_RUNTIME_WIDE_LOOP void softenRow(const float* row, long long origin, const int* sources,
                                     const float* weights, int radius, int count, float* out) {
    using gpuRuntime::Floats8;
    const auto noiseAt = [row, origin](int column) { return row[column - origin]; };
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        bool neighbouring = true;
        for (int j = 1; j < 8; ++j) {
            neighbouring = neighbouring && sources[i + j] == sources[i] + j;
        }
        if (!neighbouring) {
            for (int j = i; j < i + 8; ++j) {
                out[j] = noiseSoftenedAlongRow(noiseAt, weights, radius, sources[j]);
            }
            continue;
        }
        const float* centre = row + (sources[i] - origin);
        Floats8 acc = gpuRuntime::loadLanes<Floats8>(centre) * weights[0];
        for (int k = 1; k <= kLayerReach && k <= radius; ++k) {
            acc = acc + weights[k] * (gpuRuntime::loadLanes<Floats8>(centre - k) +
                                      gpuRuntime::loadLanes<Floats8>(centre + k));
        }
        std::memcpy(out + i, &acc, sizeof acc);
    }
    for (; i < count; ++i) {
        out[i] = noiseSoftenedAlongRow(noiseAt, weights, radius, sources[i]);
    }
}

// The noise of one layer's channel at field columns lowest ... lowest + span - 1 of row y, eight
// columns at a time where their pixel indices take exact salts.
GPU_RUNTIME_WIDE_LOOP void fieldNoiseRow(const VOR::GrainRandoms& randoms, int first,
                                         long long lowest, long long span, int y, int fieldWidth,
                                         float* noise) {
    constexpr int kLanes = gpuRuntime::kFloats8Lanes;
    long long c = 0;
    for (; c + kLanes <= span; c += kLanes) {
        gpuRuntime::Floats8 salts;
        bool exact = true;
        for (int lane = 0; lane < kLanes; ++lane) {
            const int column =
                grainDetail::clampedLine(static_cast<int>(lowest + c + lane), fieldWidth);
            const long long index = grainPixelIndex(column, y, fieldWidth);
            exact = exact && index < kExactSaltPixels;
            salts[lane] = exactSalt(index);
        }
        if (!exact) {
            break;
        }
        const gpuRuntime::Floats8 u1 = hashedUniform(exactSaltInput(randoms.values[first], salts));
        const gpuRuntime::Floats8 u2 =
            hashedUniform(exactSaltInput(randoms.values[first + 1], salts));
        const gpuRuntime::Floats8 values = boxMuller(u1, u2);
        std::memcpy(noise + c, &values, sizeof values);
    }
    for (; c < span; ++c) {
        noise[c] =
            grainDetail::fieldNoise(randoms, first, static_cast<int>(lowest + c), y, fieldWidth);
    }
}

// grainedPixel of the eight pixels of a frame row from `first` on, when the grain goes on the
// image itself: codes and edges hold the row's working-image and edge-mask pixels, grainRows the
// row's two resampled grain images, `count` pixels each.
GPU_RUNTIME_WIDE_LOOP void grainRowLanes(const unsigned char* codes, const unsigned char* edges,
                                         const float4* grainRows, int count, int first,
                                         const GrainColorVertices& vertices,
                                         const VOR::GrainModuleSettings& grain, float4* out) {
    const RgbLanes base = acescctToLin(rgbLanes([&](int lane) {
        return rgbOf(loadPixel(codes + static_cast<std::size_t>(first + lane) * sizeof(float4)));
    }));
    gpuRuntime::Floats8 edge;
    std::memcpy(&edge, edges + static_cast<std::size_t>(first) * sizeof(float), sizeof edge);
    const auto grainOf = [&](int grainImage) {
        return rgbLanes(
            [&](int lane) { return rgbOf(grainRows[(grainImage - 1) * count + first + lane]); });
    };
    const auto verticesOf = [&vertices]() -> const GrainColorVertices& { return vertices; };
    const RgbLanes grained =
        grainedColor(base, grainEdgeFactor(edge, grain.edgeBlend), grainOf, verticesOf, grain);
    for (int lane = 0; lane < gpuRuntime::kFloats8Lanes; ++lane) {
        out[lane] = make_float4(grained.x[lane], grained.y[lane], grained.z[lane], 1.0f);
    }
}

// How far a layer's softening reaches: the kernels' taps stop at the radius limit.
int layerReach(int radius) {
    return std::clamp(radius, 0, kLayerReach);
}

} // namespace

bool gpuRuntime::CpuForm<k_grainModule_Init>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_grainModule_Init>& args) {
    const auto& [width, height, randoms, tables, columns, channel, rowImageObject] = args;
    const SurfaceView* rowImage = gpuRuntime::surfaceHolding<float4>(rowImageObject, width, height);
    if (rowImage == nullptr) {
        return false;
    }
    const int fieldWidth = columns.grainSize;
    gpuRuntime::forEachPixelRect(blocks, width, height, [&](const PixelRect& rect) {
        const int count = rect.x1 - rect.x0;
        int* sources = gpuRuntime::atLeast(scratch.sources, static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            sources[i] = grainDetail::grainSourceLine(rect.x0 + i, columns);
        }
        const auto [fewest, most] = std::minmax_element(sources, sources + count);
        // The columns each layer's noise is made for: lowest[layer] ... lowest[layer] + span - 1.
        long long lowest[3];
        long long span[3];
        bool spanned = true;
        for (int layer = 0; layer < 3; ++layer) {
            const int reach = layerReach(tables.radius[layer]);
            lowest[layer] = static_cast<long long>(*fewest) - reach;
            span[layer] = static_cast<long long>(*most) + reach - lowest[layer] + 1;
            spanned = spanned && span[layer] <= noiseSpanLimit(count);
        }
        float* noise = gpuRuntime::atLeast(
            scratch.noise,
            spanned ? static_cast<std::size_t>(span[0] + span[1] + span[2]) : std::size_t{0});
        float* softened =
            gpuRuntime::atLeast(scratch.softened, 3 * static_cast<std::size_t>(count));
        for (int y = rect.y0; y < rect.y1; ++y) {
            float* layerNoise[3];
            if (spanned) {
                float* next = noise;
                for (int layer = 0; layer < 3; ++layer) {
                    const int first = grainNoiseUniform(layer, channel);
                    layerNoise[layer] = next;
                    fieldNoiseRow(randoms, first, lowest[layer], span[layer], y, fieldWidth, next);
                    next += span[layer];
                }
            }
            for (int layer = 0; layer < 3; ++layer) {
                const float* weights = tables.weights[layer];
                const int radius = tables.radius[layer];
                float* out = softened + static_cast<std::size_t>(layer) * count;
                if (spanned) {
                    softenRow(layerNoise[layer], lowest[layer], sources, weights, radius, count,
                              out);
                    continue;
                }
                const int first = grainNoiseUniform(layer, channel);
                const auto noiseAt = [&](int column) {
                    return grainDetail::fieldNoise(randoms, first, column, y, fieldWidth);
                };
                for (int i = 0; i < count; ++i) {
                    out[i] = noiseSoftenedAlongRow(noiseAt, weights, radius, sources[i]);
                }
            }
            float4* pixels = surfaceRow<float4>(*rowImage, rect.x0, y);
            for (int i = 0; i < count; ++i) {
                pixels[i] =
                    make_float4(softened[i], softened[count + i], softened[2 * count + i], 1.0f);
            }
            gpuRuntime::countSpanWritten<float4>(count);
        }
    });
    return true;
}

bool gpuRuntime::CpuForm<k_grainModule_ShuffleLayers>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_grainModule_ShuffleLayers>& args) {
    const auto& [width, height, tables, rows, rowImageObject, grainImageObject] = args;
    const SurfaceView* grainImage =
        gpuRuntime::surfaceHolding<float4>(grainImageObject, width, height);
    if (grainImage == nullptr || width < 1 || height < 1) {
        return false;
    }
    // The centre reads trap: the row image must hold every source line at the kept columns.
    int firstSource = grainDetail::grainSourceLine(0, rows);
    int lastSource = firstSource;
    for (int y = 1; y < height; ++y) {
        const int source = grainDetail::grainSourceLine(y, rows);
        firstSource = std::min(firstSource, source);
        lastSource = std::max(lastSource, source);
    }
    const SurfaceView* rowImage =
        firstSource < 0 ? nullptr
                        : gpuRuntime::surfaceHolding<float4>(rowImageObject, width, lastSource + 1);
    if (rowImage == nullptr) {
        return false;
    }
    const ClampedPixels rowPixels(rowImage);
    const int reach =
        layerReach(std::max(tables.radius[0], std::max(tables.radius[1], tables.radius[2])));
    gpuRuntime::forEachPixelRect(blocks, width, height, [&](const PixelRect& rect) {
        const int count = rect.x1 - rect.x0;
        const std::size_t firstByte = static_cast<std::size_t>(rect.x0) * sizeof(float4);
        for (int y = rect.y0; y < rect.y1; ++y) {
            const int source = grainDetail::grainSourceLine(y, rows);
            float4* pixels = surfaceRow<float4>(*grainImage, rect.x0, y);
            const unsigned char* centreRow = rowPixels.row(source) + firstByte;
            for (int i = 0; i < count; ++i) {
                const std::size_t byte = firstByte + static_cast<std::size_t>(i) * sizeof(float4);
                const auto lineAt = [&](int line) { return loadPixel(rowPixels.row(line) + byte); };
                pixels[i] = layersSoftenedDownColumn(
                    tables, loadPixel(centreRow + static_cast<std::size_t>(i) * sizeof(float4)),
                    lineAt, source);
            }
            rowPixels.countReads(static_cast<std::size_t>(count) * (1 + 2 * reach));
            gpuRuntime::countSpanWritten<float4>(count);
        }
    });
    return true;
}

bool gpuRuntime::CpuForm<k_grainModule_Edges>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_grainModule_Edges>& args) {
    const auto [width, height, imageObject, edgeMaskObject] = args;
    const SurfaceView* image = ClampedPixels::readable(imageObject);
    const SurfaceView* edgeMask = gpuRuntime::surfaceHolding<float>(edgeMaskObject, width, height);
    if (image == nullptr || edgeMask == nullptr) {
        return false;
    }
    const ClampedPixels codes(image);
    gpuRuntime::forEachPixelRect(blocks, width, height, [&](const PixelRect& rect) {
        // The rectangle's pixels and a ring of one around them, as the gradient's luma.
        const int columns = rect.x1 - rect.x0;
        const int ringColumns = columns + 2;
        const int ringRows = rect.y1 - rect.y0 + 2;
        float* luma = gpuRuntime::atLeast(scratch.luma, static_cast<std::size_t>(ringColumns) *
                                                            static_cast<std::size_t>(ringRows));
        for (int r = 0; r < ringRows; ++r) {
            const unsigned char* row = codes.row(rect.y0 - 1 + r);
            float* out = luma + static_cast<std::size_t>(r) * ringColumns;
            for (int c = 0; c < ringColumns; ++c) {
                out[c] = grainEdgeLuma(loadPixel(row + codes.column(rect.x0 - 1 + c)));
            }
        }
        for (int y = rect.y0; y < rect.y1; ++y) {
            float* magnitudes = surfaceRow<float>(*edgeMask, rect.x0, y);
            const float* above = luma + static_cast<std::size_t>(y - rect.y0) * ringColumns;
            for (int x = 0; x < columns; ++x) {
                float neighbours[3][3];
                for (int j = 0; j < 3; ++j) {
                    for (int i = 0; i < 3; ++i) {
                        neighbours[j][i] = above[j * ringColumns + x + i];
                    }
                }
                magnitudes[x] = sobelMagnitude(neighbours);
            }
            codes.countReads(static_cast<std::size_t>(columns) * 9);
            gpuRuntime::countSpanWritten<float>(columns);
        }
    });
    return true;
}

bool gpuRuntime::CpuForm<k_grainModule_Exec>::run(
    const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_grainModule_Exec>& args) {
    const auto& [width, height, imageObject, edgeMaskObject, grainImage1, reads1, grainImage2,
                 reads2, settings, output] = args;
    const SurfaceView* image = gpuRuntime::surfaceHolding<float4>(imageObject, width, height);
    const SurfaceView* edgeMask = gpuRuntime::surfaceHolding<float>(edgeMaskObject, width, height);
    if (image == nullptr || edgeMask == nullptr) {
        return false;
    }
    const VOR::GrainModuleSettings& grain = settings.grain;
    const bool grainShown = !grainShowsEdgesAlone(grain);
    // The grain on the image itself, not on a visualisation, goes eight pixels at a time.
    const bool grainColorLanes = !grain.visuEnabled;
    const GrainColorVertices vertices = curatedGrainVertices(grain);
    const auto verticesOf = [&vertices]() -> const GrainColorVertices& { return vertices; };
    // The two grain images: resampled through the taps, or read at the frame pixel, which traps
    // off the image.
    const VOR::GrainImageReads* reads[2] = {&reads1, &reads2};
    const cudaSurfaceObject_t grainObjects[2] = {grainImage1, grainImage2};
    bool taps[2] = {false, false};
    ClampedPixels grains[2];
    for (int g = 0; g < 2 && grainShown; ++g) {
        taps[g] = grainDetail::resamplesWithTaps(reads[g]->columns.scale);
        const SurfaceView* view =
            taps[g] ? ClampedPixels::readable(grainObjects[g])
                    : gpuRuntime::surfaceHolding<float4>(grainObjects[g], width, height);
        if (view == nullptr) {
            return false;
        }
        grains[g].reset(view);
    }
    const ClampedPixels frame(image);
    gpuRuntime::forEachPixelRect(blocks, width, height, [&](const PixelRect& rect) {
        const int count = rect.x1 - rect.x0;
        const std::size_t columnTapCount = static_cast<std::size_t>(count) * kTaps;
        float* columnTaps = gpuRuntime::atLeast(scratch.columnTaps, 2 * columnTapCount);
        int* columnCentres =
            gpuRuntime::atLeast(scratch.columnCentres, 2 * static_cast<std::size_t>(count));
        for (int g = 0; g < 2; ++g) {
            if (!taps[g]) {
                continue;
            }
            const VOR::GrainReadAxis& axis = reads[g]->columns;
            for (int i = 0; i < count; ++i) {
                lanczosDetail::tapWeights(rect.x0 + i, axis.scale, axis.grainSize,
                                          columnTaps + g * columnTapCount + i * kTaps);
                columnCentres[g * count + i] =
                    grainDetail::grainTapCentre(rect.x0 + i, axis.scale, axis.grainSize);
            }
        }
        float4* grainRows =
            gpuRuntime::atLeast(scratch.grainRows, 2 * static_cast<std::size_t>(count));
        // Without an output transform each pixel goes back where it was read, in place.
        const bool inPlace = output.dst.row0 == nullptr;
        float4* transformed =
            inPlace ? nullptr
                    : gpuRuntime::atLeast(scratch.pixels, static_cast<std::size_t>(count));
        const std::size_t firstByte = static_cast<std::size_t>(rect.x0) * sizeof(float4);
        for (int y = rect.y0; y < rect.y1; ++y) {
            float4* pixels = inPlace ? surfaceRow<float4>(*image, rect.x0, y) : transformed;
            for (int g = 0; g < 2 && grainShown; ++g) {
                float4* resampled = grainRows + g * count;
                if (!taps[g]) {
                    for (int i = 0; i < count; ++i) {
                        resampled[i] = grains[g](rect.x0 + i, y);
                    }
                    continue;
                }
                // Each grain image resamples by its columns' scale along both axes.
                const float scale = reads[g]->columns.scale;
                const int size = reads[g]->rows.grainSize;
                float rowTaps[kTaps];
                lanczosDetail::tapWeights(y, scale, size, rowTaps);
                resampleRow(grains[g], columnTaps + g * columnTapCount, columnCentres + g * count,
                            rowTaps, grainDetail::grainTapCentre(y, scale, size), count, resampled);
            }
            const unsigned char* codes = frame.row(y) + firstByte;
            const unsigned char* edges = edgeMask->bytes +
                                         static_cast<std::size_t>(y) * edgeMask->rowBytes +
                                         static_cast<std::size_t>(rect.x0) * sizeof(float);
            const int laneColumns = grainColorLanes ? count : 0;
            int first = 0;
            for (; first + gpuRuntime::kFloats8Lanes <= laneColumns;
                 first += gpuRuntime::kFloats8Lanes) {
                grainRowLanes(codes, edges, grainRows, count, first, vertices, grain,
                              pixels + first);
            }
            for (int i = first; i < count; ++i) {
                const auto grainOf = [&](int grainImage) {
                    return grainRows[(grainImage - 1) * count + i];
                };
                float edge;
                std::memcpy(&edge, edges + static_cast<std::size_t>(i) * sizeof(float),
                            sizeof edge);
                pixels[i] =
                    grainedPixel(rect.x0 + i, y, width, height,
                                 loadPixel(codes + static_cast<std::size_t>(i) * sizeof(float4)),
                                 edge, grainOf, verticesOf, grain);
            }
            frame.countReads(static_cast<std::size_t>(count));
            gpuRuntime::detail::countSurfaceRead(*edgeMask,
                                                 static_cast<std::size_t>(count) * sizeof(float));
            if (inPlace) {
                gpuRuntime::countSpanWritten<float4>(count);
                continue;
            }
            for (int i = 0; i < count; ++i) {
                const float4 grained = pixels[i];
                output.dst.at(rect.x0 + i, y) =
                    outputPixel([grained](int, int) { return grained; }, output.src, rect.x0 + i, y,
                                width, height, settings);
            }
        }
    });
    return true;
}
