// The `ofxhost` command as a user runs it: a separate process on real image files.

#include <OpenImageIO/imageio.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace ofxhost::testing {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

std::string readText(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each test works in a folder of its own under the private HOME the test main made.
class Command : public ::testing::Test {
protected:
    Command() : folder_(fs::path(std::getenv("HOME")) / "command") {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    fs::path file(const std::string& name) const { return folder_ / name; }

    CommandResult run(const std::vector<std::string>& arguments) const {
        fs::path output = folder_.parent_path() / "stdout.txt";
        fs::path errors = folder_.parent_path() / "stderr.txt";
        std::vector<std::string> command = {OFXHOST_COMMAND};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : command) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t child = 0;
        CommandResult result;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.output = readText(output);
        result.errors = readText(errors);
        return result;
    }

    std::set<std::string> filesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
};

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
    for (std::size_t index = 0; index < image.pixels.size(); ++index) {
        image.pixels[index] = static_cast<float>(index % 1013) / 256.0f - 1.5f;
    }
    return image;
}

void writeImage(const fs::path& path, const Image& image, OIIO::TypeDesc format) {
    auto output = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(output);
    OIIO::ImageSpec header(image.width, image.height, image.channels, format);
    ASSERT_TRUE(output->open(path.string(), header));
    ASSERT_TRUE(output->write_image(OIIO::TypeDesc::FLOAT, image.pixels.data()));
    ASSERT_TRUE(output->close());
}

Image readImage(const fs::path& path) {
    Image image;
    auto input = OIIO::ImageInput::open(path.string());
    if (!input) {
        ADD_FAILURE() << "cannot read " << path;
        return image;
    }
    const OIIO::ImageSpec header = input->spec_dimensions(0, 0);
    image = Image{header.width, header.height, header.nchannels, {}};
    image.pixels.resize(static_cast<std::size_t>(header.width) * header.height * header.nchannels);
    input->read_image(0, 0, 0, header.nchannels, OIIO::TypeDesc::FLOAT, image.pixels.data());
    return image;
}

void expectScaled(const Image& output, const Image& input, float gain) {
    ASSERT_EQ(output.width, input.width);
    ASSERT_EQ(output.height, input.height);
    ASSERT_EQ(output.channels, input.channels);
    for (std::size_t index = 0; index < input.pixels.size(); ++index) {
        bool alpha = input.channels == 4 && index % 4 == 3;
        ASSERT_EQ(output.pixels[index], alpha ? input.pixels[index] : input.pixels[index] * gain)
            << "component " << index;
    }
}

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

TEST_F(Command, RendersOnTheGpuRuntimesStreamWhenAskedForCuda) {
    Image input = makeImage(33, 17, 4);
    writeImage(file("in.exr"), input, OIIO::TypeDesc::FLOAT);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.exr").string(), "-o",
                                file("out.exr").string(), "--set", "gain=-0.5", "--cuda"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    expectScaled(readImage(file("out.exr")), input, -0.5f);
}

TEST_F(Command, WritesBackAsManyChannelsAsTheInputHad) {
    Image input = makeImage(9, 4, 3);
    writeImage(file("in.tif"), input, OIIO::TypeDesc::FLOAT);
    CommandResult result = run({"render", FIXTURE_BUNDLE, "-i", file("in.tif").string(), "-o",
                                file("out.tif").string(), "--set", "gain=3"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    expectScaled(readImage(file("out.tif")), input, 3.0f);
}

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
        expectScaled(readImage(file("out.000" + std::to_string(frame) + ".exr")), inputs[frame - 1],
                     2.0f);
    }
    EXPECT_NE(result.errors.find("3/3"), std::string::npos) << result.errors;
}

struct FailingRun {
    std::vector<std::string> arguments; // after "render BUNDLE -i in.exr -o out.exr"
    const char* input;
    const char* message;
    int exitCode;
};

TEST_F(Command, BadInputIsNamedAndLeavesNoOutput) {
    writeImage(file("in.exr"), makeImage(4, 4, 4), OIIO::TypeDesc::FLOAT);
    std::ofstream(file("garbage.exr")) << "not an image";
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
        EXPECT_EQ(filesInFolder(), (std::set<std::string>{"in.exr", "garbage.exr"}));
    }
}

TEST_F(Command, DescribesThePluginAsTextAndAsJson) {
    CommandResult text = run({"describe", FIXTURE_BUNDLE});
    ASSERT_EQ(text.exitCode, 0) << text.errors;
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

    CommandResult json = run({"describe", FIXTURE_BUNDLE, "--json", "--context", "general"});
    ASSERT_EQ(json.exitCode, 0) << json.errors;
    for (const char* expected :
         {"\"identifier\": \"test.morvelane.fixture\"", "\"context\": \"general\"",
          "\"name\": \"count\"", "\"parent\": \"settings\"", "\"default\": 3",
          "\"optionValues\": [", "\"default\": \"hello\""}) {
        EXPECT_NE(json.output.find(expected), std::string::npos) << expected;
    }
}

} // namespace
} // namespace ofxhost::testing
