/*
 * Checks how the runtime orders work on streams. Launches on one stream run in queue order and
 * return before they finish, and separate streams do not wait for each other. A synchronous copy
 * on the legacy stream waits for blocking streams but not for non-blocking ones, and device
 * synchronisation and stream destruction wait for queued work. Unknown or destroyed handles are
 * refused by every stream call. A StreamGate keeps a stream's queue closed so a test can watch
 * work still pending; the expected values here rely on launchAffineStep turning v into 3 v + c.
 */
#include "RuntimeTestSupport.h"
#include "StreamGate.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace {

float readBack(const DeviceBuffer<float>& buffer) {
    return buffer.download()[0];
}

// Opens the gate a little later from another thread: a call that wrongly ran at once would see
// the gate still closed.
std::thread openLater(StreamGate& gate) {
    return std::thread([&gate] {
        // The 20 ms delay lets the main thread reach its blocking call first; if that call waits
        // for the gate, this thread is what lets it return.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open();
    });
}

TEST(StreamOrder, WorkRunsInQueueOrder) {
    Stream stream(cudaStreamDefault);
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    float expected = 0.0f;
    // Sixteen steps keep every value an integer below 2^24, exact however the kernel rounds
    // (fused or not).
    for (int step = 0; step < 16; ++step) {
        // Order shows in the result because the steps do not commute: steps 1 then 2 from 0 give
        // (0 * 3 + 1) * 3 + 2 = 5, while 2 then 1 would give 7.
        launchAffineStep(stream.get(), value.get(), static_cast<float>(step));
        expected = expected * 3.0f + static_cast<float>(step);
    }
    float* pinned = nullptr;
    ASSERT_EQ(cudaHostAlloc(&pinned, sizeof(float), cudaHostAllocDefault), cudaSuccess);
    // The read-back is queued on the same stream, so it sees the value only after all sixteen
    // steps.
    ASSERT_EQ(
        cudaMemcpyAsync(pinned, value.get(), sizeof(float), cudaMemcpyDeviceToHost, stream.get()),
        cudaSuccess);
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(*pinned, expected);
    cudaFreeHost(pinned);
}

TEST(StreamOrder, LaunchReturnsBeforeTheWorkEnds) {
    Stream stream(cudaStreamDefault);
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    StreamGate gate;
    gate.hold(stream.get(), value.get(), 5.0f);
    ASSERT_EQ(launchError([&] { launchAffineStep(stream.get(), value.get(), 1.0f); }), cudaSuccess);
    // The launch has already returned while the gate still holds the stream.
    EXPECT_EQ(cudaStreamQuery(stream.get()), cudaErrorNotReady);
    // NotReady from the query is a status, not an error, so the thread's last error stays
    // cudaSuccess.
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);

    gate.open();
    EXPECT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(cudaStreamQuery(stream.get()), cudaSuccess);
    // The gate writes 5, then the queued step gives 5 * 3 + 1 = 16.
    EXPECT_EQ(readBack(value), 16.0f);
}

TEST(StreamOrder, StreamsRunIndependently) {
    Stream held(cudaStreamDefault);
    Stream free(cudaStreamDefault);
    DeviceBuffer<float> heldValue(1);
    DeviceBuffer<float> freeValue(1);
    freeValue.upload({1.0f});
    StreamGate gate;
    gate.hold(held.get(), heldValue.get(), 2.0f);
    // The free stream's step can finish while the other stream is held: 1 * 3 + 1 = 4.
    launchAffineStep(free.get(), freeValue.get(), 1.0f);

    EXPECT_EQ(cudaStreamSynchronize(free.get()), cudaSuccess);
    EXPECT_EQ(cudaStreamQuery(held.get()), cudaErrorNotReady);
    gate.open();
    EXPECT_EQ(cudaStreamSynchronize(held.get()), cudaSuccess);
    // The held stream's value is the 2 the gate wrote, and no other work touched it.
    EXPECT_EQ(readBack(freeValue), 4.0f);
    EXPECT_EQ(readBack(heldValue), 2.0f);
}

TEST(StreamOrder, LegacyStreamWaitsForEarlierWorkOnBlockingStreams) {
    Stream stream(cudaStreamDefault);
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    StreamGate gate;
    gate.hold(stream.get(), value.get(), 7.0f);
    std::thread opener = openLater(gate);
    float host = 0.0f;
    // This copy runs on the legacy stream and must wait for the gate's write. Without waiting it
    // would read 0, and the opener thread keeps the wait from blocking forever.
    EXPECT_EQ(cudaMemcpy(&host, value.get(), sizeof host, cudaMemcpyDeviceToHost), cudaSuccess);
    opener.join();
    EXPECT_EQ(host, 7.0f);
}

TEST(StreamOrder, LegacyStreamDoesNotWaitForNonBlockingStreams) {
    Stream stream(cudaStreamNonBlocking);
    DeviceBuffer<float> held(1);
    DeviceBuffer<float> copied(1);
    StreamGate gate;
    gate.hold(stream.get(), held.get(), 1.0f);
    const float host = 3.0f;
    // The copy returns while the non-blocking stream is still held, which the query below
    // confirms.
    EXPECT_EQ(cudaMemcpy(copied.get(), &host, sizeof host, cudaMemcpyHostToDevice), cudaSuccess);
    EXPECT_EQ(cudaStreamQuery(stream.get()), cudaErrorNotReady);
    gate.open();
    EXPECT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(readBack(copied), 3.0f);
}

TEST(StreamOrder, DeviceSynchronizeWaitsForEveryStream) {
    Stream first(cudaStreamDefault);
    Stream second(cudaStreamNonBlocking);
    DeviceBuffer<float> firstValue(1);
    DeviceBuffer<float> secondValue(1);
    StreamGate gate;
    gate.hold(first.get(), firstValue.get(), 1.0f);
    gate.hold(second.get(), secondValue.get(), 2.0f);
    std::thread opener = openLater(gate);
    // Both gated streams, blocking and non-blocking, must finish before this returns, so both
    // queries after it succeed.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    opener.join();
    EXPECT_EQ(cudaStreamQuery(first.get()), cudaSuccess);
    EXPECT_EQ(cudaStreamQuery(second.get()), cudaSuccess);
}

TEST(StreamOrder, DestroyLetsQueuedWorkFinish) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    DeviceBuffer<float> value(1);
    value.upload({2.0f});
    launchAffineStep(stream, value.get(), 1.0f);
    // The stream is destroyed with its step still queued, and the step still runs: 2 * 3 + 1 = 7.
    EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    EXPECT_EQ(readBack(value), 7.0f);
}

TEST(StreamOrder, CreateRefusesBadArguments) {
    cudaStream_t stream = nullptr;
    EXPECT_EQ(cudaStreamCreate(nullptr), cudaErrorInvalidValue);
    // A flag value outside the accepted ones fails the call, and the output handle is left
    // untouched.
    EXPECT_EQ(cudaStreamCreateWithFlags(&stream, 0x2), cudaErrorInvalidValue);
    EXPECT_EQ(stream, nullptr);
}

// One stream call under test, with the name gtest prints for it.
struct StreamOperation {
    const char* what;
    cudaError_t (*run)(cudaStream_t stream);
};

// gtest uses this overload to print each parameter by name instead of as raw bytes.
void PrintTo(const StreamOperation& operation, std::ostream* out) {
    *out << operation.what;
}

// The statics give the host-to-host copy buffers that outlive the call, so only the stream handle
// can make it fail.
cudaError_t copyOn(cudaStream_t stream) {
    static float source = 1.0f;
    static float target = 0.0f;
    return cudaMemcpyAsync(&target, &source, sizeof source, cudaMemcpyHostToHost, stream);
}

cudaError_t launchOn(cudaStream_t stream) {
    // The kernel's target is null; only the handle is under test, and launchError reads the
    // launch's own error.
    return launchError([stream] { launchAffineStep(stream, nullptr, 0.0f); });
}

const StreamOperation streamOperations[] = {
    {"Synchronize", cudaStreamSynchronize},
    {"Query", cudaStreamQuery},
    {"Destroy", cudaStreamDestroy},
    {"MemcpyAsync", copyOn},
    {"Launch", launchOn},
};

class UnknownStream : public ::testing::TestWithParam<StreamOperation> {};

// The handle is only compared with the runtime's own: a stray pointer is never dereferenced.
TEST_P(UnknownStream, ForeignPointerIsRefused) {
    double notAStream = 0.0;
    EXPECT_EQ(GetParam().run(reinterpret_cast<cudaStream_t>(&notAStream)),
              cudaErrorInvalidResourceHandle);
    // The value stays 0.0, which shows the runtime wrote nothing through the foreign pointer.
    EXPECT_EQ(notAStream, 0.0);
}

TEST_P(UnknownStream, DestroyedStreamIsRefused) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
    EXPECT_EQ(GetParam().run(stream), cudaErrorInvalidResourceHandle);
}

INSTANTIATE_TEST_SUITE_P(Operations, UnknownStream, ::testing::ValuesIn(streamOperations));

TEST(StreamOrder, DefaultStreamCannotBeDestroyed) {
    EXPECT_EQ(cudaStreamDestroy(nullptr), cudaErrorInvalidResourceHandle);
    // Neither the null handle nor cudaStreamLegacy names a stream that can be destroyed, yet the
    // legacy stream can still be synchronised.
    EXPECT_EQ(cudaStreamDestroy(cudaStreamLegacy), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaStreamSynchronize(cudaStreamLegacy), cudaSuccess);
}

} // namespace
