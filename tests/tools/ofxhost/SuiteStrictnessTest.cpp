/*
 * Checks that the host's suites, fetched and called the way a plug-in would, refuse misuse with
 * the status the standard names and record each refusal in the host journal. It also checks that
 * property, memory, threading, message, progress, abort and time-line calls behave as the standard
 * describes. The Suites fixture loads the fixture bundle, creates a filter-context instance and
 * fetches every suite, then clears the journal so each test sees only what it triggers.
 * RefusingSuites builds the same fixture with options that make the host refuse chosen properties,
 * answer questions yes and cancel progress. One test calls a suite with no Host object at all.
 */
#include "HostTestSupport.h"

#include "ofxhost/Suites.h"

#include <ofxMemory.h>
#include <ofxMessage.h>
#include <ofxMultiThread.h>
#include <ofxProgress.h>
#include <ofxTimeLine.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace ofxhost::testing {
namespace {

// Calls the suites on the fixture's handles the way a plug-in would.
class Suites : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so host_ must stay declared before plugin_ and
    // instance_, which both come from it. Messages and progress are fetched at version 2 and every
    // other suite at version 1.
    explicit Suites(HostOptions options = {})
        : host_(std::move(options)), plugin_(host_.loadBundle(fixtureBundle()).plugin()),
          instance_(plugin_.createInstance(kOfxImageEffectContextFilter)),
          props_(suite<OfxPropertySuiteV1>(kOfxPropertySuite)),
          params_(suite<OfxParameterSuiteV1>(kOfxParameterSuite)),
          effects_(suite<OfxImageEffectSuiteV1>(kOfxImageEffectSuite)),
          memory_(suite<OfxMemorySuiteV1>(kOfxMemorySuite)),
          threads_(suite<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite)),
          messages_(suite<OfxMessageSuiteV2>(kOfxMessageSuite, 2)),
          progress_(suite<OfxProgressSuiteV2>(kOfxProgressSuite, 2)),
          timeLine_(suite<OfxTimeLineSuiteV1>(kOfxTimeLineSuite)) {
        // Clearing here means each test's journal holds only the entries its own calls produce, so
        // counts such as "exactly one error" stay exact.
        host_.journal().clear();
    }

    // fetchSuite returns an untyped pointer; the caller names the suite struct that matches the
    // name and version it asks for, and the result is not checked here.
    template <typename Suite> const Suite* suite(const char* name, int version = 1) {
        return static_cast<const Suite*>(host_.fetchSuite(name, version));
    }

    // contextDescriptor hands back a const reference; the cast lets tests take descriptor-level
    // handles to probe what the host allows on a descriptor as opposed to an instance.
    EffectObject& descriptor() {
        return const_cast<EffectObject&>(plugin_.contextDescriptor(kOfxImageEffectContextFilter));
    }
    // These helpers look the handle up again on every call rather than keeping it, so a test
    // always gets the handle the instance currently holds.
    OfxImageEffectHandle effect() { return instance_.effect().handle(); }
    OfxPropertySetHandle instanceProperties() { return instance_.effect().properties().handle(); }
    OfxParamHandle param(const char* name) { return instance_.param(name).handle(); }
    OfxPropertySetHandle paramProperties(const char* name) {
        return instance_.param(name).properties().handle();
    }

    Host host_;
    Plugin& plugin_;
    Instance& instance_;
    const OfxPropertySuiteV1* props_;
    const OfxParameterSuiteV1* params_;
    const OfxImageEffectSuiteV1* effects_;
    const OfxMemorySuiteV1* memory_;
    const OfxMultiThreadSuiteV1* threads_;
    const OfxMessageSuiteV2* messages_;
    const OfxProgressSuiteV2* progress_;
    const OfxTimeLineSuiteV1* timeLine_;
};

// One row of the refusal table: a label for the failure trace, the call to make, the status it
// must return, and the call name the journal must record it under.
struct RefusedCall {
    const char* what;
    std::function<OfxStatus()> call;
    OfxStatus status;
    const char* recordedAs;
};

// Passed as the argument of a nested multiThread call; status is atomic because a spawned thread
// writes it and the test thread reads it after multiThread returns.
struct NestedCall {
    const OfxMultiThreadSuiteV1* threads;
    std::atomic<OfxStatus> status{kOfxStatOK};
};

// Runs as the thread function of an outer multiThread and starts another multiThread from inside
// it, keeping that inner call's status for the test.
void callMultiThreadAgain(unsigned int, unsigned int, void* argument) {
    auto* nested = static_cast<NestedCall*>(argument);
    nested->status =
        nested->threads->multiThread([](unsigned int, unsigned int, void*) {}, 1, nullptr);
}

// Each case must fail with its listed status and leave exactly one journal error carrying the same
// call name, the same status and a non-empty detail.
TEST_F(Suites, RefuseMisuseWithTheStandardsStatusAndRecordIt) {
    int notAHandle = 0;
    // The address of a local int is a pointer the host never issued, so any suite taking a
    // property set must reject it.
    auto* bogus = reinterpret_cast<OfxPropertySetHandle>(&notAHandle);
    // The descriptor's parameter set and the instance's are both kept so the table can check that
    // definitions go only on descriptors and handles come only from instances.
    OfxParamSetHandle descriptorParams = descriptor().params().handle();
    OfxParamSetHandle instanceParams = instance_.effect().params().handle();
    int number = 0;
    double real = 0.0;
    char* text = nullptr;
    OfxPropertySetHandle properties = nullptr;
    OfxParamHandle paramHandle = nullptr;
    OfxImageClipHandle clip = nullptr;
    OfxTime time = 0.0;
    const RefusedCall cases[] = {
        {"a pointer that is no property set",
         [&] { return props_->propGetInt(bogus, kOfxPropType, 0, &number); }, kOfxStatErrBadHandle,
         "propGetInt"},
        {"a property the set does not have",
         [&] { return props_->propGetInt(instanceProperties(), "OfxNoSuchProperty", 0, &number); },
         kOfxStatErrUnknown, "propGetInt"},
        {"an int read of a string property",
         [&] { return props_->propGetInt(instanceProperties(), kOfxPropType, 0, &number); },
         kOfxStatErrUnknown, "propGetInt"},
        {"an index past the last value",
         [&] { return props_->propGetString(instanceProperties(), kOfxPropType, 1, &text); },
         kOfxStatErrBadIndex, "propGetString"},
        {"more values than the property has",
         [&] {
             // The project size holds two doubles (RefusingSuites reads exactly two), so asking
             // for three runs one past the end.
             double size[3];
             return props_->propGetDoubleN(instanceProperties(), kOfxImageEffectPropProjectSize, 3,
                                           size);
         },
         kOfxStatErrBadIndex, "propGetDoubleN"},
        {"a write to what the host owns",
         [&] { return props_->propSetString(instanceProperties(), kOfxPropType, 0, "x"); },
         kOfxStatErrValue, "propSetString"},
        {"a value outside a property's list",
         [&] {
             // Supported contexts takes only context names, so an arbitrary string is rejected as
             // a value.
             return props_->propSetString(descriptor().properties().handle(),
                                          kOfxImageEffectPropSupportedContexts, 0, "Bogus");
         },
         kOfxStatErrValue, "propSetString"},
        {"a boolean of 2",
         [&] { return props_->propSetInt(paramProperties("gain"), kOfxParamPropSecret, 0, 2); },
         kOfxStatErrValue, "propSetInt"},
        {"an index past a fixed dimension",
         [&] { return props_->propSetDouble(paramProperties("gain"), kOfxParamPropMin, 1, 0.0); },
         kOfxStatErrBadIndex, "propSetDouble"},
        {"a parameter name defined twice",
         [&] {
             // The fixture descriptor already defines "gain", so a second definition of that name
             // collides.
             return params_->paramDefine(descriptorParams, kOfxParamTypeDouble, "gain",
                                         &properties);
         },
         kOfxStatErrExists, "paramDefine"},
        {"an unknown parameter type",
         [&] {
             return params_->paramDefine(descriptorParams, "OfxParamTypeFancy", "f", &properties);
         },
         kOfxStatErrUnknown, "paramDefine"},
        {"a parameter type this host does not keep",
         [&] {
             return params_->paramDefine(descriptorParams, kOfxParamTypeBytes, "b", &properties);
         },
         kOfxStatErrUnsupported, "paramDefine"},
        {"a definition on an instance",
         [&] {
             return params_->paramDefine(instanceParams, kOfxParamTypeDouble, "d", &properties);
         },
         kOfxStatErrBadHandle, "paramDefine"},
        {"an unknown parameter",
         [&] { return params_->paramGetHandle(instanceParams, "nope", &paramHandle, nullptr); },
         kOfxStatErrUnknown, "paramGetHandle"},
        {"a parameter handle from a descriptor",
         [&] { return params_->paramGetHandle(descriptorParams, "gain", &paramHandle, nullptr); },
         kOfxStatErrBadHandle, "paramGetHandle"},
        {"the value of a push button",
         [&] { return params_->paramGetValue(param("press"), &number); }, kOfxStatErrUnsupported,
         "paramGetValue"},
        {"a key that is not there",
         [&] { return params_->paramGetKeyTime(param("gain"), 0, &time); }, kOfxStatErrBadIndex,
         "paramGetKeyTime"},
        {"a key deleted where there is none",
         [&] { return params_->paramDeleteKey(param("gain"), 4.0); }, kOfxStatErrBadIndex,
         "paramDeleteKey"},
        {"a copy between parameters of different types",
         [&] { return params_->paramCopy(param("gain"), param("note"), 0.0, nullptr); },
         kOfxStatErrValue, "paramCopy"},
        {"the derivative of an integer",
         [&] { return params_->paramGetDerivative(param("count"), 0.0, &real); },
         kOfxStatErrUnsupported, "paramGetDerivative"},
        {"a boolean set to 2", [&] { return params_->paramSetValue(param("enabled"), 2); },
         kOfxStatErrValue, "paramSetValue"},
        {"a clip name defined twice",
         [&] {
             // The fixture's context descriptor already has the simple source clip.
             return effects_->clipDefine(descriptor().handle(), kOfxImageEffectSimpleSourceClipName,
                                         &properties);
         },
         kOfxStatErrExists, "clipDefine"},
        {"a clip defined in describe",
         [&] {
             // plugin_.descriptor() is the describe-level descriptor; clips may be defined only on
             // a context descriptor.
             auto describeLevel = const_cast<EffectObject&>(plugin_.descriptor()).handle();
             return effects_->clipDefine(describeLevel, "Extra", &properties);
         },
         kOfxStatErrUnsupported, "clipDefine"},
        {"an unknown clip",
         [&] { return effects_->clipGetHandle(effect(), "Matte", &clip, nullptr); },
         kOfxStatErrUnknown, "clipGetHandle"},
        {"a release of what is no image",
         [&] { return effects_->clipReleaseImage(instanceProperties()); }, kOfxStatErrBadHandle,
         "clipReleaseImage"},
        {"image memory that was never allocated",
         [&] {
             void* data = nullptr;
             // A local int's address stands in for an image memory handle the host never
             // allocated.
             return effects_->imageMemoryLock(reinterpret_cast<OfxImageMemoryHandle>(&number),
                                              &data);
         },
         kOfxStatErrBadHandle, "imageMemoryLock"},
        {"a free of memory the host did not give", [&] { return memory_->memoryFree(&number); },
         kOfxStatErrBadHandle, "memoryFree"},
        {"an unlock of a mutex nobody holds",
         [&] {
             // The mutex is created with a lock count of 0, so nobody holds it when unlock is
             // called; it is destroyed before returning whatever the unlock said.
             OfxMutexHandle mutex = nullptr;
             threads_->mutexCreate(&mutex, 0);
             OfxStatus status = threads_->mutexUnLock(mutex);
             threads_->mutexDestroy(mutex);
             return status;
         },
         kOfxStatErrValue, "mutexUnLock"},
        {"multiThread from one of its own threads",
         [&] {
             // The outer multiThread's status is not checked; the case's result is the inner
             // call's status as stored by the thread function.
             NestedCall nested{threads_};
             threads_->multiThread(callMultiThreadAgain, 1, &nested);
             return nested.status.load();
         },
         kOfxStatErrExists, "multiThread"},
        {"a message of no known type",
         [&] { return messages_->message(effect(), "OfxMessageShout", "id", "hello"); },
         kOfxStatErrValue, "message"},
        {"a persistent message on a descriptor",
         [&] {
             // Persistent messages belong to instances, so a descriptor handle is refused.
             return messages_->setPersistentMessage(descriptor().handle(), kOfxMessageError, "id",
                                                    "hello");
         },
         kOfxStatErrBadHandle, "setPersistentMessage"},
        {"the time of a descriptor",
         [&] { return timeLine_->getTime(descriptor().handle(), &real); }, kOfxStatErrBadHandle,
         "getTime"},
    };
    // Each case runs on a freshly cleared journal; ASSERT_EQ ends the test at the first case with
    // the wrong error count so errors[0] is never read from an empty vector.
    for (const RefusedCall& refused : cases) {
        SCOPED_TRACE(refused.what);
        host_.journal().clear();
        EXPECT_EQ(refused.call(), refused.status);
        std::vector<SuiteError> errors = host_.journal().errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].call, refused.recordedAs);
        EXPECT_EQ(errors[0].status, refused.status);
        EXPECT_FALSE(errors[0].detail.empty());
    }
}

// Supported pixel depths is variable length: the descriptor starts with one value, writing at
// index 1 (equal to the current count) appends a second, a two-value set replaces the whole list,
// and reset leaves zero values.
TEST_F(Suites, VariableLengthPropertiesGrowAtTheEndAndResetToEmpty) {
    OfxPropertySetHandle effectProperties = descriptor().properties().handle();
    const char* depths = kOfxImageEffectPropSupportedPixelDepths;
    int count = 0;
    ASSERT_EQ(props_->propGetDimension(effectProperties, depths, &count), kOfxStatOK);
    ASSERT_EQ(count, 1);
    // Unlike the fixed-dimension minimum refused in the table at index 1, a variable-length
    // property accepts an index equal to its current count.
    EXPECT_EQ(props_->propSetString(effectProperties, depths, 1, kOfxBitDepthHalf), kOfxStatOK);
    props_->propGetDimension(effectProperties, depths, &count);
    EXPECT_EQ(count, 2);
    const char* two[] = {kOfxBitDepthByte, kOfxBitDepthShort};
    EXPECT_EQ(props_->propSetStringN(effectProperties, depths, 2, two), kOfxStatOK);
    char* values[2] = {};
    ASSERT_EQ(props_->propGetStringN(effectProperties, depths, 2, values), kOfxStatOK);
    EXPECT_STREQ(values[0], kOfxBitDepthByte);
    EXPECT_STREQ(values[1], kOfxBitDepthShort);
    EXPECT_EQ(props_->propReset(effectProperties, depths), kOfxStatOK);
    props_->propGetDimension(effectProperties, depths, &count);
    EXPECT_EQ(count, 0);
}

// Two reads of the same label must return the very same pointer, showing the string lives in host
// storage rather than a fresh copy per call.
TEST_F(Suites, StringsStayInHostStorageUntilTheyChange) {
    char* first = nullptr;
    char* second = nullptr;
    props_->propGetString(paramProperties("gain"), kOfxPropLabel, 0, &first);
    props_->propGetString(paramProperties("gain"), kOfxPropLabel, 0, &second);
    EXPECT_STREQ(first, "Gain");
    EXPECT_EQ(first, second);
    const char* note = nullptr;
    ASSERT_EQ(params_->paramGetValue(param("note"), &note), kOfxStatOK);
    EXPECT_STREQ(note, "hello");
}

// 100 bytes are allocated and byte 99, the last one, is written to prove the whole block is
// usable; a second free of the same pointer must be refused.
TEST_F(Suites, MemoryIsAlignedForAnyUseAndFreedOnce) {
    void* data = nullptr;
    ASSERT_EQ(memory_->memoryAlloc(effect(), 100, &data), kOfxStatOK);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t), 0u);
    static_cast<char*>(data)[99] = 1;
    EXPECT_EQ(memory_->memoryFree(data), kOfxStatOK);
    EXPECT_EQ(memory_->memoryFree(data), kOfxStatErrBadHandle);

    OfxImageMemoryHandle image = nullptr;
    ASSERT_EQ(effects_->imageMemoryAlloc(effect(), 64, &image), kOfxStatOK);
    void* locked = nullptr;
    EXPECT_EQ(effects_->imageMemoryLock(image, &locked), kOfxStatOK);
    EXPECT_NE(locked, nullptr);
    EXPECT_EQ(effects_->imageMemoryUnlock(image), kOfxStatOK);
    // After one lock and one unlock the lock count is back at zero, so a further unlock is a bad
    // value.
    EXPECT_EQ(effects_->imageMemoryUnlock(image), kOfxStatErrValue);
    EXPECT_EQ(effects_->imageMemoryFree(image), kOfxStatOK);
    // Image memory handles and general memory pointers are not interchangeable.
    EXPECT_EQ(memory_->memoryFree(image), kOfxStatErrBadHandle);
}

// calls has one counter per index of the 37-way run; mismatches counts calls where the count, the
// reported index or the spawned-thread flag disagreed with what multiThread passed in.
struct ThreadLog {
    const OfxMultiThreadSuiteV1* threads;
    std::atomic<int> calls[37] = {};
    std::atomic<int> mismatches{0};
};

void logThread(unsigned int index, unsigned int count, void* argument) {
    auto* log = static_cast<ThreadLog*>(argument);
    // 99 lies outside 0..36, so a multiThreadIndex that writes nothing shows up as a mismatch.
    unsigned int reported = 99;
    log->threads->multiThreadIndex(&reported);
    if (count != 37 || reported != index || log->threads->multiThreadIsSpawnedThread() != 1) {
        ++log->mismatches;
    }
    ++log->calls[index];
}

// Every index 0..36 must run exactly once, and afterwards the calling thread reports index 0 and
// is not marked as spawned.
TEST_F(Suites, MultiThreadRunsEveryIndexOnceOnThreadsItMarks) {
    ThreadLog log{threads_};
    ASSERT_EQ(threads_->multiThread(logThread, 37, &log), kOfxStatOK);
    for (const std::atomic<int>& calls : log.calls) {
        EXPECT_EQ(calls.load(), 1);
    }
    EXPECT_EQ(log.mismatches.load(), 0);
    unsigned int index = 99;
    threads_->multiThreadIndex(&index);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(threads_->multiThreadIsSpawnedThread(), 0);
    unsigned int cpus = 0;
    threads_->multiThreadNumCPUs(&cpus);
    EXPECT_GE(cpus, 1u);
}

// Created locked once and locked again, the mutex has a count of 2: another thread's try-lock
// fails, two unlocks free it, and only then does a second thread's try-lock succeed.
TEST_F(Suites, MutexesAreRecursiveForTheirHolderAndExclusiveForOthers) {
    OfxMutexHandle mutex = nullptr;
    ASSERT_EQ(threads_->mutexCreate(&mutex, 1), kOfxStatOK); // created locked once
    EXPECT_EQ(threads_->mutexLock(mutex), kOfxStatOK);
    OfxStatus fromOtherThread = kOfxStatOK;
    // The try-lock has to come from another thread because the holder would simply lock again
    // recursively.
    std::thread other([&] { fromOtherThread = threads_->mutexTryLock(mutex); });
    other.join();
    EXPECT_EQ(fromOtherThread, kOfxStatFailed);
    EXPECT_EQ(threads_->mutexUnLock(mutex), kOfxStatOK);
    EXPECT_EQ(threads_->mutexUnLock(mutex), kOfxStatOK);
    std::thread again([&] {
        fromOtherThread = threads_->mutexTryLock(mutex);
        threads_->mutexUnLock(mutex);
    });
    again.join();
    EXPECT_EQ(fromOtherThread, kOfxStatOK);
    EXPECT_EQ(threads_->mutexDestroy(mutex), kOfxStatOK);
    // Destroying the handle makes it unknown, so any later lock is refused as a bad handle.
    EXPECT_EQ(threads_->mutexLock(mutex), kOfxStatErrBadHandle);
}

// Messages are formatted printf-style; a question with a null handle gets the default reply of no.
TEST_F(Suites, MessagesAreFormattedAndQuestionsAnswered) {
    EXPECT_EQ(messages_->message(effect(), kOfxMessageWarning, "frames", "%d frames of %s", 3, "x"),
              kOfxStatOK);
    EXPECT_EQ(messages_->message(nullptr, kOfxMessageQuestion, "q", "go on?"), kOfxStatReplyNo);
    EXPECT_EQ(
        messages_->setPersistentMessage(effect(), kOfxMessageError, "p", "stuck at %.1f", 0.5),
        kOfxStatOK);
    EXPECT_EQ(messages_->clearPersistentMessage(effect()), kOfxStatOK);
    // A descriptor has no persistent message: the refused clear is not journaled as one.
    EXPECT_EQ(messages_->clearPersistentMessage(descriptor().handle()), kOfxStatErrBadHandle);
    EXPECT_TRUE(hasError(host_.journal(), "clearPersistentMessage", kOfxStatErrBadHandle));
    // Four entries are expected: the warning, the question, the persistent message and the clear;
    // the refused clear on the descriptor adds none.
    std::vector<PluginMessage> messages = host_.journal().messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].type, kOfxMessageWarning);
    EXPECT_EQ(messages[0].id, "frames");
    EXPECT_EQ(messages[0].text, "3 frames of x");
    EXPECT_FALSE(messages[0].persistent);
    EXPECT_EQ(messages[2].text, "stuck at 0.5");
    EXPECT_TRUE(messages[2].persistent);
    EXPECT_FALSE(messages[2].cleared);
    EXPECT_TRUE(messages[3].persistent);
    EXPECT_TRUE(messages[3].cleared);
    EXPECT_EQ(messages[3].text, "");
}

// abort reports 0 until the instance is told an abort was requested, then 1; a descriptor gets 0
// and a journaled bad-handle error.
TEST_F(Suites, AbortIsAnsweredAsTheHostWasAsked) {
    EXPECT_EQ(effects_->abort(effect()), 0);
    instance_.setAbortRequested(true);
    EXPECT_EQ(effects_->abort(effect()), 1);
    EXPECT_EQ(effects_->abort(descriptor().handle()), 0);
    EXPECT_TRUE(hasError(host_.journal(), "abort", kOfxStatErrBadHandle));
}

// Start, update and end each add one progress record, in order.
TEST_F(Suites, ProgressIsJournaledAndTheTimeLineMovesTheInstance) {
    EXPECT_EQ(progress_->progressStart(effect(), "Analysing", "analyse"), kOfxStatOK);
    EXPECT_EQ(progress_->progressUpdate(effect(), 0.5), kOfxStatOK);
    EXPECT_EQ(progress_->progressEnd(effect()), kOfxStatOK);
    std::vector<ProgressRecord> progress = host_.journal().progress();
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0].label, "Analysing");
    EXPECT_EQ(progress[1].progress, 0.5);

    // gotoTime moves the instance itself, seen both through getTime and the instance's
    // currentTime.
    EXPECT_EQ(timeLine_->gotoTime(effect(), 12.0), kOfxStatOK);
    double time = 0.0;
    timeLine_->getTime(effect(), &time);
    EXPECT_EQ(time, 12.0);
    EXPECT_EQ(instance_.currentTime(), 12.0);
    double first = -1.0;
    double last = -1.0;
    // The fixture reports time bounds of 0 to 0.
    EXPECT_EQ(timeLine_->getTimeBounds(effect(), &first, &last), kOfxStatOK);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(last, 0.0);
}

// findSuite is reached without any Host object, and a foreign handle still gets a status back
// rather than a failure of the process.
TEST(SuitesWithoutAHost, StillAnswerEveryCallWithAStatus) {
    int notAHandle = 0;
    int value = 0;
    auto properties = static_cast<const OfxPropertySuiteV1*>(findSuite(kOfxPropertySuite, 1));
    EXPECT_EQ(properties->propGetInt(reinterpret_cast<OfxPropertySetHandle>(&notAHandle),
                                     kOfxPropType, 0, &value),
              kOfxStatErrBadHandle);
}

class RefusingSuites : public Suites {
protected:
    RefusingSuites() : Suites(refusing()) {}

    // Short labels are refused as unknown and project size as a bad value; questions are answered
    // yes and progress updates report cancellation.
    static HostOptions refusing() {
        HostOptions options;
        options.refusedProperties = {{kOfxPropShortLabel, kOfxStatErrUnknown},
                                     {kOfxImageEffectPropProjectSize, kOfxStatErrValue}};
        options.questionReply = kOfxStatReplyYes;
        options.cancelProgress = true;
        return options;
    }
};

TEST_F(RefusingSuites, AnswerWhatTheOptionsAsk) {
    double size[2] = {};
    EXPECT_EQ(props_->propGetDoubleN(instanceProperties(), kOfxImageEffectPropProjectSize, 2, size),
              kOfxStatErrValue);
    char* label = nullptr;
    EXPECT_EQ(props_->propGetString(paramProperties("gain"), kOfxPropShortLabel, 0, &label),
              kOfxStatErrUnknown);
    EXPECT_EQ(messages_->message(effect(), kOfxMessageQuestion, "q", "sure?"), kOfxStatReplyYes);
    // The start's status is not checked; the point is that the update after it reports a cancel as
    // no.
    progress_->progressStart(effect(), "x", "x");
    EXPECT_EQ(progress_->progressUpdate(effect(), 0.1), kOfxStatReplyNo);
}

} // namespace
} // namespace ofxhost::testing
