// The image processor inside the built plug-in, through the test host: what a host sees of a
// render on its CUDA stream, without one, and with images the pipeline cannot take.

#include "FileText.h"
#include "GpuRefusalMessages.h"
#include "HostRender.h"
#include "MorvelaneFolders.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/cudaRuntime.h"
#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <ofxImageEffect.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 24;

// Every component different, below 0, above 1, and a few non-finite values.
ofxhost::Frame hostileFrame() {
    ofxhost::Frame frame(kWidth, kHeight);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        frame.pixels[i] = static_cast<float>(i % 89) * 0.0625f - 2.0f;
    }
    frame.pixels[5] = std::numeric_limits<float>::quiet_NaN();
    frame.pixels[10] = std::numeric_limits<float>::infinity();
    frame.pixels[21] = -0.0f;
    return frame;
}

std::string logText() {
    return readFile(morvelaneLogFile());
}

std::size_t errorLines(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("[error] "); at != std::string::npos;
         at = text.find("[error] ", at + 1)) {
        ++count;
    }
    return count;
}

class ProcessorHost : public ::testing::Test {
protected:
    ProcessorHost()
        : instance(host.loadBundle(MORVELANE_BUNDLE)
                       .plugin()
                       .createInstance(kOfxImageEffectContextFilter)) {
        EXPECT_EQ(cudaStreamCreate(&stream), cudaSuccess);
        request.inputs[kOfxImageEffectSimpleSourceClipName] = source;
    }
    ~ProcessorHost() override { cudaStreamDestroy(stream); }

    void showBordersWithALookModuleOn() {
        instance.setValue("halation_enabled", true);
        instance.setValue("globalSettings_roiEnabled", true);
        instance.setValue("globalSettings_roi", 7);
        instance.setValue("globalSettings_roiShow", true);
    }

    // The bands of the region (ratio 2.39 on 40 x 24: rows 0 to 2 and 22 to 23) are red 0.5 bit
    // for bit; the look itself changes the rows between them, which stay finite.
    void expectBandsOverALook(const ofxhost::Frame& output) const {
        ASSERT_EQ(output.pixels.size(), source.pixels.size());
        const float bandColour[4] = {0.5f, 0.0f, 0.0f, 1.0f};
        for (int y = 0; y < kHeight; ++y) {
            const bool band = y < 3 || y > 21;
            for (int x = 0; x < kWidth; ++x) {
                const float* pixel = output.pixel(x, y);
                if (band) {
                    ASSERT_EQ(std::memcmp(pixel, bandColour, sizeof(bandColour)), 0)
                        << "pixel (" << x << ", " << y << ")";
                    continue;
                }
                for (int c = 0; c < 4; ++c) {
                    ASSERT_TRUE(std::isfinite(pixel[c])) << "pixel (" << x << ", " << y << ")";
                }
            }
        }
    }

    OfxStatus renderStatus(const ofxhost::RenderSettings& settings) {
        try {
            instance.renderFrame(request, settings);
        } catch (const ofxhost::ActionFailed& failure) {
            return failure.status();
        }
        return kOfxStatOK;
    }

    ofxhost::Host host;
    ofxhost::Instance& instance;
    cudaStream_t stream = nullptr;
    const ofxhost::Frame source = hostileFrame();
    ofxhost::FrameRequest request;
};

// Colour management and a region of interest on, every look module off: the frame is the
// source, bit for bit, over the whole source even though the host asked for a smaller window.
TEST_F(ProcessorHost, ModulesOffGiveTheWholeSourceBitForBit) {
    instance.setValue("globalSettings_cmsEnabled", true);
    instance.setValue("globalSettings_roiEnabled", true);
    instance.setValue("globalSettings_roi", 7);
    instance.setValue("globalSettings_roiShow", true);
    request.renderWindow = OfxRectI{5, 3, 17, 9};
    const ofxhost::RenderedFrame rendered = instance.renderFrame(request, cudaHostSettings(stream));
    EXPECT_TRUE(sameBits(rendered.output, source));
}

// The modules' settings reach the kernels: with a look module on, the region of interest
// shows its bands over the look (the source's non-finite values lie in the bands).
TEST_F(ProcessorHost, ALookModuleOnRunsTheOutputTransformWithTheModulesSettings) {
    showBordersWithALookModuleOn();
    expectBandsOverALook(instance.renderFrame(request, cudaHostSettings(stream)).output);
}

// Every row layout the standard allows, for the source and the output alike, renders what packed
// rows render: on the host's stream and without a GPU flag, as a copy and through the look.
TEST_F(ProcessorHost, EveryRowLayoutRendersThePackedFrameBitForBit) {
    using Layout = ofxhost::FrameFaults::RowLayout;
    const struct {
        const char* name;
        Layout source;
        Layout output;
    } layouts[] = {
        {"bottom-up rows", {0, true}, {0, true}},
        {"padded rows", {48, false}, {16, false}},
        {"bottom-up source, padded output", {0, true}, {32, false}},
        {"padded bottom-up output", {0, false}, {16, true}},
    };
    const struct {
        const char* name;
        bool lookOn;
        bool onAStream;
    } renders[] = {
        {"a copy on a stream", false, true},
        {"the look on a stream", true, true},
        {"the look without a GPU flag", true, false},
    };
    for (const auto& render : renders) {
        if (render.lookOn) {
            showBordersWithALookModuleOn();
        }
        const ofxhost::RenderSettings settings =
            render.onAStream ? cudaHostSettings(stream) : ofxhost::RenderSettings{};
        request.faults.rowLayouts.clear();
        const ofxhost::Frame packed = instance.renderFrame(request, settings).output;
        for (const auto& layout : layouts) {
            request.faults.rowLayouts = {{kOfxImageEffectSimpleSourceClipName, layout.source},
                                         {kOfxImageEffectOutputClipName, layout.output}};
            EXPECT_TRUE(sameBits(instance.renderFrame(request, settings).output, packed))
                << layout.name << ", " << render.name;
        }
    }
}

// A row that does not start on a whole pixel cannot be read as float4 on a GPU.
TEST_F(ProcessorHost, RowsOfPartPixelsAreRefusedWithAMessage) {
    request.faults.rowPaddingBytes = 4;
    EXPECT_EQ(renderStatus(cudaHostSettings(stream)), kOfxStatErrValue);
    ASSERT_FALSE(host.journal().messages().empty());
    EXPECT_EQ(host.journal().messages().back().text,
              "Render refused: row bytes 644 and 644 are not whole pixels of at least 640 bytes");
}

TEST_F(ProcessorHost, ADestinationOtherThanTheSourceIsRefused) {
    request.faults.destinationBounds = OfxRectI{0, 0, kWidth, kHeight - 1};
    request.renderWindow = OfxRectI{0, 0, 8, 8};
    EXPECT_EQ(renderStatus(cudaHostSettings(stream)), kOfxStatErrValue);
}

TEST_F(ProcessorHost, OpenClIsRefused) {
    ofxhost::RenderSettings settings;
    settings.gpu.openCLEnabled = true;
    EXPECT_EQ(renderStatus(settings), kOfxStatErrUnsupported);
}

TEST_F(ProcessorHost, AStreamTheRuntimeDidNotMakeIsRefusedWithOneErrorLine) {
    const std::size_t errorsBefore = errorLines(logText());
    float foreign[64] = {};
    EXPECT_EQ(renderStatus(cudaHostSettings(reinterpret_cast<cudaStream_t>(foreign))),
              kOfxStatErrUnsupported);
    EXPECT_EQ(errorLines(logText()), errorsBefore + 1) << logText();
}

// A host that renders without CUDA gets the finished frame, the same as on a stream.
TEST_F(ProcessorHost, WithoutAGpuFlagTheFrameIsRenderedFromHostMemory) {
    showBordersWithALookModuleOn();
    const ofxhost::Frame onAStream = instance.renderFrame(request, cudaHostSettings(stream)).output;
    const ofxhost::Frame withoutGpu = instance.renderFrame(request).output;
    expectBandsOverALook(withoutGpu);
    EXPECT_TRUE(sameBits(withoutGpu, onAStream));
}

TEST_F(ProcessorHost, AReducedScaleFrameIsACopy) {
    showBordersWithALookModuleOn();
    ofxhost::RenderSettings settings = cudaHostSettings(stream);
    settings.renderScale = {1.0, 0.5};
    EXPECT_TRUE(sameBits(instance.renderFrame(request, settings).output, source));
}

struct GpuRefusalCase {
    const char* what;
    std::function<void(ofxhost::FrameRequest&)> spoil;
    const char* named;
};

// A frame refused for a GPU reason sets the host's persistent message with the reason; the next
// frame that renders clears it, and frames that render with no message shown send no clear.
TEST_F(ProcessorHost, AGpuRefusalIsShownUntilAFrameRenders) {
    const GpuRefusalCase cases[] = {
        {"old GPU", [](auto&) { gpuRuntime::setComputeCapability(0, 6, 1); },
         "compute capability 6.1"},
        {"old driver", [](auto&) { gpuRuntime::setDriverVersion(12080); }, "CUDA 12.8"},
        {"beyond the device's images",
         [](ofxhost::FrameRequest& frame) {
             frame.inputs[kOfxImageEffectSimpleSourceClipName] = ofxhost::Frame(65536, 1);
         },
         "a 65536x1 frame exceeds the GPU's largest image"},
    };
    instance.setValue("halation_enabled", true);
    const ofxhost::RenderSettings settings = cudaHostSettings(stream);
    host.journal().clear();
    EXPECT_EQ(renderStatus(settings), kOfxStatOK);
    EXPECT_TRUE(host.journal().messages().empty());
    for (const GpuRefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ofxhost::FrameRequest rendered = request;
        c.spoil(request);
        const OfxStatus refused = renderStatus(settings);
        gpuRuntime::resetDevices();
        request = rendered;
        EXPECT_EQ(refused, kOfxStatErrUnsupported);
        EXPECT_EQ(renderStatus(settings), kOfxStatOK);
        EXPECT_EQ(renderStatus(settings), kOfxStatOK);
        const std::vector<ofxhost::PluginMessage> messages = host.journal().messages();
        host.journal().clear();
        expectShownUntilAFrameRenders(messages, "Morvelane cannot render on the GPU: ", c.named);
    }
}

// The GPU memory of the render contexts goes back when a batch render ends and when the last
// instance goes; an interactive frame keeps it for the next.
TEST(GpuMemoryRelease, ABatchRenderAndTheLastInstanceGiveItBack) {
    ofxhost::Host host;
    ofxhost::Plugin& plugin = host.loadBundle(MORVELANE_BUNDLE).plugin();
    ofxhost::Instance& first = plugin.createInstance(kOfxImageEffectContextFilter);
    ofxhost::Instance& second = plugin.createInstance(kOfxImageEffectContextFilter);
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = hostileFrame();
    first.setValue("halation_enabled", true);
    const std::size_t idle = gpuRuntime::deviceMemoryInUse();
    ofxhost::RenderSettings interactive = cudaHostSettings(stream);
    interactive.interactive = true;

    first.renderFrame(request, interactive);
    ASSERT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    EXPECT_GT(gpuRuntime::deviceMemoryInUse(), idle);
    first.renderFrame(request, cudaHostSettings(stream));
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(), idle);

    first.renderFrame(request, interactive);
    ASSERT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    plugin.destroyInstance(second);
    EXPECT_GT(gpuRuntime::deviceMemoryInUse(), idle);
    plugin.destroyInstance(first);
    EXPECT_EQ(gpuRuntime::deviceMemoryInUse(), idle);
    cudaStreamDestroy(stream);
}

// A driver too old for the kernels is named at once when an instance is made, through the host's
// persistent message and the log, and the instance's frames are refused without allocating; the
// first frame that renders on a driver new enough clears the message.
TEST(InstanceGpuCheck, ADriverTooOldIsNamedWhenTheInstanceIsMadeUntilAFrameRenders) {
    gpuRuntime::setDriverVersion(12040);
    ofxhost::Host host;
    ofxhost::Instance& instance =
        host.loadBundle(MORVELANE_BUNDLE).plugin().createInstance(kOfxImageEffectContextFilter);
    const std::vector<ofxhost::PluginMessage> messages = host.journal().messages();
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = hostileFrame();
    instance.setValue("halation_enabled", true);
    const std::size_t idle = gpuRuntime::deviceMemoryInUse();
    OfxStatus status = kOfxStatOK;
    try {
        instance.renderFrame(request, cudaHostSettings(stream));
    } catch (const ofxhost::ActionFailed& failure) {
        status = failure.status();
    }
    const std::size_t afterRender = gpuRuntime::deviceMemoryInUse();
    gpuRuntime::resetDevices();
    host.journal().clear();
    instance.renderFrame(request, cudaHostSettings(stream));
    const std::vector<ofxhost::PluginMessage> afterNewDriver = host.journal().messages();
    cudaStreamDestroy(stream);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].persistent);
    EXPECT_NE(messages[0].text.find("CUDA 12.4"), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find("CUDA 13.0"), std::string::npos) << messages[0].text;
    EXPECT_NE(logText().find("[error] GPU: the NVIDIA driver supports CUDA 12.4"),
              std::string::npos);
    EXPECT_EQ(status, kOfxStatErrUnsupported);
    EXPECT_EQ(afterRender, idle);
    ASSERT_EQ(afterNewDriver.size(), 1u);
    EXPECT_TRUE(afterNewDriver[0].cleared);
}

} // namespace
