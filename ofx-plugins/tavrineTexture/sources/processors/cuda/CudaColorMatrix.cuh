#pragma once

#include "gpuRuntime/cudaRuntime.h"

// out = M · v for a row-major 3x3 colour matrix and a column vector (a float3, or the lanes of
// several colours in the CPU forms).
template <class Rgb>
__device__ __forceinline__ Rgb applyMatrix(const float (&m)[3][3], const Rgb& v) {
    return Rgb{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
               m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
               m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}
