#include "DeviceFrame.h"
#include "GpuRefusalMessages.h"
#include "LogCapture.h"
#include "TestPlugin.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/RenderContexts.h"
#include "tavrineTextureProcessor.h"
#include "vorCommon/HostMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using VOR::releaseRenderContexts;
using VOR::renderContextKey;
using VOR::renderContexts;
using VOR::renderContextsMutex;
using VOR::tavrineTextureProcessor;

constexpr float kUnwritten = -7.0f;

// A processor over the test host's source and output images, as setupAndProcess fills it. The
// images are there while the host renders, so each frame is processed inside a render action.
class ProcessorTest : public testplugin::LoadedPlugin {
protected:
    void SetUp() override {
        testplugin::LoadedPlugin::SetUp();
        instance = &createInstance(describeInContext());
        source = patternImage(37, 11, 4, 23, true);
        output = unwrittenImage();
    }

    static HostImage unwrittenImage() { return HostImage(37, 11, 4, kUnwritten); }

    HostImage pixelsOf(const char* name) {
        return name == std::string(kOfxImageEffectOutputClipName) ? output : source;
    }

    static ofxhost::Frame frameOf(const HostImage& image) {
        ofxhost::Frame frame(image.width, image.height);
        frame.pixels = image.values;
        return frame;
    }

    // Renders one frame at time 0 whose output starts unwritten; `body` runs inside the render.
    void renderWith(const std::function<void(testplugin::TestEffect&)>& body,
                    const ofxhost::FrameFaults& faults = {}) {
        testplugin::hooks().render = [body](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
            body(static_cast<testplugin::TestEffect&>(effect));
        };
        ofxhost::FrameRequest request;
        request.inputs[kOfxImageEffectSimpleSourceClipName] = frameOf(source);
        request.initialOutput = frameOf(unwrittenImage());
        request.faults = faults;
        ofxhost::Frame rendered = instance->renderFrame(request).output;
        output = HostImage(rendered.width, rendered.height, 4);
        output.values = rendered.pixels;
    }

    // Fetches both images and processes one frame with the render arguments, showing GPU
    // problems through `message` when given.
    static void processIn(testplugin::TestEffect& effect, const OFX::RenderArguments& args,
                          VOR::GpuProblemMessage* message = nullptr) {
        std::unique_ptr<OFX::Image> dst(
            effect.fetchClip(kOfxImageEffectOutputClipName)->fetchImage(args.time));
        std::unique_ptr<OFX::Image> src(
            effect.fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(args.time));
        tavrineTextureProcessor processor(effect);
        processor.setDstImg(dst.get());
        processor.setSrcImg(src.get());
        processor.setGPURenderArgs(args);
        processor.setRenderWindow(args.renderWindow);
        processor.setTime(args.time);
        processor.setRenderScaleBelowOne(args.renderScale.x < 1.0 || args.renderScale.y < 1.0);
        processor.setGpuProblemMessage(message);
        processor.process();
        cudaDeviceSynchronize();
    }

    void process(const OFX::RenderArguments& args) {
        renderWith([&args](testplugin::TestEffect& effect) { processIn(effect, args); });
    }

    static OFX::RenderArguments cudaArgs(cudaStream_t stream) {
        OFX::RenderArguments args;
        args.renderWindow = {0, 0, 37, 11};
        args.isEnabledCudaRender = true;
        args.pCudaStream = stream;
        return args;
    }

    static bool hasContext(cudaStream_t stream) {
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        return renderContexts.count(renderContextKey(0, stream)) != 0;
    }

    OfxStatus statusOf(const OFX::RenderArguments& args, const ofxhost::FrameFaults& faults = {},
                       VOR::GpuProblemMessage* message = nullptr) {
        OfxStatus status = kOfxStatOK;
        renderWith(
            [&](testplugin::TestEffect& effect) {
                try {
                    processIn(effect, args, message);
                } catch (const OFX::Exception::Suite& failure) {
                    status = failure.status();
                }
            },
            faults);
        return status;
    }

    ofxhost::Instance* instance = nullptr;
    HostImage source;
    HostImage output;
};

HostImage unwritten(int width, int height) {
    return HostImage(width, height, 4, kUnwritten);
}

TEST_F(ProcessorTest, RendersTheWholeSourceFrameOnTheHostsStream) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    OFX::RenderArguments args = cudaArgs(stream);
    args.renderWindow = {3, 2, 9, 5};
    process(args);
    EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName),
                              pixelsOf(kOfxImageEffectSimpleSourceClipName)));
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    ASSERT_EQ(renderContexts.count(renderContextKey(0, stream)), 1u);
    EXPECT_EQ(renderContexts.at(renderContextKey(0, stream)).width, 37);
    EXPECT_EQ(renderContexts.at(renderContextKey(0, stream)).height, 11);
}

struct LayoutCase {
    const char* what;
    std::function<void(ofxhost::FrameFaults::ImageProperties& source,
                       ofxhost::FrameFaults::ImageProperties& output)>
        spoil;
};

// Each image is refused with kOfxStatErrValue before any record or GPU work: the output stays as
// the host left it and the stream gets no context.
const LayoutCase kLayoutCases[] = {
    {"output bounds moved",
     [](auto&, auto& output) {
         output[kOfxImagePropBounds] = {1, 0, 38, 11};
     }},
    {"output larger than the source",
     [](auto&, auto& output) {
         output[kOfxImagePropBounds] = {0, 0, 37, 12};
     }},
    {"source rows shorter than the frame",
     [](auto& source, auto&) { source[kOfxImagePropRowBytes] = {37 * 16 - 16}; }},
    {"bottom-up output rows shorter than the frame",
     [](auto&, auto& output) { output[kOfxImagePropRowBytes] = {-37 * 16 + 16}; }},
    {"output rows of part pixels",
     [](auto&, auto& output) { output[kOfxImagePropRowBytes] = {37 * 16 + 4}; }},
    {"no rows", [](auto& source, auto&) { source[kOfxImagePropRowBytes] = {0}; }},
    {"no source pixels",
     [](auto& source, auto&) { source[kOfxImagePropData] = {static_cast<void*>(nullptr)}; }},
    {"no output pixels",
     [](auto&, auto& output) { output[kOfxImagePropData] = {static_cast<void*>(nullptr)}; }},
};

TEST_F(ProcessorTest, RefusesImagesOfOtherBoundsOrRowsThatDoNotHoldTheFrame) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    // Inside every destination below, so that the library's window check lets the frame through.
    OFX::RenderArguments args = cudaArgs(stream);
    args.renderWindow = {1, 0, 37, 11};
    for (const LayoutCase& layout : kLayoutCases) {
        SCOPED_TRACE(layout.what);
        ofxhost::FrameFaults faults;
        layout.spoil(faults.imageProperties[kOfxImageEffectSimpleSourceClipName],
                     faults.imageProperties[kOfxImageEffectOutputClipName]);
        EXPECT_EQ(statusOf(args, faults), kOfxStatErrValue);
        EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName), unwritten(37, 11)));
        EXPECT_FALSE(hasContext(stream));
    }
}

struct GpuProblemCase {
    const char* what;
    std::function<void()> spoil;
    const char* named;
};

// A frame the GPU cannot render tells the host why in the persistent message, beside the status;
// the frame after it renders and clears the message, and the one after that sends nothing more.
TEST_F(ProcessorTest, ShowsWhyTheGpuCannotRenderAFrameUntilOneRenders) {
    const GpuProblemCase cases[] = {
        {"old GPU", [] { gpuRuntime::setComputeCapability(0, 6, 1); }, "compute capability 6.1"},
        {"old driver", [] { gpuRuntime::setDriverVersion(12080); }, "CUDA 12.8"},
    };
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
    OFX::RenderArguments args = cudaArgs(stream);
    for (const GpuProblemCase& c : cases) {
        SCOPED_TRACE(c.what);
        VOR::GpuProblemMessage message("Effect");
        releaseRenderContexts();
        host->journal().clear();
        c.spoil();
        const OfxStatus status = statusOf(args, {}, &message);
        gpuRuntime::resetDevices();
        EXPECT_EQ(status, kOfxStatErrUnsupported);
        EXPECT_EQ(statusOf(args, {}, &message), kOfxStatOK);
        EXPECT_EQ(statusOf(args, {}, &message), kOfxStatOK);
        const std::vector<ofxhost::PluginMessage> messages = host->journal().messages();
        expectShownUntilAFrameRenders(messages, "Effect cannot render on the GPU: ", c.named);
    }
    releaseRenderContexts();
    cudaStreamDestroy(stream);
}

TEST_F(ProcessorTest, RefusesOpenCl) {
    OFX::RenderArguments args = cudaArgs(nullptr);
    args.isEnabledOpenCLRender = true;
    EXPECT_EQ(statusOf(args), kOfxStatErrUnsupported);
    EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName), unwritten(37, 11)));
}

// The CPU build's runtime refuses a stream it did not make; the render fails with one error line
// and nothing is queued on, or read through, the foreign handle.
TEST_F(ProcessorTest, RefusesAStreamTheRuntimeDidNotMake) {
    LogCapture log;
    float foreign[64] = {};
    const auto stream = reinterpret_cast<cudaStream_t>(foreign);
    EXPECT_EQ(statusOf(cudaArgs(stream)), kOfxStatErrUnsupported);
    EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName), unwritten(37, 11)));
    EXPECT_FALSE(hasContext(stream));
    const std::string text = log.newText();
    EXPECT_EQ(text.rfind("[error] ", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    EXPECT_EQ(cudaGetLastError(), cudaSuccess) << "the refusal left an error for the next check";
}

// A host that renders without CUDA still gets a finished frame: the CPU build's device memory is
// host memory, so the frame renders on the runtime's default stream before the call returns.
TEST_F(ProcessorTest, RendersWithoutAGpuFlagFromHostMemory) {
    OFX::RenderArguments args;
    args.renderWindow = {0, 0, 37, 11};
    renderWith([&args](testplugin::TestEffect& effect) {
        std::unique_ptr<OFX::Image> dst(
            effect.fetchClip(kOfxImageEffectOutputClipName)->fetchImage(0.0));
        std::unique_ptr<OFX::Image> src(
            effect.fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(0.0));
        tavrineTextureProcessor processor(effect);
        processor.setDstImg(dst.get());
        processor.setSrcImg(src.get());
        processor.setGPURenderArgs(args);
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    });
    EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName),
                              pixelsOf(kOfxImageEffectSimpleSourceClipName)));
    EXPECT_TRUE(hasContext(nullptr));
}

// At a reduced render scale the frame is a copy, whatever the modules.
TEST_F(ProcessorTest, CopiesAReducedScaleFrame) {
    OFX::RenderArguments args = cudaArgs(nullptr);
    args.renderScale = {0.5, 1.0};
    process(args);
    EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName),
                              pixelsOf(kOfxImageEffectSimpleSourceClipName)));
}

struct FailedLaunchCase {
    const char* what;
    bool hostStream;
};

// A frame whose launch fails is never reported as rendered: the render ends with
// kOfxStatGPURenderFailed after one error line, on the host's stream as on the default stream a
// host without streams leaves; the next frame renders.
TEST_F(ProcessorTest, AFailedLaunchFailsTheRenderWithOneLine) {
    for (const FailedLaunchCase& c :
         {FailedLaunchCase{"host stream", true}, FailedLaunchCase{"default stream", false}}) {
        SCOPED_TRACE(c.what);
        cudaStream_t stream = nullptr;
        if (c.hostStream) {
            ASSERT_EQ(cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking), cudaSuccess);
        }
        LogCapture log;
        gpuRuntime::injectLaunchFailure(0, cudaErrorLaunchFailure);
        EXPECT_EQ(statusOf(cudaArgs(stream)), kOfxStatGPURenderFailed);
        const std::string text = log.newText();
        const std::size_t error = text.find("[error] CUDA [");
        ASSERT_NE(error, std::string::npos) << text;
        EXPECT_EQ(text.find("[error]", error + 1), std::string::npos) << text;
        EXPECT_NE(text.find("cudaErrorLaunchFailure", error), std::string::npos) << text;

        EXPECT_EQ(statusOf(cudaArgs(stream)), kOfxStatOK);
        EXPECT_TRUE(identicalBits(pixelsOf(kOfxImageEffectOutputClipName),
                                  pixelsOf(kOfxImageEffectSimpleSourceClipName)));
        EXPECT_EQ(log.newText(), "");
        if (c.hostStream) {
            releaseRenderContexts();
            cudaStreamDestroy(stream);
        }
    }
}

} // namespace
