/*
 * Checks the runtime's per-launch traffic counters: which launches are recorded, and the thread,
 * texture, surface and global byte counts each kernel reports. countLaunches switches counting on,
 * runs the work, waits for the device, switches counting off and returns the records. The wait
 * comes before counting is switched off, so every queued launch has finished before the records
 * are read. The parameterised cases share device objects that objects() makes once per process,
 * and each case expects exactly one record whose kernel name contains the case's kernel string.
 */
#include "gpuRuntime/cpu/runtimeControl.h"
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// Counts the launches of `work` and gives them back.
std::vector<gpuRuntime::LaunchTraffic> countLaunches(const std::function<void()>& work) {
    gpuRuntime::setTrafficCounting(true);
    work();
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    gpuRuntime::setTrafficCounting(false);
    return gpuRuntime::countedLaunches();
}

struct TrafficCase {
    const char* name;
    // Queues one launch on the legacy stream.
    std::function<void()> launch;
    // A part of the recorded kernel name, looked for with find rather than compared whole.
    const char* kernel;
    gpuRuntime::LaunchTraffic expected;
};

void PrintTo(const TrafficCase& traffic, std::ostream* out) {
    *out << traffic.name;
}

class TrafficCount : public ::testing::TestWithParam<TrafficCase> {};

TEST_P(TrafficCount, CountsWhatTheLaunchMoved) {
    const TrafficCase traffic = GetParam();
    const std::vector<gpuRuntime::LaunchTraffic> launches = countLaunches(traffic.launch);
    ASSERT_EQ(launches.size(), 1u);
    const gpuRuntime::LaunchTraffic& counted = launches[0];
    const gpuRuntime::LaunchTraffic& expected = traffic.expected;
    EXPECT_NE(counted.kernel.find(traffic.kernel), std::string::npos) << counted.kernel;
    EXPECT_EQ(counted.threads, expected.threads);
    EXPECT_EQ(counted.textureBytesFetched, expected.textureBytesFetched);
    EXPECT_EQ(counted.textureFootprintBytes, expected.textureFootprintBytes);
    EXPECT_EQ(counted.surfaceBytesRead, expected.surfaceBytesRead);
    EXPECT_EQ(counted.surfaceReadFootprintBytes, expected.surfaceReadFootprintBytes);
    EXPECT_EQ(counted.surfaceBytesWritten, expected.surfaceBytesWritten);
    EXPECT_EQ(counted.globalBytesRead, expected.globalBytesRead);
    EXPECT_EQ(counted.globalBytesWritten, expected.globalBytesWritten);
}

// Arguments in record order: threads, texture bytes fetched and footprint, surface bytes read and
// read footprint, surface bytes written, then global bytes read and written.
gpuRuntime::LaunchTraffic traffic(std::uint64_t threads, std::uint64_t fetched,
                                  std::uint64_t footprint, std::uint64_t surfaceRead,
                                  std::uint64_t surfaceReadFootprint, std::uint64_t surfaceWritten,
                                  std::uint64_t globalRead, std::uint64_t globalWritten) {
    gpuRuntime::LaunchTraffic counts;
    counts.threads = threads;
    counts.textureBytesFetched = fetched;
    counts.textureFootprintBytes = footprint;
    counts.surfaceBytesRead = surfaceRead;
    counts.surfaceReadFootprintBytes = surfaceReadFootprint;
    counts.surfaceBytesWritten = surfaceWritten;
    counts.globalBytesRead = globalRead;
    counts.globalBytesWritten = globalWritten;
    return counts;
}

// Objects the cases use, made once: the cases run one per process.
struct Objects {
    // Five by three RGBA of ones, 5 * 3 * 4 = 60 floats; its surface footprint is 5 * 3 * 16 = 240
    // bytes.
    TestImage image{5, 3, 4, cudaFilterModeLinear, std::vector<float>(60, 1.0f)};
    TestImage line{100, 2, 1, cudaFilterModePoint, std::vector<float>(200, 1.0f)};
    DeviceBuffer<unsigned> ids{300};
    // Ten coordinates, ten values, in and out of range.
    DeviceBuffer<float2> coords{10};
    DeviceBuffer<int2> positions{10};
    DeviceBuffer<float4> values{10};
    DeviceBuffer<float> sums{200};

    // All coordinates are (0.3, 0.6), inside the image. Positions are byte 16, row 1 (pixel 1),
    // except the last, at byte 80, which is one past a 5-pixel row of 16-byte texels; so 9 surface
    // accesses of the 10 are in range.
    Objects() {
        coords.upload(std::vector<float2>(10, make_float2(0.3f, 0.6f)));
        std::vector<int2> inAndOut(10, make_int2(16, 1));
        inAndOut[9] = make_int2(16 * 5, 0);
        positions.upload(inAndOut);
    }
};

Objects& objects() {
    // Made on first use and never destroyed.
    static Objects* const made = new Objects;
    return *made;
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, TrafficCount,
    ::testing::Values(
        // 3 blocks of 64 threads write one unsigned each into 300: 192 of them.
        TrafficCase{
            "GlobalWritesOneElementPerThread",
            [] { launchWriteThreadIds(dim3(3), dim3(64), 0, nullptr, objects().ids.get()); },
            "k_writeThreadIds", traffic(192, 0, 0, 0, 0, 0, 0, 192 * 4)},
        // 64 threads, 10 samples of float4: the footprint is the whole 5x3 texture; the 10
        // coordinates and values bound what the threads read and write.
        TrafficCase{"TextureFetchesAndTheirFootprint",
                    [] {
                        // Global reads are 10 float2 coordinates of 8 bytes, 80; writes are 10
                        // float4 of 16 bytes, 160.
                        launchSampleTexture4(objects().image.texture(), objects().coords.get(),
                                             objects().values.get(), 10, nullptr);
                    },
                    "k_sampleTexture<float4>", traffic(64, 10 * 16, 5 * 3 * 16, 0, 0, 0, 80, 160)},
        TrafficCase{"SurfaceReadsInRangeOnly",
                    [] {
                        // The out-of-range position reads zero under cudaBoundaryModeZero and
                        // counts no bytes: 9 * 16 read.
                        launchSurfaceRead(objects().image.surface(), objects().positions.get(),
                                          objects().values.get(), 10, cudaBoundaryModeZero,
                                          nullptr);
                    },
                    "k_surfaceRead", traffic(64, 0, 0, 9 * 16, 5 * 3 * 16, 0, 80, 160)},
        TrafficCase{"SurfaceWritesInRangeOnly",
                    [] {
                        // Reads positions and values, 80 + 160 bytes, and writes the 9 in-range
                        // elements to the surface.
                        launchSurfaceWrite(objects().image.surface(), objects().positions.get(),
                                           objects().values.get(), 10, cudaBoundaryModeZero,
                                           nullptr);
                    },
                    "k_surfaceWrite", traffic(64, 0, 0, 0, 0, 9 * 16, 80 + 160, 0)},
        // Rows of 100 in blocks of 32: 4 x 2 blocks each stage 3 tiles of 32 floats, once per
        // block.
        TrafficCase{"TilesStagedOncePerBlock",
                    [] {
                        // Rows of 100 in blocks of 32 give 4 segments by 2 lines, 8 blocks and 256
                        // threads; 3 stages of 32 floats per block come to 3072 bytes fetched. The
                        // footprint is the whole 100 x 2 image, and the sums write 200 floats.
                        launchTileSlidingSum({objects().line.texture(), 100, 2, TileAxis::Row, 32,
                                              0, 32 * sizeof(float), nullptr},
                                             3, objects().sums.get());
                    },
                    "k_tileSlidingSum",
                    traffic(256, 8 * 3 * 32 * 4, 100 * 2 * 4, 0, 0, 0, 0, 200 * 4)}),
    [](const ::testing::TestParamInfo<TrafficCase>& info) { return info.param.name; });

TEST(TrafficCounting, IsOffUnlessSwitchedOnAndStartsAfreshEachTime) {
    // Records of an earlier test's counting stay until reset.
    gpuRuntime::resetTrafficCounts();
    DeviceBuffer<unsigned> ids(64);
    // Counting is off here, so this launch leaves no record.
    launchWriteThreadIds(dim3(1), dim3(64), 0, nullptr, ids.get());
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_TRUE(gpuRuntime::countedLaunches().empty());

    EXPECT_EQ(countLaunches([&] {
                  for (int i = 0; i < 3; ++i) {
                      launchWriteThreadIds(dim3(1), dim3(64), 0, nullptr, ids.get());
                  }
              }).size(),
              3u);
    // One record rather than four, so the previous counting's records do not carry into this one.
    EXPECT_EQ(countLaunches([&] {
                  launchWriteThreadIds(dim3(1), dim3(64), 0, nullptr, ids.get());
              }).size(),
              1u);
    gpuRuntime::resetTrafficCounts();
    EXPECT_TRUE(gpuRuntime::countedLaunches().empty());
}

} // namespace
