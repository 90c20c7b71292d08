// A look exported by one instance and loaded into a new one gives the same values and renders
// the same frame, bit for bit.

#include "PresetHostTest.h"

#include <cstring>

namespace {

class PresetRoundTrip : public PresetHostTest {};

TEST_F(PresetRoundTrip, AnExportedLookReloadsIntoANewInstanceAndRendersTheSameFrame) {
    ofxhost::Instance& original = createInstance();
    const std::pair<const char*, ofxhost::ParamValue> look[] = {
        {"halation_enabled", true},
        {"halation_spatialStrength", 1.75},
        {"halation_deltaHue", -0.125},
        {"diffusion_enabled", true},
        {"diffusion_strength", 0.45},
        {"freqSep_enabled", true},
        {"freqSep_gain1_4", 0.3},
        {"grain_enabled", true},
        {"grain_grainSize", 2.25},
        {"grain_grainSeed", 417},
        {"grain_grainCuratedColorsChoice", 1},
    };
    for (const auto& [name, value] : look) {
        original.setValue(name, value);
    }
    TemporaryFolder folder;
    const std::string file = folder / "look.xml";
    zenity.chooseFile(file);
    zenity.pressOk();
    original.pressButton("preset_save");
    const ofxhost::Frame expected = render(original);

    ofxhost::Instance& reloaded = createInstance();
    zenity.chooseFile(file);
    reloaded.pressButton("global_preset_load_external");
    // The render takes every double as a float, which is what the file keeps.
    for (const auto& [name, member] : moduleMembers(readFile(file))) {
        const ofxhost::ParamValue kept = original.value(name);
        const ofxhost::ParamValue read = reloaded.value(name);
        if (kept.kind() == ofxhost::ParamValue::Kind::Number) {
            EXPECT_EQ(static_cast<float>(read.asDouble()), static_cast<float>(kept.asDouble()))
                << name;
        } else {
            EXPECT_EQ(read, kept) << name;
        }
    }

    if (sameBits(expected, sourceFrame())) {
        GTEST_SKIP() << "the look stages leave the frame unchanged yet; only the values compared";
    }
    EXPECT_TRUE(sameBits(render(reloaded), expected));
}

} // namespace
