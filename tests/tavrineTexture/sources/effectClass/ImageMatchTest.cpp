// Images of another depth or components than the output's: the test host hands the source out
// labelled so while its memory stays float RGBA.

#include "EffectRender.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ImageMatch : public EffectRender {
protected:
    ImageMatch() : EffectRender(MORVELANE_BUNDLE) {}

    // Every image handed out during the renders so far went back to the host.
    void expectEveryImageReleased(const std::string& what) {
        int handedOut = 0;
        int released = 0;
        for (const ofxhost::ImageRecord& image : effect.host.journal().images()) {
            (image.released ? released : handedOut) += 1;
        }
        EXPECT_GT(handedOut, 0) << what;
        EXPECT_EQ(handedOut, released) << what;
        EXPECT_TRUE(effect.host.journal().errors().empty()) << what;
    }
};

TEST_F(ImageMatch, ASourceThatDiffersFromTheOutputIsRefusedAndBothImagesAreReleased) {
    const struct {
        const char* property;
        const char* value;
    } differences[] = {
        {kOfxImageEffectPropComponents, kOfxImageComponentRGB},
        {kOfxImageEffectPropComponents, kOfxImageComponentAlpha},
        {kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf},
        {kOfxImageEffectPropPixelDepth, kOfxBitDepthByte},
    };
    for (const auto& difference : differences) {
        frame.faults.imageProperties[kOfxImageEffectSimpleSourceClipName] = {
            {difference.property, {std::string(difference.value)}}};
        EXPECT_EQ(renderStatus(), kOfxStatErrValue) << difference.value;
        expectEveryImageReleased(difference.value);
    }
}

TEST_F(ImageMatch, AMissingSourceImageFailsTheRender) {
    frame.faults.missingImages = {kOfxImageEffectSimpleSourceClipName};
    EXPECT_EQ(renderStatus(), kOfxStatFailed);
    expectEveryImageReleased("missing source");
}

} // namespace
