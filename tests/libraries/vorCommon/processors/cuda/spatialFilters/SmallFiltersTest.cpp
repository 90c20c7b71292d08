/*
 * Checks the Sobel, add-multiply and subtract filters against references worked out on the host.
 * The checks cover every size in `kHostileSizes`, and the filters run on the default stream. The
 * `sobel` helper uploads an image, launches the filter, downloads the one-channel edges and
 * releases the images. `refSobel` and `expectRgbThenOpaque` compute the expected values in double
 * precision. Both filters are also run with the target being one of their own inputs. A death
 * test, run in a fresh process, checks that a launch over images smaller than its grid fails with
 * an illegal address and is logged.
 */
#include "FreshProcess.h"
#include "GpuTestImages.h"
#include "HostileSizes.h"
#include "LogCapture.h"

#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The source has 4 channels and the edges 1, so the result's only channel is `at(x, y, 0)`.
HostImage sobel(const HostImage& pixels) {
    CudaHelperStruct_TexSurf source(pixels.width, pixels.height, nullptr, 4);
    CudaHelperStruct_TexSurf edges(pixels.width, pixels.height, nullptr, 1);
    uploadImage(source, pixels);
    launchSobelFilter(pixels.width, pixels.height, source, edges, nullptr);
    const HostImage result = downloadImage(edges);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    source.release();
    edges.release();
    return result;
}

// Gradient magnitude of the Rec.709 luma with the 3x3 Sobel kernels, edges clamped.
double refSobel(const HostImage& image, int x, int y) {
    // Clamping the neighbour coordinates repeats the border pixel, so the border needs no separate
    // case; alpha (channel 3) never enters the luma.
    const auto luma = [&](int i, int j) {
        const int cx = std::clamp(x + i, 0, image.width - 1);
        const int cy = std::clamp(y + j, 0, image.height - 1);
        return 0.2126 * image.at(cx, cy, 0) + 0.7152 * image.at(cx, cy, 1) +
               0.0722 * image.at(cx, cy, 2);
    };
    // Right column minus left column, with weights 1, 2, 1 down each column.
    const double gx = (luma(1, -1) + 2.0 * luma(1, 0) + luma(1, 1)) -
                      (luma(-1, -1) + 2.0 * luma(-1, 0) + luma(-1, 1));
    // Bottom row minus top row, with weights 1, 2, 1 along each row.
    const double gy = (luma(-1, 1) + 2.0 * luma(0, 1) + luma(1, 1)) -
                      (luma(-1, -1) + 2.0 * luma(0, -1) + luma(1, -1));
    return std::sqrt(gx * gx + gy * gy);
}

// A constant image has equal luma at every tap, clamped ones included, so the result must be
// exactly zero, not merely close.
TEST(SobelFilter, IsZeroOnAConstantImageBordersIncluded) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage edges = sobel(HostImage(size.width, size.height, 4, 0.7f));
        for (float value : edges.values) {
            ASSERT_EQ(value, 0.0f);
        }
    }
}

// A unit step of luma gives 4 on both sides of it and 0 elsewhere, along either axis.
TEST(SobelFilter, GivesFourBesideAUnitStep) {
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical step" : "horizontal step");
        HostImage step(20, 12, 4, 0.0f);
        // With the vertical step at x = 9: at x = 8 the right column has luma 1 and the left 0, so
        // gx = 1 + 2 + 1 = 4. At x = 9 the left column (x = 8) is 0, so gx is again 4. At x = 10
        // both sides are 1, so gx is 0. The luma of (1, 1, 1) is 0.2126 + 0.7152 + 0.0722 = 1.
        const int edge = vertical ? 9 : 5;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                if ((vertical ? x : y) >= edge) {
                    for (int c = 0; c < 3; ++c) {
                        step.at(x, y, c) = 1.0f;
                    }
                }
            }
        }
        const HostImage edges = sobel(step);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                const int position = vertical ? x : y;
                const bool beside = position == edge - 1 || position == edge;
                // A tolerance is used because the luma weights sum to 1 only up to float rounding.
                ASSERT_NEAR(edges.at(x, y, 0), beside ? 4.0 : 0.0, 1e-5) << x << "," << y;
            }
        }
    }
}

TEST(SobelFilter, MatchesTheReferenceOnAnyImage) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage pixels = patternImage(size.width, size.height, 4, 31, false);
        const HostImage edges = sobel(pixels);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // Each pixel is compared with the double-precision reference, to an absolute 1e-5.
                ASSERT_NEAR(edges.at(x, y, 0), refSobel(pixels, x, y), 1e-5) << x << "," << y;
            }
        }
    }
}

// What the kernels compute in double precision, NaN and infinities where the arithmetic puts
// them; a float4 result has alpha 1.
void expectRgbThenOpaque(const HostImage& result, const HostImage& a, const HostImage& b,
                         double weightA, double weightB) {
    // The expected value is computed in double from the float inputs. When it is NaN or infinite,
    // the float result must match it after casting. Otherwise the tolerance is relative: for an
    // expected 1000 it allows about 0.001.
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double expected = weightA * a.at(x, y, c) + weightB * b.at(x, y, c);
                const float actual = result.at(x, y, c);
                if (std::isnan(expected) || std::isinf(expected)) {
                    ASSERT_TRUE(sameValue(actual, static_cast<float>(expected))) << x << "," << y;
                } else {
                    ASSERT_NEAR(actual, expected, 1e-6 * (1.0 + std::fabs(expected)))
                        << x << "," << y << " channel " << c;
                }
            }
            // Alpha is not computed from the inputs; it must be exactly 1.
            ASSERT_EQ(result.at(x, y, 3), 1.0f);
        }
    }
}

// The target may be either input: every thread reads its pixel before writing it.
TEST(AddMulFilter, WeighsTwoImagesInPlace) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage a = patternImage(size.width, size.height, 4, 41, true);
        const HostImage b = patternImage(size.width, size.height, 4, 42, false);
        CudaHelperStruct_TexSurf imageA(size.width, size.height, nullptr, 4);
        CudaHelperStruct_TexSurf imageB(size.width, size.height, nullptr, 4);

        uploadImage(imageA, a);
        uploadImage(imageB, b);
        // Here the target is the first input, `imageA`; with weights 10 and 0 only A contributes,
        // though B is still read.
        launchAddMulFilter(size.width, size.height, 10.0f, 0.0f, imageA, imageB, imageA, nullptr);
        expectRgbThenOpaque(downloadImage(imageA), a, b, 10.0, 0.0);

        // The previous launch overwrote `imageA`, so it is uploaded again before the next case.
        uploadImage(imageA, a);
        // Here the target is the second input, `imageB`.
        launchAddMulFilter(size.width, size.height, 0.25f, 0.75f, imageA, imageB, imageB, nullptr);
        expectRgbThenOpaque(downloadImage(imageB), a, b, 0.25, 0.75);

        EXPECT_EQ(finishGpuWork(), cudaSuccess);
        imageA.release();
        imageB.release();
    }
}

TEST(SubFilter, SubtractsInPlace) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage a = patternImage(size.width, size.height, 4, 51, false);
        const HostImage b = patternImage(size.width, size.height, 4, 52, true);
        CudaHelperStruct_TexSurf imageA(size.width, size.height, nullptr, 4);
        CudaHelperStruct_TexSurf imageB(size.width, size.height, nullptr, 4);

        uploadImage(imageA, a);
        // All three images are the same, so the expected value is a - a: 0 for finite pixels and
        // NaN where a pixel is NaN or infinite.
        launchSubFilter(size.width, size.height, imageA, imageA, imageA, nullptr);
        expectRgbThenOpaque(downloadImage(imageA), a, a, 1.0, -1.0);

        uploadImage(imageA, a);
        uploadImage(imageB, b);
        // A separate B, with A as the target.
        launchSubFilter(size.width, size.height, imageA, imageB, imageA, nullptr);
        expectRgbThenOpaque(downloadImage(imageA), a, b, 1.0, -1.0);

        EXPECT_EQ(finishGpuWork(), cudaSuccess);
        imageA.release();
        imageB.release();
    }
}

// Surfaces are read and written in trap mode: images smaller than the grid fail the launch,
// and the launcher logs it with its own source file.
TEST(SmallFiltersDeathTest, ImagesSmallerThanTheGridFailTheLaunchAndAreLogged) {
    // Runs in its own process, because an illegal-address error leaves the CUDA context unusable
    // for any later test. The lambda's return value decides the result.
    expectInFreshProcess([] {
        LogCapture log;
        CudaHelperStruct_TexSurf small(4, 4, nullptr, 4);
        CudaHelperStruct_TexSurf large(8, 8, nullptr, 4);
        // The grid covers 8x8, but `small` is 4x4, so reads past its edge trap.
        launchSubFilter(8, 8, large, small, large, nullptr);
        const cudaError_t status = finishGpuWork();
        // A further launch after the failed one; the log must then hold the error name and the
        // launcher's file-and-line text.
        launchAddMulFilter(8, 8, 1.0f, 1.0f, large, large, large, nullptr);
        const std::string text = log.newText();
        // Printed so that a failure shows the status and the captured log.
        std::fprintf(stderr, "finished with %s; log:\n%s\n", cudaGetErrorName(status),
                     text.c_str());
        return status == cudaErrorIllegalAddress &&
               text.find("cudaErrorIllegalAddress") != std::string::npos &&
               text.find("In file CudaSource_SpatialFilters.cu on line ") != std::string::npos;
    });
}

} // namespace
