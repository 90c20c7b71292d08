#pragma once

// A choice between two sides of a per-pixel function whose one side costs far more than the
// other: function(argument) where `take` holds, `otherwise` elsewhere. For a thread's float it is
// the branch; the CPU forms' lanes (cpu/laneMath.h) compute the costly side for the lanes that
// take it alone, each as the float does.

namespace gpuRuntime {

template <class Function>
__device__ __forceinline__ float computedWhere(bool take, float argument, float otherwise,
                                               const Function& function) {
    return take ? function(argument) : otherwise;
}

} // namespace gpuRuntime
