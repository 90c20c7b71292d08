// The curated colour choice and the twelve tetrahedral values following each other in the
// shipped effect.

#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Plugin.h"

#include "CuratedVertices.h"

#include <gtest/gtest.h>

namespace {

constexpr char kChoice[] = "grain_grainCuratedColorsChoice";
constexpr int k35mmA = 0;
constexpr int kAdvanced = 1;

class CuratedColorLink : public ::testing::Test {
protected:
    int choice() const { return instance.value(kChoice).asInt(); }
    double number(const char* name) const { return instance.value(name).asDouble(); }

    ofxhost::Host host;
    ofxhost::Instance& instance =
        host.loadBundle(MORVELANE_BUNDLE).plugin().createInstance(kOfxImageEffectContextFilter);
};

TEST_F(CuratedColorLink, EditingAnyTetrahedralValueSelectsAdvancedAndKeepsTheEdit) {
    for (const CuratedVertex& vertex : kCuratedVertices) {
        for (const char* name : {vertex.hue, vertex.saturation}) {
            instance.setValue(kChoice, k35mmA);
            instance.setValue(name, 0.125);
            EXPECT_EQ(choice(), kAdvanced) << name;
            EXPECT_EQ(number(name), 0.125) << name;
        }
    }
}

TEST_F(CuratedColorLink, ChoosingAMixRewritesTheTwelveAndKeepsTheChoice) {
    instance.setValue("grain_grainTetraHueM", -0.5);
    instance.setValue(kChoice, k35mmA);
    EXPECT_EQ(choice(), k35mmA);
    for (const CuratedVertex& vertex : kCuratedVertices) {
        EXPECT_EQ(number(vertex.hue), vertex.hue35mmA) << vertex.hue;
        EXPECT_EQ(number(vertex.saturation), vertex.saturation35mmA) << vertex.saturation;
    }

    instance.setValue(kChoice, kAdvanced);
    EXPECT_EQ(choice(), kAdvanced);
    for (const CuratedVertex& vertex : kCuratedVertices) {
        EXPECT_EQ(number(vertex.hue), 0.0) << vertex.hue;
        EXPECT_EQ(number(vertex.saturation), 1.0) << vertex.saturation;
    }
}

} // namespace
