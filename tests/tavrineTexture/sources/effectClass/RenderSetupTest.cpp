// What the effect checks before it hands a frame to the image processor.

#include "EffectRender.h"

#include <gtest/gtest.h>

namespace {

class RenderSetup : public EffectRender {
protected:
    RenderSetup() : EffectRender(MORVELANE_BUNDLE) {}
};

TEST_F(RenderSetup, AMissingImageFailsTheRender) {
    for (const char* clip : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        frame.faults.missingImages = {clip};
        EXPECT_EQ(renderStatus(), kOfxStatFailed) << clip;
    }
}

TEST_F(RenderSetup, MatchingImagesRender) {
    EXPECT_EQ(renderStatus(), kOfxStatOK);
}

TEST_F(RenderSetup, TheOutputImageIsReleasedAlsoWhenTheSourceIsMissing) {
    frame.faults.missingImages = {kOfxImageEffectSimpleSourceClipName};
    EXPECT_EQ(renderStatus(), kOfxStatFailed);
    EXPECT_TRUE(effect.host.journal().errors().empty());
    std::size_t lent = 0;
    std::size_t released = 0;
    for (const ofxhost::ImageRecord& image : effect.host.journal().images()) {
        (image.released ? released : lent) += 1;
    }
    EXPECT_EQ(lent, 1u);
    EXPECT_EQ(released, lent);
}

} // namespace
