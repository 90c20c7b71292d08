#pragma once

// How the native CPU forms of kernels (gpuRuntime/cpuForm.h) reach textures and surfaces: a grid
// of texture coordinates, columns by rows, fetched exactly as tex2D fetches each of them, with each
// run of pixel centres that reads one texel apiece copied as a whole span of the texture's row;
// and spans of surface elements, read and written in place.

#include "gpuRuntime/cpu/laneMath.h"
#include "gpuRuntime/cpu/surfaceAccess.h"
#include "gpuRuntime/cpu/textureFetch.h"
#include "gpuRuntime/tileWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gpuRuntime {

// V's lanes from memory: Floats4, Floats8 or one float, wherever they lie.
template <class V> GPU_RUNTIME_LANE_INLINE V loadLanes(const void* from) {
    V value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

// The pixels at `first` and `second` in one Floats8.
GPU_RUNTIME_LANE_INLINE Floats8 loadPixelPair(const void* first, const void* second) {
    return __builtin_shufflevector(loadLanes<Floats4>(first), loadLanes<Floats4>(second), 0, 1, 2,
                                   3, 4, 5, 6, 7);
}

// A form's hot loop, built for AVX2 and for the baseline on x86-64; the CPU's is chosen when the
// library loads, through the loader's indirect functions (ELF only). AVX2 brings no fused
// multiply-add, so every lane keeps the kernels' IEEE arithmetic. ThreadSanitizer's runtime is
// not up yet when the loader asks the choice of a program, so its builds keep the baseline.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define GPU_RUNTIME_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define GPU_RUNTIME_WIDE_LOOP
#endif

// The buffer's storage with room for at least `count` elements: a form's working memory, kept from
// launch to launch by the CPU thread, so that a frame allocates nothing once it has grown.
template <class T> T* atLeast(std::vector<T>& buffer, std::size_t count) {
    if (buffer.size() < count) {
        buffer.resize(count);
    }
    return buffer.data();
}

// A form's per-thread working memory, made by the CPU thread's first use. Held through a pointer:
// a module with the kernels' initial-exec variables (kernelContext.h) takes its whole thread-local
// block from glibc's small static TLS at every dlopen, so that block must stay a few bytes.
template <class T> T& threadScratch() {
    thread_local std::unique_ptr<T> held = std::make_unique<T>();
    return *held;
}

// Where a list of coordinates along one axis of a texture falls.
class TexelAxis {
public:
    void clear() { positions_.clear(); }
    void reserve(int count) { positions_.reserve(static_cast<std::size_t>(count)); }
    void add(const TextureView& view, int axis, float coordinate) {
        positions_.push_back(detail::axisPosition(view, coordinate, axis));
    }
    // The centres of pixels first ... first + count - 1 of an axis of `size` pixels.
    void addPixelCentres(const TextureView& view, int axis, int size, int first, int count) {
        for (int i = 0; i < count; ++i) {
            add(view, axis, detail::pixelCentreCoordinate(first + i, size));
        }
    }
    int count() const { return static_cast<int>(positions_.size()); }
    const detail::AxisPosition* data() const { return positions_.data(); }

private:
    std::vector<detail::AxisPosition> positions_;
};

namespace detail {

// Whether the positions are count neighbouring texels of an axis of `size`, each read alone.
inline bool neighbouringTexels(const AxisPosition* positions, int count, int size) {
    if (count < 1 || positions[0].index < 0 || positions[count - 1].index >= size) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (positions[i].nextSteps != 0 || positions[i].index != positions[0].index + i) {
            return false;
        }
    }
    return true;
}

} // namespace detail

// out[r * rowStride + c] = tex2D<T> at (columns[c], rows[r]); rowStride in elements.
template <class T>
void fetchTexels(const TextureView& view, const detail::AxisPosition* columns, int columnCount,
                 const detail::AxisPosition* rows, int rowCount, T* out, std::size_t rowStride) {
    const std::size_t texelBytes = static_cast<std::size_t>(view.channels) * sizeof(float);
    // The texels a row of the grid spans, asked of memory a few rows ahead: a column strip reads
    // short pieces of rows a frame's width apart, where the loads would otherwise wait in turn.
    constexpr int kRowsAhead = 6;
    constexpr std::size_t kPrefetchedBytes = 512;
    const int firstIndex = columnCount > 0 ? detail::clampIndex(columns[0].index, view.width) : 0;
    const std::size_t firstColumnOffset = static_cast<std::size_t>(firstIndex) * texelBytes;
    const std::size_t prefetchBytes = std::min(
        kPrefetchedBytes, std::min(static_cast<std::size_t>(columnCount) * texelBytes,
                                   static_cast<std::size_t>(view.width - firstIndex) * texelBytes));
    // Columns of neighbouring texels read alone make each row of the grid one span of its row.
    const bool rowSpans =
        texelBytes == sizeof(T) && detail::neighbouringTexels(columns, columnCount, view.width);
    for (int r = 0; r < rowCount; ++r) {
        if (r + kRowsAhead < rowCount) {
            const unsigned char* ahead = view.texels +
                                         static_cast<std::size_t>(detail::clampIndex(
                                             rows[r + kRowsAhead].index, view.height)) *
                                             view.rowBytes +
                                         firstColumnOffset;
            for (std::size_t b = 0; b < prefetchBytes; b += 64) {
                __builtin_prefetch(ahead + b);
            }
        }
        const detail::AxisPosition row = rows[r];
        T* line = out + static_cast<std::size_t>(r) * rowStride;
        const int texelRowIndex = detail::clampIndex(row.index, view.height);
        const unsigned char* texelRow =
            view.texels + static_cast<std::size_t>(texelRowIndex) * view.rowBytes;
        if (rowSpans && row.nextSteps == 0) {
            std::memcpy(line, texelRow + firstColumnOffset,
                        static_cast<std::size_t>(columnCount) * sizeof(T));
            continue;
        }
        int c = 0;
        while (c < columnCount) {
            const detail::AxisPosition column = columns[c];
            const bool single = row.nextSteps == 0 && column.nextSteps == 0 && column.index >= 0 &&
                                column.index < view.width;
            if (!single) {
                line[c] = detail::toElement<T>(detail::filterTexels(view, column, row));
                ++c;
                continue;
            }
            // A run of neighbouring texels, each read alone.
            int end = c + 1;
            while (end < columnCount && columns[end].nextSteps == 0 &&
                   columns[end].index == columns[end - 1].index + 1 &&
                   columns[end].index < view.width) {
                ++end;
            }
            const unsigned char* first =
                texelRow + static_cast<std::size_t>(column.index) * texelBytes;
            if (texelBytes == sizeof(T)) {
                // Element by element: runs are often a strip's few texels, where a call to the
                // library's copy costs more than the copy.
                for (int i = c; i < end; ++i) {
                    std::memcpy(line + i, first + static_cast<std::size_t>(i - c) * sizeof(T),
                                sizeof(T));
                }
            } else {
                for (int i = c; i < end; ++i) {
                    line[i] = detail::toElement<T>(
                        detail::loadTexel(view, column.index + (i - c), texelRowIndex));
                }
            }
            c = end;
        }
    }
    detail::countTraffic(&detail::WorkerTraffic::textureBytesFetched,
                         static_cast<std::size_t>(columnCount) * rowCount * sizeof(T));
}

// The floats of the texel at (columns[0], rows[0]), counted as fetched, when the grid that
// fetchTexels would copy is a block of the texture itself: neighbouring texels of T's size, each
// read alone, inside the texture. A form then reads the grid in place, its rows rowBytes apart.
// Null otherwise.
template <class T>
const float* texelsInPlace(const TextureView& view, const detail::AxisPosition* columns,
                           int columnCount, const detail::AxisPosition* rows, int rowCount) {
    if (static_cast<std::size_t>(view.channels) * sizeof(float) != sizeof(T) ||
        !detail::neighbouringTexels(columns, columnCount, view.width) ||
        !detail::neighbouringTexels(rows, rowCount, view.height)) {
        return nullptr;
    }
    detail::countTraffic(&detail::WorkerTraffic::textureBytesFetched,
                         static_cast<std::size_t>(columnCount) * rowCount * sizeof(T));
    return reinterpret_cast<const float*>(view.texels +
                                          static_cast<std::size_t>(rows[0].index) * view.rowBytes +
                                          static_cast<std::size_t>(columns[0].index) * sizeof(T));
}

// The surface when it holds width x height elements of T, so that no access inside that size
// traps or clamps; null otherwise, or for an unknown handle.
template <class T>
const SurfaceView* surfaceHolding(cudaSurfaceObject_t surface, int width, int height) {
    const SurfaceView* view = bridge::resolveSurface(surface);
    if (view == nullptr || width < 0 || height < 0 ||
        static_cast<std::size_t>(width) * sizeof(T) > view->rowBytes || height > view->height) {
        return nullptr;
    }
    return view;
}

// Whether a texture and a surface lie over any of the same bytes, as one array bound to both does:
// then a form cannot write results in place while it still reads their sources.
inline bool sharesMemory(const TextureView& texture, const SurfaceView& surface) {
    const auto start = [](const unsigned char* bytes) {
        return reinterpret_cast<std::uintptr_t>(bytes);
    };
    const std::uintptr_t textureStart = start(texture.texels);
    const std::uintptr_t surfaceStart = start(surface.bytes);
    return textureStart <
               surfaceStart + surface.rowBytes * static_cast<std::size_t>(surface.height) &&
           surfaceStart <
               textureStart + texture.rowBytes * static_cast<std::size_t>(texture.height);
}

// The floats of element x of row y of the surface onwards, for a form that reads or writes a span
// there in place and counts its traffic with countSpanRead and countSpanWritten.
template <class T> float* surfaceFloats(const SurfaceView& surface, int x, int y) {
    return reinterpret_cast<float*>(surface.bytes + static_cast<std::size_t>(y) * surface.rowBytes +
                                    static_cast<std::size_t>(x) * sizeof(T));
}

template <class T> void countSpanRead(const SurfaceView& surface, int count) {
    detail::countSurfaceRead(surface, static_cast<std::size_t>(count) * sizeof(T));
}

template <class T> void countSpanWritten(int count) {
    detail::countTraffic(&detail::WorkerTraffic::surfaceBytesWritten,
                         static_cast<std::size_t>(count) * sizeof(T));
}

// Reads `count` elements of T at element x of row y, inside the surface, into `values`.
template <class T>
void readSurfaceSpan(const SurfaceView& surface, int x, int y, void* values, int count) {
    std::memcpy(values, surfaceFloats<T>(surface, x, y),
                static_cast<std::size_t>(count) * sizeof(T));
    countSpanRead<T>(surface, count);
}

// Writes `count` elements of T from `values` at element x of row y, inside the surface.
template <class T>
void writeSurfaceSpan(const SurfaceView& surface, int x, int y, const void* values, int count) {
    std::memcpy(surfaceFloats<T>(surface, x, y), values,
                static_cast<std::size_t>(count) * sizeof(T));
    countSpanWritten<T>(count);
}

} // namespace gpuRuntime
