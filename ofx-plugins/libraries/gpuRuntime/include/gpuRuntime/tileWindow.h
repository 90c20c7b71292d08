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
// two __syncthreads. CPU: the threads of a block run one after another, so the window reads the
// image directly at the same coordinates (identical results at pixel centres), the first thread
// of a block keeping its samples for the others, and stage only counts as a barrier; the launch
// fails with cudaErrorIllegalAddress when count exceeds the shared memory passed or an index lies
// outside [0, count).

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

enum class TileAxis { Row, Column };

namespace gpuRuntime::detail {

// The normalised texture coordinate of the centre of pixel `index` along an axis of `size` pixels.
__device__ __forceinline__ float pixelCentreCoordinate(int index, int size) {
    return (static_cast<float>(index) + 0.5f) / static_cast<float>(size);
}

} // namespace gpuRuntime::detail

#if defined(__CUDACC__)

template <class T> class TileWindow {
public:
    __device__ TileWindow(cudaTextureObject_t image, int width, int height, TileAxis axis, int line)
        : image_(image), width_(width), height_(height), axis_(axis), line_(line) {}

    __device__ void stage(int first, int count) {
        __syncthreads();
        T* tile = sharedTile();
        const int threads = static_cast<int>(blockDim.x * blockDim.y * blockDim.z);
        const int thread =
            static_cast<int>(threadIdx.x + blockDim.x * (threadIdx.y + blockDim.y * threadIdx.z));
        const bool row = axis_ == TileAxis::Row;
        const float across =
            gpuRuntime::detail::pixelCentreCoordinate(line_, row ? height_ : width_);
        for (int i = thread; i < count; i += threads) {
            const float along =
                gpuRuntime::detail::pixelCentreCoordinate(first + i, row ? width_ : height_);
            tile[i] = row ? tex2D<T>(image_, along, across) : tex2D<T>(image_, across, along);
        }
        __syncthreads();
    }

    __device__ T operator[](int index) const { return sharedTile()[index]; }

private:
    static __device__ T* sharedTile() {
        extern __shared__ __align__(16) unsigned char sharedmemory[];
        return reinterpret_cast<T*>(sharedmemory);
    }

    cudaTextureObject_t image_;
    int width_;
    int height_;
    TileAxis axis_;
    int line_;
};

#elif !defined(MORVELANE_CUDA_BACKEND)

#include "gpuRuntime/cpu/stagedTiles.h"

template <class T> class TileWindow {
public:
    // The position across the line is the same for every sample, so it is placed once.
    TileWindow(cudaTextureObject_t image, int width, int height, TileAxis axis, int line)
        : image_(image), view_(gpuRuntime::detail::resolveTextureOrFault(image)),
          row_(axis == TileAxis::Row), length_(row_ ? width : height) {
        if (view_ != nullptr) {
            across_ = gpuRuntime::detail::axisPosition(
                *view_, gpuRuntime::detail::pixelCentreCoordinate(line, row_ ? height : width),
                row_ ? view_->height : view_->width);
        }
    }

    void stage(int first, int count) {
        ++gpuRuntime::detail::barriersPassed;
        const gpuRuntime::detail::KernelLaunchState* launch = gpuRuntime::detail::currentLaunch;
        if (count < 0 || (launch != nullptr &&
                          static_cast<std::size_t>(count) * sizeof(T) > launch->sharedBytes)) {
            gpuRuntime::detail::raiseDeviceFault(cudaErrorIllegalAddress);
            count = 0;
        }
        first_ = first;
        count_ = count;
        tile_ = nullptr;
        if (view_ != nullptr && launch != nullptr && count > 0) {
            shareTile(launch->serial);
        }
    }

    T operator[](int index) const {
        if (index < 0 || index >= count_) {
            gpuRuntime::detail::raiseDeviceFault(cudaErrorIllegalAddress);
            return T{};
        }
        if (view_ == nullptr) {
            return T{};
        }
        if (tile_ != nullptr && tile_->fill == fill_) {
            T sample;
            std::memcpy(&sample,
                        tile_->samples.data() + static_cast<std::size_t>(index) * sizeof(T),
                        sizeof(T));
            return sample;
        }
        return sampleAt(first_ + index);
    }

private:
    T sampleAt(int position) const {
        const gpuRuntime::detail::AxisPosition along = gpuRuntime::detail::axisPosition(
            *view_, gpuRuntime::detail::pixelCentreCoordinate(position, length_),
            row_ ? view_->width : view_->height);
        return row_ ? gpuRuntime::detail::filterTexels<T>(*view_, along, across_)
                    : gpuRuntime::detail::filterTexels<T>(*view_, across_, along);
    }

    // Finds the tile an earlier thread of the block staged, or samples it for those to come.
    void shareTile(unsigned long long launchSerial) {
        const gpuRuntime::detail::StagedTileKey key{launchSerial, image_, row_,   length_,
                                                    across_,      first_, count_, sizeof(T)};
        gpuRuntime::detail::StagedTiles& staged = gpuRuntime::detail::stagedTiles;
        for (gpuRuntime::detail::StagedTile& tile : staged.tiles) {
            if (tile.fill != 0 && tile.key == key) {
                tile_ = &tile;
                fill_ = tile.fill;
                return;
            }
        }
        gpuRuntime::detail::StagedTile& tile = staged.tiles[staged.next++ % staged.tiles.size()];
        tile.key = key;
        tile.fill = ++staged.fills;
        tile.samples.resize(static_cast<std::size_t>(count_) * sizeof(T));
        for (int i = 0; i < count_; ++i) {
            const T sample = sampleAt(first_ + i);
            std::memcpy(tile.samples.data() + static_cast<std::size_t>(i) * sizeof(T), &sample,
                        sizeof(T));
        }
        tile_ = &tile;
        fill_ = tile.fill;
    }

    cudaTextureObject_t image_;
    const gpuRuntime::TextureView* view_;
    bool row_;
    int length_;
    gpuRuntime::detail::AxisPosition across_{0, 0};
    int first_ = 0;
    int count_ = 0;
    const gpuRuntime::detail::StagedTile* tile_ = nullptr;
    unsigned long long fill_ = 0;
};

#endif
