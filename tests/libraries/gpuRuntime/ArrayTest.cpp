/*
 * Checks the runtime's CUDA array calls: which cudaMallocArray requests are refused, the size
 * limits, freeing, and two-dimensional copies into and out of arrays, including offsets, pitches
 * and direction checks. It then checks channel descriptors and vector type layouts. Each refused
 * call must return its error, and copies are verified by reading the array back.
 */
#include "RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// A format gives each channel's width in bits, x through w, then its kind; a zero width means the
// channel is absent. So float1Format has one 32-bit float channel and float4Format has four.
const cudaChannelFormatDesc float1Format = {32, 0, 0, 0, cudaChannelFormatKindFloat};
const cudaChannelFormatDesc float4Format = {32, 32, 32, 32, cudaChannelFormatKindFloat};

struct ArrayRequest {
    const char* what;
    cudaChannelFormatDesc format;
    std::size_t width;
    std::size_t height;
    unsigned int flags;
};

void PrintTo(const ArrayRequest& request, std::ostream* out) {
    *out << request.what;
}

class RefusedArray : public ::testing::TestWithParam<ArrayRequest> {};

// The request is refused with cudaErrorInvalidValue, and cudaGetLastError afterwards reports that
// same error.
TEST_P(RefusedArray, IsInvalidValue) {
    const ArrayRequest request = GetParam();
    cudaArray_t array = nullptr;
    EXPECT_EQ(
        cudaMallocArray(&array, &request.format, request.width, request.height, request.flags),
        cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidValue);
}

// Refused formats include three channels, mixed widths, a gap after x, kind none and 8-bit floats.
// A width of 131073, a height of 65537 and a one-dimensional surface width of 32769 are each
// refused, while the test further down accepts 131072 and 32768. Flag 0x4 is unknown.
INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedArray,
    ::testing::Values(
        ArrayRequest{"ZeroWidth", float4Format, 0, 16, cudaArraySurfaceLoadStore},
        ArrayRequest{"ZeroWidthAndHeight", float4Format, 0, 0, cudaArraySurfaceLoadStore},
        ArrayRequest{"ThreeChannels", {32, 32, 32, 0, cudaChannelFormatKindFloat}, 4, 4, 0},
        ArrayRequest{"MixedChannelWidths", {32, 16, 0, 0, cudaChannelFormatKindFloat}, 4, 4, 0},
        ArrayRequest{"GapBetweenChannels", {32, 0, 32, 0, cudaChannelFormatKindFloat}, 4, 4, 0},
        ArrayRequest{"KindNone", {32, 0, 0, 0, cudaChannelFormatKindNone}, 4, 4, 0},
        ArrayRequest{"EightBitFloat", {8, 0, 0, 0, cudaChannelFormatKindFloat}, 4, 4, 0},
        ArrayRequest{"WiderThan2DLimit", float1Format, 131073, 1, 0},
        ArrayRequest{"HigherThan2DLimit", float1Format, 1, 65537, cudaArraySurfaceLoadStore},
        ArrayRequest{"SurfaceWiderThan1DLimit", float1Format, 32769, 0, cudaArraySurfaceLoadStore},
        ArrayRequest{"UnknownFlag", float1Format, 4, 4, 0x4}));

// A null out pointer or null format is refused, and freeing null succeeds. Freeing a handle that
// cudaMallocArray did not return, or one already freed, is refused.
TEST(Arrays, RefusesNullArgumentsAndHandlesItDidNotMake) {
    cudaArray_t array = nullptr;
    EXPECT_EQ(cudaMallocArray(nullptr, &float1Format, 4, 4), cudaErrorInvalidValue);
    EXPECT_EQ(cudaMallocArray(&array, nullptr, 4, 4), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFreeArray(nullptr), cudaSuccess);
    int notAnArray = 0;
    EXPECT_EQ(cudaFreeArray(reinterpret_cast<cudaArray_t>(&notAnArray)), cudaErrorInvalidValue);
    // The int behind the bogus handle must be left untouched.
    EXPECT_EQ(notAnArray, 0);

    ASSERT_EQ(cudaMallocArray(&array, &float1Format, 4, 4), cudaSuccess);
    EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
    EXPECT_EQ(cudaFreeArray(array), cudaErrorInvalidValue);
}

// Each limit itself is accepted with the surface flag: width 131072 at height 1, and width 32768
// at height 0, which is one-dimensional.
TEST(Arrays, TheLimitsThemselvesAreAccepted) {
    cudaArray_t wide = nullptr;
    ASSERT_EQ(cudaMallocArray(&wide, &float1Format, 131072, 1, cudaArraySurfaceLoadStore),
              cudaSuccess);
    EXPECT_EQ(cudaFreeArray(wide), cudaSuccess);
    cudaArray_t line = nullptr;
    ASSERT_EQ(cudaMallocArray(&line, &float1Format, 32768, 0, cudaArraySurfaceLoadStore),
              cudaSuccess);
    EXPECT_EQ(cudaFreeArray(line), cudaSuccess);
}

// A height of 0 makes a one-dimensional array, one row high, as in CUDA.
TEST(Arrays, ZeroHeightIsOneRow) {
    cudaArray_t array = nullptr;
    ASSERT_EQ(cudaMallocArray(&array, &float1Format, 3, 0, cudaArraySurfaceLoadStore), cudaSuccess);
    const float row[3] = {1.0f, -2.0f, 3.0f};
    EXPECT_EQ(
        cudaMemcpy2DToArray(array, 0, 0, row, sizeof row, sizeof row, 1, cudaMemcpyHostToDevice),
        cudaSuccess);
    // A second row would lie outside the array's single row, so this copy is refused.
    EXPECT_EQ(
        cudaMemcpy2DToArray(array, 0, 0, row, sizeof row, sizeof row, 2, cudaMemcpyHostToDevice),
        cudaErrorInvalidValue);
    float back[3] = {};
    EXPECT_EQ(cudaMemcpy2DFromArray(back, sizeof back, array, 0, 0, sizeof back, 1,
                                    cudaMemcpyDeviceToHost),
              cudaSuccess);
    EXPECT_EQ(std::vector<float>(back, back + 3), std::vector<float>(row, row + 3));
    EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
}

TEST(Arrays, TwoDimensionalCopiesHonourOffsetsAndPitches) {
    constexpr int width = 5;
    constexpr int height = 3;
    std::vector<float> model(width * height);
    for (int i = 0; i < width * height; ++i) {
        model[i] = static_cast<float>(i);
    }
    TestImage image(width, height, 1, cudaFilterModePoint, model);

    // A 2 x 2 block from a host buffer with rows of 7 floats, into columns 1..2 of rows 1..2.
    const std::vector<float> pitched = {-1, -2, 99, 99, 99, 99, 99, -3, -4, 99, 99, 99, 99, 99};
    // Offsets are counted in bytes across and in rows down, so wOffset 4 bytes is column 1 and
    // hOffset 1 is row 1. The 28-byte source pitch skips the five 99s after each pair, so -1,-2
    // land in row 1 and -3,-4 in row 2, both at columns 1..2.
    ASSERT_EQ(cudaMemcpy2DToArray(image.array(), 1 * sizeof(float), 1, pitched.data(),
                                  7 * sizeof(float), 2 * sizeof(float), 2, cudaMemcpyHostToDevice),
              cudaSuccess);
    model[1 * width + 1] = -1;
    model[1 * width + 2] = -2;
    model[2 * width + 1] = -3;
    model[2 * width + 2] = -4;
    EXPECT_EQ(image.download(), model);

    // And back out of rows 0..1, columns 3..4, into rows of 3 floats.
    std::vector<float> out(6, 0.0f);
    // Model values are row*5+column, so columns 3..4 of rows 0..1 hold 3,4 and 8,9. The
    // destination pitch of 3 floats leaves the third float of each row at 0.
    ASSERT_EQ(cudaMemcpy2DFromArray(out.data(), 3 * sizeof(float), image.array(), 3 * sizeof(float),
                                    0, 2 * sizeof(float), 2, cudaMemcpyDeviceToHost),
              cudaSuccess);
    EXPECT_EQ(out, (std::vector<float>{3, 4, 0, 8, 9, 0}));
}

struct CopyCase {
    const char* what;
    cudaError_t result;
    cudaError_t expected;
};

TEST(Arrays, CopiesOutsideTheArrayOrTheWrongWayAreRefused) {
    TestImage image(4, 2, 1, cudaFilterModePoint, std::vector<float>(8, 0.0f));
    // host holds 64 bytes, enough for the 20-byte pitch over 2 rows.
    float host[16] = {};
    const std::size_t row = 4 * sizeof(float);
    int notAnArray = 0;
    // The array is 2 rows of 16 bytes. Each call runs while the table is built. A 4-byte offset
    // plus 16 bytes overruns the row, and row 1 plus 2 rows overruns the height. A 12-byte pitch
    // is narrower than the 16-byte width. A width of 0 copies nothing and succeeds.
    const CopyCase cases[] = {
        {"past the right edge",
         cudaMemcpy2DToArray(image.array(), 4, 0, host, row, row, 1, cudaMemcpyHostToDevice),
         cudaErrorInvalidValue},
        {"past the last row",
         cudaMemcpy2DToArray(image.array(), 0, 1, host, row, row, 2, cudaMemcpyHostToDevice),
         cudaErrorInvalidValue},
        {"pitch narrower than the rows",
         cudaMemcpy2DToArray(image.array(), 0, 0, host, row - 4, row, 2, cudaMemcpyHostToDevice),
         cudaErrorInvalidPitchValue},
        {"into an array, towards the host",
         cudaMemcpy2DToArray(image.array(), 0, 0, host, row, row, 2, cudaMemcpyDeviceToHost),
         cudaErrorInvalidMemcpyDirection},
        {"out of an array, from the host",
         cudaMemcpy2DFromArray(host, row, image.array(), 0, 0, row, 2, cudaMemcpyHostToDevice),
         cudaErrorInvalidMemcpyDirection},
        {"out of an array past its end",
         cudaMemcpy2DFromArray(host, row + 4, image.array(), 0, 0, row + 4, 2,
                               cudaMemcpyDeviceToHost),
         cudaErrorInvalidValue},
        {"not an array",
         cudaMemcpy2DToArray(reinterpret_cast<cudaArray_t>(&notAnArray), 0, 0, host, row, row, 1,
                             cudaMemcpyHostToDevice),
         cudaErrorInvalidValue},
        {"nothing to copy",
         cudaMemcpy2DToArray(image.array(), 0, 0, host, row, 0, 2, cudaMemcpyHostToDevice),
         cudaSuccess},
    };
    for (const CopyCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    // No call wrote through the bogus array handle.
    EXPECT_EQ(notAnArray, 0);
}

struct TypedFormat {
    const char* what;
    cudaChannelFormatDesc typed;
    cudaChannelFormatDesc expected;
};

// Each typed descriptor gives the bits per channel and the kind for its element type. double has
// no channel format, so it expects zero widths with kind none.
TEST(ChannelDescriptor, TypedFormsDescribeTheirElements) {
    const TypedFormat cases[] = {
        {"float", cudaCreateChannelDesc<float>(), {32, 0, 0, 0, cudaChannelFormatKindFloat}},
        {"float2", cudaCreateChannelDesc<float2>(), {32, 32, 0, 0, cudaChannelFormatKindFloat}},
        {"float4", cudaCreateChannelDesc<float4>(), {32, 32, 32, 32, cudaChannelFormatKindFloat}},
        {"uchar4", cudaCreateChannelDesc<uchar4>(), {8, 8, 8, 8, cudaChannelFormatKindUnsigned}},
        {"short2", cudaCreateChannelDesc<short2>(), {16, 16, 0, 0, cudaChannelFormatKindSigned}},
        {"int", cudaCreateChannelDesc<int>(), {32, 0, 0, 0, cudaChannelFormatKindSigned}},
        {"uint1", cudaCreateChannelDesc<uint1>(), {32, 0, 0, 0, cudaChannelFormatKindUnsigned}},
        {"double", cudaCreateChannelDesc<double>(), {0, 0, 0, 0, cudaChannelFormatKindNone}},
    };
    for (const TypedFormat& c : cases) {
        EXPECT_EQ(c.typed.x, c.expected.x) << c.what;
        EXPECT_EQ(c.typed.y, c.expected.y) << c.what;
        EXPECT_EQ(c.typed.z, c.expected.z) << c.what;
        EXPECT_EQ(c.typed.w, c.expected.w) << c.what;
        EXPECT_EQ(c.typed.f, c.expected.f) << c.what;
    }
}

// The static_asserts stop the build, not just the test, if a layout differs. float3 is 12 bytes
// with 4-byte alignment, while float2 and float4 are aligned to their full size. A default dim3 is
// 1 in each dimension.
TEST(VectorTypes, HaveCudasSizesAndAlignments) {
    static_assert(sizeof(float2) == 8 && alignof(float2) == 8);
    static_assert(sizeof(float3) == 12 && alignof(float3) == 4);
    static_assert(sizeof(float4) == 16 && alignof(float4) == 16);
    static_assert(sizeof(int2) == 8 && alignof(int2) == 8);
    static_assert(sizeof(uchar4) == 4 && alignof(uchar4) == 4);
    static_assert(sizeof(short4) == 8 && alignof(short4) == 8);
    static_assert(sizeof(dim3) == 12);
    const dim3 defaults;
    EXPECT_EQ(defaults.x * defaults.y * defaults.z, 1u);
    const float4 made = make_float4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(made.w, 4.0f);
}

} // namespace
