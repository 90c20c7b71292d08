#pragma once

#include "HostPatterns.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ofxhost::command {

// A command line that does not say what to do; reported with the usage text, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HelpRequest {};

struct DescribeOptions {
    std::string bundle;
    std::string plugin;  // the plug-in's identifier; empty: the bundle's first
    std::string context; // the standard's context name; empty: the plug-in's first
    bool json = false;
    HostPatterns like;
};

// "--set NAME=VALUE"; "--set NAME" has no value (a push button press), "--set NAME=" an empty
// one (an empty string, or also a press).
struct ParamAssignment {
    std::string name;
    std::string value;
    bool hasValue = false;
};

struct FrameRange {
    int first = 0;
    int last = 0;
};

// "-i CLIP=FILE": the image of a named input clip.
struct ClipInput {
    std::string clip;
    std::string path;
};

struct RenderOptions {
    std::string bundle;
    std::string plugin; // the plug-in's identifier; empty: the bundle's first
    std::string input;  // "-i FILE": the source clip's image
    std::vector<ClipInput> clipInputs;
    std::string output;
    std::vector<ParamAssignment> assignments;
    std::optional<double> time;
    std::optional<FrameRange> frames;
    std::string context;
    bool cuda = false;
    HostPatterns like;
};

using Command = std::variant<HelpRequest, DescribeOptions, RenderOptions>;

// The arguments after the program name. Throws UsageError.
Command parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace ofxhost::command
