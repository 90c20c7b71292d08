/*
 * Exercises rendering through the host with the fixture and probe plug-ins on a 7x5 ramp. The
 * fixture tests compare the output with the source scaled by the gain, and read the journal's
 * action arguments and image records to check the sequence bracket, GPU fields, row layouts,
 * bounds and image release. A FrameRequest's faults make the host hand out padded, bottom-up,
 * missing or offset images. The probe's "fault" parameter makes the plug-in misbehave on purpose,
 * so those tests check both the render outcome and what the journal recorded.
 */
#include "HostTestSupport.h"

#include "ofxhost/Errors.h"

#include <ofxGPURender.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace ofxhost::testing {
namespace {

// 7x5: odd in both directions, so a row or column mix-up shows.
constexpr int width = 7;
constexpr int height = 5;

// Builds the expected fixture output: every colour component times the gain, with alpha (component
// 3 of each pixel) left as it was.
Frame scaled(const Frame& source, float gain) {
    Frame expected = source;
    for (std::size_t index = 0; index < expected.pixels.size(); ++index) {
        if (index % 4 != 3) {
            expected.pixels[index] *= gain;
        }
    }
    return expected;
}

void expectFramesEqual(const Frame& actual, const Frame& expected) {
    // The sizes are asserted first so the loop never indexes past the actual pixels, and the first
    // differing component stops the comparison.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (std::size_t index = 0; index < expected.pixels.size(); ++index) {
        ASSERT_EQ(actual.pixels[index], expected.pixels[index]) << "component " << index;
    }
}

// Formats the pointer with %p, so it only matches the journal's argument if the journal writes
// pointers in this same form.
std::string pointerText(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

class FixtureRender : public ::testing::Test {
protected:
    // Members are built in declaration order: host_, then instance_ from it, then source_.
    FixtureRender()
        : instance_(host_.loadBundle(fixtureBundle())
                        .plugin()
                        .createInstance(kOfxImageEffectContextFilter)),
          source_(rampFrame(width, height)) {}

    Host host_;
    Instance& instance_;
    Frame source_;
};

TEST_F(FixtureRender, MultipliesEveryColourComponentByTheGainExactly) {
    // A negative gain shows that the fixture does not clamp; -1.5 is exact in float, so exact
    // equality holds.
    instance_.setValue("gain", -1.5);
    RenderedFrame rendered = instance_.renderFrame(sourceRequest(source_));
    expectFramesEqual(rendered.output, scaled(source_, -1.5f));
    EXPECT_EQ(rendered.bounds.x2, width);
    EXPECT_EQ(rendered.bounds.y2, height);
    EXPECT_TRUE(host_.journal().errors().empty());
}

TEST_F(FixtureRender, TheGainIsReadAtTheRenderTimeFromItsKeyframes) {
    instance_.setValueAtTime("gain", 0.0, 1.0);
    instance_.setValueAtTime("gain", 10.0, 3.0);
    // Values between the keys are linear: at 2.5 the gain is 1 + 2.5/10 * 2 = 1.5. Before the
    // first key it holds at 1, and after the last it holds at 3.
    const std::pair<double, float> frames[] = {
        {-3.0, 1.0f}, {2.5, 1.5f}, {5.0, 2.0f}, {10.0, 3.0f}, {12.0, 3.0f}};
    for (const auto& [time, gain] : frames) {
        SCOPED_TRACE("time " + std::to_string(time));
        expectFramesEqual(instance_.renderFrame(sourceRequest(source_, time)).output,
                          scaled(source_, gain));
    }
}

TEST_F(FixtureRender, ASequenceIsBracketedAndEachFrameGetsItsArguments) {
    RenderSettings settings;
    settings.firstFrame = 1.0;
    settings.lastFrame = 3.0;
    settings.renderScale = {0.5, 0.25};
    host_.journal().clear();
    {
        // The sequence lives in its own block, so end() is called explicitly before its destructor
        // runs.
        SequenceRender sequence = instance_.beginSequenceRender(settings);
        for (double time : {1.0, 2.0, 3.0}) {
            sequence.render(sourceRequest(source_, time));
        }
        sequence.end();
    }
    std::vector<ActionRecord> actions = host_.journal().actions();
    // Five actions: the begin, three renders and the end. actions[2] is therefore the render at
    // time 2.
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions.front().action, kOfxImageEffectActionBeginSequenceRender);
    EXPECT_EQ(actions.front().arguments.at(kOfxImageEffectPropFrameRange), "1, 3");
    EXPECT_EQ(actions.front().arguments.at(kOfxImageEffectPropFrameStep), "1");
    EXPECT_EQ(actions.front().arguments.at(kOfxPropIsInteractive), "0");
    EXPECT_EQ(actions.back().action, kOfxImageEffectActionEndSequenceRender);
    const ActionRecord& render = actions[2];
    EXPECT_EQ(render.action, kOfxImageEffectActionRender);
    EXPECT_EQ(render.time, 2.0);
    EXPECT_EQ(render.arguments.at(kOfxPropTime), "2");
    // The default render window is the whole 7x5 frame.
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropRenderWindow), "0, 0, 7, 5");
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropRenderScale), "0.5, 0.25");
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropFieldToRender), kOfxImageFieldNone);
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropCudaEnabled), "0");
    // Without CUDA the stream argument is recorded as "null".
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropCudaStream), "null");
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropOpenCLEnabled), "0");
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropMetalEnabled), "0");
}

TEST_F(FixtureRender, ACudaRenderCarriesTheCallersStreamAndWaitsForItsWork) {
    // streamToken only supplies a distinct address to pass as the stream; its value is never read.
    int streamToken = 0;
    int waits = 0;
    RenderSettings settings;
    settings.gpu.cudaEnabled = true;
    settings.gpu.cudaStream = &streamToken;
    settings.gpu.finishWork = [&waits] { ++waits; };
    instance_.setValue("gain", 4.0);
    RenderedFrame rendered = instance_.renderFrame(sourceRequest(source_), settings);
    expectFramesEqual(rendered.output, scaled(source_, 4.0f));
    // finishWork is called exactly once for the single rendered frame.
    EXPECT_EQ(waits, 1);
    ActionRecord render = actionsNamed(host_.journal(), kOfxImageEffectActionRender).front();
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropCudaEnabled), "1");
    EXPECT_EQ(render.arguments.at(kOfxImageEffectPropCudaStream), pointerText(&streamToken));
    ActionRecord begin =
        actionsNamed(host_.journal(), kOfxImageEffectActionBeginSequenceRender).front();
    // A single renderFrame still opens a sequence, and that begin carries the same stream.
    EXPECT_EQ(begin.arguments.at(kOfxImageEffectPropCudaStream), pointerText(&streamToken));
}

TEST_F(FixtureRender, PaddedRowsAreFollowedByThePluginAndLeftUntouched) {
    FrameRequest request = sourceRequest(source_);
    // Each row gets 48 bytes after its pixels; 881 then expects 7 pixels * 16 bytes + 48 = 160
    // bytes per row.
    request.faults.rowPaddingBytes = 48;
    instance_.setValue("gain", 0.5);
    expectFramesEqual(instance_.renderFrame(request).output, scaled(source_, 0.5f));
    std::vector<ImageRecord> images = host_.journal().images();
    ASSERT_FALSE(images.empty());
    for (const ImageRecord& image : images) {
        EXPECT_EQ(image.rowBytes, width * 16 + 48);
    }
    EXPECT_TRUE(host_.journal().errors().empty());
}

// As hosts with a top-down native order hand images: row 0 is the last row in memory.
TEST_F(FixtureRender, BottomUpRowsHaveNegativeRowBytesAndTheSamePicture) {
    FrameRequest request = sourceRequest(source_);
    // The source is bottom-up without padding and the output is bottom-up with 16 bytes of
    // padding, so rowBytes is -112 for the source and -128 for the output.
    request.faults.rowLayouts = {{kOfxImageEffectSimpleSourceClipName, {0, true}},
                                 {kOfxImageEffectOutputClipName, {16, true}}};
    instance_.setValue("gain", 0.5);
    expectFramesEqual(instance_.renderFrame(request).output, scaled(source_, 0.5f));
    for (const ImageRecord& image : host_.journal().images()) {
        EXPECT_EQ(image.rowBytes,
                  image.clip == kOfxImageEffectOutputClipName ? -(width * 16 + 16) : -width * 16);
    }
    EXPECT_TRUE(host_.journal().errors().empty());
}

TEST_F(FixtureRender, EveryImageHandedOutIsGivenBack) {
    instance_.renderFrame(sourceRequest(source_));
    instance_.renderFrame(sourceRequest(source_, 1.0));
    std::vector<ImageRecord> images = host_.journal().images();
    int outstanding = 0;
    for (const ImageRecord& image : images) {
        // Each fetch counts +1 and each release -1, so a total of zero means every image came
        // back.
        outstanding += image.released ? -1 : 1;
    }
    // 8 = 2 renders * 2 clips * (fetch + release).
    EXPECT_EQ(images.size(), 8u); // source and output, fetched and released, twice
    EXPECT_EQ(outstanding, 0);
}

TEST_F(FixtureRender, AMissingSourceImageFailsTheFixturesRender) {
    FrameRequest request = sourceRequest(source_);
    // The host hands out no image for the source clip.
    request.faults.missingImages = {kOfxImageEffectSimpleSourceClipName};
    try {
        instance_.renderFrame(request);
        FAIL() << "rendered without a source";
    } catch (const ActionFailed& failure) {
        EXPECT_EQ(failure.action(), kOfxImageEffectActionRender);
        EXPECT_EQ(failure.status(), kOfxStatFailed);
    }
    // The sequence still ended, and what the plug-in fetched it gave back.
    EXPECT_EQ(actionsNamed(host_.journal(), kOfxImageEffectActionEndSequenceRender).size(), 1u);
    // The failure shows only as the thrown render status; no journal error is recorded.
    EXPECT_TRUE(host_.journal().errors().empty());
}

TEST_F(FixtureRender, AnOpenClRenderIsRefusedByAPluginWithoutOne) {
    RenderSettings settings;
    settings.gpu.openCLEnabled = true;
    try {
        instance_.renderFrame(sourceRequest(source_), settings);
        FAIL() << "rendered with OpenCL";
    } catch (const ActionFailed& failure) {
        // The fixture answers an OpenCL render with kOfxStatErrUnsupported, which comes through as
        // the thrown status.
        EXPECT_EQ(failure.status(), kOfxStatErrUnsupported);
    }
}

TEST_F(FixtureRender, DestinationBoundsOtherThanTheFrameReachThePlugin) {
    FrameRequest request = sourceRequest(source_);
    // OfxRectI is x1, y1, x2, y2 with exclusive ends, so the output is 5x3 and each row is 5 * 16
    // = 80 bytes.
    request.faults.destinationBounds = OfxRectI{1, 1, 6, 4};
    RenderedFrame rendered = instance_.renderFrame(request);
    EXPECT_EQ(rendered.output.width, 5);
    EXPECT_EQ(rendered.output.height, 3);
    EXPECT_EQ(rendered.bounds.x1, 1);
    EXPECT_EQ(rendered.bounds.y2, 4);
    bool outputSeen = false;
    for (const ImageRecord& image : host_.journal().images()) {
        if (image.clip == kOfxImageEffectOutputClipName) {
            outputSeen = true;
            EXPECT_EQ(image.bounds.x1, 1);
            EXPECT_EQ(image.bounds.x2, 6);
            EXPECT_EQ(image.rowBytes, 5 * 16);
        }
    }
    EXPECT_TRUE(outputSeen);
}

class ProbeRender : public ::testing::Test {
protected:
    // bundle_ is kept so that a test can unload it; it is built before instance_, which comes from
    // it.
    ProbeRender()
        : bundle_(host_.loadBundle(probeBundle())),
          instance_(bundle_.plugin().createInstance(kOfxImageEffectContextFilter)),
          source_(rampFrame(width, height)) {}

    Host host_;
    Bundle& bundle_;
    Instance& instance_;
    Frame source_;
};

TEST_F(ProbeRender, OnlyTheRenderWindowIsWritten) {
    FrameRequest request = sourceRequest(source_);
    // The window covers x 2..4 and y 1..3; outside it every component must stay 0, and inside it
    // the probe copies the source.
    request.renderWindow = OfxRectI{2, 1, 5, 4};
    Frame output = instance_.renderFrame(request).output;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
            for (int channel = 0; channel < 4; ++channel) {
                ASSERT_EQ(output.pixel(x, y)[channel], inside ? source_.pixel(x, y)[channel] : 0.0f)
                    << x << "," << y;
            }
        }
    }
}

struct FaultCase {
    const char* fault;
    OfxStatus renderStatus; // kOfxStatOK: the render succeeds
    const char* errorCall;  // the journal's record of the fault
    OfxStatus errorStatus;
};

TEST_F(ProbeRender, EachPluginFaultIsCaughtAndRecorded) {
    const FaultCase cases[] = {
        {"leakImage", kOfxStatOK, "clipGetImage", kOfxStatFailed},
        {"writePadding", kOfxStatOK, kOfxImageEffectActionRender, kOfxStatFailed},
        {"replyDefault", kOfxStatReplyDefault, nullptr, kOfxStatOK},
        {"throw", kOfxStatFailed, kOfxImageEffectActionRender, kOfxStatFailed},
    };
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.fault);
        // The journal is cleared for each case, so hasError sees only that case's records.
        host_.journal().clear();
        instance_.setValue("fault", fault.fault);
        FrameRequest request = sourceRequest(source_);
        // Gives every image padding, so that a fault writing there lands in bytes the host can
        // check.
        request.faults.rowPaddingBytes = 16;
        // kOfxStatOK in the table means the render must succeed; any other status must arrive in
        // the thrown ActionFailed.
        if (fault.renderStatus == kOfxStatOK) {
            EXPECT_NO_THROW(instance_.renderFrame(request));
        } else {
            try {
                instance_.renderFrame(request);
                ADD_FAILURE() << "the render succeeded";
            } catch (const ActionFailed& failure) {
                EXPECT_EQ(failure.status(), fault.renderStatus);
            }
        }
        if (fault.errorCall != nullptr) {
            EXPECT_TRUE(hasError(host_.journal(), fault.errorCall, fault.errorStatus));
        }
    }
    // After all that, a clean render still works and leaves nothing behind.
    host_.journal().clear();
    instance_.setValue("fault", "");
    // A render with no fault copies the source unchanged.
    expectFramesEqual(instance_.renderFrame(sourceRequest(source_)).output, source_);
    EXPECT_TRUE(host_.journal().errors().empty());
}

TEST_F(ProbeRender, MemoryThePluginNeverFreesIsReportedAtUnload) {
    instance_.setValue("fault", "leakMemory");
    instance_.renderFrame(sourceRequest(source_));
    // No memoryFree error is recorded before unload; the unfreed memory is only found when the
    // bundle is unloaded.
    EXPECT_FALSE(hasError(host_.journal(), "memoryFree", kOfxStatFailed));
    host_.unloadBundle(bundle_);
    EXPECT_TRUE(hasError(host_.journal(), "memoryFree", kOfxStatFailed));
}

} // namespace
} // namespace ofxhost::testing
