#pragma once

#include "Comparisons.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

// Host-side pixels of a GPU work image: width x height pixels of `channels` floats, packed rows.
struct HostImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<float> values;

    HostImage() = default;
    HostImage(int width, int height, int channels, float fill = 0.0f);

    float& at(int x, int y, int channel);
    float at(int x, int y, int channel) const;
};

// Deterministic pixels between -2 and 3; with specials, about one value in seven is a NaN, an
// infinity, a negative zero, a denormal or a huge number instead.
HostImage patternImage(int width, int height, int channels, unsigned seed, bool withSpecials);

// The lowest ACEScct code value of the working image: ACEScct's top code value, that of linear
// 65504, below 0.
float workingCodeFloor();

// The image with every colour value (not the alpha) below the working floor raised to it: a
// source that the frame pipeline takes as it is.
HostImage raisedToWorkingFloor(HostImage image);

// Every value of the two images the same, NaN matching NaN; the first difference is reported.
::testing::AssertionResult sameImages(const HostImage& actual, const HostImage& expected);

// Every value of the two images the same bit pattern (NaN payloads and the sign of 0 included).
::testing::AssertionResult identicalBits(const HostImage& actual, const HostImage& expected);

// The same bit pattern for every value that is not a NaN, and a NaN where the other has one: which
// of two NaNs an operation passes on is the compiler's choice of operand order, and a GPU gives
// one canonical NaN anyway.
::testing::AssertionResult identicalBitsAnyNan(const HostImage& actual, const HostImage& expected);

// Writes every pixel of the image; the image must have the host image's size and channels.
void uploadImage(const CudaHelperStruct_TexSurf& image, const HostImage& pixels);

// Waits for the image's stream, then reads every pixel back.
HostImage downloadImage(const CudaHelperStruct_TexSurf& image);

// Work images on the default stream holding host images' pixels, released with the set.
class WorkImages {
public:
    WorkImages() = default;
    ~WorkImages();
    WorkImages(const WorkImages&) = delete;
    WorkImages& operator=(const WorkImages&) = delete;

    // An image of the host image's size and channels, holding its pixels.
    const CudaHelperStruct_TexSurf& add(const HostImage& pixels);

private:
    std::vector<std::unique_ptr<CudaHelperStruct_TexSurf>> images_;
};

// Waits for all queued work; the launch errors it reports are returned.
cudaError_t finishGpuWork();
