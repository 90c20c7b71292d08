#pragma once

// surf2Dread and surf2Dwrite for kernels compiled as C++: x is in bytes, y in rows. Out of range,
// trap mode fails the launch with cudaErrorIllegalAddress as a GPU's trap would, clamp mode
// takes the nearest element of the row and column, zero mode reads 0 and drops writes.

#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/objectResolution.h"
#include "gpuRuntime/cpu/objectViews.h"

#include <cstdint>
#include <cstring>

namespace gpuRuntime::detail {

// The byte offset of an access of elementBytes at (x, y), or -1 when nothing is to be accessed.
inline long long surfaceOffset(const SurfaceView& view, std::size_t elementBytes, int x, int y,
                               cudaSurfaceBoundaryMode mode) noexcept {
    // A negative x or y turns into an unsigned value far beyond any surface.
    if (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) + elementBytes <= view.rowBytes &&
        static_cast<unsigned>(y) < static_cast<unsigned>(view.height)) {
        return static_cast<long long>(y) * static_cast<long long>(view.rowBytes) + x;
    }
    const long long lastX =
        static_cast<long long>(view.rowBytes) - static_cast<long long>(elementBytes);
    const long long lastY = static_cast<long long>(view.height) - 1;
    if (mode == cudaBoundaryModeClamp && lastX >= 0 && lastY >= 0) {
        const long long bx = x < 0 ? 0 : (x > lastX ? lastX : x);
        const long long by = y < 0 ? 0 : (y > lastY ? lastY : y);
        return by * static_cast<long long>(view.rowBytes) + bx;
    }
    if (mode != cudaBoundaryModeZero) {
        raiseDeviceFault(cudaErrorIllegalAddress);
    }
    return -1;
}

// Counts a read of the surface when traffic counting is on.
inline void countSurfaceRead(const SurfaceView& view, std::size_t bytes) noexcept {
    LaunchWorker* worker = currentWorker;
    if (worker != nullptr && worker->counting) {
        worker->traffic.surfaceBytesRead += bytes;
        if (worker->lastReadSurface != &view) {
            worker->lastReadSurface = &view;
            KernelLaunchState::noteObject(worker->launch.readSurfaces, &view);
        }
    }
}

} // namespace gpuRuntime::detail

template <class T>
inline T surf2Dread(cudaSurfaceObject_t surfObject, int x, int y,
                    cudaSurfaceBoundaryMode boundaryMode = cudaBoundaryModeTrap) {
    T value{};
    const gpuRuntime::SurfaceView* view = gpuRuntime::detail::resolveSurfaceOrFault(surfObject);
    if (view != nullptr) {
        const long long offset =
            gpuRuntime::detail::surfaceOffset(*view, sizeof(T), x, y, boundaryMode);
        if (offset >= 0) {
            std::memcpy(&value, view->bytes + offset, sizeof(T));
            gpuRuntime::detail::countSurfaceRead(*view, sizeof(T));
        }
    }
    return value;
}

template <class T>
inline void surf2Dwrite(T data, cudaSurfaceObject_t surfObject, int x, int y,
                        cudaSurfaceBoundaryMode boundaryMode = cudaBoundaryModeTrap) {
    const gpuRuntime::SurfaceView* view = gpuRuntime::detail::resolveSurfaceOrFault(surfObject);
    if (view != nullptr) {
        const long long offset =
            gpuRuntime::detail::surfaceOffset(*view, sizeof(T), x, y, boundaryMode);
        if (offset >= 0) {
            std::memcpy(view->bytes + offset, &data, sizeof(T));
            gpuRuntime::detail::countTraffic(
                &gpuRuntime::detail::WorkerTraffic::surfaceBytesWritten, sizeof(T));
        }
    }
}
