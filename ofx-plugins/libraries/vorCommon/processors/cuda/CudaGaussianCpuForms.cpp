// Native CPU forms of the Gaussian passes and the half-size steps (CudaGaussianKernels.cuh): whole
// row spans and column strips instead of one emulated thread per pixel. Every pixel gets the
// kernel's arithmetic in the kernel's order, only computed for neighbouring pixels together, so
// the results are the kernels' bit for bit. Built for the baseline instruction set and without
// contraction of multiply-adds, as the emulated kernels are.

#include "vorCommon/processors/cuda/CudaGaussianCpuForms.h"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"

#include "gpuRuntime/cpu/formAccess.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using gpuRuntime::CpuFormBlocks;
using gpuRuntime::SurfaceView;
using gpuRuntime::TexelAxis;
using gpuRuntime::TextureView;

template <class T> constexpr int kChannels = static_cast<int>(sizeof(T) / sizeof(float));

// Pixels of a row pass, and output rows of a column strip, filtered in one piece: the reach of the
// taps is fetched once per piece, and the pieces bound the working memory whatever the frame size.
constexpr int kPieceLength = 512;
// The reach of the taps that the working memory is first made for; wider blurs grow it once.
constexpr int kUsualReach = 256;
// Columns of a strip: each row of the strip is kStripFloats floats at most, so that the rows the
// taps of one output row reach stay in the core's first-level cache.
constexpr int kStripFloats = 64;
// Row positions of the widest frames the working memory is first made for.
constexpr int kUsualRowLength = 8192;

// What one CPU thread reuses from launch to launch. It is made at the thread's first form at the
// size the pieces need, so that the frames after the first allocate nothing.
struct FormScratch {
    FormScratch() {
        const int pieceSpan = kPieceLength + 2 * kUsualReach;
        // A column strip's piece, or a rectangle of a half-size step with its next row and column.
        const std::size_t strip = static_cast<std::size_t>(pieceSpan) * kStripFloats;
        const std::size_t rect =
            static_cast<std::size_t>(gpuRuntime::kWidestPixelRect + 1) * (kPixelBlockEdge + 1) * 4;
        columns.reserve(kUsualRowLength + 2 * kUsualReach);
        rows.reserve(pieceSpan);
        samples.reserve(std::max(strip, rect));
        // A row piece's results, or the two target rows of a half-size step's rectangle.
        results.reserve(static_cast<std::size_t>(2 * gpuRuntime::kWidestPixelRect) * 4);
        nextResults.reserve(kStripFloats);
        lower.reserve(static_cast<std::size_t>(2 * gpuRuntime::kWidestPixelRect) * 4);
    }

    TexelAxis columns;
    TexelAxis rows;
    std::vector<float> samples;
    std::vector<float> results;
    // The second row's results of a column strip's pair of rows.
    std::vector<float> nextResults;
    std::vector<float> lower;
};

thread_local FormScratch& scratch = gpuRuntime::threadScratch<FormScratch>();

// withUnitAlpha over `pixels` elements of T.
template <class T> void setUnitAlpha(float* values, int pixels) {
    if constexpr (kChannels<T> == 4) {
        for (int i = 0; i < pixels; ++i) {
            values[4 * i + 3] = 1.0f;
        }
    }
}

// The weights of one symmetric pass and what ends it: w[0] at the centre, w[k] for the two taps
// at distance k, then a scale by `scale` when normalised.
struct PassWeights {
    std::vector<float> taps;
    int reach = 0;
    bool normalised = false;
    float scale = 1.0f;
};

using gpuRuntime::Floats4;
using gpuRuntime::Floats8;

// vectors * lanes of V results around `centre`, whose taps at distance k lie k * stride floats
// before and after it: acc = centre * w0, then acc + wk * (tap before + tap after) for k = 1 ...
// reach, then the scale of a normalised pass; each lane in the kernel's order.
template <class V, int vectors>
__attribute__((always_inline)) inline void convolveVectors(const float* centre,
                                                           std::ptrdiff_t stride,
                                                           const PassWeights& weights, float* out) {
    constexpr int lanes = static_cast<int>(sizeof(V) / sizeof(float));
    const float* taps = weights.taps.data();
    V acc[vectors];
    for (int v = 0; v < vectors; ++v) {
        acc[v] = gpuRuntime::loadLanes<V>(centre + lanes * v) * taps[0];
    }
    for (int k = 1; k <= weights.reach; ++k) {
        const float wk = taps[k];
        const float* before = centre - k * stride;
        const float* after = centre + k * stride;
        for (int v = 0; v < vectors; ++v) {
            acc[v] = acc[v] + wk * (gpuRuntime::loadLanes<V>(before + lanes * v) +
                                    gpuRuntime::loadLanes<V>(after + lanes * v));
        }
    }
    if (weights.normalised) {
        for (int v = 0; v < vectors; ++v) {
            acc[v] = acc[v] * weights.scale;
        }
    }
    std::memcpy(out, acc, sizeof acc);
}

// `floats` results in steps of 32, then of eight, four and one.
GPU_RUNTIME_WIDE_LOOP void convolveSpan(const float* centre, std::ptrdiff_t stride,
                                        const PassWeights& weights, float* out, int floats) {
    int f = 0;
    for (; f + 32 <= floats; f += 32) {
        convolveVectors<Floats8, 4>(centre + f, stride, weights, out + f);
    }
    for (; f + 8 <= floats; f += 8) {
        convolveVectors<Floats8, 1>(centre + f, stride, weights, out + f);
    }
    if (f + 4 <= floats) {
        convolveVectors<Floats4, 1>(centre + f, stride, weights, out + f);
        f += 4;
    }
    for (; f < floats; ++f) {
        convolveVectors<float, 1>(centre + f, stride, weights, out + f);
    }
}

// Two neighbouring rows of a column strip's results, `stride` floats apart, `vectors` Floats8 of
// each around `centre` (the first row's): the second row's taps are the first's one row on, so each
// row of the strip is loaded once for both. Each lane in the kernel's order, as convolveVectors.
template <int vectors>
__attribute__((always_inline)) inline void
convolveRowPairVectors(const float* centre, std::ptrdiff_t stride, const PassWeights& weights,
                       float* first, float* second) {
    constexpr int lanes = gpuRuntime::kFloats8Lanes;
    const float* taps = weights.taps.data();
    Floats8 firstAcc[vectors];
    Floats8 secondAcc[vectors];
    // The rows the next tap pairs with a newly loaded one: the first row's tap after it and the
    // second row's tap before it.
    Floats8 firstAfter[vectors];
    Floats8 secondBefore[vectors];
    for (int v = 0; v < vectors; ++v) {
        const Floats8 centreRow = gpuRuntime::loadLanes<Floats8>(centre + lanes * v);
        const Floats8 nextRow = gpuRuntime::loadLanes<Floats8>(centre + stride + lanes * v);
        firstAcc[v] = centreRow * taps[0];
        secondAcc[v] = nextRow * taps[0];
        firstAfter[v] = nextRow;
        secondBefore[v] = centreRow;
    }
    for (int k = 1; k <= weights.reach; ++k) {
        const float wk = taps[k];
        const float* before = centre - k * stride;
        const float* after = centre + (k + 1) * stride;
        for (int v = 0; v < vectors; ++v) {
            const Floats8 firstBefore = gpuRuntime::loadLanes<Floats8>(before + lanes * v);
            const Floats8 secondAfter = gpuRuntime::loadLanes<Floats8>(after + lanes * v);
            firstAcc[v] = firstAcc[v] + wk * (firstBefore + firstAfter[v]);
            secondAcc[v] = secondAcc[v] + wk * (secondBefore[v] + secondAfter);
            firstAfter[v] = secondAfter;
            secondBefore[v] = firstBefore;
        }
    }
    if (weights.normalised) {
        for (int v = 0; v < vectors; ++v) {
            firstAcc[v] = firstAcc[v] * weights.scale;
            secondAcc[v] = secondAcc[v] * weights.scale;
        }
    }
    std::memcpy(first, firstAcc, sizeof firstAcc);
    std::memcpy(second, secondAcc, sizeof secondAcc);
}

// `floats` results of two neighbouring rows in steps of 16 and eight, the rest row by row.
GPU_RUNTIME_WIDE_LOOP void convolveRowPair(const float* centre, std::ptrdiff_t stride,
                                           const PassWeights& weights, float* first, float* second,
                                           int floats) {
    int f = 0;
    for (; f + 16 <= floats; f += 16) {
        convolveRowPairVectors<2>(centre + f, stride, weights, first + f, second + f);
    }
    for (; f + 8 <= floats; f += 8) {
        convolveRowPairVectors<1>(centre + f, stride, weights, first + f, second + f);
    }
    for (; f < floats; ++f) {
        convolveVectors<float, 1>(centre + f, stride, weights, first + f);
        convolveVectors<float, 1>(centre + stride + f, stride, weights, second + f);
    }
}

// The analytic pass's first-tile weights, as every thread computes them, and its normalisation
// by their sum; false where the kernel's further tiles would add taps.
bool analyticWeights(int radius, float sigma, int passes, int blockLength, int length,
                     PassWeights& weights) {
    const int usefulPasses = std::min(passes, (length + blockLength - 1) / blockLength);
    if (radius < 1 || usefulPasses > 0) {
        return false;
    }
    weights.reach = std::min(blockLength, radius);
    weights.taps.resize(static_cast<std::size_t>(weights.reach) + 1);
    gaussianDetail::GaussianWeights generator(0, sigma);
    float weightSum = generator.current();
    weights.taps[0] = generator.current();
    for (int k = 1; k <= weights.reach; ++k) {
        const float weight = generator.next();
        weightSum += 2.0f * weight;
        weights.taps[static_cast<std::size_t>(k)] = weight;
    }
    weights.normalised = true;
    weights.scale = __fdividef(1.0f, weightSum);
    return true;
}

bool discreteWeights(int r, const float* table, PassWeights& weights) {
    if (r < 0) {
        return false;
    }
    weights.reach = r;
    weights.taps.assign(table, table + r + 1);
    weights.normalised = false;
    return true;
}

// One line's run of pixels that the launch's blocks cover: [first, end) along line `line`.
struct LineRun {
    int line;
    int first;
    int end;
};

// The runs of the blocks [blocks.first, blocks.end) of a segment pass: block (bx, by) covers
// pixels bx * blockLength ... of line by; neighbouring segments of a line join into one run.
template <class Visit>
void forEachLineRun(const CpuFormBlocks& blocks, int length, int lines, Visit&& visit) {
    const int blockLength = static_cast<int>(blocks.block.x);
    bool open = false;
    LineRun run{};
    for (std::uint64_t index = blocks.first; index < blocks.end; ++index) {
        const uint3 block = blocks.blockIndex(index);
        const long long start = static_cast<long long>(block.x) * blockLength;
        const int line = static_cast<int>(block.y);
        if (start >= length || line >= lines) {
            continue;
        }
        const int first = static_cast<int>(start);
        const int end = static_cast<int>(std::min<long long>(start + blockLength, length));
        if (open && run.line == line && run.end == first) {
            run.end = end;
            continue;
        }
        if (open) {
            visit(run);
        }
        run = LineRun{line, first, end};
        open = true;
    }
    if (open) {
        visit(run);
    }
}

// A row pass over one run of a row: the run and its reach on each side fetched as one span.
// columns holds the positions of the row's pixel centres from -reach on.
template <class T>
void filterRowRun(const TextureView& source, const SurfaceView& target, int h, const LineRun& run,
                  const gpuRuntime::detail::AxisPosition* columns, const PassWeights& weights) {
    constexpr int C = kChannels<T>;
    const int reach = weights.reach;
    const int pixels = run.end - run.first;
    const int spanPixels = pixels + 2 * reach;
    scratch.rows.clear();
    scratch.rows.addPixelCentres(source, gpuRuntime::detail::axisY, h, run.line, 1);
    const float* samples = gpuRuntime::texelsInPlace<T>(source, columns + run.first, spanPixels,
                                                        scratch.rows.data(), 1);
    if (samples == nullptr) {
        float* copied =
            gpuRuntime::atLeast(scratch.samples, static_cast<std::size_t>(spanPixels) * C);
        gpuRuntime::fetchTexels(source, columns + run.first, spanPixels, scratch.rows.data(), 1,
                                reinterpret_cast<T*>(copied), 0);
        samples = copied;
    }
    // The results go straight into the target's row unless the target lies over the source.
    const bool inPlace = !gpuRuntime::sharesMemory(source, target);
    float* results =
        inPlace ? gpuRuntime::surfaceFloats<T>(target, run.first, run.line)
                : gpuRuntime::atLeast(scratch.results, static_cast<std::size_t>(pixels) * C);
    const float* centre = samples + static_cast<std::size_t>(reach) * C;
    convolveSpan(centre, C, weights, results, pixels * C);
    setUnitAlpha<T>(results, pixels);
    if (inPlace) {
        gpuRuntime::countSpanWritten<T>(pixels);
    } else {
        gpuRuntime::writeSurfaceSpan<T>(target, run.first, run.line, results, pixels);
    }
}

// Rows of a pass's results, alpha 1, written to its target. A pass makes a row's results where
// resultsAt tells, here in the target's row itself, which then needs no copy.
template <class T> struct WriteRows {
    const SurfaceView& target;

    float* resultsAt(int x, int y, float*) const {
        return gpuRuntime::surfaceFloats<T>(target, x, y);
    }

    void operator()(int x, int y, const float* values, int count) const {
        if (values == gpuRuntime::surfaceFloats<T>(target, x, y)) {
            gpuRuntime::countSpanWritten<T>(count);
        } else {
            gpuRuntime::writeSurfaceSpan<T>(target, x, y, values, count);
        }
    }
};

// Rows of four-channel results handed to a finish of the caller's, made in the pass's own row.
struct FinishRows {
    const FinishedRows& finished;

    float* resultsAt(int, int, float* passRow) const { return passRow; }

    void operator()(int x, int y, const float* values, int count) const {
        finished.finishRow(finished.context, x, y, reinterpret_cast<const float4*>(values), count);
    }
};

// The input less the results over `count` pixels of row y from x, alpha 1, into the remainder, as
// the splitting finishes compute it per pixel; the results already have alpha 1. The remainder may
// be the input.
void writeRemainderRow(const SurfaceView& input, const SurfaceView& remainder, int x, int y,
                       const float4* results, int count) {
    const std::size_t floats = static_cast<std::size_t>(count) * 4;
    const float* in = gpuRuntime::surfaceFloats<float4>(input, x, y);
    float* rest = gpuRuntime::surfaceFloats<float4>(remainder, x, y);
    const float* values = reinterpret_cast<const float*>(results);
    for (std::size_t i = 0; i < floats; ++i) {
        rest[i] = in[i] - values[i];
    }
    setUnitAlpha<float4>(rest, count);
    gpuRuntime::countSpanRead<float4>(input, count);
    gpuRuntime::countSpanWritten<float4>(count);
}

// The surfaces of a splitting finish, when each holds width x height pixels.
struct SplitSurfaces {
    const SurfaceView* target;
    const SurfaceView* input;
    const SurfaceView* remainder;
};

void finishSplitRow(void* context, int x, int y, const float4* values, int count) {
    const SplitSurfaces& split = *static_cast<const SplitSurfaces*>(context);
    if (split.target != nullptr) {
        gpuRuntime::writeSurfaceSpan<float4>(*split.target, x, y, values, count);
    }
    writeRemainderRow(*split.input, *split.remainder, x, y, values, count);
}

// A column pass over neighbouring columns with the same rows. The strip is sampled row by row into
// a blocked layout, its rows packed one after another, so that the rows the taps reach lie close
// together (texel rows of a frame lie a frame's width apart, where they evict each other from the
// cache); then each row of the strip is one step of the filter for all its columns.
template <class T, class Emit>
void filterColumnStrip(const TextureView& source, const Emit& emit, int w, int h, int firstColumn,
                       int columns, const LineRun& rows, const PassWeights& weights) {
    constexpr int C = kChannels<T>;
    const int reach = weights.reach;
    const int outputRows = rows.end - rows.first;
    const int spanRows = outputRows + 2 * reach;
    const int stripFloats = columns * C;
    scratch.columns.clear();
    scratch.columns.addPixelCentres(source, gpuRuntime::detail::axisX, w, firstColumn, columns);
    scratch.rows.clear();
    scratch.rows.addPixelCentres(source, gpuRuntime::detail::axisY, h, rows.first - reach,
                                 spanRows);
    float* strip =
        gpuRuntime::atLeast(scratch.samples, static_cast<std::size_t>(spanRows) * stripFloats);
    gpuRuntime::fetchTexels(source, scratch.columns.data(), columns, scratch.rows.data(), spanRows,
                            reinterpret_cast<T*>(strip), static_cast<std::size_t>(columns));
    float* results = gpuRuntime::atLeast(scratch.results, static_cast<std::size_t>(stripFloats));
    float* nextResults =
        gpuRuntime::atLeast(scratch.nextResults, static_cast<std::size_t>(stripFloats));
    int r = 0;
    for (; r + 1 < outputRows; r += 2) {
        const float* centre = strip + static_cast<std::size_t>(r + reach) * stripFloats;
        float* rowResults = emit.resultsAt(firstColumn, rows.first + r, results);
        float* nextRowResults = emit.resultsAt(firstColumn, rows.first + r + 1, nextResults);
        convolveRowPair(centre, stripFloats, weights, rowResults, nextRowResults, stripFloats);
        setUnitAlpha<T>(rowResults, columns);
        setUnitAlpha<T>(nextRowResults, columns);
        emit(firstColumn, rows.first + r, rowResults, columns);
        emit(firstColumn, rows.first + r + 1, nextRowResults, columns);
    }
    if (r < outputRows) {
        const float* centre = strip + static_cast<std::size_t>(r + reach) * stripFloats;
        float* rowResults = emit.resultsAt(firstColumn, rows.first + r, results);
        convolveSpan(centre, stripFloats, weights, rowResults, stripFloats);
        setUnitAlpha<T>(rowResults, columns);
        emit(firstColumn, rows.first + r, rowResults, columns);
    }
}

// The tile a block stages must fit the launch's block memory; otherwise the emulation faults.
template <class T> bool tileFits(const CpuFormBlocks& blocks, int reach) {
    const long long count = static_cast<long long>(blocks.block.x) + 2LL * reach;
    return count >= 0 && static_cast<unsigned long long>(count) * sizeof(T) <= blocks.sharedBytes;
}

template <class T>
bool rowPass(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t sourceObject,
             cudaSurfaceObject_t targetObject, const PassWeights& weights) {
    const TextureView* source = gpuRuntime::bridge::resolveTexture(sourceObject);
    const SurfaceView* target = gpuRuntime::surfaceHolding<T>(targetObject, w, h);
    if (source == nullptr || target == nullptr || !tileFits<T>(blocks, weights.reach)) {
        return false;
    }
    // Every run reads its pixel centres among those of the whole row and its reach.
    scratch.columns.clear();
    scratch.columns.addPixelCentres(*source, gpuRuntime::detail::axisX, w, -weights.reach,
                                    w + 2 * weights.reach);
    const gpuRuntime::detail::AxisPosition* columns = scratch.columns.data();
    forEachLineRun(blocks, w, h, [&](const LineRun& run) {
        for (int first = run.first; first < run.end; first += kPieceLength) {
            filterRowRun<T>(*source, *target, h,
                            LineRun{run.line, first, std::min(first + kPieceLength, run.end)},
                            columns, weights);
        }
    });
    return true;
}

template <class T, class Emit>
bool columnPass(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t sourceObject,
                const Emit& emit, const PassWeights& weights) {
    const TextureView* source = gpuRuntime::bridge::resolveTexture(sourceObject);
    if (source == nullptr || !tileFits<T>(blocks, weights.reach)) {
        return false;
    }
    constexpr int stripColumns = kStripFloats / kChannels<T>;
    bool open = false;
    int firstColumn = 0;
    int columns = 0;
    LineRun rows{};
    const auto flush = [&] {
        if (open) {
            for (int first = rows.first; first < rows.end; first += kPieceLength) {
                filterColumnStrip<T>(
                    *source, emit, w, h, firstColumn, columns,
                    LineRun{rows.line, first, std::min(first + kPieceLength, rows.end)}, weights);
            }
        }
    };
    forEachLineRun(blocks, h, w, [&](const LineRun& run) {
        if (open && run.line == firstColumn + columns && run.first == rows.first &&
            run.end == rows.end && columns < stripColumns) {
            ++columns;
            return;
        }
        flush();
        open = true;
        firstColumn = run.line;
        columns = 1;
        rows = run;
    });
    flush();
    return true;
}

template <class T>
bool halfResDown(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t sourceObject,
                 cudaSurfaceObject_t targetObject) {
    const TextureView* source = gpuRuntime::bridge::resolveTexture(sourceObject);
    const SurfaceView* target = gpuRuntime::surfaceHolding<T>(targetObject, w, h);
    if (source == nullptr || target == nullptr) {
        return false;
    }
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const gpuRuntime::PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        scratch.columns.clear();
        for (int x = rect.x0; x < rect.x1; ++x) {
            scratch.columns.add(*source, gpuRuntime::detail::axisX,
                                (2.0f * static_cast<float>(x) + 0.5f) /
                                    (2.0f * static_cast<float>(w)));
        }
        float* samples =
            gpuRuntime::atLeast(scratch.samples, static_cast<std::size_t>(columns) * kChannels<T>);
        for (int y = rect.y0; y < rect.y1; ++y) {
            scratch.rows.clear();
            scratch.rows.add(*source, gpuRuntime::detail::axisY,
                             (2.0f * static_cast<float>(y) + 0.5f) /
                                 (2.0f * static_cast<float>(h)));
            gpuRuntime::fetchTexels(*source, scratch.columns.data(), columns, scratch.rows.data(),
                                    1, reinterpret_cast<T*>(samples), 0);
            gpuRuntime::writeSurfaceSpan<T>(*target, rect.x0, y, samples, columns);
        }
    });
    return true;
}

// Target rows 2y and 2y + 1 from source rows y (upper) and y + 1 (lower), `columns` source pixels
// and the one after them.
template <class T>
void interpolateRows(const float* upper, const float* lower, int columns, float* even, float* odd) {
    constexpr int C = kChannels<T>;
    for (int x = 0; x < columns; ++x) {
        for (int c = 0; c < C; ++c) {
            const float a = upper[x * C + c];
            const float b = upper[(x + 1) * C + c];
            const float cc = lower[x * C + c];
            const float d = lower[(x + 1) * C + c];
            even[2 * x * C + c] = a;
            even[(2 * x + 1) * C + c] = (a + b) * 0.5f;
            odd[2 * x * C + c] = (a + cc) * 0.5f;
            odd[(2 * x + 1) * C + c] = ((a + b) + (cc + d)) * 0.25f;
        }
    }
    setUnitAlpha<T>(even, 2 * columns);
    setUnitAlpha<T>(odd, 2 * columns);
}

// The surface when it holds the 2w x 2h elements of T that an up step from w x h writes and that
// size is an int; null otherwise.
template <class T> const SurfaceView* doubledSurface(cudaSurfaceObject_t surface, int w, int h) {
    return doubledSizeFits(w, h) ? gpuRuntime::surfaceHolding<T>(surface, 2 * w, 2 * h) : nullptr;
}

template <class T, class Emit>
bool halfResUp(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t sourceObject,
               const Emit& emit) {
    const TextureView* source = gpuRuntime::bridge::resolveTexture(sourceObject);
    if (source == nullptr) {
        return false;
    }
    constexpr int C = kChannels<T>;
    gpuRuntime::forEachPixelRect(blocks, w, h, [&](const gpuRuntime::PixelRect& rect) {
        const int columns = rect.x1 - rect.x0;
        const int rows = rect.y1 - rect.y0;
        const std::size_t rowFloats = static_cast<std::size_t>(columns + 1) * C;
        float* samples = gpuRuntime::atLeast(scratch.samples, rowFloats * (rows + 1));
        scratch.columns.clear();
        scratch.columns.addPixelCentres(*source, gpuRuntime::detail::axisX, w, rect.x0,
                                        columns + 1);
        scratch.rows.clear();
        scratch.rows.addPixelCentres(*source, gpuRuntime::detail::axisY, h, rect.y0, rows + 1);
        gpuRuntime::fetchTexels(*source, scratch.columns.data(), columns + 1, scratch.rows.data(),
                                rows + 1, reinterpret_cast<T*>(samples),
                                static_cast<std::size_t>(columns + 1));
        const std::size_t outFloats = static_cast<std::size_t>(2 * columns) * C;
        float* even = gpuRuntime::atLeast(scratch.results, outFloats);
        float* odd = gpuRuntime::atLeast(scratch.lower, outFloats);
        for (int r = 0; r < rows; ++r) {
            interpolateRows<T>(samples + r * rowFloats, samples + (r + 1) * rowFloats, columns,
                               even, odd);
            const int y = 2 * (rect.y0 + r);
            emit(2 * rect.x0, y, even, 2 * columns);
            emit(2 * rect.x0, y + 1, odd, 2 * columns);
        }
    });
    return true;
}

thread_local PassWeights& passWeights = gpuRuntime::threadScratch<PassWeights>();

} // namespace

#define MORVELANE_GAUSSIAN_FORMS(T)                                                                \
    bool gpuRuntime::CpuForm<k_gaussianFilterDiscreteH<T>>::run(                                   \
        const CpuFormBlocks& blocks,                                                               \
        const gpuRuntime::KernelArguments<k_gaussianFilterDiscreteH<T>>& a) {                      \
        const auto [w, h, source, target, r, table] = a;                                           \
        return discreteWeights(r, table, passWeights) &&                                           \
               rowPass<T>(blocks, w, h, source, target, passWeights);                              \
    }                                                                                              \
    bool gpuRuntime::CpuForm<k_gaussianFilterDiscreteV<T>>::run(                                   \
        const CpuFormBlocks& blocks,                                                               \
        const gpuRuntime::KernelArguments<k_gaussianFilterDiscreteV<T>>& a) {                      \
        const auto [w, h, source, target, r, table] = a;                                           \
        const SurfaceView* view = gpuRuntime::surfaceHolding<T>(target, w, h);                     \
        return view != nullptr && discreteWeights(r, table, passWeights) &&                        \
               columnPass<T>(blocks, w, h, source, WriteRows<T>{*view}, passWeights);              \
    }                                                                                              \
    bool gpuRuntime::CpuForm<k_gaussianFilterH<T>>::run(                                           \
        const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_gaussianFilterH<T>>& a) { \
        const auto [w, h, source, target, R, sigma, passes] = a;                                   \
        return analyticWeights(R, sigma, passes, static_cast<int>(blocks.block.x), w,              \
                               passWeights) &&                                                     \
               rowPass<T>(blocks, w, h, source, target, passWeights);                              \
    }                                                                                              \
    bool gpuRuntime::CpuForm<k_gaussianFilterV<T>>::run(                                           \
        const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_gaussianFilterV<T>>& a) { \
        const auto [w, h, source, target, R, sigma, passes] = a;                                   \
        const SurfaceView* view = gpuRuntime::surfaceHolding<T>(target, w, h);                     \
        return view != nullptr &&                                                                  \
               analyticWeights(R, sigma, static_cast<int>(passes),                                 \
                               static_cast<int>(blocks.block.x), h, passWeights) &&                \
               columnPass<T>(blocks, w, h, source, WriteRows<T>{*view}, passWeights);              \
    }                                                                                              \
    bool gpuRuntime::CpuForm<k_halfResDown<T>>::run(                                               \
        const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_halfResDown<T>>& a) {     \
        const auto [w, h, source, target] = a;                                                     \
        return halfResDown<T>(blocks, w, h, source, target);                                       \
    }                                                                                              \
    bool gpuRuntime::CpuForm<k_halfResUp<T>>::run(                                                 \
        const CpuFormBlocks& blocks, const gpuRuntime::KernelArguments<k_halfResUp<T>>& a) {       \
        const auto [w, h, source, target] = a;                                                     \
        const SurfaceView* view = doubledSurface<T>(target, w, h);                                 \
        return view != nullptr && halfResUp<T>(blocks, w, h, source, WriteRows<T>{*view});         \
    }

MORVELANE_GAUSSIAN_FORMS(float)
MORVELANE_GAUSSIAN_FORMS(float2)
MORVELANE_GAUSSIAN_FORMS(float4)

bool doubledSizeFits(int w, int h) {
    return w >= 0 && h >= 0 && w <= (1 << 29) && h <= (1 << 29);
}

bool finishedVerticalPass(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t source,
                          int R, float sigma, unsigned int passes, const FinishedRows& finished) {
    return analyticWeights(R, sigma, static_cast<int>(passes), static_cast<int>(blocks.block.x), h,
                           passWeights) &&
           columnPass<float4>(blocks, w, h, source, FinishRows{finished}, passWeights);
}

bool finishedUpStep(const CpuFormBlocks& blocks, int w, int h, cudaTextureObject_t source,
                    const FinishedRows& finished) {
    return doubledSizeFits(w, h) && halfResUp<float4>(blocks, w, h, source, FinishRows{finished});
}

bool gpuRuntime::CpuForm<k_gaussianFilterVFinish<float4, SplitFinish>>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_gaussianFilterVFinish<float4, SplitFinish>>& a) {
    const auto [w, h, source, R, sigma, passes, finish] = a;
    SplitSurfaces split{gpuRuntime::surfaceHolding<float4>(finish.target, w, h),
                        gpuRuntime::surfaceHolding<float4>(finish.input, w, h),
                        gpuRuntime::surfaceHolding<float4>(finish.remainder, w, h)};
    return split.target != nullptr && split.input != nullptr && split.remainder != nullptr &&
           finishedVerticalPass(blocks, w, h, source, R, sigma, passes,
                                FinishedRows{finishSplitRow, &split});
}

bool gpuRuntime::CpuForm<k_halfResUpFinish<float4, SplitFinish>>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_halfResUpFinish<float4, SplitFinish>>& a) {
    const auto [w, h, source, finish] = a;
    SplitSurfaces split{doubledSurface<float4>(finish.target, w, h),
                        doubledSurface<float4>(finish.input, w, h),
                        doubledSurface<float4>(finish.remainder, w, h)};
    return split.target != nullptr && split.input != nullptr && split.remainder != nullptr &&
           finishedUpStep(blocks, w, h, source, FinishedRows{finishSplitRow, &split});
}

bool gpuRuntime::CpuForm<k_halfResUpFinish<float4, RemainderFinish>>::run(
    const CpuFormBlocks& blocks,
    const gpuRuntime::KernelArguments<k_halfResUpFinish<float4, RemainderFinish>>& a) {
    const auto [w, h, source, finish] = a;
    SplitSurfaces split{nullptr, doubledSurface<float4>(finish.input, w, h),
                        doubledSurface<float4>(finish.remainder, w, h)};
    return split.input != nullptr && split.remainder != nullptr &&
           finishedUpStep(blocks, w, h, source, FinishedRows{finishSplitRow, &split});
}
