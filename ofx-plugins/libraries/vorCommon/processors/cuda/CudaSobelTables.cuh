#pragma once

#include "gpuRuntime/cudaRuntime.h"

// 3x3 Sobel kernels, indexed [row][column] with the row running from y - 1 to y + 1.
static __constant__ const float Sobel_Gx[3][3] = {
    {-1.0f, 0.0f, 1.0f},
    {-2.0f, 0.0f, 2.0f},
    {-1.0f, 0.0f, 1.0f},
};
static __constant__ const float Sobel_Gy[3][3] = {
    {-1.0f, -2.0f, -1.0f},
    {0.0f, 0.0f, 0.0f},
    {1.0f, 2.0f, 1.0f},
};
