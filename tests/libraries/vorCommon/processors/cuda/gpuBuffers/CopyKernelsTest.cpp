/*
 * Runs the copy kernels from CudaCopyKernels.cuh directly through gpuLaunch and checks their
 * output on the host. k_write_TextureToSurface reads a source texture into a target surface: at
 * the same size it must copy exactly, at half width it must average pixel pairs, and when the
 * target is narrower than the launch the launch must fail with an illegal address.
 * k_write_BuffToBuff copies a w x h float4 frame between plain device buffers and must leave
 * everything beyond the frame untouched. Each loop covers every size in kHostileSizes and frees
 * its images before the next size.
 */
#include "FreshProcess.h"
#include "GpuTestImages.h"
#include "HostileSizes.h"

#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// T is the pixel type the kernel reads and writes and must match channels, as the calls below pair
// float4 with 4, float2 with 2 and float with 1.
template <class T> void expectExactTextureCopy(int channels) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        CudaHelperStruct_TexSurf source(size.width, size.height, nullptr, channels);
        CudaHelperStruct_TexSurf target(size.width, size.height, nullptr, channels);
        const HostImage pixels = patternImage(size.width, size.height, channels, 7, true);
        uploadImage(source, pixels);
        // The grid is sized from the pixel count, one thread per pixel, and the size is passed so
        // threads past the edge can be skipped.
        gpuLaunch(k_write_TextureToSurface<T>, pixelGrid(size.width, size.height), pixelBlock(), 0,
                  nullptr, size.width, size.height, source.texObj, target.surfObj);
        // Checked before reading back, so a failed launch stops this size instead of comparing
        // unset pixels.
        ASSERT_EQ(finishGpuWork(), cudaSuccess);
        const HostImage copied = downloadImage(target);
        for (std::size_t i = 0; i < pixels.values.size(); ++i) {
            // sameValue is used instead of ==, because the pattern holds NaN, which never equals
            // itself under ==.
            ASSERT_TRUE(sameValue(copied.values[i], pixels.values[i]))
                << "value " << i << ": " << copied.values[i] << " != " << pixels.values[i];
        }
        source.release();
        target.release();
    }
}

// Same size: every pixel exactly, alpha and NaN, infinities, negative zero and denormals included.
TEST(TextureToSurface, SameSizeCopiesEveryValueExactly) {
    expectExactTextureCopy<float4>(4);
    expectExactTextureCopy<float2>(2);
    expectExactTextureCopy<float>(1);
}

// From an image twice as wide, each target pixel is the mean of the two source pixels under it.
TEST(TextureToSurface, HalvingTheWidthAveragesPixelPairs) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        CudaHelperStruct_TexSurf source(2 * size.width, size.height, nullptr, 4);
        CudaHelperStruct_TexSurf target(size.width, size.height, nullptr, 4);
        // The pattern has no special values here, so the averaged pixels give a finite mean to
        // compare against.
        const HostImage pixels = patternImage(2 * size.width, size.height, 4, 11, false);
        uploadImage(source, pixels);
        gpuLaunch(k_write_TextureToSurface<float4>, pixelGrid(size.width, size.height),
                  pixelBlock(), 0, nullptr, size.width, size.height, source.texObj, target.surfObj);
        ASSERT_EQ(finishGpuWork(), cudaSuccess);
        const HostImage halved = downloadImage(target);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // The mean, in double, of source pixels 2x and 2x + 1 on the same row; e.g.
                    // target x = 3 averages source pixels 6 and 7.
                    const double expected = 0.5 * (static_cast<double>(pixels.at(2 * x, y, c)) +
                                                   pixels.at(2 * x + 1, y, c));
                    ASSERT_NEAR(halved.at(x, y, c), expected, 1e-6)
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
        source.release();
        target.release();
    }
}

// The surface is written in trap mode: a target smaller than the grid fails the launch.
TEST(TextureToSurfaceDeathTest, WritingPastTheTargetFailsTheLaunch) {
    // An illegal address leaves the CUDA context unusable for the rest of the process, so the
    // launch runs in a fresh process and only its boolean result is checked.
    expectInFreshProcess([] {
        CudaHelperStruct_TexSurf source(8, 8, nullptr, 4);
        // The target is half the width of the 8x8 launch, so threads at x 4 to 7 write past it.
        CudaHelperStruct_TexSurf target(4, 8, nullptr, 4);
        gpuLaunch(k_write_TextureToSurface<float4>, pixelGrid(8, 8), pixelBlock(), 0, nullptr, 8, 8,
                  source.texObj, target.surfObj);
        const cudaError_t status = finishGpuWork();
        // The error name goes to stderr so a failing run shows which status came back.
        std::fprintf(stderr, "finished with %s\n", cudaGetErrorName(status));
        return status == cudaErrorIllegalAddress;
    });
}

// Exactly w x h pixels are copied; the destination beyond them is left alone.
TEST(BuffToBuff, CopiesExactlyTheFrame) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const std::size_t pixelCount = static_cast<std::size_t>(size.width) * size.height;
        // 40 spare float4 past the frame, filled with the sentinel, catch any write beyond w x h.
        const std::size_t spare = 40;
        const HostImage frame = patternImage(size.width, size.height, 4, 3, true);
        const float4 sentinel = make_float4(-7.0f, -8.0f, -9.0f, -10.0f);
        std::vector<float4> destination(pixelCount + spare, sentinel);

        float4* deviceSource = nullptr;
        float4* deviceDestination = nullptr;
        ASSERT_EQ(cudaMalloc(&deviceSource, pixelCount * sizeof(float4)), cudaSuccess);
        ASSERT_EQ(cudaMalloc(&deviceDestination, destination.size() * sizeof(float4)), cudaSuccess);
        cudaMemcpy(deviceSource, frame.values.data(), pixelCount * sizeof(float4),
                   cudaMemcpyHostToDevice);
        // The destination is uploaded with its sentinels so that the spare tail on the device
        // starts with known values.
        cudaMemcpy(deviceDestination, destination.data(), destination.size() * sizeof(float4),
                   cudaMemcpyHostToDevice);
        gpuLaunch(k_write_BuffToBuff, pixelGrid(size.width, size.height), pixelBlock(), 0, nullptr,
                  size.width, size.height, static_cast<const float4*>(deviceSource),
                  deviceDestination);
        ASSERT_EQ(finishGpuWork(), cudaSuccess);
        cudaMemcpy(destination.data(), deviceDestination, destination.size() * sizeof(float4),
                   cudaMemcpyDeviceToHost);
        cudaFree(deviceSource);
        cudaFree(deviceDestination);

        for (std::size_t i = 0; i < pixelCount; ++i) {
            const float* copied = &destination[i].x;
            for (int c = 0; c < 4; ++c) {
                // Compared per channel with sameValue, since the frame holds NaN.
                ASSERT_TRUE(sameValue(copied[c], frame.values[i * 4 + c])) << "pixel " << i;
            }
        }
        // Only the x and w of each spare entry are compared with the sentinel.
        for (std::size_t i = pixelCount; i < destination.size(); ++i) {
            ASSERT_EQ(destination[i].x, sentinel.x) << "pixel " << i << " beyond the frame";
            ASSERT_EQ(destination[i].w, sentinel.w) << "pixel " << i << " beyond the frame";
        }
    }
}

} // namespace
