#pragma once

// TileWindow<T>: how a kernel shares samples of one image line between the threads of its block
// (the Gaussian passes: a 1024-pixel segment of a row or column plus a halo on each side).
//
//   TileWindow<float4> tile(source, width, height, TileAxis::Row, row);
//   const int segment = blockIdx.x * blockDim.x;          // first pixel of the block's segment
//   tile.stage(segment - halo, blockDim.x + 2 * halo);    // tile[i]: pixel segment - halo + i
//   float4 centre = tile[halo + threadIdx.x];
//   tile.stage(segment + offset, blockDim.x + halo);       // the next tile replaces the first
//
// - TileWindow(image, width, height, axis, line): the texture `image` of a width x height image;
//   TileAxis::Row walks row `line` along x, TileAxis::Column walks column `line` along y.
// - stage(first, count): fills the tile; afterwards tile[i], 0 <= i < count, is the texture
//   sample at the centre of the pixel at position first + i of the line ((first + i + 0.5) /
//   width, (line + 0.5) / height for a row), so positions off the image read the clamped edge.
// - stage is a barrier of the whole block, before and after the fill: every thread of the block
//   calls it equally often, threads outside the image included, and reads of the previous tile
//   are over when it returns. A thread may stop after its last stage; a whole block may stop
//   before its first.
// - The launch passes at least count * sizeof(T) bytes of dynamic shared memory.
// - T is the texture's element type: float, float2 or float4.
//
// CUDA: the threads fill the block's dynamic shared memory (`sharedmemory`) cooperatively between
// two __syncthreads (CooperativeTileWindow, which the tests also run on the CPU with real
// barriers and compare with the CPU form). CPU: the threads of a block run one after another, so
// the first thread to reach a stage samples the image at the same coordinates (identical results at
// pixel centres) and the threads after it read those samples, found by the stage's number; stage
// only counts as a barrier. The launch fails with cudaErrorIllegalAddress when count exceeds the
// shared memory passed or an index lies outside [0, count), which reads 0.

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

enum class TileAxis { Row, Column };

namespace gpuRuntime::detail {

// The normalised texture coordinate of the centre of pixel `index` along an axis of `size` pixels.
__device__ __forceinline__ float pixelCentreCoordinate(int index, int size) {
    return (static_cast<float>(index) + 0.5f) / static_cast<float>(size);
}

} // namespace gpuRuntime::detail

#if defined(__CUDACC__) || !defined(MORVELANE_CUDA_BACKEND)

namespace gpuRuntime::detail {

// CUDA's TileWindow, written against the block it runs in: Block::sync() is the block's barrier
// and Block::memory() its dynamic shared memory. nvcc builds it with __syncthreads and the extern
// shared array; the tests run the same code on the CPU with a real barrier between threads.
template <class T, class Block> class CooperativeTileWindow {
public:
    __device__ CooperativeTileWindow(cudaTextureObject_t image, int width, int height,
                                     TileAxis axis, int line)
        : image_(image), width_(width), height_(height), axis_(axis), line_(line) {}

    __device__ void stage(int first, int count) {
        Block::sync();
        T* tile = reinterpret_cast<T*>(Block::memory());
        const int threads = static_cast<int>(blockDim.x * blockDim.y * blockDim.z);
        const int thread =
            static_cast<int>(threadIdx.x + blockDim.x * (threadIdx.y + blockDim.y * threadIdx.z));
        const bool row = axis_ == TileAxis::Row;
        const float across = pixelCentreCoordinate(line_, row ? height_ : width_);
        for (int i = thread; i < count; i += threads) {
            const float along = pixelCentreCoordinate(first + i, row ? width_ : height_);
            tile[i] = row ? tex2D<T>(image_, along, across) : tex2D<T>(image_, across, along);
        }
        Block::sync();
    }

    __device__ T operator[](int index) const {
        return reinterpret_cast<const T*>(Block::memory())[index];
    }

private:
    cudaTextureObject_t image_;
    int width_;
    int height_;
    TileAxis axis_;
    int line_;
};

} // namespace gpuRuntime::detail

#endif

#if defined(__CUDACC__)

namespace gpuRuntime::detail {

struct CudaBlock {
    static __device__ __forceinline__ void sync() { __syncthreads(); }
    static __device__ __forceinline__ unsigned char* memory() {
        extern __shared__ __align__(16) unsigned char sharedmemory[];
        return sharedmemory;
    }
};

} // namespace gpuRuntime::detail

template <class T>
using TileWindow = gpuRuntime::detail::CooperativeTileWindow<T, gpuRuntime::detail::CudaBlock>;

#elif !defined(MORVELANE_CUDA_BACKEND)

#include "gpuRuntime/cpu/stagedTiles.h"

#include <algorithm>

template <class T> class TileWindow {
public:
    TileWindow(cudaTextureObject_t image, int width, int height, TileAxis axis, int line)
        : view_(gpuRuntime::detail::resolveTextureOrFault(image)), row_(axis == TileAxis::Row),
          width_(width), height_(height), line_(line) {}

    void stage(int first, int count) {
        ++gpuRuntime::detail::barriersPassed;
        const unsigned long long stage = gpuRuntime::detail::stagesPassed++;
        gpuRuntime::detail::LaunchWorker* worker = gpuRuntime::detail::currentWorker;
        // Outside a launch, which CUDA does not allow, there is no block memory: nothing is staged.
        if (worker == nullptr) {
            count = 0;
        } else if (count < 0 ||
                   static_cast<std::size_t>(count) * sizeof(T) > worker->launch.sharedBytes) {
            gpuRuntime::detail::raiseDeviceFault(cudaErrorIllegalAddress);
            count = 0;
        }
        count_ = count;
        samples_ = count > 0 ? stagedSamples(*worker, stage, first, count) : nullptr;
    }

    // Outside the tile the fault is only recorded and a zero element read in place of the
    // sample: no call and no second value for the compiler to merge, either of which makes it keep
    // a kernel's sums in memory rather than in registers (no SSE register survives a call).
    T operator[](int index) const {
        const bool inside = static_cast<unsigned>(index) < static_cast<unsigned>(count_);
        if (__builtin_expect(!inside, 0)) {
            gpuRuntime::detail::raiseDeviceFault(cudaErrorIllegalAddress);
        }
        static constexpr T zero{};
        return *(inside ? samples_ + index : &zero);
    }

private:
    // The samples an earlier thread of the block took at this stage, or those this thread takes
    // for the threads to come.
    const T* stagedSamples(gpuRuntime::detail::LaunchWorker& worker, unsigned long long stage,
                           int first, int count) {
        gpuRuntime::detail::StagedTile& tile = worker.tiles.atStage(stage);
        if (tile.block != worker.block || !holds(tile, first, count)) {
            tile.block = worker.block;
            tile.view = view_;
            tile.row = row_;
            tile.width = width_;
            tile.height = height_;
            tile.line = line_;
            tile.first = first;
            tile.count = count;
            tile.elementBytes = sizeof(T);
            fill(tile);
            gpuRuntime::detail::countTraffic(
                &gpuRuntime::detail::WorkerTraffic::textureBytesFetched,
                static_cast<std::size_t>(count) * sizeof(T));
        }
        return reinterpret_cast<const T*>(tile.samples.data());
    }

    bool holds(const gpuRuntime::detail::StagedTile& tile, int first, int count) const {
        // & rather than &&: over neighbouring fields, && lets the compiler merge two tests into
        // one wide load of values it has just stored narrower, a store-forwarding stall in every
        // thread.
        return (tile.view == view_) & (tile.first == first) & (tile.count == count) &
               (tile.line == line_) & (tile.row == row_) & (tile.width == width_) &
               (tile.height == height_) & (tile.elementBytes == sizeof(T));
    }

    // Samples the span that `tile` names.
    __attribute__((noinline)) static void fill(gpuRuntime::detail::StagedTile& tile) {
        const int count = tile.count;
        tile.samples.resize(static_cast<std::size_t>(count) * sizeof(T));
        T* samples = reinterpret_cast<T*>(tile.samples.data());
        // An unknown texture has faulted the launch; its window reads 0.
        if (tile.view == nullptr) {
            std::fill(samples, samples + count, T{});
            return;
        }
        // Copies in locals: the stores below cannot change them, so they stay in registers.
        const gpuRuntime::TextureView view = *tile.view;
        const bool row = tile.row;
        const int first = tile.first;
        const int length = row ? tile.width : tile.height;
        const int alongAxis = row ? gpuRuntime::detail::axisX : gpuRuntime::detail::axisY;
        const int acrossAxis = row ? gpuRuntime::detail::axisY : gpuRuntime::detail::axisX;
        const gpuRuntime::detail::AxisPosition across = gpuRuntime::detail::axisPosition(
            view,
            gpuRuntime::detail::pixelCentreCoordinate(tile.line, row ? tile.height : tile.width),
            acrossAxis);
        // Positions past an edge clamp to the same texels, so a run of them is filtered once.
        gpuRuntime::detail::AxisPosition previous{0, -1};
        gpuRuntime::detail::TexelChannels sample{};
        for (int i = 0; i < count; ++i) {
            const gpuRuntime::detail::AxisPosition along = gpuRuntime::detail::axisPosition(
                view, gpuRuntime::detail::pixelCentreCoordinate(first + i, length), alongAxis);
            if (along.index != previous.index || along.nextSteps != previous.nextSteps) {
                sample = row ? gpuRuntime::detail::filterTexels(view, along, across)
                             : gpuRuntime::detail::filterTexels(view, across, along);
                previous = along;
            }
            samples[i] = gpuRuntime::detail::toElement<T>(sample);
        }
    }

    const gpuRuntime::TextureView* view_;
    bool row_;
    int width_;
    int height_;
    int line_;
    int count_ = 0;
    const T* samples_ = nullptr;
};

#endif
