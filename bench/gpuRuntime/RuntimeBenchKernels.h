#pragma once

// Kernels that each exercise one device-side service of the GPU runtime over a width x height
// grid of 32 x 32 blocks, one thread per pixel, with the launch the benchmark uses.

#include "gpuRuntime/cudaRuntime.h"

// out[y * width + x] = tex2D at the centre of pixel (x, y): every fetch lands on a texel.
void launchFetchAtCentres(int width, int height, cudaTextureObject_t texture, float4* out,
                          cudaStream_t stream);

// out[y * width + x] = tex2D at the corner shared by pixels (x, y) and (x + 1, y + 1): every
// fetch mixes four texels.
void launchFetchBetween(int width, int height, cudaTextureObject_t texture, float4* out,
                        cudaStream_t stream);

// surf2Dwrite of (x, y, 0, 1) at every pixel.
void launchSurfaceWrites(int width, int height, cudaSurfaceObject_t surface, cudaStream_t stream);

// Threads that return at once: what the launch itself costs per thread.
void launchEmpty(int width, int height, cudaStream_t stream);
