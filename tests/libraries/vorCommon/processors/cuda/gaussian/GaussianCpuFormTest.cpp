#include "FreshProcess.h"
#include "StreamGate.h"
#include "GpuTestImages.h"

#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct FormCase {
    int width;
    int height;
    float sigma;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " sigma " << c.sigma;
}

// Values from -2 to 3 with a NaN, both infinities, a denormal, a huge and a negative zero at the
// corners and next to them, where the clamped reads past the edges repeat them.
HostImage edgeSpecials(int width, int height, int channels) {
    HostImage image = patternImage(width, height, channels, 11, false);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1.0e-40f,
                              -3.0e30f,
                              -0.0f};
    const int xs[] = {0, width - 1, width / 2, 1 % width, 0, width - 1};
    const int ys[] = {0, height - 1, 0, height - 1, height / 2, 1 % height};
    for (int i = 0; i < 6; ++i) {
        image.at(xs[i], ys[i], i % channels) = specials[i];
    }
    image.at(width - 1, height - 1, 0) = 1.0e-40f;
    image.at(0, 0, channels - 1) = -1.0e-39f;
    return image;
}

HostImage blurWith(bool cpuForms, const HostImage& pixels, float sigma, cudaStream_t stream) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    CudaHelperStruct_GaussianFilter filter(stream, pixels.width, pixels.height, pixels.channels,
                                           sigma);
    filter.init();
    CudaHelperStruct_TexSurf input(pixels.width, pixels.height, stream, pixels.channels);
    CudaHelperStruct_TexSurf output(pixels.width, pixels.height, stream, pixels.channels);
    uploadImage(input, pixels);
    // The upload is on the legacy stream, which non-blocking streams do not wait for.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    filter.apply(input, output);
    HostImage result = downloadImage(output);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    input.release();
    output.release();
    filter.release();
    return result;
}

// The blur and what it leaves of its input, which the split takes in place as the equalizer does.
struct Split {
    HostImage blurred;
    HostImage remainder;
    // Where the helper can keep the blur reduced: the 2x steps below the frame's size.
    int reducedSteps;
};

// The blur at the frame's size, or kept at the reduced size it works at (where the frame's size
// divides by the reduction), or a blur and a subtraction pass.
enum class SplitRoute { fused, keptReduced, separatePasses };

Split splitWith(bool cpuForms, SplitRoute route, const HostImage& pixels, float sigma,
                cudaStream_t stream) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    CudaHelperStruct_GaussianFilter filter(stream, pixels.width, pixels.height, 4, sigma);
    filter.init();
    CudaHelperStruct_TexSurf input(pixels.width, pixels.height, stream, 4);
    CudaHelperStruct_TexSurf output(pixels.width, pixels.height, stream, 4);
    uploadImage(input, pixels);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const int steps = filter.exactReductionSteps();
    CudaHelperStruct_TexSurf reduced(pixels.width >> steps, pixels.height >> steps, stream, 4);
    if (route == SplitRoute::fused) {
        filter.applySplit(input, output, input);
    } else if (route == SplitRoute::keptReduced) {
        filter.applySplitReduced(input, reduced, input);
    } else {
        filter.apply(input, output);
        launchSubFilter(pixels.width, pixels.height, input, output, input, stream);
    }
    Split result{downloadImage(output), downloadImage(input), steps};
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    input.release();
    output.release();
    reduced.release();
    filter.release();
    return result;
}

class GaussianCpuForm : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override { cudaStreamCreateWithFlags(&stream_, cudaStreamNonBlocking); }
    void TearDown() override { cudaStreamDestroy(stream_); }
    cudaStream_t stream_ = nullptr;
};

// The native forms give the emulated kernels' bits in every mode (discrete, analytic, reduced,
// and the tails of the widest kernels, which the forms leave to the emulation), for every channel
// count, on images full of specials and on images with specials at the edges.
TEST_P(GaussianCpuForm, MatchesTheEmulatedKernelsBitForBit) {
    const FormCase& c = GetParam();
    for (int channels : {1, 2, 4}) {
        for (bool denseSpecials : {false, true}) {
            SCOPED_TRACE(std::to_string(channels) + " channels" +
                         (denseSpecials ? ", specials everywhere" : ", specials at the edges"));
            const HostImage pixels = denseSpecials
                                         ? patternImage(c.width, c.height, channels, 3, true)
                                         : edgeSpecials(c.width, c.height, channels);
            const HostImage native = blurWith(true, pixels, c.sigma, stream_);
            const HostImage emulated = blurWith(false, pixels, c.sigma, stream_);
            EXPECT_TRUE(identicalBitsAnyNan(native, emulated));
        }
    }
}

// A split gives the bits of a blur and a subtraction pass after it, whichever pass makes the
// remainder, with the native forms and emulated.
TEST_P(GaussianCpuForm, SplitIsTheBlurAndTheSubtractionBitForBit) {
    const FormCase& c = GetParam();
    // A wide blur spreads a NaN over the whole image, so finite values come first.
    const HostImage images[] = {patternImage(c.width, c.height, 4, 5, false),
                                edgeSpecials(c.width, c.height, 4),
                                patternImage(c.width, c.height, 4, 5, true)};
    for (const HostImage& pixels : images) {
        SCOPED_TRACE(&pixels == &images[0]   ? "finite values"
                     : &pixels == &images[1] ? "specials at the edges"
                                             : "specials everywhere");
        const Split expected =
            splitWith(false, SplitRoute::separatePasses, pixels, c.sigma, stream_);
        for (bool cpuForms : {true, false}) {
            SCOPED_TRACE(cpuForms ? "native forms" : "emulated");
            const Split split = splitWith(cpuForms, SplitRoute::fused, pixels, c.sigma, stream_);
            EXPECT_TRUE(identicalBitsAnyNan(split.blurred, expected.blurred));
            EXPECT_TRUE(identicalBitsAnyNan(split.remainder, expected.remainder));
            if (split.reducedSteps > 0) {
                SCOPED_TRACE("kept reduced");
                const Split kept =
                    splitWith(cpuForms, SplitRoute::keptReduced, pixels, c.sigma, stream_);
                EXPECT_TRUE(identicalBitsAnyNan(kept.remainder, expected.remainder));
            }
        }
    }
}

// 1600 x 3 at a small sigma has row pieces whose taps stay inside the row, read in place.
INSTANTIATE_TEST_SUITE_P(HostileSizes, GaussianCpuForm,
                         ::testing::Values(FormCase{1, 1, 0.3f}, FormCase{1, 1, 5.0f},
                                           FormCase{1, 37, 0.9f}, FormCase{37, 1, 2.5f},
                                           FormCase{3, 7, 1.0f}, FormCase{127, 129, 19.9f},
                                           FormCase{1025, 3, 7.0f}, FormCase{3, 1025, 0.6f},
                                           FormCase{66, 67, 20.0f}, FormCase{131, 97, 45.0f},
                                           FormCase{161, 83, 100.0f}, FormCase{64, 46, 45.0f},
                                           FormCase{136, 96, 160.0f}, FormCase{1030, 9, 3000.0f},
                                           FormCase{1600, 3, 3.0f}));

// The forms are work on the stream: the blur waits behind a held stream and returns before it
// runs; a copy on a second stream that waits for an event after the blur reads the blurred
// image, and what it reads is what the emulated kernels make.
TEST(GaussianCpuFormStreams, RunInStreamOrderAndAfterTheEventsTheyWaitFor) {
    const int width = 67;
    const int height = 45;
    const float sigma = 25.0f;
    const HostImage pixels = edgeSpecials(width, height, 4);
    const HostImage expected = blurWith(false, pixels, sigma, nullptr);

    cudaStream_t blurring = nullptr;
    cudaStream_t copying = nullptr;
    cudaEvent_t blurred = nullptr;
    ASSERT_EQ(cudaStreamCreateWithFlags(&blurring, cudaStreamNonBlocking), cudaSuccess);
    ASSERT_EQ(cudaStreamCreateWithFlags(&copying, cudaStreamNonBlocking), cudaSuccess);
    ASSERT_EQ(cudaEventCreate(&blurred), cudaSuccess);
    CudaHelperStruct_GaussianFilter filter(blurring, width, height, 4, sigma);
    filter.init();
    CudaHelperStruct_TexSurf input(width, height, nullptr, 4);
    CudaHelperStruct_TexSurf output(width, height, blurring, 4);
    CudaHelperStruct_TexSurf copy(width, height, copying, 4);
    uploadImage(input, pixels);
    // The upload is on the legacy stream, which non-blocking streams do not wait for.
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    float* gateMark = nullptr;
    ASSERT_EQ(cudaMalloc(&gateMark, sizeof(float)), cudaSuccess);
    {
        StreamGate gate;
        gate.hold(blurring, gateMark, 1.0f);
        filter.apply(input, output);
        ASSERT_EQ(cudaEventRecord(blurred, blurring), cudaSuccess);
        ASSERT_EQ(cudaStreamWaitEvent(copying, blurred, 0), cudaSuccess);
        gpuLaunch(k_write_TextureToSurface<float4>, pixelGrid(width, height), pixelBlock(), 0,
                  copying, width, height, output.texObj, copy.surfObj);
        EXPECT_EQ(cudaStreamQuery(blurring), cudaErrorNotReady);
        EXPECT_EQ(cudaStreamQuery(copying), cudaErrorNotReady);
        gate.open();
        // The gate's kernel reads the gate until it has passed it.
        EXPECT_EQ(cudaStreamSynchronize(blurring), cudaSuccess);
    }
    EXPECT_TRUE(identicalBitsAnyNan(downloadImage(copy), expected));
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    for (CudaHelperStruct_TexSurf* image : {&input, &output, &copy}) {
        image->release();
    }
    filter.release();
    cudaFree(gateMark);
    cudaEventDestroy(blurred);
    cudaStreamDestroy(blurring);
    cudaStreamDestroy(copying);
}

// A launch whose source texture is unknown faults the device as the emulated kernel does; the
// fault is sticky, so each run has a process of its own.
TEST(GaussianCpuFormFaults, UnknownTextureFaultsLikeTheKernel) {
    for (bool forms : {true, false}) {
        SCOPED_TRACE(forms ? "native form" : "emulated");
        expectInFreshProcess([forms] {
            const gpuRuntime::ScopedCpuForms scoped(forms);
            CudaHelperStruct_TexSurf target(64, 8, nullptr, 4);
            const cudaTextureObject_t unknown = 0x5eed;
            gpuLaunch(k_gaussianFilterH<float4>, rowSegmentGrid(64, 8), segmentBlock(),
                      kSegmentTileBytes, nullptr, 64, 8, unknown, target.surfObj, 3, 1.0f, 0);
            const cudaError_t ran = cudaDeviceSynchronize();
            std::fprintf(stderr, "%s", cudaGetErrorName(ran));
            return ran == cudaErrorIllegalAddress;
        });
    }
}

} // namespace
