// The `ofxhost` command as a user runs it: a separate process on real image files.

#include <OpenImageIO/imageio.h>

#include <gtest/gtest.h>

#include "FileText.h"
#include "MultiPlugins.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The child gets this process's environment, so the command sees the same private HOME as the
// test.
extern char** environ;

namespace ofxhost::testing {
namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the spawn fails or the child did not end through exit, for example when
// it was killed. So -1 never matches a real exit status from 0 to 255.
struct CommandResult {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Each test works in a folder of its own under the private HOME the test main made.
class Command : public ::testing::Test {
protected:
    // Every test in this fixture uses the same HOME/command path. It is wiped and recreated here,
    // so that filesInFolder sees only what the current test made.
    Command() : folder_(fs::path(std::getenv("HOME")) / "command") {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // Builds the path only; nothing is created on disk.
    fs::path file(const std::string& name) const { return folder_ / name; }

    // Runs OFXHOST_COMMAND with these arguments and waits for it to end. The child's stdout and
    // stderr go to files in HOME, beside the test folder and not inside it, so they never show up
    // in filesInFolder. O_TRUNC empties both files on every run.
    CommandResult run(const std::vector<std::string>& arguments) const {
        fs::path output = folder_.parent_path() / "stdout.txt";
        fs::path errors = folder_.parent_path() / "stderr.txt";
        std::vector<std::string> command = {OFXHOST_COMMAND};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // argv points into the strings of command, so command must stay alive until posix_spawn
        // has returned.
        std::vector<char*> argv;
        for (std::string& argument : command) {
            argv.push_back(argument.data());
        }
        // posix_spawn requires argv to end with a null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The file actions take effect only in the child, opening its descriptors 1 and 2; this
        // process keeps its own output.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t child = 0;
        CommandResult result;
        // posix_spawn does not search PATH, so argv[0] must be a path to the command. When
        // spawning fails nothing is waited for, and exitCode stays -1.
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            // A command that hangs (on a FIFO, say) is killed and fails the test, never blocks it.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            int status = 0;
            // WNOHANG returns 0 while the child still runs, so the loop can check the deadline
            // every 5 ms. The loop ends once waitpid returns the child's pid, or -1.
            while (waitpid(child, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    // After SIGKILL, the blocking waitpid reaps the child so that it does not
                    // linger. status then reports a signal, so exitCode becomes -1.
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                    ADD_FAILURE() << "the command did not end within its time";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Example: a child that calls exit(2) gives 2, and a child killed by a signal gives
            // -1.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The files are read only after the child has ended, so they hold its complete output.
        result.output = readFile(output);
        result.errors = readFile(errors);
        return result;
    }

    // Lists only the top level of the test folder, by file name. Returning a set makes comparisons
    // ignore order.
    std::set<std::string> filesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
};

// Components are interleaved: the component at index c of the pixel at (x, y) is pixels[(y * width
// + x) * channels + c].
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<float> pixels; // top row first, as in the file
};

// Values below 0 and above 1, different in every component and row.
Image makeImage(int width, int height, int channels) {
    Image image{width, height, channels, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * height * channels);
    // The value is index % 1013 / 256 - 1.5, so the pattern repeats every 1013 components.
    // Examples: index 0 gives -1.5, index 640 gives 1.0, and index 1012 gives 2.453125.
    for (std::size_t index = 0; index < image.pixels.size(); ++index) {
        image.pixels[index] = static_cast<float>(index % 1013) / 256.0f - 1.5f;
    }
    return image;
}

// The ASSERT_ macros return from this function on failure, and the test itself then carries on.
// Pixels are handed over as float, and OpenImageIO converts them to the format in the header.
void writeImage(const fs::path& path, const Image& image, const OIIO::ImageSpec& header) {
    auto output = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(output);
    ASSERT_TRUE(output->open(path.string(), header));
    ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, image.pixels.data()));
    ASSERT_TRUE(output->close());
}

// The header carries only size, channel count and format, with OpenImageIO's defaults for windows
// and channel names.
void writeImage(const fs::path& path, const Image& image, OIIO::TypeDesc format) {
    writeImage(path, image, OIIO::ImageSpec(image.width, image.height, image.channels, format));
}

// An unreadable file records a failure and returns a default spec, so the caller's comparisons
// fail instead of the test stopping here.
OIIO::ImageSpec headerOf(const fs::path& path) {
    auto input = OIIO::ImageInput::open(path.string());
    if (!input) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return input->spec();
}

// Reads subimage 0, mip level 0 and all channels as float. An unreadable file gives an Image with
// zero sizes, so the size checks in callers fail.
Image readImage(const fs::path& path) {
    Image image;
    auto input = OIIO::ImageInput::open(path.string());
    if (!input) {
        ADD_FAILURE() << "cannot read " << path;
        return image;
    }
    // spec_dimensions gives the sizes of the data window without the rest of the metadata.
    const OIIO::ImageSpec header = input->spec_dimensions(0, 0);
    image = Image{header.width, header.height, header.nchannels, {}};
    image.pixels.resize(static_cast<std::size_t>(header.width) * header.height * header.nchannels);
    input->read_image(0, 0, 0, header.nchannels, OIIO::TypeDesc::FLOAT, image.pixels.data());
    return image;
}

// Exact float equality: colour components must equal input × gain, and with 4 channels, every
// fourth component (alpha) must come through unchanged. Example with gain 2.5: -1.5 must become
// -3.75, but an alpha of -1.5 stays -1.5.
void expectScaled(const Image& output, const Image& input, float gain) {
    ASSERT_EQ(output.width, input.width);
    ASSERT_EQ(output.height, input.height);
    ASSERT_EQ(output.channels, input.channels);
    // The sizes were asserted equal above, so indexing output with input's indices stays in range.
    for (std::size_t index = 0; index < input.pixels.size(); ++index) {
        bool alpha = input.channels == 4 && index % 4 == 3;
        ASSERT_EQ(output.pixels[index], alpha ? input.pixels[index] : input.pixels[index] * gain)
            << "component " << index;
    }
}

// The mode, look and press settings must leave the pixels as gain alone makes them. The folder
// check shows that the run left no extra files beside in.exr and out.exr.
TEST_F(Command, RendersAFullHdExrWithTheGainExactly) {
    Image input = makeImage(1920, 1080, 4);
    writeImage(file("in.exr"), input, OIIO::TypeDesc::FLOAT);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.exr").string(), "-o",
                                file("out.exr").string(), "--set", "gain=2.5", "--set",
                                "mode=Third", "--set", "look=Warm", "--set", "press"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    expectScaled(readImage(file("out.exr")), input, 2.5f);
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"in.exr", "out.exr"}));
}

// With --cuda the result must still equal the plain multiplication, here with a negative gain.
TEST_F(Command, RendersOnTheGpuRuntimesStreamWhenAskedForCuda) {
    Image input = makeImage(33, 17, 4);
    writeImage(file("in.exr"), input, OIIO::TypeDesc::FLOAT);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.exr").string(), "-o",
                                file("out.exr").string(), "--set", "gain=-0.5", "--cuda"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    expectScaled(readImage(file("out.exr")), input, -0.5f);
}

// With 3 channels, expectScaled asserts a 3-channel output and exempts no component as alpha.
TEST_F(Command, WritesBackAsManyChannelsAsTheInputHad) {
    Image input = makeImage(9, 4, 3);
    writeImage(file("in.tif"), input, OIIO::TypeDesc::FLOAT);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.tif").string(), "-o",
                                file("out.tif").string(), "--set", "gain=3"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    expectScaled(readImage(file("out.tif")), input, 3.0f);
}

// The frames are 6, 7 and 8 pixels wide, so each output must come from its own input. "in.#.exr"
// at frame 1 names in.1.exr, and "out.%04d.exr" names out.0001.exr.
TEST_F(Command, RendersAFrameRangeWithAProgressBar) {
    std::vector<Image> inputs;
    for (int frame = 1; frame <= 3; ++frame) {
        inputs.push_back(makeImage(5 + frame, 3, 4));
        writeImage(file("in." + std::to_string(frame) + ".exr"), inputs.back(),
                   OIIO::TypeDesc::FLOAT);
    }
    CommandResult result =
        run({"render", FIXTURE_BUNDLE, "-i", file("in.#.exr").string(), "-o",
             file("out.%04d.exr").string(), "--frames", "1-3", "--set", "gain=2"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    for (int frame = 1; frame <= 3; ++frame) {
        // Building the name as "000" + frame matches %04d only for frames 1 to 9.
        expectScaled(readImage(file("out.000" + std::to_string(frame) + ".exr")), inputs[frame - 1],
                     2.0f);
    }
    // The progress text is looked for on stderr, not stdout.
    EXPECT_NE(result.errors.find("3/3"), std::string::npos) << result.errors;
}

// Each host that lacks something or does it its own way gets the frames of a plain render.
TEST_F(Command, RendersAlikeLikeEveryHostPattern) {
    std::vector<Image> inputs;
    for (int frame = 1; frame <= 2; ++frame) {
        inputs.push_back(makeImage(7, 3, 4));
        writeImage(file("in." + std::to_string(frame) + ".exr"), inputs.back(),
                   OIIO::TypeDesc::FLOAT);
    }
    // Each --like run writes the same output names, overwriting the previous run's files, and is
    // checked against the same inputs.
    for (const char* host : {"no-bundle-path", "no-instance-changed", "instance-per-frame",
                             "negative-row-bytes", "padded-rows"}) {
        CommandResult result =
            run({"render", FIXTURE_BUNDLE, "-i", file("in.#.exr").string(), "-o",
                 file("out.#.exr").string(), "--frames", "1-2", "--set", "gain=2", "--like", host});
        ASSERT_EQ(result.exitCode, 0) << host << ": " << result.errors;
        for (int frame = 1; frame <= 2; ++frame) {
            // Labels every failure inside this scope with the host pattern being checked.
            SCOPED_TRACE(host);
            expectScaled(readImage(file("out." + std::to_string(frame) + ".exr")),
                         inputs[frame - 1], 2.0f);
        }
    }
}

// input is a file name inside the test folder, message is a piece of text that stderr must
// contain, and exitCode is the expected status.
struct FailingRun {
    std::vector<std::string> arguments; // after "render BUNDLE -i in.exr -o out.exr"
    const char* input;
    const char* message;
    int exitCode;
};

TEST_F(Command, BadInputIsNamedAndLeavesNoOutput) {
    writeImage(file("in.exr"), makeImage(4, 4, 4), OIIO::TypeDesc::FLOAT);
    // A text file with an image extension, so that only the content makes it unreadable.
    std::ofstream(file("garbage.exr")) << "not an image";
    // Exit code 2 is expected only for the unknown context; every other case expects 1.
    // missing.exr is never created.
    const FailingRun cases[] = {
        {{}, "missing.exr", "input image", 1},
        {{}, "garbage.exr", "cannot read image", 1},
        {{"--set", "nope=1"}, "in.exr", "unknown parameter 'nope'", 1},
        {{"--set", "gain=abc"}, "in.exr", "parameter 'gain' expects a number, not 'abc'", 1},
        {{"--set", "gain=20"}, "in.exr", "outside its range", 1},
        {{"--set", "mode=Fourth"}, "in.exr", "has no option 'Fourth'", 1},
        {{"--set", "enabled=maybe"}, "in.exr", "parameter 'enabled' expects", 1},
        {{"--set", "press=1"}, "in.exr", "push button 'press' takes no value", 1},
        {{"--set", "gain=2", "--set", "throwButton"}, "in.exr", "kOfxStatFailed", 1},
        {{"--context", "paint"}, "in.exr", "unknown context 'paint'", 2},
    };
    for (const FailingRun& failing : cases) {
        SCOPED_TRACE(failing.message);
        std::vector<std::string> arguments = {"render", FIXTURE_BUNDLE,
                                              "-i",     file(failing.input).string(),
                                              "-o",     file("out.exr").string()};
        arguments.insert(arguments.end(), failing.arguments.begin(), failing.arguments.end());
        CommandResult result = run(arguments);
        EXPECT_EQ(result.exitCode, failing.exitCode);
        EXPECT_NE(result.errors.find(failing.message), std::string::npos) << result.errors;
        // After every failed run, the folder holds only the two inputs: no out.exr, not even a
        // partial one.
        EXPECT_EQ(filesInFolder(), (std::set<std::string>{"in.exr", "garbage.exr"}));
    }
}

TEST_F(Command, DescribesThePluginAsTextAndAsJson) {
    CommandResult text = run({"describe", FIXTURE_BUNDLE});
    ASSERT_EQ(text.exitCode, 0) << text.errors;
    // rfind with position 0 matches only at the start, so this checks that the output begins with
    // the identifier and version line.
    EXPECT_EQ(text.output.rfind("test.morvelane.fixture 1.0\n", 0), 0u);
    for (const char* expected :
         {"contexts     filter, general", "Declarations (filter context)",
          "OfxImageEffectPropCudaRenderSupported", "Source \"Source\"", "gain (Double) \"Gain\"",
          "hint: RGB multiplier", "default: 1   range: -10 .. 10",
          "options: neutral \"Neutral\", warm \"Warm\""}) {
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected;
    }
    // Parameters come in definition order.
    EXPECT_LT(text.output.find("gain (Double)"), text.output.find("settings (Group)"));
    EXPECT_LT(text.output.find("note (String)"), text.output.find("setGainButton (PushButton)"));

    // The same plug-in as JSON, restricted to the general context.
    CommandResult json = run({"describe", FIXTURE_BUNDLE, "--json", "--context", "general"});
    ASSERT_EQ(json.exitCode, 0) << json.errors;
    for (const char* expected :
         {"\"identifier\": \"test.morvelane.fixture\"", "\"context\": \"general\"",
          "\"name\": \"count\"", "\"parent\": \"settings\"", "\"default\": 3",
          "\"optionValues\": [", "\"default\": \"hello\""}) {
        EXPECT_NE(json.output.find(expected), std::string::npos) << expected;
    }
}

TEST_F(Command, ReachesEveryPluginOfABundle) {
    CommandResult first = run({"describe", MULTI_BUNDLE});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Without --plugin, describe starts with multi::kInvertByte.
    EXPECT_EQ(first.output.rfind(std::string(multi::kInvertByte) + " 1.0\n", 0), 0u);
    CommandResult spot = run({"describe", MULTI_BUNDLE, "--plugin", multi::kSpot, "--json"});
    ASSERT_EQ(spot.exitCode, 0) << spot.errors;
    EXPECT_NE(spot.output.find("\"name\": \"center\""), std::string::npos) << spot.output;
    CommandResult unknown = run({"describe", MULTI_BUNDLE, "--plugin", "test.morvelane.none"});
    EXPECT_EQ(unknown.exitCode, 1);
    // The error for an unknown identifier must mention multi::kMix, a plug-in that the bundle does
    // hold.
    EXPECT_NE(unknown.errors.find(multi::kMix), std::string::npos) << unknown.errors;
}

// What an integer image of `top` levels holds for a float: clamped to 0..1, rounded.
double quantized(float value, double top) {
    // Negatives and NaN go to 0, and values above 1 to 1. std::round rounds halves away from zero.
    // Example with top 255: 0.5 gives 127.5, which rounds to 128, and -1.5 gives 0.
    double clamped = value > 0.0f ? std::min(static_cast<double>(value), 1.0) : 0.0;
    return std::round(clamped * top);
}

// A plug-in that takes only byte or only 16-bit images must receive the float input quantized to
// its depth. Its inverted output must then come back as float.
TEST_F(Command, GivesAPluginWithoutFloatImagesOfItsOwnDepth) {
    const struct {
        const char* plugin;
        double top;
    } cases[] = {{multi::kInvertByte, 255.0}, {multi::kInvertShort, 65535.0}};
    Image input = makeImage(6, 5, 4);
    writeImage(file("in.exr"), input, OIIO::TypeDesc::FLOAT);
    for (const auto& test : cases) {
        CommandResult result = run({"render", MULTI_BUNDLE, "--plugin", test.plugin, "-i",
                                    file("in.exr").string(), "-o", file("out.exr").string()});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        Image output = readImage(file("out.exr"));
        ASSERT_EQ(output.pixels.size(), input.pixels.size());
        for (std::size_t index = 0; index < input.pixels.size(); ++index) {
            double level = quantized(input.pixels[index], test.top);
            // Colour is inverted as top - level, and alpha keeps its level. Example with top 255
            // and a value of 0.25: the level is round(63.75) = 64, so colour is expected as
            // 191/255 and alpha as 64/255.
            double expected = (index % 4 == 3 ? level : test.top - level) / test.top;
            ASSERT_EQ(output.pixels[index], static_cast<float>(expected))
                << test.plugin << " component " << index;
        }
    }
    CommandResult half = run({"render", MULTI_BUNDLE, "--plugin", multi::kInvertHalf, "-i",
                              file("in.exr").string(), "-o", file("out.exr").string()});
    // A plug-in that takes only half-float images is refused: exit code 1 and a message about
    // pixel depths.
    EXPECT_EQ(half.exitCode, 1);
    EXPECT_NE(half.errors.find("pixel depths"), std::string::npos) << half.errors;
}

TEST_F(Command, FeedsNamedClipsAndRefusesAMissingRequiredOne) {
    Image source = makeImage(5, 4, 4);
    Image other = makeImage(5, 4, 4);
    for (float& value : other.pixels) {
        // Each value v becomes 0.5v + 0.25, so this input differs from source at every component.
        value = value * 0.5f + 0.25f;
    }
    writeImage(file("a.exr"), source, OIIO::TypeDesc::FLOAT);
    writeImage(file("b.exr"), other, OIIO::TypeDesc::FLOAT);
    // The unnamed -i feeds the source clip, and "name=path" feeds the named clip
    // multi::kOtherClip.
    CommandResult result =
        run({"render", MULTI_BUNDLE, "--plugin", multi::kMix, "-i", file("a.exr").string(), "-i",
             std::string(multi::kOtherClip) + "=" + file("b.exr").string(), "-o",
             file("out.exr").string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    Image output = readImage(file("out.exr"));
    ASSERT_EQ(output.pixels.size(), source.pixels.size());
    for (std::size_t index = 0; index < source.pixels.size(); ++index) {
        // The mix plug-in's output is exactly source minus other, component by component.
        ASSERT_EQ(output.pixels[index], source.pixels[index] - other.pixels[index])
            << "component " << index;
    }

    // The earlier output is removed so that the final folder check shows whether the failing run
    // wrote anything.
    fs::remove(file("out.exr"));
    CommandResult missing = run({"render", MULTI_BUNDLE, "--plugin", multi::kMix, "-i",
                                 file("a.exr").string(), "-o", file("out.exr").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("clip 'Other'"), std::string::npos) << missing.errors;
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"a.exr", "b.exr"}));
}

TEST_F(Command, KeepsAnExrsDisplayAndDataWindows) {
    Image input = makeImage(4, 3, 4);
    // The data window at (2,1) of size 4×3 lies inside a display window at (-1,0) of size 9×7.
    // Both windows must survive the render unchanged.
    OIIO::ImageSpec header(4, 3, 4, OIIO::TypeDesc::FLOAT);
    header.x = 2;
    header.y = 1;
    header.full_x = -1;
    header.full_y = 0;
    header.full_width = 9;
    header.full_height = 7;
    writeImage(file("in.exr"), input, header);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.exr").string(), "-o",
                                file("out.exr").string(), "--set", "gain=2"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    OIIO::ImageSpec written = headerOf(file("out.exr"));
    EXPECT_EQ(std::vector<int>({written.x, written.y, written.width, written.height}),
              std::vector<int>({2, 1, 4, 3}));
    EXPECT_EQ(
        std::vector<int>({written.full_x, written.full_y, written.full_width, written.full_height}),
        std::vector<int>({-1, 0, 9, 7}));
    expectScaled(readImage(file("out.exr")), input, 2.0f);
}

// Two channels named R and G with no alpha. The output must have a third channel that is all
// zeros, while R and G are scaled by the gain.
TEST_F(Command, ReadsChannelsByTheirNames) {
    Image input = makeImage(3, 2, 2);
    OIIO::ImageSpec header(3, 2, 2, OIIO::TypeDesc::FLOAT);
    header.channelnames = {"R", "G"};
    header.alpha_channel = -1;
    writeImage(file("in.exr"), input, header);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.exr").string(), "-o",
                                file("out.exr").string(), "--set", "gain=2"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    Image output = readImage(file("out.exr"));
    ASSERT_EQ(output.channels, 3);
    ASSERT_EQ(output.pixels.size(), 3u * 2u * 3u);
    for (std::size_t pixel = 0; pixel < 6; ++pixel) {
        EXPECT_EQ(output.pixels[pixel * 3 + 0], input.pixels[pixel * 2 + 0] * 2.0f) << pixel;
        EXPECT_EQ(output.pixels[pixel * 3 + 1], input.pixels[pixel * 2 + 1] * 2.0f) << pixel;
        EXPECT_EQ(output.pixels[pixel * 3 + 2], 0.0f) << pixel;
    }
}

TEST_F(Command, WritesTenBitDpxBackAsTenBits) {
    Image input = makeImage(8, 4, 3);
    for (std::size_t index = 0; index < input.pixels.size(); ++index) {
        // Values k/1023 with k = index × 37 % 1024 sit on the 10-bit grid, for example index 1
        // gives 37/1023.
        input.pixels[index] = static_cast<float>(index * 37 % 1024) / 1023.0f;
    }
    OIIO::ImageSpec header(8, 4, 3, OIIO::TypeDesc::UINT16);
    header.attribute("oiio:BitsPerSample", 10);
    writeImage(file("in.dpx"), input, header);
    // Confirms that the writer really kept 10 bits, so the check on the output tests the command
    // and not the writer.
    ASSERT_EQ(headerOf(file("in.dpx")).get_int_attribute("oiio:BitsPerSample"), 10);
    CommandResult result = run(
        {"render", FIXTURE_BUNDLE, "-i", file("in.dpx").string(), "-o", file("out.dpx").string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(headerOf(file("out.dpx")).get_int_attribute("oiio:BitsPerSample"), 10);
    Image output = readImage(file("out.dpx"));
    // The output is compared with the input as read back from the DPX, not with the original
    // floats. No gain is set, so the fixture's default of 1 applies.
    Image reread = readImage(file("in.dpx"));
    ASSERT_EQ(output.pixels.size(), reread.pixels.size());
    for (std::size_t index = 0; index < reread.pixels.size(); ++index) {
        ASSERT_EQ(output.pixels[index], reread.pixels[index]) << "component " << index;
    }
}

// A FIFO, /dev/zero and a folder, each named like an image. Every one must be refused with exit
// code 1 before any output is written.
TEST_F(Command, RefusesInputsThatAreNoRegularFiles) {
    ASSERT_EQ(mkfifo(file("fifo.exr").c_str(), 0600), 0);
    fs::create_directory(file("folder.exr"));
    for (const std::string& input :
         {file("fifo.exr").string(), std::string("/dev/zero"), file("folder.exr").string()}) {
        CommandResult result =
            run({"render", FIXTURE_BUNDLE, "-i", input, "-o", file("out.exr").string()});
        EXPECT_EQ(result.exitCode, 1) << input;
        EXPECT_NE(result.errors.find("is not a regular file"), std::string::npos) << result.errors;
    }
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"fifo.exr", "folder.exr"}));
}

// The header claims 20000 × 20000 one-byte samples but carries only 4 bytes. The command must
// refuse it from the size in the header alone.
TEST_F(Command, RefusesAnImageLargerThanItReadsBeforeReadingIt) {
    // A header that claims 20000x20000 pixels over a few bytes of data.
    std::ofstream(file("huge.pgm"), std::ios::binary) << "P5\n20000 20000\n255\n"
                                                      << "abcd";
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("huge.pgm").string(), "-o",
                                file("out.exr").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("too large"), std::string::npos) << result.errors;
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"huge.pgm"}));
}

} // namespace
} // namespace ofxhost::testing
