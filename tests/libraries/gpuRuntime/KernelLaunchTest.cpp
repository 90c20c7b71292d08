/*
 * Launches a kernel in which the thread with linear index i writes i + 1 into slot i, to check
 * launch geometry, the per-dimension and total limits of blocks and grids, the cap on dynamic
 * shared memory, and how refused launches set the per-thread last error. A refused launch must
 * leave the buffer untouched, be reported once and leave the device usable for the next launch.
 */
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

namespace {

struct LaunchShape {
    dim3 grid;
    dim3 block;
};

// Names each case in googletest output, for example 3x2x2_of_4x3x2.
void PrintTo(const LaunchShape& shape, std::ostream* out) {
    *out << shape.grid.x << "x" << shape.grid.y << "x" << shape.grid.z << "_of_" << shape.block.x
         << "x" << shape.block.y << "x" << shape.block.z;
}

// The first factor is widened to size_t, so the whole product is taken in size_t; for 5x7 blocks
// of 32x32 it is 5 * 7 * 32 * 32 = 35840.
std::size_t threadCount(const LaunchShape& shape) {
    return static_cast<std::size_t>(shape.grid.x) * shape.grid.y * shape.grid.z * shape.block.x *
           shape.block.y * shape.block.z;
}

class LaunchGeometry : public ::testing::TestWithParam<LaunchShape> {};

TEST_P(LaunchGeometry, EveryThreadRunsOnceWithItsOwnIndices) {
    const LaunchShape shape = GetParam();
    DeviceBuffer<unsigned> ids(threadCount(shape));
    // Zeros first, so a thread that never ran leaves 0, which no thread writes.
    ids.upload(std::vector<unsigned>(threadCount(shape), 0));
    ASSERT_EQ(
        launchError([&] { launchWriteThreadIds(shape.grid, shape.block, 0, nullptr, ids.get()); }),
        cudaSuccess);
    const std::vector<unsigned> written = ids.download();
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Each slot must hold its own index plus one: a skipped thread leaves 0 and a misnumbered
        // one a wrong value.
        ASSERT_EQ(written[i], i + 1) << "thread " << i;
    }
}

// The shapes cover a single thread, all three dimensions at once, a full 1024-thread block, the
// block z limit of 64, a 32x32 block and the grid y limit of 65535.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LaunchGeometry,
    ::testing::Values(LaunchShape{dim3(1), dim3(1)}, LaunchShape{dim3(3, 2, 2), dim3(4, 3, 2)},
                      LaunchShape{dim3(2), dim3(1024)}, LaunchShape{dim3(1), dim3(1, 1, 64)},
                      LaunchShape{dim3(5, 7), dim3(32, 32)}, LaunchShape{dim3(1, 65535), dim3(1)}));

// One refused configuration: a label for test output, the grid, the block, the dynamic shared
// bytes and the error the launch must give.
struct RefusedLaunch {
    const char* what;
    dim3 grid;
    dim3 block;
    std::size_t sharedBytes;
    cudaError_t expected;
};

void PrintTo(const RefusedLaunch& launch, std::ostream* out) {
    *out << launch.what;
}

class LaunchLimits : public ::testing::TestWithParam<RefusedLaunch> {};

// A refused launch is an ordinary error: read once, then the device works on.
TEST_P(LaunchLimits, RefusedAsOnAGpuAndNotSticky) {
    const RefusedLaunch launch = GetParam();
    DeviceBuffer<unsigned> ids(1);
    ids.upload({0});
    // Clears any earlier error so the reads below see only this launch's.
    cudaGetLastError();
    launchWriteThreadIds(launch.grid, launch.block, launch.sharedBytes, nullptr, ids.get());
    // Peeking leaves the error in place; the first get returns and clears it, so the second finds
    // none.
    EXPECT_EQ(cudaPeekAtLastError(), launch.expected);
    EXPECT_EQ(cudaGetLastError(), launch.expected);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    // The refused kernel never ran, so the slot still holds the uploaded 0.
    EXPECT_EQ(ids.download()[0], 0u);

    // A valid launch right after succeeds and writes 1, showing the error was not sticky.
    EXPECT_EQ(launchError([&] { launchWriteThreadIds(dim3(1), dim3(1), 0, nullptr, ids.get()); }),
              cudaSuccess);
    EXPECT_EQ(ids.download()[0], 1u);
}

// Threads1056 is 32 * 33 = 1056 threads, each dimension within its limit but the total over 1024;
// SharedOver48K is one byte over 49152 and gives an invalid value rather than an invalid
// configuration.
INSTANTIATE_TEST_SUITE_P(
    Configurations, LaunchLimits,
    ::testing::Values(
        RefusedLaunch{"EmptyGridX", dim3(0, 1, 1), dim3(1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"EmptyGridY", dim3(1, 0, 1), dim3(1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"EmptyGridZ", dim3(1, 1, 0), dim3(1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"EmptyBlock", dim3(1), dim3(0, 1, 1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"BlockX1025", dim3(1), dim3(1025), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"BlockY1025", dim3(1), dim3(1, 1025), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"BlockZ65", dim3(1), dim3(1, 1, 65), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"Threads1056", dim3(1), dim3(32, 33), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"GridX2Pow31", dim3(2147483648u), dim3(1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"GridY65536", dim3(1, 65536), dim3(1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"GridZ65536", dim3(1, 1, 65536), dim3(1), 0, cudaErrorInvalidConfiguration},
        RefusedLaunch{"SharedOver48K", dim3(1), dim3(1), 49153, cudaErrorInvalidValue}));

// Exactly 1024 threads with 49152 shared bytes, and 16 * 1 * 64 = 1024 threads with z at its limit
// of 64, are both accepted.
TEST(KernelLaunch, AcceptsTheLimitsThemselves) {
    DeviceBuffer<unsigned> ids(1024);
    EXPECT_EQ(
        launchError([&] { launchWriteThreadIds(dim3(1), dim3(1024), 49152, nullptr, ids.get()); }),
        cudaSuccess);
    EXPECT_EQ(
        launchError([&] { launchWriteThreadIds(dim3(1), dim3(16, 1, 64), 0, nullptr, ids.get()); }),
        cudaSuccess);
}

// A pointer to a plain int passed as the stream is refused, and the slot keeps its 0.
TEST(KernelLaunch, ForeignStreamIsRefusedAndTheKernelDoesNotRun) {
    int notAStream = 0;
    DeviceBuffer<unsigned> ids(1);
    ids.upload({0});
    EXPECT_EQ(launchError([&] {
                  launchWriteThreadIds(dim3(1), dim3(1), 0,
                                       reinterpret_cast<cudaStream_t>(&notAStream), ids.get());
              }),
              cudaErrorInvalidResourceHandle);
    EXPECT_EQ(ids.download()[0], 0u);
}

// The refused launch's error stays with the thread that made it; the main thread, cleared first,
// still finds success.
TEST(KernelLaunch, LastErrorBelongsToTheThreadThatMadeIt) {
    cudaGetLastError();
    std::thread other([] {
        launchWriteThreadIds(dim3(0), dim3(1), 0, nullptr, nullptr);
        EXPECT_EQ(cudaPeekAtLastError(), cudaErrorInvalidConfiguration);
    });
    other.join();
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
}

// A failed runtime call sets the last error too, and a successful call made after it does not
// clear it.
TEST(KernelLaunch, FailedRuntimeCallsAreLastErrorsToo) {
    EXPECT_EQ(cudaMalloc(static_cast<void**>(nullptr), 4), cudaErrorInvalidValue);
    EXPECT_EQ(cudaStreamQuery(nullptr), cudaSuccess);
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
}

} // namespace
