// The effect base class under the probe effect: the render format check, the order of the
// change dispatch, the busy guard and the export request.

#include "HostLevelTest.h"
#include "probe/ProbeParams.h"

#include "ofxhost/Plugin.h"

namespace {

// Members initialize in declaration order: host, then the instance made from it, then the frame.
// Reordering them would use host before it exists.
class BasePlugin : public HostLevelTest {
protected:
    // What the probe reported, in order.
    std::vector<std::string> reports() {
        std::vector<std::string> texts;
        // Only messages carrying the probe's id count, and they keep journal order.
        for (const ofxhost::PluginMessage& message : host.journal().messages()) {
            if (message.id == probe::kMessageId) {
                texts.push_back(message.text);
            }
        }
        return texts;
    }

    void setOutputFormat(const char* depth, const char* components) {
        // This writes the output clip's properties directly, so the next render sees the given
        // depth and components.
        ofxhost::PropertySet& output =
            instance.effect().findClip(kOfxImageEffectOutputClipName)->properties();
        output.setString(kOfxImageEffectPropPixelDepth, depth);
        output.setString(kOfxImageEffectPropComponents, components);
    }

    void render() { instance.renderFrame(frame); }

    static ofxhost::FrameRequest smallFrame() {
        ofxhost::FrameRequest request;
        // A 3 by 2 input on the source clip; the output format comes from setOutputFormat.
        request.inputs[kOfxImageEffectSimpleSourceClipName] = ofxhost::Frame(3, 2);
        return request;
    }

    ofxhost::Host host;
    ofxhost::Instance& instance =
        host.loadBundle(probeBundle()).plugin().createInstance(kOfxImageEffectContextFilter);
    ofxhost::FrameRequest frame = smallFrame();
};

TEST_F(BasePlugin, AnOutputOtherThanFloatRgbaIsRefusedBeforeTheEffectRenders) {
    const std::pair<const char*, const char*> refused[] = {
        {kOfxBitDepthFloat, kOfxImageComponentRGB}, {kOfxBitDepthFloat, kOfxImageComponentAlpha},
        {kOfxBitDepthByte, kOfxImageComponentRGBA}, {kOfxBitDepthShort, kOfxImageComponentRGBA},
        {kOfxBitDepthHalf, kOfxImageComponentRGBA},
    };
    // Each refused format must throw ActionFailed with kOfxStatErrUnsupported; a render that does
    // not throw is recorded as a failure.
    for (const auto& [depth, components] : refused) {
        setOutputFormat(depth, components);
        try {
            render();
            ADD_FAILURE() << depth << " " << components << " rendered";
        } catch (const ofxhost::ActionFailed& failure) {
            EXPECT_EQ(failure.status(), kOfxStatErrUnsupported) << depth << " " << components;
        }
    }
    // No report at all shows that the probe's render never ran for any refused format.
    EXPECT_TRUE(reports().empty());

    setOutputFormat(kOfxBitDepthFloat, kOfxImageComponentRGBA);
    render();
    EXPECT_EQ(reports(), std::vector<std::string>{probe::kRenderReport});
}

TEST_F(BasePlugin, ExportPressedTwiceBeforeARenderIsOneRequest) {
    instance.pressButton("preset_save");
    instance.pressButton("preset_save");
    render();
    render();
    const std::string saved = std::string(probe::kChangeReport) + "preset_save";
    // Both presses reach the effect as changes, but only one export follows: it comes right after
    // the first render, and the second render exports nothing.
    EXPECT_EQ(reports(), (std::vector<std::string>{saved, saved, probe::kRenderReport,
                                                   probe::kExportReport, probe::kRenderReport}));
}

TEST_F(BasePlugin, ARefusedRenderLeavesTheExportRequestForTheNext) {
    instance.pressButton("preset_save");
    setOutputFormat(kOfxBitDepthFloat, kOfxImageComponentRGB);
    EXPECT_THROW(render(), ofxhost::ActionFailed);
    setOutputFormat(kOfxBitDepthFloat, kOfxImageComponentRGBA);
    render();
    const std::vector<std::string> reported = reports();
    ASSERT_FALSE(reported.empty());
    // The pending export survives the refused render and arrives with the next successful one.
    EXPECT_EQ(reported.back(), probe::kExportReport);
}

TEST_F(BasePlugin, WhileAPresetLoadsChangesDoNothingAtAll) {
    instance.pressButton(probe::kBusyOn);
    instance.pressButton("preset_save");
    instance.pressButton("preset_refresh_user_presets");
    instance.setValue("preset_memoryPath", "/presets");
    instance.pressButton(probe::kBusyOff);
    render();
    // Between busy on and off, no change is reported and preset_save requests no export. The
    // busy-off press is reported because the guard is already off when it is handled.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{std::string(probe::kChangeReport) + probe::kBusyOff,
                                        probe::kRenderReport}))
        << "no change reached the effect and no export was requested";
}

TEST_F(BasePlugin, ChangesReachTheEffectWithTheirNames) {
    instance.pressButton("preset_open_user_folder");
    instance.pressButton(probe::kBusyOff);
    // Each change report is kChangeReport followed by the parameter's name, in press order.
    EXPECT_EQ(reports(), (std::vector<std::string>{
                             std::string(probe::kChangeReport) + "preset_open_user_folder",
                             std::string(probe::kChangeReport) + probe::kBusyOff}));
}

TEST_F(BasePlugin, ARegisteredParameterThatDoesNotEvaluateSkipsItsChange) {
    ::testing::internal::CaptureStdout();
    instance.pressButton(probe::kQuiet);
    // The whole stdout text, trailing newline included, must match exactly. No change report
    // follows, because the change was skipped.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              std::string("paramName ") + probe::kQuiet +
                  " triggers render on change, skipping changedParam evaluation\n");
    EXPECT_TRUE(reports().empty());
}

} // namespace
