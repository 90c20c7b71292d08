/*
 * Tests the runtime's control hooks alongside the CUDA calls. It covers the device memory size
 * that cudaMemGetInfo and the device properties report, the in-use and peak counters that device
 * allocations move, and the starting size read from an environment variable. It also covers
 * one-shot injected failures of allocations and launches. Tests that resize the device use a
 * fixture that restores the default size. Cases that need a runtime that has not started yet run
 * their body in a fresh process and compare what it prints with the expected text.
 */
#include "gpuRuntime/cpu/runtimeControl.h"
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kib = 1024;
constexpr std::size_t mib = 1024 * kib;
constexpr std::size_t gib = 1024 * mib;

// Gives the device its default size back, whatever the test set.
class DeviceMemoryTest : public ::testing::Test {
protected:
    // 8 GiB is the size the runtime starts with when the variable is unset or invalid, as the
    // starting-size cases expect.
    void TearDown() override { gpuRuntime::setDeviceMemorySize(8 * gib); }
};

// What the device tells about its memory.
struct MemoryReport {
    std::size_t free = 0;
    std::size_t total = 0;
    std::size_t totalGlobalMem = 0;
};

// Gathers both views of the size so tests can check they agree: free and total from
// cudaMemGetInfo, and the total from the properties.
MemoryReport reportMemory() {
    MemoryReport report;
    EXPECT_EQ(cudaMemGetInfo(&report.free, &report.total), cudaSuccess);
    cudaDeviceProp prop;
    EXPECT_EQ(cudaGetDeviceProperties_v2(&prop, 0), cudaSuccess);
    report.totalGlobalMem = prop.totalGlobalMem;
    return report;
}

TEST_F(DeviceMemoryTest, SizeIsWhatTheDeviceReports) {
    // Each size takes effect at once, without a restart. Free is the new size less what the
    // process already holds in device memory.
    for (const std::size_t size : {std::size_t{1} * mib, 6 * gib, 8 * gib, 24 * gib}) {
        gpuRuntime::setDeviceMemorySize(size);
        const MemoryReport report = reportMemory();
        EXPECT_EQ(report.total, size);
        EXPECT_EQ(report.totalGlobalMem, size);
        EXPECT_EQ(report.free, size - gpuRuntime::deviceMemoryInUse());
    }
}

TEST_F(DeviceMemoryTest, MemGetInfoRefusesNullArguments) {
    std::size_t value = 0;
    EXPECT_EQ(cudaMemGetInfo(nullptr, &value), cudaErrorInvalidValue);
    EXPECT_EQ(cudaMemGetInfo(&value, nullptr), cudaErrorInvalidValue);
}

// One allocation or release of a sequence on a 1 MiB device.
enum class Action { malloc, mallocArray, hostAlloc, freeFirst };

struct MemoryStep {
    Action action;
    // Bytes for malloc and hostAlloc; float elements of one row for mallocArray (rows: 4).
    std::size_t amount;
    cudaError_t expected;
    // Device memory in use after the step, relative to the start.
    std::size_t inUseAfter;
};

TEST_F(DeviceMemoryTest, AllocationsCountAgainstTheSizeAndFailBeyondItWithoutAllocating) {
    const std::size_t start = gpuRuntime::deviceMemoryInUse();
    // The device is made exactly 1 MiB larger than current use, so the steps see 1 MiB free
    // however much earlier tests left allocated. Resetting the peak makes the final peak check
    // depend on these steps alone.
    gpuRuntime::setDeviceMemorySize(start + 1 * mib);
    gpuRuntime::resetDeviceMemoryPeak();
    // 600 KiB fits, and 4 × 4096 floats of 4 bytes add 64 KiB for 664 KiB. 400 KiB would reach
    // 1064 KiB, and 4 × 100 Ki floats need 1600 KiB, so both fail and use stays at 664. 360 KiB
    // fills exactly 1024 KiB, which is allowed, so then one byte fails. Freeing the first 600 KiB
    // leaves 424 KiB, and 600 KiB fits again.
    const std::vector<MemoryStep> steps = {
        {Action::malloc, 600 * kib, cudaSuccess, 600 * kib},
        // 4 rows of 4096 floats: 64 KiB.
        {Action::mallocArray, 4096, cudaSuccess, 664 * kib},
        {Action::malloc, 400 * kib, cudaErrorMemoryAllocation, 664 * kib},
        {Action::mallocArray, 100 * kib, cudaErrorMemoryAllocation, 664 * kib},
        // Page-locked memory is the host's.
        {Action::hostAlloc, 4 * mib, cudaSuccess, 664 * kib},
        {Action::malloc, 360 * kib, cudaSuccess, 1 * mib},
        {Action::malloc, 1, cudaErrorMemoryAllocation, 1 * mib},
        {Action::freeFirst, 0, cudaSuccess, 424 * kib},
        {Action::malloc, 600 * kib, cudaSuccess, 1 * mib},
    };
    const cudaChannelFormatDesc format = cudaCreateChannelDesc<float>();
    std::vector<void*> device;
    std::vector<cudaArray_t> arrays;
    std::vector<void*> pinned;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const MemoryStep& step = steps[i];
        cudaError_t result = cudaSuccess;
        void* pointer = nullptr;
        cudaArray_t array = nullptr;
        switch (step.action) {
        case Action::malloc:
            result = cudaMalloc(&pointer, step.amount);
            // A failed malloc must leave the pointer null. It is still kept, because cleanup frees
            // null pointers with success.
            EXPECT_EQ(pointer == nullptr, result != cudaSuccess) << "step " << i;
            device.push_back(pointer);
            break;
        case Action::mallocArray:
            result = cudaMallocArray(&array, &format, step.amount, 4);
            arrays.push_back(array);
            break;
        case Action::hostAlloc:
            result = cudaHostAlloc(&pointer, step.amount, cudaHostAllocDefault);
            pinned.push_back(pointer);
            break;
        case Action::freeFirst:
            result = cudaFree(device.front());
            // Nulled so cleanup does not free the same block twice.
            device.front() = nullptr;
            break;
        }
        EXPECT_EQ(result, step.expected) << "step " << i;
        EXPECT_EQ(gpuRuntime::deviceMemoryInUse() - start, step.inUseAfter) << "step " << i;
        // Free stays the set size less current use at every step, failures included.
        EXPECT_EQ(reportMemory().free, start + 1 * mib - gpuRuntime::deviceMemoryInUse())
            << "step " << i;
    }
    // The limit was reached twice, exactly, and never passed.
    EXPECT_EQ(gpuRuntime::deviceMemoryPeak(), start + 1 * mib);
    for (void* pointer : device) {
        EXPECT_EQ(cudaFree(pointer), cudaSuccess);
    }
    for (cudaArray_t array : arrays) {
        EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
    }
    for (void* pointer : pinned) {
        EXPECT_EQ(cudaFreeHost(pointer), cudaSuccess);
    }
    // Everything counted here has been released, so the failed steps allocated nothing.
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(), start);
}

TEST_F(DeviceMemoryTest, PeakHoldsTheHighestUseUntilReset) {
    gpuRuntime::resetDeviceMemoryPeak();
    const std::size_t start = gpuRuntime::deviceMemoryInUse();
    EXPECT_EQ(gpuRuntime::deviceMemoryPeak(), start);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(cudaMalloc(&first, 3 * mib), cudaSuccess);
    ASSERT_EQ(cudaMalloc(&second, 2 * mib), cudaSuccess);
    ASSERT_EQ(cudaFree(first), cudaSuccess);
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(), start + 2 * mib);
    EXPECT_EQ(gpuRuntime::deviceMemoryPeak(), start + 5 * mib);
    gpuRuntime::resetDeviceMemoryPeak();
    EXPECT_EQ(gpuRuntime::deviceMemoryPeak(), start + 2 * mib);
    ASSERT_EQ(cudaFree(second), cudaSuccess);
    EXPECT_EQ(gpuRuntime::deviceMemoryPeak(), start + 2 * mib);
}

struct StartingSize {
    const char* variable;
    std::size_t bytes;
};

// Shows each case by its variable's text in quotes.
void PrintTo(const StartingSize& size, std::ostream* out) {
    *out << '"' << size.variable << '"';
}

class StartingDeviceMemory : public ::testing::TestWithParam<StartingSize> {};

// The size is read once, at the runtime's first use, so each case runs in a process of its own
// that inherits the variable.
TEST_P(StartingDeviceMemory, ComesFromTheEnvironmentWhenItHoldsAWholeNumberOfMebibytes) {
    const StartingSize size = GetParam();
    // Set in this process before the child starts, so the child inherits it. The lambda captures
    // nothing and prints the total, and the trailing space in the expected text ends the number so
    // a longer value cannot match.
    ASSERT_EQ(setenv("MORVELANE_DEVICE_MEMORY_MIB", size.variable, 1), 0);
    expectInFreshProcess(
        [] {
            std::size_t free = 0;
            std::size_t total = 0;
            cudaMemGetInfo(&free, &total);
            std::fprintf(stderr, "total=%zu ", total);
        },
        "total=" + std::to_string(size.bytes) + " ");
    // Removed so later fresh processes start with the default again.
    unsetenv("MORVELANE_DEVICE_MEMORY_MIB");
}

// Only a positive whole count of MiB is taken: 64 gives 64 MiB, and 12288 gives 12288 / 1024 = 12
// GiB. Empty, zero, negative, suffixed and non-numeric values leave the default 8 GiB.
INSTANTIATE_TEST_SUITE_P(Variable, StartingDeviceMemory,
                         ::testing::Values(StartingSize{"", 8 * gib}, StartingSize{"64", 64 * mib},
                                           StartingSize{"12288", 12 * gib},
                                           StartingSize{"0", 8 * gib}, StartingSize{"-64", 8 * gib},
                                           StartingSize{"64M", 8 * gib},
                                           StartingSize{"lots", 8 * gib}));

struct AllocationFailureCase {
    const char* name;
    unsigned allocationsToSkip;
    // The allocations made, in order: true for an array, false for linear memory.
    std::vector<bool> arrays;
    // Which of them fails.
    std::size_t failing;
};

void PrintTo(const AllocationFailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class InjectedAllocationFailure : public ::testing::TestWithParam<AllocationFailureCase> {};

TEST_P(InjectedAllocationFailure, FailsThatAllocationOnceAndNoOther) {
    const AllocationFailureCase failure = GetParam();
    const std::size_t start = gpuRuntime::deviceMemoryInUse();
    const cudaChannelFormatDesc format = cudaCreateChannelDesc<float4>();
    // Armed before the loop: allocationsToSkip counted allocations of either kind go through, and
    // the next one fails.
    gpuRuntime::injectAllocationFailure(failure.allocationsToSkip);
    std::vector<void*> device;
    std::vector<cudaArray_t> arrays;
    for (std::size_t i = 0; i < failure.arrays.size(); ++i) {
        cudaError_t result;
        // A request for nothing allocates nothing and does not count.
        void* nothing = nullptr;
        ASSERT_EQ(cudaMalloc(&nothing, 0), cudaSuccess);
        if (failure.arrays[i]) {
            cudaArray_t array = nullptr;
            // An 8×8 array of float4 texels.
            result = cudaMallocArray(&array, &format, 8, 8);
            EXPECT_EQ(array == nullptr, result != cudaSuccess) << "allocation " << i;
            arrays.push_back(array);
        } else {
            void* pointer = nullptr;
            result = cudaMalloc(&pointer, 4096);
            EXPECT_EQ(pointer == nullptr, result != cudaSuccess) << "allocation " << i;
            device.push_back(pointer);
        }
        // Only the allocation at index failing fails. The ones after it succeed, so the injection
        // fires once.
        EXPECT_EQ(result, i == failure.failing ? cudaErrorMemoryAllocation : cudaSuccess)
            << "allocation " << i;
        // The failure is also the last error, and reading it clears it. A later successful
        // allocation therefore reads cudaSuccess here.
        EXPECT_EQ(cudaGetLastError(), result) << "allocation " << i;
    }
    for (void* pointer : device) {
        EXPECT_EQ(cudaFree(pointer), cudaSuccess);
    }
    for (cudaArray_t array : arrays) {
        EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
    }
    // Failed allocations were stored as null and free with success. Use back at start shows the
    // failed allocation took no memory.
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(), start);
}

// ThirdAcrossKinds lets a linear and an array allocation through and fails the second array. The
// linear allocation after it succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, InjectedAllocationFailure,
    ::testing::Values(AllocationFailureCase{"NextLinear", 0, {false, false, true}, 0},
                      AllocationFailureCase{"NextArray", 0, {true, false, true}, 0},
                      AllocationFailureCase{"ThirdAcrossKinds", 2, {false, true, true, false}, 2},
                      AllocationFailureCase{"LastOfFive", 4, {true, true, false, true, true}, 4}),
    [](const ::testing::TestParamInfo<AllocationFailureCase>& info) { return info.param.name; });

struct LaunchFailureCase {
    const char* name;
    unsigned launchesToSkip;
    cudaError_t error;
};

void PrintTo(const LaunchFailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class InjectedLaunchFailure : public ::testing::TestWithParam<LaunchFailureCase> {};

// Each launch applies value = value * 3 + step, so the value tells which launches ran.
TEST_P(InjectedLaunchFailure, FailsThatLaunchAtLaunchWithoutRunningIt) {
    const LaunchFailureCase failure = GetParam();
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    // Lets launchesToSkip launches through and fails the next at launch time with the given error,
    // so its step is never applied.
    gpuRuntime::injectLaunchFailure(failure.launchesToSkip, failure.error);
    float expected = 0.0f;
    for (unsigned launch = 0; launch < 5; ++launch) {
        const float step = static_cast<float>(launch + 1);
        // Cleared so that any error read after the launch can only come from it.
        cudaGetLastError();
        launchAffineStep(nullptr, value.get(), step);
        if (launch == failure.launchesToSkip) {
            // Peek leaves the error in place; get returns it again and clears it, so the check
            // below sees cudaSuccess.
            EXPECT_EQ(cudaPeekAtLastError(), failure.error) << "launch " << launch;
            EXPECT_EQ(cudaGetLastError(), failure.error) << "launch " << launch;
        } else {
            // For ThirdLaunch the value goes 1, 5, then skips, then 5 * 3 + 4 = 19 and 19 * 3 + 5
            // = 62.
            expected = expected * 3.0f + step;
        }
        EXPECT_EQ(cudaGetLastError(), cudaSuccess) << "launch " << launch;
    }
    // The failed launch left no pending fault either, so synchronizing succeeds.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_EQ(value.download()[0], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InjectedLaunchFailure,
    ::testing::Values(LaunchFailureCase{"NextLaunch", 0, cudaErrorLaunchFailure},
                      LaunchFailureCase{"ThirdLaunch", 2, cudaErrorInvalidConfiguration},
                      LaunchFailureCase{"LastLaunch", 4, cudaErrorMemoryAllocation}),
    [](const ::testing::TestParamInfo<LaunchFailureCase>& info) { return info.param.name; });

TEST(LaunchFailureInjection, ALaterOneReplacesOneStillPending) {
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    gpuRuntime::injectLaunchFailure(0, cudaErrorLaunchFailure);
    // The second injection replaces the first. The first launch, which the earlier injection would
    // have failed, runs and gives 1. The second fails with the later error and is skipped, and the
    // third gives 1 * 3 + 3 = 6.
    gpuRuntime::injectLaunchFailure(1, cudaErrorIllegalAddress);
    EXPECT_EQ(launchError([&] { launchAffineStep(nullptr, value.get(), 1.0f); }), cudaSuccess);
    EXPECT_EQ(launchError([&] { launchAffineStep(nullptr, value.get(), 2.0f); }),
              cudaErrorIllegalAddress);
    EXPECT_EQ(launchError([&] { launchAffineStep(nullptr, value.get(), 3.0f); }), cudaSuccess);
    EXPECT_EQ(value.download()[0], 6.0f);
}

} // namespace
