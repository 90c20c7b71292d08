/*
 * Tests how the ofxhost command line is parsed into a render, describe or help request, and which
 * argument lists it refuses. parseCommandLine returns a variant whose alternative names the
 * request. Bad input is reported by throwing UsageError. Options may appear in any order after the
 * command and bundle, and repeated options such as --set, -i and --like accumulate.
 */
#include "CommandLine.h"

#include <ofxImageEffect.h>

#include <gtest/gtest.h>

namespace ofxhost::command {
namespace {

// std::get throws if the parse produced describe or help instead, which fails the test.
RenderOptions parseRender(const std::vector<std::string>& arguments) {
    return std::get<RenderOptions>(parseCommandLine(arguments));
}

TEST(CommandLine, ReadsARenderWithEveryOption) {
    // Options are interleaved on purpose. "press" has no '=' and so has no value, while "note="
    // has a value that is empty. "3-7" becomes first 3 and last 7.
    RenderOptions options = parseRender({"render",
                                         "B.ofx.bundle",
                                         "--set",
                                         "gain=2",
                                         "-i",
                                         "in.####.exr",
                                         "--set",
                                         "press",
                                         "--output",
                                         "out.####.exr",
                                         "--set",
                                         "note=",
                                         "--frames",
                                         "3-7",
                                         "--context",
                                         "general",
                                         "--cuda",
                                         "--like",
                                         "negative-row-bytes",
                                         "--like",
                                         "instance-per-frame"});
    EXPECT_EQ(options.bundle, "B.ofx.bundle");
    EXPECT_EQ(options.input, "in.####.exr");
    EXPECT_EQ(options.output, "out.####.exr");
    ASSERT_EQ(options.assignments.size(), 3u);
    EXPECT_EQ(options.assignments[0].name, "gain");
    EXPECT_EQ(options.assignments[0].value, "2");
    EXPECT_TRUE(options.assignments[0].hasValue);
    EXPECT_EQ(options.assignments[1].name, "press");
    EXPECT_FALSE(options.assignments[1].hasValue);
    EXPECT_EQ(options.assignments[2].name, "note");
    EXPECT_TRUE(options.assignments[2].hasValue);
    EXPECT_EQ(options.assignments[2].value, "");
    ASSERT_TRUE(options.frames);
    EXPECT_EQ(options.frames->first, 3);
    EXPECT_EQ(options.frames->last, 7);
    EXPECT_EQ(options.context, kOfxImageEffectContextGeneral);
    EXPECT_TRUE(options.cuda);
    // Without --time the time stays empty, and paddedRows stays off because no --like names it.
    EXPECT_FALSE(options.time);
    EXPECT_TRUE(options.like.negativeRowBytes);
    EXPECT_TRUE(options.like.instancePerFrame);
    EXPECT_FALSE(options.like.paddedRows);
}

TEST(CommandLine, KeepsEqualsSignsInsideAValue) {
    RenderOptions options =
        parseRender({"render", "B", "-i", "a", "-o", "b", "--set", "note=a=b", "--time", "2.5"});
    // Only the first '=' splits name from value.
    EXPECT_EQ(options.assignments.at(0).value, "a=b");
    EXPECT_EQ(options.time, 2.5);
}

TEST(CommandLine, TellsNamedClipInputsFromFileNames) {
    // A prefix before '=' counts as a clip name unless it contains a slash: "dir/x=y.exr" stays
    // the plain input. "Matte_2=c=d" splits at its first '=', giving the path "c=d".
    RenderOptions options =
        parseRender({"render", "B", "--plugin", "test.mix", "-i", "Other=b.exr", "-i",
                     "dir/x=y.exr", "-i", "Matte_2=c=d", "-o", "out.exr"});
    EXPECT_EQ(options.plugin, "test.mix");
    EXPECT_EQ(options.input, "dir/x=y.exr");
    ASSERT_EQ(options.clipInputs.size(), 2u);
    EXPECT_EQ(options.clipInputs[0].clip, "Other");
    EXPECT_EQ(options.clipInputs[0].path, "b.exr");
    EXPECT_EQ(options.clipInputs[1].clip, "Matte_2");
    EXPECT_EQ(options.clipInputs[1].path, "c=d");

    // A named input alone is accepted, though a render with no -i is refused, and it leaves the
    // plain input empty.
    RenderOptions namedOnly = parseRender({"render", "B", "-i", "Source=a.exr", "-o", "b"});
    EXPECT_TRUE(namedOnly.input.empty());
    EXPECT_EQ(namedOnly.clipInputs.at(0).clip, "Source");
}

TEST(CommandLine, ReadsDescribeAndHelp) {
    DescribeOptions options = std::get<DescribeOptions>(
        parseCommandLine({"describe", "B", "--json", "--context", "filter", "--plugin", "x.y",
                          "--like", "no-string-choices", "--like", "no-bundle-path"}));
    EXPECT_EQ(options.bundle, "B");
    EXPECT_EQ(options.plugin, "x.y");
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.context, kOfxImageEffectContextFilter);
    EXPECT_TRUE(options.like.noStringChoices);
    EXPECT_TRUE(options.like.noBundlePath);
    // --help alone is a request of its own, not an error.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parseCommandLine({"--help"})));
}

TEST(CommandLine, RefusesWhatDoesNotSayWhatToDo) {
    // Refused in order: no command, an unknown command, describe without a bundle, a bad context,
    // render missing -i or -o, reversed or non-numeric frames, a non-numeric time, time together
    // with frames, an empty or missing --set, an unknown option, two plain inputs or one clip
    // twice, an empty clip path, a valueless --plugin, and an unknown or valueless --like.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"paint", "B"},
        {"describe"},
        {"describe", "--json"},
        {"describe", "B", "--context", "transition"},
        {"render", "B", "-i", "a"},
        {"render", "B", "-o", "b"},
        {"render", "B", "-i", "a", "-o", "b", "--frames", "5-2"},
        {"render", "B", "-i", "a", "-o", "b", "--frames", "x"},
        {"render", "B", "-i", "a", "-o", "b", "--time", "soon"},
        {"render", "B", "-i", "a", "-o", "b", "--time", "1", "--frames", "1-2"},
        {"render", "B", "-i", "a", "-o", "b", "--set", "=3"},
        {"render", "B", "-i", "a", "-o", "b", "--set"},
        {"render", "B", "-i", "a", "-o", "b", "--verbose"},
        {"render", "B", "-i", "a", "-i", "c", "-o", "b"},
        {"render", "B", "-i", "Other=a", "-i", "Other=c", "-o", "b"},
        {"render", "B", "-i", "Other=", "-o", "b"},
        {"render", "B", "--plugin"},
        {"render", "B", "-i", "a", "-o", "b", "--like", "resolve"},
        {"describe", "B", "--like"},
    };
    for (const auto& arguments : refused) {
        // The arguments are joined into one line so a failed expectation shows which case parsed.
        std::string line;
        for (const std::string& argument : arguments) {
            line += argument + " ";
        }
        EXPECT_THROW(parseCommandLine(arguments), UsageError) << line;
    }
}

} // namespace
} // namespace ofxhost::command
