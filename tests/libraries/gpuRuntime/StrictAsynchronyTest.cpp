/*
 * Tests the runtime's strict asynchrony mode, switched per test with StrictAsynchrony, against the
 * lenient default. LateLegacyCopy checks when a synchronous cudaMemcpy becomes visible to a kernel
 * on another stream. In strict mode, a pageable-source copy seen from a non-blocking stream lands
 * only after the kernel read the old value. A blocking stream, a pinned source or any
 * legacy-stream call between the copy and the launch makes the copy visible.
 * ReleaseUnderQueuedWork frees resources that queued work still uses and records whether the
 * release waited for that work. It runs each case in a fresh process because the strict cases
 * fault the device.
 */
#include "gpuRuntime/cpu/runtimeControl.h"
#include "RuntimeTestSupport.h"
#include "StreamGate.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <thread>

namespace {

// Page-locked memory, which a stream reads or writes without the call waiting.
template <class T> class PinnedBuffer {
public:
    explicit PinnedBuffer(std::size_t count) {
        EXPECT_EQ(cudaHostAlloc(&data_, count * sizeof(T), cudaHostAllocDefault), cudaSuccess);
    }
    ~PinnedBuffer() { cudaFreeHost(data_); }
    PinnedBuffer(const PinnedBuffer&) = delete;
    PinnedBuffer& operator=(const PinnedBuffer&) = delete;
    T* get() const { return data_; }

private:
    T* data_ = nullptr;
};

// What the legacy stream is asked after the copy and before the launch on the other stream.
enum class LegacyCall { none, synchronize, query, deviceSynchronize };

struct LateCopyCase {
    // Used as the gtest case name and as the parameter's printed form.
    const char* name;
    // Whether strict asynchrony is on from the first copy onward.
    bool strict;
    unsigned int streamFlags;
    // Copy the 2 from page-locked memory instead of from a pageable stack variable.
    bool pinnedSource;
    LegacyCall legacyCall;
    // The value the kernel read, as value * 3 shows it, and the value once the legacy stream has
    // been synchronised.
    float launchWrote;
    float finally;
};

void PrintTo(const LateCopyCase& copy, std::ostream* out) {
    *out << copy.name;
}

class LateLegacyCopy : public ::testing::TestWithParam<LateCopyCase> {};

// The device holds 1; cudaMemcpy writes 2; a kernel on another stream then triples the value.
TEST_P(LateLegacyCopy, IsSeenOnlyByWorkOrderedAfterIt) {
    const LateCopyCase copy = GetParam();
    DeviceBuffer<float> value(1);
    value.upload({1.0f});
    PinnedBuffer<float> observed(1);
    PinnedBuffer<float> pinnedTwo(1);
    *pinnedTwo.get() = 2.0f;
    const float pageableTwo = 2.0f;
    Stream stream(copy.streamFlags);
    // Declared after the setup upload, so only the copy below runs in the chosen mode. Being the
    // last local, it is also destroyed first, restoring the earlier mode before the stream and
    // buffers are released.
    const StrictAsynchrony strict(copy.strict);

    // Under strict mode this synchronous copy may return before its data reaches the device.
    ASSERT_EQ(cudaMemcpy(value.get(), copy.pinnedSource ? pinnedTwo.get() : &pageableTwo,
                         sizeof(float), cudaMemcpyHostToDevice),
              cudaSuccess);
    // Each legacy call here must make the copy visible to the later launch, as the Strict-After
    // cases expect.
    switch (copy.legacyCall) {
    case LegacyCall::none:
        break;
    case LegacyCall::synchronize:
        ASSERT_EQ(cudaStreamSynchronize(nullptr), cudaSuccess);
        break;
    case LegacyCall::query:
        ASSERT_EQ(cudaStreamQuery(cudaStreamLegacy), cudaSuccess);
        break;
    case LegacyCall::deviceSynchronize:
        ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
        break;
    }
    // With a constant of 0 the step only triples: 2 becomes 6 when the copy is seen, 1 becomes 3
    // when it is not.
    launchAffineStep(stream.get(), value.get(), 0.0f);
    // The read-back is queued on the kernel's own stream, so it shows what the kernel wrote.
    ASSERT_EQ(cudaMemcpyAsync(observed.get(), value.get(), sizeof(float), cudaMemcpyDeviceToHost,
                              stream.get()),
              cudaSuccess);
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(*observed.get(), copy.launchWrote);
    // The download is a synchronous copy on the legacy stream, ordered after the late copy. In
    // StrictNonBlocking the copy's 2 therefore overwrites the kernel's 3.
    EXPECT_EQ(value.download()[0], copy.finally);
}

// Only StrictNonBlocking lets the kernel run before the copy lands: it reads 1 and writes 3, and
// the late 2 ends on top. Every other case sees 2, triples it to 6 and ends there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateLegacyCopy,
    ::testing::Values(LateCopyCase{"LenientNonBlocking", false, cudaStreamNonBlocking, false,
                                   LegacyCall::none, 6.0f, 6.0f},
                      LateCopyCase{"StrictNonBlocking", true, cudaStreamNonBlocking, false,
                                   LegacyCall::none, 3.0f, 2.0f},
                      LateCopyCase{"StrictBlockingStream", true, cudaStreamDefault, false,
                                   LegacyCall::none, 6.0f, 6.0f},
                      LateCopyCase{"StrictFromPinnedMemory", true, cudaStreamNonBlocking, true,
                                   LegacyCall::none, 6.0f, 6.0f},
                      LateCopyCase{"StrictAfterLegacySynchronize", true, cudaStreamNonBlocking,
                                   false, LegacyCall::synchronize, 6.0f, 6.0f},
                      LateCopyCase{"StrictAfterLegacyQuery", true, cudaStreamNonBlocking, false,
                                   LegacyCall::query, 6.0f, 6.0f},
                      LateCopyCase{"StrictAfterDeviceSynchronize", true, cudaStreamNonBlocking,
                                   false, LegacyCall::deviceSynchronize, 6.0f, 6.0f}),
    [](const ::testing::TestParamInfo<LateCopyCase>& info) { return info.param.name; });

TEST(LateLegacyCopy, IntoAnArrayIsUnseenByASampleOnANonBlockingStream) {
    // A 3 x 1 single-channel image of ones. Normalised coordinate 0.5 hits the middle texel, and
    // only x of the float4 result holds the channel.
    TestImage image(3, 1, 1, cudaFilterModePoint, {1.0f, 1.0f, 1.0f});
    DeviceBuffer<float2> coords(1);
    coords.upload({make_float2(0.5f, 0.5f)});
    DeviceBuffer<float4> sampled(1);
    PinnedBuffer<float4> observed(1);
    Stream stream(cudaStreamNonBlocking);
    const StrictAsynchrony strict(true);

    const float five[] = {5.0f, 5.0f, 5.0f};
    // The same kind of late legacy copy, this time into the array behind the texture.
    ASSERT_EQ(cudaMemcpy2DToArray(image.array(), 0, 0, five, sizeof five, sizeof five, 1,
                                  cudaMemcpyHostToDevice),
              cudaSuccess);
    launchSampleTexture1(image.texture(), coords.get(), sampled.get(), 1, stream.get());
    ASSERT_EQ(cudaMemcpyAsync(observed.get(), sampled.get(), sizeof(float4), cudaMemcpyDeviceToHost,
                              stream.get()),
              cudaSuccess);
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    // The sample on the non-blocking stream still sees the old 1.
    EXPECT_EQ(observed.get()->x, 1.0f);
    // The synchronous download on the legacy stream sees the copied 5s.
    EXPECT_EQ(image.download(), (std::vector<float>{5.0f, 5.0f, 5.0f}));
}

// Several late copies land in the order they were made.
TEST(LateLegacyCopy, LandInOrder) {
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    const StrictAsynchrony strict(true);
    // Three synchronous copies to one address; if they landed out of order, a value other than the
    // last 3 would remain.
    for (float step : {1.0f, 2.0f, 3.0f}) {
        ASSERT_EQ(cudaMemcpy(value.get(), &step, sizeof step, cudaMemcpyHostToDevice), cudaSuccess);
    }
    EXPECT_EQ(value.download()[0], 3.0f);
}

// What a test frees while a launch or copy that uses it waits in a stream.
enum class Released { deviceMemory, mappedHostMemory, array, textureObject, surfaceObject, copy };

struct ReleaseCase {
    const char* name;
    Released released;
    bool strict;
    const char* expected;
};

void PrintTo(const ReleaseCase& release, std::ostream* out) {
    *out << release.name;
}

class ReleaseUnderQueuedWork : public ::testing::TestWithParam<ReleaseCase> {};

// Queues the work behind a closed gate, releases what it uses and opens the gate later from
// another thread. A release that waits for the device (lenient) returns once the work has run; a
// strict one returns at once and the work, finding its memory gone, faults.
void releaseUnderQueuedWork(const ReleaseCase& release) {
    // Constructed first, so the mode is already set when the gate, the launches and the release
    // run.
    const StrictAsynchrony strict(release.strict);
    Stream stream(cudaStreamNonBlocking);
    DeviceBuffer<float> gateTarget(1);
    StreamGate gate;
    gate.hold(stream.get(), gateTarget.get(), 1.0f);

    // These allocations are unchecked; each case uses only the ones its work needs.
    void* device = nullptr;
    cudaMalloc(&device, 64);
    float* pinned = nullptr;
    cudaHostAlloc(&pinned, 64, cudaHostAllocDefault);
    float* mapped = nullptr;
    // The device address of the page-locked block, which a kernel writes through as mapped host
    // memory.
    cudaHostGetDevicePointer(&mapped, pinned, 0);
    // Allocated on the heap so the release lambdas can capture its address by value; it is deleted
    // only after the stream has been synchronised.
    TestImage* image = new TestImage(2, 2, 4, cudaFilterModePoint, std::vector<float>(16, 1.0f));
    DeviceBuffer<float2> coords(1);
    coords.upload({make_float2(0.5f, 0.5f)});
    DeviceBuffer<int2> position(1);
    position.upload({make_int2(0, 0)});
    DeviceBuffer<float4> values(1);

    std::function<cudaError_t()> releaseIt;
    // Each case queues one piece of work behind the gate and stores the release of exactly what
    // that work uses.
    switch (release.released) {
    case Released::deviceMemory:
        launchAffineStep(stream.get(), static_cast<float*>(device), 1.0f);
        releaseIt = [device] { return cudaFree(device); };
        break;
    case Released::mappedHostMemory:
        launchAffineStep(stream.get(), mapped, 1.0f);
        releaseIt = [pinned] { return cudaFreeHost(pinned); };
        break;
    case Released::array:
        launchSampleTexture4(image->texture(), coords.get(), values.get(), 1, stream.get());
        releaseIt = [image] { return cudaFreeArray(image->array()); };
        break;
    case Released::textureObject:
        launchSampleTexture4(image->texture(), coords.get(), values.get(), 1, stream.get());
        releaseIt = [image] { return cudaDestroyTextureObject(image->texture()); };
        break;
    case Released::surfaceObject:
        launchSurfaceWrite(image->surface(), position.get(), values.get(), 1, cudaBoundaryModeTrap,
                           stream.get());
        releaseIt = [image] { return cudaDestroySurfaceObject(image->surface()); };
        break;
    case Released::copy:
        cudaMemcpyAsync(device, pinned, 64, cudaMemcpyHostToDevice, stream.get());
        releaseIt = [device] { return cudaFree(device); };
        break;
    }
    std::thread opener([&gate] {
        // 100 ms is twice the 50 ms wait below, so a release that waits for the gated work cannot
        // be ready when the wait ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.open();
    });
    // The release runs on its own thread, so a release that blocks does not stop this thread from
    // timing it.
    auto released = std::async(std::launch::async, releaseIt);
    const bool returnedWhileGateClosed =
        released.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready;
    // get waits for the release to finish, which for a waiting release is after the gate opens.
    report("release", released.get());
    std::fprintf(stderr, "returnedAtOnce=%d ", returnedWhileGateClosed ? 1 : 0);
    opener.join();
    // A strict release leaves the work to fault here, reported as cudaErrorIllegalAddress.
    report("synchronize", cudaStreamSynchronize(stream.get()));
    delete image;
}

TEST_P(ReleaseUnderQueuedWork, WaitsForItOrFaultsIt) {
    const ReleaseCase release = GetParam();
    // The fault stays with the process's runtime, so each case runs in a fresh process and is
    // judged by the text it prints.
    expectInFreshProcess([release] { releaseUnderQueuedWork(release); }, release.expected);
}

// The lenient outcome: the release blocks past 50 ms and the work then runs on valid memory.
constexpr const char* waited = "release=cudaSuccess returnedAtOnce=0 synchronize=cudaSuccess";
constexpr const char* faulted =
    "release=cudaSuccess returnedAtOnce=1 synchronize=cudaErrorIllegalAddress";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseUnderQueuedWork,
    ::testing::Values(ReleaseCase{"LenientFree", Released::deviceMemory, false, waited},
                      ReleaseCase{"LenientDestroyTexture", Released::textureObject, false, waited},
                      ReleaseCase{"StrictFree", Released::deviceMemory, true, faulted},
                      ReleaseCase{"StrictFreeHost", Released::mappedHostMemory, true, faulted},
                      ReleaseCase{"StrictFreeArray", Released::array, true, faulted},
                      ReleaseCase{"StrictDestroyTexture", Released::textureObject, true, faulted},
                      ReleaseCase{"StrictDestroySurface", Released::surfaceObject, true, faulted},
                      ReleaseCase{"StrictFreeUnderACopy", Released::copy, true, faulted}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

} // namespace
