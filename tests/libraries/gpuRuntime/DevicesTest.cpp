#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Two devices, the second with 64 MiB; one device of the defaults after the test.
class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        gpuRuntime::setDeviceCount(2);
        gpuRuntime::setDeviceMemorySize(1, 64 * kMiB);
    }
    void TearDown() override {
        EXPECT_EQ(cudaSetDevice(0), cudaSuccess);
        gpuRuntime::resetDevices();
    }
};

// Each device counts its own memory: what one allocates, frees and reports is its own.
TEST_F(Devices, EachHasItsOwnMemory) {
    int count = 0;
    ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
    EXPECT_EQ(count, 2);
    const std::size_t firstInUse = gpuRuntime::deviceMemoryInUse(0);
    ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
    void* held = nullptr;
    ASSERT_EQ(cudaMalloc(&held, 48 * kMiB), cudaSuccess);
    void* tooMuch = nullptr;
    EXPECT_EQ(cudaMalloc(&tooMuch, 32 * kMiB), cudaErrorMemoryAllocation);
    std::size_t free = 0;
    std::size_t total = 0;
    ASSERT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
    EXPECT_EQ(total, 64 * kMiB);
    EXPECT_EQ(free, 16 * kMiB);

    cudaPointerAttributes attributes{};
    ASSERT_EQ(cudaPointerGetAttributes(&attributes, static_cast<char*>(held) + 100), cudaSuccess);
    EXPECT_EQ(attributes.type, cudaMemoryTypeDevice);
    EXPECT_EQ(attributes.device, 1);

    ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(0), firstInUse);
    // Freed from a thread current on another device, the memory goes back to its own.
    ASSERT_EQ(cudaFree(held), cudaSuccess);
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(1), 0u);
    EXPECT_EQ(cudaSetDevice(2), cudaErrorInvalidDevice);
}

TEST_F(Devices, PointersTellTheirMemory) {
    float value = 0.0f;
    cudaPointerAttributes attributes{};
    ASSERT_EQ(cudaPointerGetAttributes(&attributes, &value), cudaSuccess);
    EXPECT_EQ(attributes.type, cudaMemoryTypeUnregistered);
    EXPECT_EQ(attributes.device, cudaInvalidDeviceId);
    void* pinned = nullptr;
    ASSERT_EQ(cudaHostAlloc(&pinned, 64, 0), cudaSuccess);
    ASSERT_EQ(cudaPointerGetAttributes(&attributes, pinned), cudaSuccess);
    EXPECT_EQ(attributes.type, cudaMemoryTypeHost);
    EXPECT_EQ(attributes.hostPointer, pinned);
    EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
    EXPECT_EQ(cudaPointerGetAttributes(nullptr, pinned), cudaErrorInvalidValue);
}

// The current device is the thread's own, and a stream belongs to the device current where it was
// made: a launch on it from a thread current on another device is refused, without a fault.
TEST_F(Devices, StreamsBelongToTheDeviceTheyWereMadeOn) {
    ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
    int otherThreadDevice = -1;
    std::thread([&otherThreadDevice] { cudaGetDevice(&otherThreadDevice); }).join();
    EXPECT_EQ(otherThreadDevice, 0);
    const Stream stream(cudaStreamNonBlocking);
    DeviceBuffer<float> value(1);
    int device = -1;
    ASSERT_EQ(cudaStreamGetDevice(stream.get(), &device), cudaSuccess);
    EXPECT_EQ(device, 1);

    ASSERT_EQ(cudaSetDevice(0), cudaSuccess);
    ASSERT_EQ(cudaStreamGetDevice(nullptr, &device), cudaSuccess);
    EXPECT_EQ(device, 0);
    launchAffineStep(stream.get(), value.get(), 1.0f);
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidResourceHandle);

    ASSERT_EQ(cudaSetDevice(1), cudaSuccess);
    launchAffineStep(stream.get(), value.get(), 1.0f);
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
}

TEST_F(Devices, ReportTheDriverAndComputeCapabilitySet) {
    int version = 0;
    ASSERT_EQ(cudaRuntimeGetVersion(&version), cudaSuccess);
    EXPECT_EQ(version, 13000);
    ASSERT_EQ(cudaDriverGetVersion(&version), cudaSuccess);
    EXPECT_EQ(version, 13000);
    gpuRuntime::setDriverVersion(12040);
    ASSERT_EQ(cudaDriverGetVersion(&version), cudaSuccess);
    EXPECT_EQ(version, 12040);

    gpuRuntime::setComputeCapability(1, 6, 1);
    cudaDeviceProp prop;
    ASSERT_EQ(cudaGetDeviceProperties(&prop, 1), cudaSuccess);
    EXPECT_EQ(prop.major, 6);
    EXPECT_EQ(prop.minor, 1);
    EXPECT_EQ(prop.totalGlobalMem, 64 * kMiB);
    int major = 0;
    ASSERT_EQ(cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, 1), cudaSuccess);
    EXPECT_EQ(major, 6);
    ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
    EXPECT_EQ(prop.major, 7);
    EXPECT_EQ(prop.minor, 5);
}

// An element read off its alignment is a sticky fault, as on a GPU.
TEST(MisalignedAccess, FaultsTheDevice) {
    expectInFreshProcess(
        [] {
            const Stream stream(cudaStreamNonBlocking);
            DeviceBuffer<float> values(4);
            char* const bytes = reinterpret_cast<char*>(values.get());
            launchAffineStep(stream.get(), reinterpret_cast<float*>(bytes + 2), 1.0f);
            report("synchronize", cudaStreamSynchronize(stream.get()));
            launchAffineStep(stream.get(), values.get(), 1.0f);
            report("later", cudaStreamSynchronize(stream.get()));
        },
        "synchronize=cudaErrorMisalignedAddress later=cudaErrorMisalignedAddress");
}

} // namespace
