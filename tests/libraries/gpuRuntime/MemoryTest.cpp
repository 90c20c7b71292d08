/*
 * Checks the runtime's device and page-locked memory against CUDA's rules. It covers allocation,
 * alignment and round trips, and frees and copies that are refused for naming memory the runtime
 * never handed out or running past an allocation's end. It also covers mapped device pointers, and
 * when asynchronous copies take or deliver pageable host data. Most tests compare each returned
 * error code with the one CUDA gives.
 */
#include "RuntimeTestSupport.h"
#include "StreamGate.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(DeviceMemory, AllocationsAreAlignedAndRoundTrip) {
    std::vector<float> values = {-1.0f, 2.5f, 1e30f, -0.0f, 3.0f};
    void* device = nullptr;
    ASSERT_EQ(cudaMalloc(&device, values.size() * sizeof(float)), cudaSuccess);
    // The pointer is read as an integer; 256 bytes is the alignment cudaMalloc guarantees in CUDA.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(device) % 256, 0u);
    ASSERT_EQ(
        cudaMemcpy(device, values.data(), values.size() * sizeof(float), cudaMemcpyHostToDevice),
        cudaSuccess);
    std::vector<float> back(values.size());
    // The download passes cudaMemcpyDefault, so the runtime must tell the direction from the
    // pointers themselves.
    ASSERT_EQ(cudaMemcpy(back.data(), device, back.size() * sizeof(float), cudaMemcpyDefault),
              cudaSuccess);
    EXPECT_EQ(back, values);
    EXPECT_EQ(cudaFree(device), cudaSuccess);
}

TEST(DeviceMemory, ZeroBytesGiveNullAndNullFreesNothing) {
    // Starts non-null, so the check below proves a zero-byte request writes null rather than
    // leaving the pointer alone.
    void* device = &device;
    EXPECT_EQ(cudaMalloc(&device, 0), cudaSuccess);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(cudaFree(nullptr), cudaSuccess);
    EXPECT_EQ(cudaFreeHost(nullptr), cudaSuccess);
}

TEST(DeviceMemory, MoreThanTheDeviceHasIsOutOfMemory) {
    cudaDeviceProp prop;
    ASSERT_EQ(cudaGetDeviceProperties(&prop, 0), cudaSuccess);
    // Non-null for the same reason: a failed allocation must clear the pointer.
    void* device = &device;
    // One byte more than the reported total can never fit, whatever else is allocated. The failure
    // also becomes the last error.
    EXPECT_EQ(cudaMalloc(&device, prop.totalGlobalMem + 1), cudaErrorMemoryAllocation);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(cudaGetLastError(), cudaErrorMemoryAllocation);
}

TEST(DeviceMemory, FreeRefusesWhatItDidNotAllocate) {
    char* device = nullptr;
    ASSERT_EQ(cudaMalloc(&device, 64), cudaSuccess);
    float* pinned = nullptr;
    ASSERT_EQ(cudaHostAlloc(&pinned, 64, cudaHostAllocDefault), cudaSuccess);
    int local = 0;

    // Each of these names a pointer cudaFree never returned: a stack address, the inside of a
    // block, and a page-locked block. cudaFreeHost refuses device memory likewise.
    EXPECT_EQ(cudaFree(&local), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFree(device + 4), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFree(pinned), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFreeHost(device), cudaErrorInvalidValue);
    // The first real free forgets the block, so the same pointer is refused the second time. The
    // pinned block follows the same rule.
    EXPECT_EQ(cudaFree(device), cudaSuccess);
    EXPECT_EQ(cudaFree(device), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFreeHost(pinned), cudaSuccess);
    EXPECT_EQ(cudaFreeHost(pinned), cudaErrorInvalidValue);
}

struct CopyCase {
    const char* what;
    cudaError_t result;
    cudaError_t expected;
};

TEST(DeviceMemory, CopiesCheckTheirMemoryAndDirection) {
    DeviceBuffer<float> device(4);
    float host[4] = {};
    // Every call runs while the array is built, in this order, and is checked only afterwards.
    // With four floats, sizeof host is 16: 20 bytes overrun, and starting two floats in leaves 8
    // bytes for a 16-byte copy. A zero-byte copy succeeds even from null.
    const CopyCase cases[] = {
        {"unknown kind",
         cudaMemcpy(host, device.get(), sizeof host, static_cast<cudaMemcpyKind>(7)),
         cudaErrorInvalidMemcpyDirection},
        {"past the allocation's end",
         cudaMemcpy(host, device.get(), sizeof host + 4, cudaMemcpyDeviceToHost),
         cudaErrorInvalidValue},
        {"starting inside, ending past",
         cudaMemcpy(device.get() + 2, host, sizeof host, cudaMemcpyHostToDevice),
         cudaErrorInvalidValue},
        {"host memory as the device side",
         cudaMemcpy(host, host + 2, 2 * sizeof(float), cudaMemcpyDeviceToHost),
         cudaErrorInvalidValue},
        {"null source", cudaMemcpy(device.get(), nullptr, 4, cudaMemcpyHostToDevice),
         cudaErrorInvalidValue},
        {"nothing to copy", cudaMemcpy(device.get(), nullptr, 0, cudaMemcpyHostToDevice),
         cudaSuccess},
    };
    for (const CopyCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
}

TEST(PinnedMemory, DevicePointerReachesTheSameMemory) {
    float* host = nullptr;
    ASSERT_EQ(cudaHostAlloc(&host, sizeof(float), cudaHostAllocMapped), cudaSuccess);
    *host = 2.0f;
    float* device = nullptr;
    ASSERT_EQ(cudaHostGetDevicePointer(&device, host, 0), cudaSuccess);
    // With value * 3 + step, the float becomes 2 * 3 + 1 = 7 only if the device pointer reaches
    // the host float.
    launchAffineStep(nullptr, device, 1.0f);
    // Synchronizes before reading the host float, since the launch may still be queued.
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_EQ(*host, 7.0f);
    EXPECT_EQ(cudaFreeHost(host), cudaSuccess);
}

TEST(PinnedMemory, RefusesBadArguments) {
    float* host = nullptr;
    // An unknown flag bit is refused. The default allocation that follows still yields a device
    // pointer.
    EXPECT_EQ(cudaHostAlloc(&host, 16, 0x8), cudaErrorInvalidValue);
    ASSERT_EQ(cudaHostAlloc(&host, 16, cudaHostAllocDefault), cudaSuccess);
    float local = 0.0f;
    void* device = nullptr;
    EXPECT_EQ(cudaHostGetDevicePointer(&device, &local, 0), cudaErrorInvalidValue);
    // The last argument is flags and must be 0. A pointer inside the block maps to the same
    // offset, as device and host addresses coincide here.
    EXPECT_EQ(cudaHostGetDevicePointer(&device, host, 1), cudaErrorInvalidValue);
    EXPECT_EQ(cudaHostGetDevicePointer(nullptr, host, 0), cudaErrorInvalidValue);
    EXPECT_EQ(cudaHostGetDevicePointer(&device, host + 2, 0), cudaSuccess);
    EXPECT_EQ(device, host + 2);
    EXPECT_EQ(cudaFreeHost(host), cudaSuccess);
}

// As CUDA stages pageable memory, the caller may reuse its buffer as soon as the call returns,
// even while the stream has not reached the copy.
TEST(AsyncCopy, PageableSourceIsTakenAtTheCall) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    DeviceBuffer<float> device(3);
    DeviceBuffer<float> unused(1);
    StreamGate gate;
    // The hold is queued ahead of the copy and opened only after the source is overwritten with
    // -1. Reading 1, 2, 3 therefore proves the data was taken at the call.
    gate.hold(stream, unused.get(), 0.0f);
    std::vector<float> source = {1.0f, 2.0f, 3.0f};
    ASSERT_EQ(cudaMemcpyAsync(device.get(), source.data(), 3 * sizeof(float),
                              cudaMemcpyHostToDevice, stream),
              cudaSuccess);
    source.assign(3, -1.0f);
    gate.open();
    ASSERT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    EXPECT_EQ(device.download(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    cudaStreamDestroy(stream);
}

// A copy into pageable memory has landed when the call returns.
TEST(AsyncCopy, PageableDestinationIsWrittenByTheTimeTheCallReturns) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    DeviceBuffer<float> device(1);
    device.upload({4.0f});
    launchAffineStep(stream, device.get(), 1.0f);
    float host = 0.0f;
    // No synchronize comes before the check: 4 * 3 + 1 = 13 must already be in host when the call
    // returns.
    ASSERT_EQ(cudaMemcpyAsync(&host, device.get(), sizeof host, cudaMemcpyDeviceToHost, stream),
              cudaSuccess);
    EXPECT_EQ(host, 13.0f);
    cudaStreamDestroy(stream);
}

} // namespace
