#include "HostPatterns.h"

#include "CommandLine.h"

namespace ofxhost::command {

namespace {

// Whole pixels of float RGBA, as hosts that align their rows pad them.
constexpr int kRowPaddingBytes = 64;

const struct {
    const char* name;
    bool HostPatterns::*flag;
} kPatterns[] = {
    {"no-string-choices", &HostPatterns::noStringChoices},
    {"string-choices-fail-at-creation", &HostPatterns::stringChoicesFailAtCreation},
    {"no-bundle-path", &HostPatterns::noBundlePath},
    {"no-instance-changed", &HostPatterns::noInstanceChanged},
    {"instance-per-frame", &HostPatterns::instancePerFrame},
    {"negative-row-bytes", &HostPatterns::negativeRowBytes},
    {"padded-rows", &HostPatterns::paddedRows},
};

} // namespace

void addHostPattern(HostPatterns& patterns, const std::string& name) {
    for (const auto& pattern : kPatterns) {
        if (name == pattern.name) {
            patterns.*pattern.flag = true;
            return;
        }
    }
    throw UsageError("--like expects one of " + hostPatternNames() + ", not '" + name + "'");
}

std::string hostPatternNames() {
    std::string names;
    for (const auto& pattern : kPatterns) {
        names += (names.empty() ? "" : ", ") + std::string(pattern.name);
    }
    return names;
}

HostOptions hostOptionsLike(const HostPatterns& patterns) {
    HostOptions options;
    options.stringChoices = !patterns.noStringChoices && !patterns.stringChoicesFailAtCreation;
    options.acceptStringChoiceDefinitions = patterns.stringChoicesFailAtCreation;
    options.giveBundlePath = !patterns.noBundlePath;
    options.sendInstanceChanged = !patterns.noInstanceChanged;
    return options;
}

void setRowLayouts(const HostPatterns& patterns, const std::vector<std::string>& clips,
                   FrameFaults& faults) {
    const FrameFaults::RowLayout layout{patterns.paddedRows ? kRowPaddingBytes : 0,
                                        patterns.negativeRowBytes};
    for (const std::string& clip : clips) {
        faults.rowLayouts[clip] = layout;
    }
}

} // namespace ofxhost::command
