// The grain's curated colour mixes, written into its twelve tetrahedral hues and saturations.

#include "CuratedVertices.h"
#include "ProbeHost.h"

#include <ofxImageEffect.h>

#include <string>
#include <vector>

namespace {

class CuratedColors : public ProbeHost {
protected:
    void editEveryVertex() {
        for (const CuratedVertex& vertex : kCuratedVertices) {
            instance.setValue(vertex.hue, -0.5);
            instance.setValue(vertex.saturation, 0.25);
        }
    }
};

TEST_F(CuratedColors, AdvancedStartsEveryVertexFromItsOwnColour) {
    instance.pressButton(lookModulesProbe::kCuratedAdvancedButton);
    for (const CuratedVertex& vertex : kCuratedVertices) {
        EXPECT_EQ(number(vertex.hue), 0.0) << vertex.hue;
        EXPECT_EQ(number(vertex.saturation), 1.0) << vertex.saturation;
    }
}

TEST_F(CuratedColors, ThirtyFiveMillimetreARestoresTheTwelveDefaults) {
    editEveryVertex();
    instance.pressButton(lookModulesProbe::kCurated35mmAButton);
    for (const CuratedVertex& vertex : kCuratedVertices) {
        EXPECT_EQ(number(vertex.hue), vertex.hue35mmA) << vertex.hue;
        EXPECT_EQ(number(vertex.saturation), vertex.saturation35mmA) << vertex.saturation;
        EXPECT_EQ(value(vertex.hue), defaultValue(vertex.hue));
        EXPECT_EQ(value(vertex.saturation), defaultValue(vertex.saturation));
    }
}

TEST_F(CuratedColors, EachValueIsWrittenOnceVertexByVertex) {
    std::vector<std::string> expected;
    for (const CuratedVertex& vertex : kCuratedVertices) {
        expected.push_back(vertex.hue);
        expected.push_back(vertex.saturation);
    }
    for (const char* button :
         {lookModulesProbe::kCuratedAdvancedButton, lookModulesProbe::kCurated35mmAButton}) {
        host.journal().clear();
        instance.pressButton(button);
        std::vector<std::string> written;
        for (const ofxhost::ActionRecord& action : host.journal().actions()) {
            if (action.action == kOfxActionInstanceChanged &&
                action.changeReason == kOfxChangePluginEdited &&
                action.changedName.rfind("grain_grainTetra", 0) == 0) {
                written.push_back(action.changedName);
            }
        }
        EXPECT_EQ(written, expected) << button;
    }
}

} // namespace
