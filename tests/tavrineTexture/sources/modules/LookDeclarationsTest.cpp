// What the declarations of the look parameters promise as a whole: each says what it is to its
// module, and a change of the list goes with a new version of the effect.

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"
#include "MorvelaneIdentity.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Takes the array by reference so that Count is deduced from its length, then pushes the address
// of each parameter's description in array order.
template <class Settings, std::size_t Count>
void append(const VOR::LookParam<Settings>* const (&params)[Count],
            std::vector<const VOR::LookParamDescription*>& all) {
    for (const VOR::LookParam<Settings>* param : params) {
        all.push_back(&param->description);
    }
}

// The fingerprint hashes the descriptions in exactly this order. Reordering these calls, or the
// entries of any module's array, changes the fingerprint just as a changed parameter would.
std::vector<const VOR::LookParamDescription*> declaredParams() {
    std::vector<const VOR::LookParamDescription*> all;
    append(VOR::globalSettingsParams::all, all);
    append(VOR::freqSepParams::all, all);
    append(VOR::halationParams::all, all);
    append(VOR::diffusionParams::all, all);
    append(VOR::grainParams::all, all);
    return all;
}

// What a saved project or preset depends on: names, kinds, defaults, ranges, options and flags;
// labels, hints and groups may change freely.
std::uint64_t paramListFingerprint() {
    std::string text;
    for (const VOR::LookParamDescription* param : declaredParams()) {
        // %.17g prints enough significant digits for a double to read back exactly, so even the
        // smallest change to a default or bound changes the text. Each parameter becomes one line:
        // for example name "x", kind 2, default 0.5, range 0..1 and flags 1 give "x|2|0.5|0|1|1",
        // followed by "|option" for each option.
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "|%d|%.17g|%.17g|%.17g|%u",
                      static_cast<int>(param->kind), param->defaultValue, param->min, param->max,
                      param->flags);
        text += param->name + std::string(numbers);
        for (const std::string& option : VOR::optionsOf(*param)) {
            text += "|" + option;
        }
        text += "\n";
    }
    // 64-bit FNV-1a.
    std::uint64_t hash = 14695981039346656037ull;
    // Each byte is read as unsigned char so that bytes above 127 are not sign-extended before the
    // xor. The multiplication wraps modulo 2^64 because the arithmetic is unsigned.
    for (unsigned char byte : text) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

// The values are compared as zero-padded hex text so that a failure prints both fingerprints in a
// readable 16-digit form.
std::string hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

using Version = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// A tuple compares lexicographically: major first, then minor, then patch. For example, (1,2,9) is
// less than (1,3,0).
Version versionOf(const morvelane::ParamListVersion& recorded) {
    return {recorded.major, recorded.minor, recorded.patch};
}

TEST(LookDeclarations, EveryParameterIsALookValueAViewingAidOrAShotSetting) {
    for (const VOR::LookParamDescription* param : declaredParams()) {
        // Masking with kLookParamRoles and counting the set bits requires exactly one role bit: a
        // parameter with none, or with two, fails.
        EXPECT_EQ(std::bitset<32>(param->flags & VOR::kLookParamRoles).count(), 1u)
            << param->name << " must say whether presets save it (kLookValue) or why not "
            << "(kViewingAid, kShotSetting)";
    }
}

TEST(LookDeclarations, AChangedParameterListComesWithANewVersion) {
    const auto& history = morvelane::kParamListHistory;
    // The last entry counts as the latest, so the history must not be empty and new versions must
    // be appended at its end.
    const morvelane::ParamListVersion& latest = history[std::size(history) - 1];
    EXPECT_EQ(hex(paramListFingerprint()), hex(latest.fingerprint))
        << "The look parameters changed: bump the version in MorvelaneIdentity.h as it says, and "
           "append the new version with this fingerprint to kParamListHistory.";

    const Version current{morvelane::kPluginVersionMajor, morvelane::kPluginVersionMinor,
                          morvelane::kPluginVersionPatch};
    // The recorded version may equal the plugin's version but may never be ahead of it.
    EXPECT_LE(versionOf(latest), current);
    for (std::size_t i = 1; i < std::size(history); ++i) {
        const Version before = versionOf(history[i - 1]);
        const Version after = versionOf(history[i]);
        EXPECT_LT(before, after) << "entry " << i;
        // A parameter change is never only a fix.
        EXPECT_NE(std::make_tuple(std::get<0>(before), std::get<1>(before)),
                  std::make_tuple(std::get<0>(after), std::get<1>(after)))
            << "entry " << i;
    }
}

} // namespace
