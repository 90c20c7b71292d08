/*
 * Checks surface reads and writes under the three boundary modes on a 3 x 2 image of float4
 * texels, with x given in bytes. Clamp moves an out-of-range access to the nearest element, and
 * zero reads zeros and drops writes. Trap fails the launch with an error that stays for every
 * later call, so those cases run in a fresh process. readSurface and writeSurface copy positions
 * and values to device buffers and launch one access per position on the default stream. Each
 * texel is numbered from its coordinates, so any read shows where it came from.
 */
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

constexpr int width = 3;
constexpr int height = 2;
// Four 4-byte floats, the step in surface x from one texel to the next.
constexpr int elementBytes = 16;

// Texel (x, y) holds (x, y, 10 x + y, -1).
std::vector<float> numberedTexels() {
    std::vector<float> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texels.insert(texels.end(), {float(x), float(y), float(10 * x + y), -1.0f});
        }
    }
    return texels;
}

// For example, texel (2, 1) holds (2, 1, 21, -1).
float4 numbered(int x, int y) {
    return make_float4(float(x), float(y), float(10 * x + y), -1.0f);
}

std::vector<float4> readSurface(const TestImage& image, const std::vector<int2>& positions,
                                cudaSurfaceBoundaryMode mode) {
    DeviceBuffer<int2> devicePositions(positions.size());
    devicePositions.upload(positions);
    DeviceBuffer<float4> out(positions.size());
    // A launch error here would come from the launch itself, read at once through launchError.
    EXPECT_EQ(launchError([&] {
                  launchSurfaceRead(image.surface(), devicePositions.get(), out.get(),
                                    static_cast<int>(positions.size()), mode, nullptr);
              }),
              cudaSuccess);
    // The download's copy follows the launch on the default stream, so it returns the kernel's
    // results.
    return out.download();
}

void writeSurface(const TestImage& image, const std::vector<int2>& positions,
                  const std::vector<float4>& values, cudaSurfaceBoundaryMode mode) {
    DeviceBuffer<int2> devicePositions(positions.size());
    devicePositions.upload(positions);
    DeviceBuffer<float4> deviceValues(values.size());
    deviceValues.upload(values);
    // No synchronisation here; callers synchronise before checking the image.
    launchSurfaceWrite(image.surface(), devicePositions.get(), deviceValues.get(),
                       static_cast<int>(positions.size()), mode, nullptr);
}

void expectEqual(const float4& got, const float4& expected, const char* what) {
    EXPECT_EQ(got.x, expected.x) << what;
    EXPECT_EQ(got.y, expected.y) << what;
    EXPECT_EQ(got.z, expected.z) << what;
    EXPECT_EQ(got.w, expected.w) << what;
}

struct ClampCase {
    const char* what;
    int2 position;
    int2 nearest;
};

TEST(SurfaceAccess, ClampReadsTakeTheNearestElement) {
    const TestImage image(width, height, 4, cudaFilterModePoint, numberedTexels());
    // Positions are (bytes, row). For example, x = 48 is element 3 and clamps to 2, and (-1000000,
    // 99999) clamps to element 0 of the last row.
    const ClampCase cases[] = {
        {"inside", {1 * elementBytes, 1}, {1, 1}},
        {"left of the row", {-elementBytes, 0}, {0, 0}},
        {"right of the row", {width * elementBytes, 1}, {2, 1}},
        {"above", {elementBytes, -5}, {1, 0}},
        {"below", {elementBytes, height}, {1, 1}},
        {"far corner", {-1000000, 99999}, {0, 1}},
    };
    std::vector<int2> positions;
    for (const ClampCase& c : cases) {
        positions.push_back(c.position);
    }
    const std::vector<float4> read = readSurface(image, positions, cudaBoundaryModeClamp);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        expectEqual(read[i], numbered(cases[i].nearest.x, cases[i].nearest.y), cases[i].what);
    }
}

TEST(SurfaceAccess, ClampWritesLandOnTheNearestElement) {
    const TestImage image(width, height, 4, cudaFilterModePoint, numberedTexels());
    writeSurface(image, {make_int2(-elementBytes, 0), make_int2(width * elementBytes, 5)},
                 {make_float4(7, 7, 7, 7), make_float4(8, 8, 8, 8)}, cudaBoundaryModeClamp);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    std::vector<float> expected = numberedTexels();
    // The write at byte -16 clamps to texel (0, 0), the first four floats.
    std::fill_n(expected.begin(), 4, 7.0f);
    // The write at (48, 5) clamps to texel (2, 1), whose floats start at (1 * 3 + 2) * 4 = 20.
    std::fill_n(expected.begin() + (1 * width + 2) * 4, 4, 8.0f);
    EXPECT_EQ(image.download(), expected);
}

TEST(SurfaceAccess, ZeroModeReadsZeroAndDropsWrites) {
    const TestImage image(width, height, 4, cudaFilterModePoint, numberedTexels());
    // Each position lies one element or one row beyond a different edge.
    const std::vector<int2> outside = {make_int2(-elementBytes, 0),
                                       make_int2(width * elementBytes, 0), make_int2(0, height),
                                       make_int2(0, -1)};
    for (const float4& value : readSurface(image, outside, cudaBoundaryModeZero)) {
        expectEqual(value, make_float4(0, 0, 0, 0), "outside");
    }
    writeSurface(image, outside, std::vector<float4>(outside.size(), make_float4(9, 9, 9, 9)),
                 cudaBoundaryModeZero);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    // The image is unchanged, so all four writes outside it were dropped.
    EXPECT_EQ(image.download(), numberedTexels());
}

TEST(SurfaceAccess, TrapModeReadsAndWritesInsideTheImage) {
    const TestImage image(width, height, 4, cudaFilterModePoint, numberedTexels());
    writeSurface(image, {make_int2(2 * elementBytes, 1)}, {make_float4(5, 6, 7, 8)},
                 cudaBoundaryModeTrap);
    const std::vector<float4> read =
        readSurface(image, {make_int2(2 * elementBytes, 1), make_int2(0, 0)}, cudaBoundaryModeTrap);
    // The read launch follows the write on the default stream, so it sees 5, 6, 7, 8.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    expectEqual(read[0], make_float4(5, 6, 7, 8), "written");
    expectEqual(read[1], numbered(0, 0), "untouched");
}

struct TrapCase {
    const char* what;
    bool write;
    int2 position;
};

void PrintTo(const TrapCase& c, std::ostream* out) {
    *out << c.what;
}

class SurfaceTrap : public ::testing::TestWithParam<TrapCase> {};

// Out of range in trap mode the launch fails as on a GPU, the error stays, and nothing outside
// the image is touched.
TEST_P(SurfaceTrap, FailsTheLaunchForGood) {
    const TrapCase c = GetParam();
    expectInFreshProcess(
        [&c] {
            const TestImage image(width, height, 4, cudaFilterModePoint, numberedTexels());
            if (c.write) {
                // The one position is out of range in every case, so a single write or read is
                // enough to fail the launch.
                writeSurface(image, {c.position}, {make_float4(1, 1, 1, 1)}, cudaBoundaryModeTrap);
            } else {
                DeviceBuffer<int2> position(1);
                position.upload({c.position});
                DeviceBuffer<float4> out(1);
                launchSurfaceRead(image.surface(), position.get(), out.get(), 1,
                                  cudaBoundaryModeTrap, nullptr);
            }
            // The error persists: it is returned again by the next two cudaGetLastError calls and
            // even by an unrelated cudaMalloc.
            report("synchronize", cudaDeviceSynchronize());
            report("last", cudaGetLastError());
            report("again", cudaGetLastError());
            void* memory = nullptr;
            report("malloc", cudaMalloc(&memory, 16));
        },
        "synchronize=cudaErrorIllegalAddress last=cudaErrorIllegalAddress "
        "again=cudaErrorIllegalAddress malloc=cudaErrorIllegalAddress");
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SurfaceTrap,
    ::testing::Values(TrapCase{"WritePastTheRow", true, {width * elementBytes, 0}},
                      TrapCase{"WriteOverlappingTheRowEnd", true, {width * elementBytes - 8, 1}},
                      TrapCase{"WriteLeftOfTheRow", true, {-elementBytes, 0}},
                      TrapCase{"WriteBelowTheImage", true, {0, height}},
                      TrapCase{"ReadPastTheRow", false, {width * elementBytes, 1}},
                      TrapCase{"ReadAboveTheImage", false, {0, -1}}));

TEST(SurfaceAccess, UnknownSurfaceFailsTheLaunch) {
    expectInFreshProcess(
        [] {
            DeviceBuffer<int2> position(1);
            position.upload({make_int2(0, 0)});
            DeviceBuffer<float4> values(1);
            values.upload({make_float4(1, 1, 1, 1)});
            // This handle was never returned by cudaCreateSurfaceObject, and the launch fails with
            // a lasting error rather than ignoring the write.
            launchSurfaceWrite(0xABCDEFull, position.get(), values.get(), 1, cudaBoundaryModeZero,
                               nullptr);
            report("synchronize", cudaDeviceSynchronize());
        },
        "synchronize=cudaErrorIllegalAddress");
}

} // namespace
