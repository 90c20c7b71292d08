#include "CommandLine.h"

#include "ContextNames.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ofxhost::command {

namespace {

// Hands out the arguments one by one, each option's value with it.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    bool done() const { return next_ >= arguments_.size(); }
    const std::string& take() { return arguments_[next_++]; }

    const std::string& valueOf(const std::string& option) {
        if (done()) {
            throw UsageError(option + " needs a value");
        }
        return take();
    }

private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
};

int parseFrame(const std::string& text, const std::string& whole) {
    char* end = nullptr;
    errno = 0;
    long frame = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || frame < 0 || frame > 99999999) {
        throw UsageError("--frames expects FIRST-LAST with whole frame numbers, not '" + whole +
                         "'");
    }
    return static_cast<int>(frame);
}

FrameRange parseFrames(const std::string& text) {
    std::size_t dash = text.find('-');
    FrameRange range;
    range.first = parseFrame(text.substr(0, dash), text);
    range.last = dash == std::string::npos ? range.first : parseFrame(text.substr(dash + 1), text);
    if (range.last < range.first) {
        throw UsageError("--frames " + text + " ends before it starts");
    }
    return range;
}

double parseTime(const std::string& text) {
    char* end = nullptr;
    double time = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(time)) {
        throw UsageError("--time expects a number, not '" + text + "'");
    }
    return time;
}

ParamAssignment parseAssignment(const std::string& text) {
    ParamAssignment assignment;
    std::size_t equals = text.find('=');
    assignment.name = text.substr(0, equals);
    if (equals != std::string::npos) {
        assignment.value = text.substr(equals + 1);
        assignment.hasValue = true;
    }
    if (assignment.name.empty()) {
        throw UsageError("--set expects NAME=VALUE, not '" + text + "'");
    }
    return assignment;
}

// "CLIP=FILE" when the text before the first '=' is a clip name (letters, digits, '_');
// anything else is a file name.
void parseInput(const std::string& text, RenderOptions& options) {
    std::size_t equals = text.find('=');
    bool named = equals != std::string::npos && equals > 0 &&
                 std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(equals),
                             [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!named) {
        if (!options.input.empty()) {
            throw UsageError("-i FILE is given twice; name the other clips with -i CLIP=FILE");
        }
        options.input = text;
        return;
    }
    ClipInput input{text.substr(0, equals), text.substr(equals + 1)};
    if (input.path.empty()) {
        throw UsageError("-i " + text + " names no file");
    }
    for (const ClipInput& given : options.clipInputs) {
        if (given.clip == input.clip) {
            throw UsageError("clip '" + input.clip + "' is given two images");
        }
    }
    options.clipInputs.push_back(input);
}

const std::string& requireBundle(ArgumentReader& reader, const std::string& command) {
    if (reader.done()) {
        throw UsageError(command + " needs a bundle");
    }
    const std::string& bundle = reader.take();
    if (bundle.rfind("-", 0) == 0) {
        throw UsageError(command + " needs a bundle before its options, not '" + bundle + "'");
    }
    return bundle;
}

DescribeOptions parseDescribe(ArgumentReader& reader) {
    DescribeOptions options;
    options.bundle = requireBundle(reader, "describe");
    while (!reader.done()) {
        const std::string& argument = reader.take();
        if (argument == "--context") {
            options.context = contextFromShortName(reader.valueOf(argument));
        } else if (argument == "--plugin") {
            options.plugin = reader.valueOf(argument);
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--like") {
            addHostPattern(options.like, reader.valueOf(argument));
        } else {
            throw UsageError("describe does not take '" + argument + "'");
        }
    }
    return options;
}

RenderOptions parseRender(ArgumentReader& reader) {
    RenderOptions options;
    options.bundle = requireBundle(reader, "render");
    while (!reader.done()) {
        const std::string& argument = reader.take();
        if (argument == "-i" || argument == "--input") {
            parseInput(reader.valueOf(argument), options);
        } else if (argument == "--plugin") {
            options.plugin = reader.valueOf(argument);
        } else if (argument == "-o" || argument == "--output") {
            options.output = reader.valueOf(argument);
        } else if (argument == "--set") {
            options.assignments.push_back(parseAssignment(reader.valueOf(argument)));
        } else if (argument == "--time") {
            options.time = parseTime(reader.valueOf(argument));
        } else if (argument == "--frames") {
            options.frames = parseFrames(reader.valueOf(argument));
        } else if (argument == "--context") {
            options.context = contextFromShortName(reader.valueOf(argument));
        } else if (argument == "--cuda") {
            options.cuda = true;
        } else if (argument == "--like") {
            addHostPattern(options.like, reader.valueOf(argument));
        } else {
            throw UsageError("render does not take '" + argument + "'");
        }
    }
    if ((options.input.empty() && options.clipInputs.empty()) || options.output.empty()) {
        throw UsageError("render needs an input (-i) and an output (-o)");
    }
    if (options.time && options.frames) {
        throw UsageError("render takes --time or --frames, not both");
    }
    return options;
}

} // namespace

Command parseCommandLine(const std::vector<std::string>& arguments) {
    ArgumentReader reader(arguments);
    if (reader.done()) {
        throw UsageError("no command given");
    }
    const std::string& command = reader.take();
    if (command == "help" || command == "--help" || command == "-h") {
        return HelpRequest{};
    }
    if (command == "describe") {
        return parseDescribe(reader);
    }
    if (command == "render") {
        return parseRender(reader);
    }
    throw UsageError("unknown command '" + command + "'");
}

std::string usageText() {
    return "usage:\n"
           "  ofxhost describe BUNDLE [--plugin ID] [--context filter|general] [--json]\n"
           "                  [--like HOST]...\n"
           "  ofxhost render BUNDLE [--plugin ID] -i IN [-i CLIP=IN]... -o OUT\n"
           "                 [--set NAME=VALUE]... [--time T] [--frames FIRST-LAST]\n"
           "                 [--context filter|general] [--cuda] [--like HOST]...\n"
           "\n"
           "--plugin picks an effect of a bundle that has several (default: the first).\n"
           "IN and OUT are EXR, TIFF, PNG or DPX files; -i IN feeds the source clip, -i CLIP=IN\n"
           "any input clip by name. With --frames, a run of # in a name (in.####.exr) or %04d\n"
           "stands for the zero-padded frame number. --set applies a user edit in order:\n"
           "numbers, true/false, option labels or indices, text; a push button is pressed with\n"
           "--set NAME.\n"
           "--like behaves like hosts that lack something or do it their own way: " +
           hostPatternNames() + ".\n";
}

} // namespace ofxhost::command
