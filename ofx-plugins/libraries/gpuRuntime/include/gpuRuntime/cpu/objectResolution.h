#pragma once

// How a kernel's texture and surface accesses reach the view behind their handle: first among
// the objects its CPU thread has resolved during the launch, else through the runtime. A GPU
// accessing an unknown handle faults; here the launch fails the same way.

#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/objectViews.h"

#include <type_traits>

namespace gpuRuntime::detail {

template <class View>
__attribute__((noinline)) const View*
resolveForWorker(unsigned long long handle, ResolvedObjects<View> LaunchWorker::*objects,
                 const View* (*resolve)(unsigned long long) noexcept) noexcept {
    const View* view = resolve(handle);
    if (view == nullptr) {
        raiseDeviceFault(cudaErrorIllegalAddress);
    } else if (currentWorker != nullptr) {
        (currentWorker->*objects).remember(handle, view);
        if constexpr (std::is_same_v<View, TextureView>) {
            if (currentWorker->counting) {
                KernelLaunchState::noteObject(currentWorker->launch.sampledTextures, view);
            }
        }
    }
    return view;
}

template <class View>
__attribute__((always_inline)) inline const View*
resolveOrFault(unsigned long long handle, ResolvedObjects<View> LaunchWorker::*objects,
               const View* (*resolve)(unsigned long long) noexcept) noexcept {
    const LaunchWorker* worker = currentWorker;
    if (worker != nullptr) {
        const View* view = (worker->*objects).find(handle);
        if (view != nullptr) {
            return view;
        }
    }
    return resolveForWorker(handle, objects, resolve);
}

inline const TextureView* resolveTextureOrFault(cudaTextureObject_t texture) noexcept {
    return resolveOrFault(texture, &LaunchWorker::textures, &bridge::resolveTexture);
}

inline const SurfaceView* resolveSurfaceOrFault(cudaSurfaceObject_t surface) noexcept {
    return resolveOrFault(surface, &LaunchWorker::surfaces, &bridge::resolveSurface);
}

} // namespace gpuRuntime::detail
