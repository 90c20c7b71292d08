#pragma once

// surf2Dread and surf2Dwrite for kernels compiled as C++: x is in bytes, y in rows. Out of range,
// trap mode fails the launch with cudaErrorIllegalAddress as a GPU's trap would, clamp mode
// takes the nearest element of the row and column, zero mode reads 0 and drops writes.

#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/objectViews.h"

#include <cstring>

namespace gpuRuntime::detail {

// The byte offset of an access of elementBytes at (x, y), or -1 when nothing is to be accessed.
inline long long surfaceOffset(const SurfaceView& view, std::size_t elementBytes, int x, int y,
                               cudaSurfaceBoundaryMode mode) noexcept {
    const long long lastX =
        static_cast<long long>(view.rowBytes) - static_cast<long long>(elementBytes);
    const long long lastY = static_cast<long long>(view.height) - 1;
    long long bx = x;
    long long by = y;
    if (bx < 0 || bx > lastX || by < 0 || by > lastY) {
        if (mode == cudaBoundaryModeClamp && lastX >= 0 && lastY >= 0) {
            bx = bx < 0 ? 0 : (bx > lastX ? lastX : bx);
            by = by < 0 ? 0 : (by > lastY ? lastY : by);
        } else {
            if (mode != cudaBoundaryModeZero) {
                raiseDeviceFault(cudaErrorIllegalAddress);
            }
            return -1;
        }
    }
    return by * static_cast<long long>(view.rowBytes) + bx;
}

inline const SurfaceView* resolveSurfaceOrFault(cudaSurfaceObject_t surface) noexcept {
    const SurfaceView* view = bridge::resolveSurface(surface);
    if (view == nullptr) {
        raiseDeviceFault(cudaErrorIllegalAddress);
    }
    return view;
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
        }
    }
}
