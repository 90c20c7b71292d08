// The catalogue of malformed and unusual preset files in malformed/: each one is listed or not,
// and refused or loaded, as its first line says, and a refusal changes no parameter.

#include "PresetHostTest.h"

#include <algorithm>
#include <optional>

namespace {

namespace fs = std::filesystem;

enum class Outcome {
    // The header does not read: not listed (a log line names the file), and a load is refused
    // with the message that the file is not a valid preset file.
    headerRefused,
    // Listed, but refused with the message that the file is not a valid preset file.
    refusedAsInvalid,
    loaded,
};

struct Fixture {
    const char* file;
    Outcome outcome;
    // For a loaded file: the halation spread it gives, or nothing when it gives none.
    std::optional<double> spread = std::nullopt;
    // For a loaded file: the halation blend it gives; a file without one keeps the default.
    double blend = 1.0;
    // For a loaded file: the grain seed it gives; a file without one keeps the default.
    int seed = 0;
};

const Fixture kCatalogue[] = {
    {"truncated.xml", Outcome::headerRefused},
    {"wrongRoot.xml", Outcome::headerRefused},
    {"tooDeep.xml", Outcome::headerRefused},
    {"oversizedReference.xml", Outcome::refusedAsInvalid},
    {"invalidUtf8.xml", Outcome::refusedAsInvalid},
    {"notANumber.xml", Outcome::refusedAsInvalid},
    {"nan.xml", Outcome::refusedAsInvalid},
    {"infinity.xml", Outcome::refusedAsInvalid},
    {"negativeInfinity.xml", Outcome::refusedAsInvalid},
    {"beyondFloat.xml", Outcome::refusedAsInvalid},
    {"choiceOutOfRange.xml", Outcome::refusedAsInvalid},
    {"choiceNotANumber.xml", Outcome::refusedAsInvalid},
    {"integerBeyond32Bits.xml", Outcome::refusedAsInvalid},
    {"integerWithFraction.xml", Outcome::refusedAsInvalid},
    {"integerWithText.xml", Outcome::refusedAsInvalid},
    {"switchYes.xml", Outcome::refusedAsInvalid},
    {"switchTwo.xml", Outcome::refusedAsInvalid},
    {"switchEmpty.xml", Outcome::refusedAsInvalid},
    {"headerOnly.xml", Outcome::refusedAsInvalid},
    {"emptyModuleClasses.xml", Outcome::refusedAsInvalid},
    {"otherPlugin.xml", Outcome::refusedAsInvalid},
    {"unknownMembers.xml", Outcome::loaded, 3.5},
    {"duplicateMembers.xml", Outcome::loaded, 3.5},
    {"missingMembers.xml", Outcome::loaded},
    {"byteOrderMark.xml", Outcome::loaded, 3.5},
    {"crlfLineEnds.xml", Outcome::loaded, 3.5},
    {"emptyDouble.xml", Outcome::loaded, 3.5, 0.0},
    {"upperCaseTrue.xml", Outcome::loaded, 3.5},
    {"integerWithWhiteSpace.xml", Outcome::loaded, 3.5, 1.0, 7},
};

class MalformedPreset : public PresetHostTest {};

TEST_F(MalformedPreset, OnlyFilesWhoseHeaderReadsAreListed) {
    for (const Fixture& fixture : kCatalogue) {
        fs::copy_file(fixturePath(std::string("malformed/") + fixture.file),
                      userPresets() + fixture.file);
    }
    ofxhost::Instance& instance = createInstance();
    const auto listed = options(instance, "preset_global");
    for (const Fixture& fixture : kCatalogue) {
        const bool isListed = std::any_of(listed.begin(), listed.end(), [&](const auto& option) {
            return option.first == userPresets() + fixture.file;
        });
        EXPECT_EQ(isListed, fixture.outcome != Outcome::headerRefused) << fixture.file;
        const bool skipLogged =
            logText().find("[warning] The preset file " + userPresets() + fixture.file +
                           " was skipped: ") != std::string::npos;
        EXPECT_EQ(skipLogged, fixture.outcome == Outcome::headerRefused) << fixture.file;
    }
}

TEST_F(MalformedPreset, EachFileLoadsOrIsRefusedAsItsFirstLineSaysAndARefusalChangesNothing) {
    for (const Fixture& fixture : kCatalogue) {
        SCOPED_TRACE(fixture.file);
        ofxhost::Instance& instance = createInstance();
        // A value away from its default, which a load either keeps or replaces.
        instance.setValue("halation_blend", 0.3);
        const auto before = values(instance);

        ScriptedZenity dialogs;
        dialogs.chooseFile(fixturePath(std::string("malformed/") + fixture.file));
        dialogs.pressOk();
        instance.pressButton("global_preset_load_external");

        const bool refused = fixture.outcome != Outcome::loaded;
        const std::vector<DialogCall> calls = dialogs.calls();
        const std::size_t messages = calls.empty() ? 0 : calls.size() - 1;
        EXPECT_EQ(messages, refused ? 1u : 0u);
        if (refused && messages == 1) {
            EXPECT_EQ(calls[1].option("title"), "Morvelane - preset not loaded");
            EXPECT_EQ(calls[1].option("text"),
                      "This file is not a valid preset file.\n\nPlease contact the support if "
                      "you need assistance.");
        }

        if (fixture.outcome != Outcome::loaded) {
            EXPECT_EQ(changedNames(before, values(instance)),
                      std::vector<std::string>{"preset_memoryExternalPath"});
            continue;
        }
        EXPECT_TRUE(instance.value("halation_enabled").asBool());
        const double defaultSpread = 2.0;
        EXPECT_EQ(number(instance, "halation_spatialStrength"),
                  static_cast<double>(static_cast<float>(fixture.spread.value_or(defaultSpread))));
        EXPECT_EQ(number(instance, "halation_blend"), fixture.blend);
        EXPECT_EQ(instance.value("grain_grainSeed").asInt(), fixture.seed);
    }
}

} // namespace
