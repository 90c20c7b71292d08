// Each look parameter, set through the host to a value of its own, moves its own field of the
// rendered settings record and no other. The parameter-to-field map below is written by hand
// from what each parameter means, apart from the modules' declarations, so that a parameter
// fetched, declared or stored in the wrong place fails here.

#include "LookModuleParams.h"
#include "ProbeHost.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class FieldKind { Flag, Int, Float };

struct RecordField {
    const char* name;
    std::size_t offset;
    FieldKind kind;
};

template <class Field> constexpr FieldKind kindOf();
template <> constexpr FieldKind kindOf<bool>() {
    return FieldKind::Flag;
}
template <> constexpr FieldKind kindOf<int>() {
    return FieldKind::Int;
}
template <> constexpr FieldKind kindOf<float>() {
    return FieldKind::Float;
}

// Every field of the record, padding left out, read from the record's definition. Nested member
// designators in offsetof are supported by every compiler the project builds with.
const RecordField kRecordFields[] = {
#define RECORD_LEAF(path, type)                                                                    \
    {#path, offsetof(VOR::MorvelaneModulesSettings, path), kindOf<type>()},
#include "recordLeaves.inc"
#undef RECORD_LEAF
};

double fieldValue(const VOR::MorvelaneModulesSettings& settings, const RecordField& field) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&settings) + field.offset;
    switch (field.kind) {
    case FieldKind::Flag: {
        bool flag = false;
        std::memcpy(&flag, bytes, sizeof flag);
        return flag ? 1.0 : 0.0;
    }
    case FieldKind::Int: {
        int number = 0;
        std::memcpy(&number, bytes, sizeof number);
        return number;
    }
    case FieldKind::Float: {
        float number = 0.0f;
        std::memcpy(&number, bytes, sizeof number);
        return number;
    }
    }
    return 0.0;
}

std::size_t fieldSize(FieldKind kind) {
    return kind == FieldKind::Flag ? sizeof(bool) : 4;
}

// The fields whose bytes differ between the two records.
std::set<std::string> movedFields(const VOR::MorvelaneModulesSettings& a,
                                  const VOR::MorvelaneModulesSettings& b) {
    std::set<std::string> moved;
    for (const RecordField& field : kRecordFields) {
        const unsigned char* left = reinterpret_cast<const unsigned char*>(&a) + field.offset;
        const unsigned char* right = reinterpret_cast<const unsigned char*>(&b) + field.offset;
        if (std::memcmp(left, right, fieldSize(field.kind)) != 0) {
            moved.insert(field.name);
        }
    }
    return moved;
}

const RecordField& recordField(const std::string& name) {
    for (const RecordField& field : kRecordFields) {
        if (name == field.name) {
            return field;
        }
    }
    throw std::invalid_argument("no record field " + name);
}

// What one field must hold once the parameter is set.
struct Moved {
    const char* field;
    double value;
};

struct WiringCase {
    const char* param;
    ofxhost::ParamValue value;
    std::vector<Moved> fields;
};

// The diffusion levels' ratios at "halo vs flare" v: both 2 at v = 0.5, 1.2 and 3.0 at v = 0,
// 4.0 and 1.4 at v = 1.
double sigmaRatio(double v) {
    return std::pow(v, std::log2(3.5)) * 2.8 + 1.2;
}
double weightRatio(double v) {
    return std::pow(1.0 - v, std::log2(8.0 / 3.0)) * 1.6 + 1.4;
}

// Every value differs from the parameter's default and from every other parameter's value, so
// that neither a swap of two parameters nor a field left at its default goes unseen. Booleans are
// turned from their default.
const std::vector<WiringCase>& wiringCases() {
    static const std::vector<WiringCase> cases = {
        {"freqSep_enabled", true, {{"freqSep.enabled", 1}}},
        {"freqSep_showZoneInt", 5, {{"freqSep.showZoneInt", 5}}},
        {"freqSep_showZone", true, {{"freqSep.showZone", 1}}},
        {"freqSep_threshold", 6.25, {{"freqSep.threshold", 6.25}}},
        {"freqSep_gain1_1", 0.11, {{"freqSep.gain1_1", 0.11}}},
        {"freqSep_gain1_2", 0.12, {{"freqSep.gain1_2", 0.12}}},
        {"freqSep_gain1_4", 0.13, {{"freqSep.gain1_4", 0.13}}},
        {"freqSep_gain1_8", 0.14, {{"freqSep.gain1_8", 0.14}}},
        {"freqSep_gain1_16", 0.15, {{"freqSep.gain1_16", 0.15}}},
        {"freqSep_gain1_32", 0.16, {{"freqSep.gain1_32", 0.16}}},
        {"freqSep_blur1_1", 1.21, {{"freqSep.blur1_1", 1.21}}},
        {"freqSep_blur1_2", 1.22, {{"freqSep.blur1_2", 1.22}}},
        {"freqSep_blur1_4", 1.23, {{"freqSep.blur1_4", 1.23}}},
        {"freqSep_blur1_8", 1.24, {{"freqSep.blur1_8", 1.24}}},
        {"freqSep_blur1_16", 1.25, {{"freqSep.blur1_16", 1.25}}},
        {"freqSep_blur1_32", 1.26, {{"freqSep.blur1_32", 1.26}}},
        {"freqSep_toneSelectBool", false, {{"freqSep.toneSelectBool", 0}}},
        {"freqSep_toneSelectVal", 133.5, {{"freqSep.toneSelectVal", 133.5}}},
        {"freqSep_toneSelectGamma", 1.27, {{"freqSep.toneSelectGamma", 1.27}}},
        {"freqSep_lumaBlend", 0.31, {{"freqSep.lumaBlend", 0.31}}},

        {"halation_enabled", true, {{"halation.enabled", 1}}},
        {"halation_spatialStrength", 3.41, {{"halation.spatialStrength", 3.41}}},
        {"halation_blend", 0.32, {{"halation.blend", 0.32}}},
        {"halation_deltaSat", 0.33, {{"halation.deltaSat", 0.33}}},
        {"halation_deltaHue", -0.34, {{"halation.deltaHue", -0.34}}},
        {"halation_deltaBrightness", 0.35, {{"halation.deltaBrightness", 0.35}}},
        {"halation_highlightSeparation", 0.36, {{"halation.highlightSeparation", 0.36}}},
        {"halation_showSelection", true, {{"halation.showSelection", 1}}},

        {"diffusion_enabled", true, {{"diffusion.enabled", 1}}},
        {"diffusion_radius", 7.5, {{"diffusion.radius", 7.5}}},
        {"diffusion_strength", 0.37, {{"diffusion.strength", 0.37}}},
        {"diffusion_halo_vs_flare",
         0.38,
         {{"diffusion.haloVsFlare", 0.38},
          {"diffusion.sigmaRatio", sigmaRatio(0.38)},
          {"diffusion.weightRatio", weightRatio(0.38)}}},
        {"diffusion_enhanceEnabled", true, {{"diffusion.enhanceEnabled", 1}}},
        {"diffusion_highlightSeparation", 4.75, {{"diffusion.highlightSeparation", 4.75}}},
        {"diffusion_saturationBoost", 1.28, {{"diffusion.saturationBoost", 1.28}}},
        {"diffusion_colorTemp", -57.5, {{"diffusion.colorTemp", -57.5}}},

        {"grain_enabled", true, {{"grain.enabled", 1}}},
        {"grain_grainSpatialGlobalOffset", 0.39, {{"grain.spatialGlobalOffset", 0.39}}},
        // The record carries one minus the dye coupler.
        {"grain_grainCorrelationCoeff", 0.6, {{"grain.channelMix", 0.4}}},
        {"grain_grainSize", 2.7, {{"grain.size", 2.7}}},
        {"grain_grainSeed", 4242, {{"grain.seed", 4242}}},
        // The exposure zones and the global blend are carried as tenths.
        {"grain_grainLuma0", 0.41, {{"grain.luma0", 0.041}}},
        {"grain_grainLuma1", 0.42, {{"grain.luma1", 0.042}}},
        {"grain_grainLuma2", 0.43, {{"grain.luma2", 0.043}}},
        {"grain_grainLuma3", 0.44, {{"grain.luma3", 0.044}}},
        {"grain_grainLuma4", 0.45, {{"grain.luma4", 0.045}}},
        {"grain_grainEdgeBlend", -0.46, {{"grain.edgeBlend", -0.46}}},
        {"grain_grainEdgeBlur", 2.35, {{"grain.edgeBlur", 2.35}}},
        {"grain_grainBlend", 1.75, {{"grain.blend", 0.175}}},
        {"grain_grainGlobalSat", 1.29, {{"grain.globalSat", 1.29}}},
        // Acts only through the twelve colour values, which the probe does not link to it.
        {"grain_grainCuratedColorsChoice", 1, {}},
        {"grain_grainCuratedBlend", 0.47, {{"grain.curatedBlend", 0.47}}},
        {"grain_grainTetraHueR", 0.51, {{"grain.tetraHueR", 0.51}}},
        {"grain_grainTetraHueG", 0.52, {{"grain.tetraHueG", 0.52}}},
        {"grain_grainTetraHueB", 0.53, {{"grain.tetraHueB", 0.53}}},
        {"grain_grainTetraHueC", 0.54, {{"grain.tetraHueC", 0.54}}},
        {"grain_grainTetraHueM", 0.55, {{"grain.tetraHueM", 0.55}}},
        {"grain_grainTetraHueY", 0.56, {{"grain.tetraHueY", 0.56}}},
        {"grain_grainTetraSatR", 0.61, {{"grain.tetraSatR", 0.61}}},
        {"grain_grainTetraSatG", 0.62, {{"grain.tetraSatG", 0.62}}},
        {"grain_grainTetraSatB", 0.63, {{"grain.tetraSatB", 0.63}}},
        {"grain_grainTetraSatC", 0.64, {{"grain.tetraSatC", 0.64}}},
        {"grain_grainTetraSatM", 0.65, {{"grain.tetraSatM", 0.65}}},
        {"grain_grainTetraSatY", 0.66, {{"grain.tetraSatY", 0.66}}},
        {"grain_grainSeparationStrength", 1.45, {{"grain.separationStrength", 1.45}}},
        {"grain_grainSeparationPivot", 0.21, {{"grain.separationPivot", 0.21}}},
        {"grain_grainVisuEnabled", true, {{"grain.visuEnabled", 1}}},
        {"grain_grainVisualizeOptions", 2, {{"grain.visualizeOptions", 2}}},
        {"grain_grainVisuSolid", 0.48, {{"grain.visuSolid", 0.48}}},
        {"grain_grainTimeStep", 7, {{"grain.timeStep", 7}}},
        {"grain_grainTimeOffset", 3, {{"grain.timeOffset", 3}}},
    };
    return cases;
}

class Wiring : public ProbeHost {};

TEST_F(Wiring, EveryParameterMovesItsOwnFieldsAndNoOther) {
    const VOR::MorvelaneModulesSettings baseline = settingsAt(0.0);
    for (const WiringCase& c : wiringCases()) {
        SCOPED_TRACE(c.param);
        ASSERT_NE(c.value, defaultValue(c.param));
        const ofxhost::ParamValue before = value(c.param);
        instance.setValue(c.param, c.value);
        const VOR::MorvelaneModulesSettings moved = settingsAt(0.0);

        std::set<std::string> expected;
        for (const Moved& field : c.fields) {
            expected.insert(field.field);
            // Doubles are narrowed to float on their way into the record.
            const double actual = fieldValue(moved, recordField(field.field));
            EXPECT_NEAR(actual, field.value, 1e-6 * std::max(1.0, std::fabs(field.value)))
                << field.field;
        }
        EXPECT_EQ(movedFields(moved, baseline), expected);

        instance.setValue(c.param, before);
        EXPECT_TRUE(movedFields(settingsAt(0.0), baseline).empty());
    }
}

// The default look that tests and benchmarks start from is the record of a new instance. The
// probe builds no global settings module, so its part stays at the record's own defaults.
TEST_F(Wiring, TheDefaultLookIsWhatANewInstanceRenders) {
    const VOR::MorvelaneModulesSettings rendered = settingsAt(0.0);
    instance.setValue(lookModulesProbe::kRenderDefaultLook, true);
    const VOR::MorvelaneModulesSettings declared = settingsAt(0.0);
    for (const std::string& field : movedFields(rendered, declared)) {
        EXPECT_EQ(field.rfind("globalSettings.", 0), 0u) << field << " differs";
    }
}

TEST_F(Wiring, CoversEveryValueOfTheLookModules) {
    std::set<std::string> covered;
    for (const WiringCase& c : wiringCases()) {
        EXPECT_TRUE(covered.insert(c.param).second) << c.param << " listed twice";
    }
    std::set<std::string> described;
    for (const auto& param : instance.effect().params().params()) {
        if (isLookValue(*param)) {
            described.insert(param->name());
        }
    }
    EXPECT_EQ(covered, described);
}

TEST_F(Wiring, EveryNumberSetIsUsedOnce) {
    std::set<double> numbers;
    for (const WiringCase& c : wiringCases()) {
        if (c.value.kind() == ofxhost::ParamValue::Kind::Boolean) {
            continue;
        }
        EXPECT_TRUE(numbers.insert(c.value.asDouble()).second) << c.param;
    }
}

} // namespace
