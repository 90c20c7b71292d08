/*
 * Checks the runtime's device queries against fixed expectations: a single device whose processor
 * count equals the host's hardware threads, the limits of compute capability 7.5, attribute values
 * that agree with the properties struct, and the error codes for null outputs, out-of-range
 * ordinals and an unknown attribute. Each test reads the properties afresh, so none depends on
 * another having run first.
 */
#include "gpuRuntime/cudaRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

TEST(DeviceQuery, OneDeviceThatIsThisMachine) {
    int count = 0;
    ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
    EXPECT_EQ(count, 1);

    cudaDeviceProp prop;
    ASSERT_EQ(cudaGetDeviceProperties_v2(&prop, 0), cudaSuccess);
    EXPECT_GT(std::strlen(prop.name), 0u);
    // The name must end inside its fixed array, so its length stays below the array's size.
    EXPECT_LT(std::strlen(prop.name), sizeof prop.name);
    EXPECT_EQ(prop.multiProcessorCount, static_cast<int>(std::thread::hardware_concurrency()));
}

// The limits a compute capability 7.5 GPU reports, which the launches and arrays enforce.
TEST(DeviceQuery, ReportsTheLimitsOfTheTargetArchitecture) {
    cudaDeviceProp prop;
    ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
    EXPECT_EQ(prop.major, 7);
    EXPECT_EQ(prop.minor, 5);
    EXPECT_EQ(prop.maxThreadsPerBlock, 1024);
    EXPECT_EQ(prop.maxThreadsDim[0], 1024);
    EXPECT_EQ(prop.maxThreadsDim[1], 1024);
    EXPECT_EQ(prop.maxThreadsDim[2], 64);
    EXPECT_EQ(prop.maxGridSize[0], 2147483647);
    EXPECT_EQ(prop.maxGridSize[1], 65535);
    EXPECT_EQ(prop.maxGridSize[2], 65535);
    EXPECT_EQ(prop.sharedMemPerBlock, 49152u);
    EXPECT_EQ(prop.maxSurface2D[0], 131072);
    EXPECT_EQ(prop.maxSurface2D[1], 65536);
    EXPECT_EQ(prop.maxTexture2D[0], 131072);
    EXPECT_EQ(prop.maxTexture2D[1], 65536);
}

// Pairs an attribute with a pointer to the int member of cudaDeviceProp that must hold the same
// value, read below through prop.*field.
struct AttributeCase {
    cudaDeviceAttr attribute;
    int cudaDeviceProp::*field;
};

TEST(DeviceQuery, AttributesAgreeWithTheProperties) {
    cudaDeviceProp prop;
    ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
    const AttributeCase cases[] = {
        {cudaDevAttrMaxThreadsPerBlock, &cudaDeviceProp::maxThreadsPerBlock},
        {cudaDevAttrMultiProcessorCount, &cudaDeviceProp::multiProcessorCount},
        {cudaDevAttrGlobalMemoryBusWidth, &cudaDeviceProp::memoryBusWidth},
        {cudaDevAttrL2CacheSize, &cudaDeviceProp::l2CacheSize},
        {cudaDevAttrComputeCapabilityMajor, &cudaDeviceProp::major},
        {cudaDevAttrComputeCapabilityMinor, &cudaDeviceProp::minor},
    };
    for (const AttributeCase& c : cases) {
        int value = -1;
        ASSERT_EQ(cudaDeviceGetAttribute(&value, c.attribute, 0), cudaSuccess) << c.attribute;
        EXPECT_EQ(value, prop.*c.field) << c.attribute;
    }
    // maxGridSize is an array rather than an int member, so its Y entry cannot go in the
    // member-pointer table and is checked by hand.
    int gridY = -1;
    ASSERT_EQ(cudaDeviceGetAttribute(&gridY, cudaDevAttrMaxGridDimY, 0), cudaSuccess);
    EXPECT_EQ(gridY, prop.maxGridSize[1]);
    int clockRate = -1;
    // Only success and a non-negative value are required; the clock rate itself is not fixed.
    EXPECT_EQ(cudaDeviceGetAttribute(&clockRate, cudaDevAttrClockRate, 0), cudaSuccess);
    EXPECT_GE(clockRate, 0);
}

TEST(DeviceQuery, RefusesBadArguments) {
    cudaDeviceProp prop;
    int value = 0;
    EXPECT_EQ(cudaGetDeviceCount(nullptr), cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetDeviceProperties(nullptr, 0), cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetDeviceProperties(&prop, 1), cudaErrorInvalidDevice);
    EXPECT_EQ(cudaGetDeviceProperties(&prop, -1), cudaErrorInvalidDevice);
    EXPECT_EQ(cudaDeviceGetAttribute(&value, cudaDevAttrWarpSize, 1), cudaErrorInvalidDevice);
    // An attribute of 0 on a valid device is refused as an invalid value, not as an invalid
    // device.
    EXPECT_EQ(cudaDeviceGetAttribute(&value, static_cast<cudaDeviceAttr>(0), 0),
              cudaErrorInvalidValue);
    EXPECT_EQ(cudaDeviceGetAttribute(nullptr, cudaDevAttrWarpSize, 0), cudaErrorInvalidValue);
    // The last error is the most recent failure, the null output above, not the earlier invalid
    // device; reading it clears it, so the second read gives success.
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidValue);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
}

} // namespace
