/*
 * Checks that the CPU forms of several image kernels give the same bits as the emulated kernels:
 * Lanczos rescaling, the texture-to-surface copy, and the add-multiply, subtract and Sobel
 * filters. Each helper runs one pipeline with CPU forms switched on or off by a `ScopedCpuForms`
 * guard held for the whole helper. It uploads the pixels, launches, downloads the result, checks
 * `finishGpuWork` and then releases the images. Each test runs its helper twice, once with the
 * forms on and once with them off, and compares the two downloads. Parameterized suites spread
 * this over odd, tiny, tall, wide and over-1024 sizes.
 */
#include "GpuTestImages.h"

#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaHelperStruct_LanczosFilter.h"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

// Values from -2 to 3, about one in seven a NaN, an infinity, a negative zero, a denormal or a
// huge number.
HostImage hostilePixels(int width, int height, int channels) {
    return patternImage(width, height, channels, 23, true);
}

// One rescaling case: the source size and the scale handed to the Lanczos filter.
struct LanczosCase {
    int width;
    int height;
    float scale;
};

// Google Test finds this through argument-dependent lookup, so a failing case prints as, for
// example, "127x129 scale 0.37" rather than raw bytes.
void PrintTo(const LanczosCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " scale " << c.scale;
}

// Runs the Lanczos filter on its own non-blocking stream and returns the rescaled image read back
// from the work image. The filter and the work image are built for 4 channels, so the pixels must
// have 4 channels.
HostImage rescaleWith(bool cpuForms, const HostImage& pixels, float scale) {
    // Declared first, so it outlives everything else here; stream destruction and the final error
    // check still run under the same setting.
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    cudaStream_t stream = nullptr;
    cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking);
    HostImage result;
    {
        // The filter and its work images go before their stream does.
        CudaHelperStruct_LanczosFilter filter(stream, pixels.width, pixels.height, 4, scale);
        // The filter is initialised before it is applied to anything.
        filter.init();
        CudaHelperStruct_TexSurf image(pixels.width, pixels.height, stream, 4);
        uploadImage(image, pixels);
        // The upload is on the legacy stream, which non-blocking streams do not wait for.
        EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
        // The result is downloaded from `image` itself, so `apply` leaves its output in the image
        // it was given.
        filter.apply(image);
        result = downloadImage(image);
        // All queued work must have finished cleanly before the images and filter are released.
        EXPECT_EQ(finishGpuWork(), cudaSuccess);
        image.release();
        filter.release();
    }
    cudaStreamDestroy(stream);
    // Catches an error left behind by any call whose status was not checked, such as stream
    // creation or destruction.
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    return result;
}

class LanczosCpuForm : public ::testing::TestWithParam<LanczosCase> {};

// The native forms of the copy and of the rescaling give the emulated kernels' bits: enlarged,
// shrunk without support, at scale 1, with the taps off the edges reading clamped pixels.
TEST_P(LanczosCpuForm, MatchesTheEmulatedKernelsBitForBit) {
    const LanczosCase& c = GetParam();
    const HostImage pixels = hostilePixels(c.width, c.height, 4);
    // The same hostile input goes through both forms; only the `cpuForms` flag differs between the
    // two calls.
    EXPECT_TRUE(identicalBitsAnyNan(rescaleWith(true, pixels, c.scale),
                                    rescaleWith(false, pixels, c.scale)));
}

// 1x1 at 2.0 enlarges a single pixel, so every tap falls off an edge. 1x37 at 1.0 keeps the size.
// 37x1 at 0.5 and 127x129 at 0.37 shrink. 127x129 at 3.3 enlarges. 1030x5 is wider than 1024.
INSTANTIATE_TEST_SUITE_P(HostileSizes, LanczosCpuForm,
                         ::testing::Values(LanczosCase{1, 1, 2.0f}, LanczosCase{1, 37, 1.0f},
                                           LanczosCase{37, 1, 0.5f}, LanczosCase{3, 7, 1.7f},
                                           LanczosCase{127, 129, 0.37f},
                                           LanczosCase{127, 129, 3.3f},
                                           LanczosCase{1030, 5, 1.25f}));

// One copy case: the source image size and the target size, which may differ.
struct CopyCase {
    int sourceWidth;
    int sourceHeight;
    int width;
    int height;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height;
}

// T must be the texel type that matches `pixels.channels`: float, float2 or float4. The kernel
// runs on the default stream over a grid sized to the target.
template <class T>
HostImage copyWith(bool cpuForms, const HostImage& pixels, int width, int height) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    CudaHelperStruct_TexSurf source(pixels.width, pixels.height, nullptr, pixels.channels);
    CudaHelperStruct_TexSurf target(width, height, nullptr, pixels.channels);
    uploadImage(source, pixels);
    // The grid and the size arguments are the target's, so the source is sampled only through its
    // texture object.
    gpuLaunch(k_write_TextureToSurface<T>, pixelGrid(width, height), pixelBlock(), 0, nullptr,
              width, height, source.texObj, target.surfObj);
    HostImage result = downloadImage(target);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    source.release();
    target.release();
    return result;
}

class TextureToSurfaceCpuForm : public ::testing::TestWithParam<CopyCase> {};

// Copies of the same size and bilinear, edge-clamped resamplings to other sizes, for every
// channel count.
TEST_P(TextureToSurfaceCpuForm, MatchesTheEmulatedKernelBitForBit) {
    const CopyCase& c = GetParam();
    // Each size is tried with 1, 2 and 4 channels; those are the channel counts the lambda below
    // maps to a type.
    for (int channels : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const HostImage pixels = hostilePixels(c.sourceWidth, c.sourceHeight, channels);
        // Maps the channel count, known only at run time, to the template type. Any count other
        // than 1 or 2 takes the float4 path, which here is only 4.
        const auto copy = [&](bool forms) {
            switch (channels) {
            case 1:
                return copyWith<float>(forms, pixels, c.width, c.height);
            case 2:
                return copyWith<float2>(forms, pixels, c.width, c.height);
            default:
                return copyWith<float4>(forms, pixels, c.width, c.height);
            }
        };
        EXPECT_TRUE(identicalBitsAnyNan(copy(true), copy(false)));
    }
}

// Same-size 1x1 and 3x1030 copies; a 1x1 enlarged to 4x3; 7x5 widened to 13 but shortened to 3;
// 33x17 shrunk by one pixel each way; 1030x3 to 1025x2, past 1024 wide.
INSTANTIATE_TEST_SUITE_P(HostileSizes, TextureToSurfaceCpuForm,
                         ::testing::Values(CopyCase{1, 1, 1, 1}, CopyCase{1, 1, 4, 3},
                                           CopyCase{7, 5, 13, 3}, CopyCase{33, 17, 32, 16},
                                           CopyCase{1030, 3, 1025, 2}, CopyCase{3, 1030, 3, 1030}));

// One download per filter run, so both forms can be compared filter by filter.
struct SmallFilterResults {
    HostImage addMul;
    HostImage addMulInPlace;
    HostImage sub;
    HostImage sobel;
};

// The three small filters on hostile pixels, the add-multiply also into its own first input.
SmallFilterResults smallFiltersWith(bool cpuForms, int width, int height, float a, float b) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    CudaHelperStruct_TexSurf imageA(width, height, nullptr, 4);
    CudaHelperStruct_TexSurf imageB(width, height, nullptr, 4);
    CudaHelperStruct_TexSurf target(width, height, nullptr, 4);
    // Sobel writes one channel, so its target has one.
    CudaHelperStruct_TexSurf edges(width, height, nullptr, 1);
    uploadImage(imageA, hostilePixels(width, height, 4));
    // The second input uses another pattern argument, so subtraction and weighting see two
    // different images.
    uploadImage(imageB, patternImage(width, height, 4, 29, true));
    SmallFilterResults results;
    // `target` is shared, so each result is downloaded before the next launch overwrites it.
    launchAddMulFilter(width, height, a, b, imageA, imageB, target, nullptr);
    results.addMul = downloadImage(target);
    launchSubFilter(width, height, imageA, imageB, target, nullptr);
    results.sub = downloadImage(target);
    launchSobelFilter(width, height, imageA, edges, nullptr);
    results.sobel = downloadImage(edges);
    // The in-place run goes last because it overwrites `imageA`, which every earlier filter reads.
    launchAddMulFilter(width, height, a, b, imageA, imageB, imageA, nullptr);
    results.addMulInPlace = downloadImage(imageA);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    for (CudaHelperStruct_TexSurf* image : {&imageA, &imageB, &target, &edges}) {
        image->release();
    }
    return results;
}

// One small-filter case: the image size and the two weights passed to the add-multiply filter.
struct SmallFilterCase {
    int width;
    int height;
    float a;
    float b;
};

void PrintTo(const SmallFilterCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " a " << c.a << " b " << c.b;
}

class SmallFilterCpuForm : public ::testing::TestWithParam<SmallFilterCase> {};

TEST_P(SmallFilterCpuForm, MatchTheEmulatedKernelsBitForBit) {
    const SmallFilterCase& c = GetParam();
    const SmallFilterResults native = smallFiltersWith(true, c.width, c.height, c.a, c.b);
    const SmallFilterResults emulated = smallFiltersWith(false, c.width, c.height, c.a, c.b);
    EXPECT_TRUE(identicalBitsAnyNan(native.addMul, emulated.addMul));
    EXPECT_TRUE(identicalBitsAnyNan(native.addMulInPlace, emulated.addMulInPlace));
    EXPECT_TRUE(identicalBitsAnyNan(native.sub, emulated.sub));
    EXPECT_TRUE(identicalBitsAnyNan(native.sobel, emulated.sobel));
}

// The weights include zero, an infinity, a denormal (1.0e-39) and huge weights of opposite sign,
// so the products meet the hostile pixels' NaNs, infinities and overflows.
INSTANTIATE_TEST_SUITE_P(
    HostileSizes, SmallFilterCpuForm,
    ::testing::Values(SmallFilterCase{1, 1, 10.0f, 0.0f}, SmallFilterCase{1, 37, 0.3f, 0.7f},
                      SmallFilterCase{37, 1, -2.0f, 1.0e-39f},
                      SmallFilterCase{3, 7, std::numeric_limits<float>::infinity(), 0.5f},
                      SmallFilterCase{127, 129, 0.142f, 0.858f},
                      SmallFilterCase{1030, 5, 1.0e30f, -1.0e30f}));

} // namespace
