/*
 * Tests events against streams: an event never recorded counts as complete, a record completes
 * once the work queued before it has run, a newer record replaces an older one, and a stream told
 * to wait for an event holds its later work until then. StreamGate's hold keeps the stream busy
 * until open is called, which keeps a record pending for as long as a test needs, as the not-ready
 * results between the two calls show. The last tests cover refused handles, refused arguments and
 * stream ids.
 */
#include "RuntimeTestSupport.h"
#include "StreamGate.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

// Owns one event handle, created in the constructor and destroyed in the destructor; copying is
// deleted so the handle is destroyed only once.
class Event {
public:
    // A failed create is reported as a test failure and leaves handle_ null.
    Event() { EXPECT_EQ(cudaEventCreate(&handle_), cudaSuccess); }
    ~Event() { cudaEventDestroy(handle_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    cudaEvent_t get() const { return handle_; }

private:
    cudaEvent_t handle_ = nullptr;
};

// Waiting on an event never recorded must not hold the stream up: the stream still queries as
// idle.
TEST(Events, ANeverRecordedEventIsCompleteAndHoldsNothingUp) {
    Event event;
    Stream stream(cudaStreamNonBlocking);
    EXPECT_EQ(cudaEventQuery(event.get()), cudaSuccess);
    EXPECT_EQ(cudaEventSynchronize(event.get()), cudaSuccess);
    EXPECT_EQ(cudaStreamWaitEvent(stream.get(), event.get(), 0), cudaSuccess);
    EXPECT_EQ(cudaStreamQuery(stream.get()), cudaSuccess);
}

TEST(Events, ARecordCompletesWhenTheWorkBeforeItHasRun) {
    // Runs once on a default-flag stream and once on a non-blocking one, so the rule is checked
    // for both kinds.
    for (const unsigned int flags : {cudaStreamDefault, cudaStreamNonBlocking}) {
        Stream stream(flags);
        Event event;
        DeviceBuffer<float> value(1);
        StreamGate gate;
        gate.hold(stream.get(), value.get(), 4.0f);
        ASSERT_EQ(cudaEventRecord(event.get(), stream.get()), cudaSuccess);
        // The gated work before the record has not run, so the record is still pending.
        EXPECT_EQ(cudaEventQuery(event.get()), cudaErrorNotReady);
        // Not ready is no error: nothing is left for cudaGetLastError.
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
        gate.open();
        EXPECT_EQ(cudaEventSynchronize(event.get()), cudaSuccess);
        EXPECT_EQ(cudaEventQuery(event.get()), cudaSuccess);
        // The gated work wrote 4 before the record could complete.
        EXPECT_EQ(value.download()[0], 4.0f);
    }
}

// A later record replaces the earlier one; work queued after a record does not delay it.
TEST(Events, TheLatestRecordCountsAndLaterWorkDoesNotDelayIt) {
    Stream stream(cudaStreamNonBlocking);
    Event event;
    DeviceBuffer<float> value(1);
    ASSERT_EQ(cudaEventRecord(event.get(), stream.get()), cudaSuccess);
    // A record on an idle stream completes at once.
    ASSERT_EQ(cudaEventSynchronize(event.get()), cudaSuccess);
    StreamGate gate;
    gate.hold(stream.get(), value.get(), 1.0f);
    // The completed earlier record is not set back by the gated work queued after it.
    EXPECT_EQ(cudaEventQuery(event.get()), cudaSuccess);
    ASSERT_EQ(cudaEventRecord(event.get(), stream.get()), cudaSuccess);
    // Recording again puts the event behind the gate, so it now reports not ready.
    EXPECT_EQ(cudaEventQuery(event.get()), cudaErrorNotReady);
    gate.open();
    EXPECT_EQ(cudaEventSynchronize(event.get()), cudaSuccess);
}

TEST(Events, AStreamWaitingForAnEventRunsItsLaterWorkAfterTheRecordedWork) {
    Stream producer(cudaStreamNonBlocking);
    Stream consumer(cudaStreamNonBlocking);
    Event event;
    DeviceBuffer<float> value(1);
    value.upload({0.0f});
    StreamGate gate;
    gate.hold(producer.get(), value.get(), 2.0f);
    ASSERT_EQ(cudaEventRecord(event.get(), producer.get()), cudaSuccess);
    ASSERT_EQ(cudaStreamWaitEvent(consumer.get(), event.get(), 0), cudaSuccess);
    launchAffineStep(consumer.get(), value.get(), 1.0f);
    // The pause gives the consumer's kernel time to run had it not waited; it must still be
    // pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(cudaStreamQuery(consumer.get()), cudaErrorNotReady);
    gate.open();
    ASSERT_EQ(cudaStreamSynchronize(consumer.get()), cudaSuccess);
    ASSERT_EQ(cudaStreamSynchronize(producer.get()), cudaSuccess);
    // The gate's 2, then 2 * 3 + 1. Work queued after a record and not waited for is the
    // subject of TheLatestRecordCountsAndLaterWorkDoesNotDelayIt; here it would race.
    EXPECT_EQ(value.download()[0], 7.0f);
}

TEST(Events, TheLegacyStreamWaitsForAnEventOfANonBlockingStream) {
    Stream stream(cudaStreamNonBlocking);
    Event event;
    DeviceBuffer<float> value(1);
    StreamGate gate;
    gate.hold(stream.get(), value.get(), 5.0f);
    ASSERT_EQ(cudaEventRecord(event.get(), stream.get()), cudaSuccess);
    // The event is already complete when the wait on the legacy stream returns, so the gate is
    // opened from another thread while this one waits.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open();
    });
    ASSERT_EQ(cudaStreamWaitEvent(nullptr, event.get(), 0), cudaSuccess);
    EXPECT_EQ(cudaEventQuery(event.get()), cudaSuccess);
    opener.join();
    EXPECT_EQ(value.download()[0], 5.0f);
}

TEST(Events, DestroyingAnEventWithARecordPendingLeavesTheStreamSound) {
    Stream stream(cudaStreamNonBlocking);
    cudaEvent_t event = nullptr;
    ASSERT_EQ(cudaEventCreateWithFlags(&event, cudaEventDisableTiming), cudaSuccess);
    DeviceBuffer<float> value(1);
    StreamGate gate;
    gate.hold(stream.get(), value.get(), 3.0f);
    ASSERT_EQ(cudaEventRecord(event, stream.get()), cudaSuccess);
    // Destroying an event whose record is still pending succeeds; the stream's queued work still
    // runs and the stream synchronizes normally.
    EXPECT_EQ(cudaEventDestroy(event), cudaSuccess);
    gate.open();
    EXPECT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(value.download()[0], 3.0f);
}

TEST(Events, RefuseHandlesAndArgumentsTheyDoNotKnow) {
    cudaEvent_t destroyed = nullptr;
    ASSERT_EQ(cudaEventCreate(&destroyed), cudaSuccess);
    ASSERT_EQ(cudaEventDestroy(destroyed), cudaSuccess);
    int notAnEvent = 0;
    const cudaEvent_t foreign = reinterpret_cast<cudaEvent_t>(&notAnEvent);
    // A destroyed handle, a pointer to a plain int and null are each refused by every event call
    // with an invalid resource handle.
    for (const cudaEvent_t unknown : {destroyed, foreign, static_cast<cudaEvent_t>(nullptr)}) {
        EXPECT_EQ(cudaEventRecord(unknown, nullptr), cudaErrorInvalidResourceHandle);
        EXPECT_EQ(cudaEventQuery(unknown), cudaErrorInvalidResourceHandle);
        EXPECT_EQ(cudaEventSynchronize(unknown), cudaErrorInvalidResourceHandle);
        EXPECT_EQ(cudaStreamWaitEvent(nullptr, unknown, 0), cudaErrorInvalidResourceHandle);
        EXPECT_EQ(cudaEventDestroy(unknown), cudaErrorInvalidResourceHandle);
    }
    // The failures in the loop leave their error as the thread's last error.
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidResourceHandle);

    Event event;
    int notAStream = 0;
    const cudaStream_t foreignStream = reinterpret_cast<cudaStream_t>(&notAStream);
    EXPECT_EQ(cudaEventRecord(event.get(), foreignStream), cudaErrorInvalidResourceHandle);
    EXPECT_EQ(cudaStreamWaitEvent(foreignStream, event.get(), 0), cudaErrorInvalidResourceHandle);
    // Any flags but 0 are refused here; 1 gives an invalid value.
    EXPECT_EQ(cudaStreamWaitEvent(nullptr, event.get(), 1), cudaErrorInvalidValue);
    cudaEvent_t created = nullptr;
    EXPECT_EQ(cudaEventCreate(nullptr), cudaErrorInvalidValue);
    // Unknown flags are refused and the output handle is left null.
    EXPECT_EQ(cudaEventCreateWithFlags(&created, 0x80), cudaErrorInvalidValue);
    EXPECT_EQ(created, nullptr);
}

TEST(StreamIds, AreUniqueAndNeverReused) {
    // The two start values differ, so the equality below shows that both calls wrote the same id.
    unsigned long long legacy = 99;
    unsigned long long legacyByName = 98;
    ASSERT_EQ(cudaStreamGetId(nullptr, &legacy), cudaSuccess);
    ASSERT_EQ(cudaStreamGetId(cudaStreamLegacy, &legacyByName), cudaSuccess);
    EXPECT_EQ(legacy, legacyByName);

    std::set<unsigned long long> seen = {legacy};
    for (int round = 0; round < 50; ++round) {
        cudaStream_t stream = nullptr;
        // Alternates non-blocking and default flags so ids are checked for both kinds.
        ASSERT_EQ(cudaStreamCreateWithFlags(&stream, round % 2 == 0 ? cudaStreamNonBlocking
                                                                    : cudaStreamDefault),
                  cudaSuccess);
        unsigned long long id = 0;
        ASSERT_EQ(cudaStreamGetId(stream, &id), cudaSuccess);
        unsigned long long again = 0;
        ASSERT_EQ(cudaStreamGetId(stream, &again), cudaSuccess);
        EXPECT_EQ(id, again);
        // A stream made where a destroyed one lived still gets an id of its own.
        EXPECT_TRUE(seen.insert(id).second) << "round " << round;
        ASSERT_EQ(cudaStreamDestroy(stream), cudaSuccess);
        // Once destroyed, the stream's handle is refused.
        EXPECT_EQ(cudaStreamGetId(stream, &id), cudaErrorInvalidResourceHandle);
    }
    unsigned long long id = 0;
    EXPECT_EQ(cudaStreamGetId(nullptr, nullptr), cudaErrorInvalidValue);
    int notAStream = 0;
    EXPECT_EQ(cudaStreamGetId(reinterpret_cast<cudaStream_t>(&notAStream), &id),
              cudaErrorInvalidResourceHandle);
}

} // namespace
