#include "FramePattern.h"

#include <regex>

namespace ofxhost::command {

namespace {

// Only the file name carries the pattern; a '#' in a folder name is just a character.
std::size_t fileNameStart(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

const std::regex& printfPattern() {
    static const std::regex pattern("%(0?)([0-9]*)d");
    return pattern;
}

std::string padded(int frame, std::size_t width) {
    std::string digits = std::to_string(frame < 0 ? -frame : frame);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return (frame < 0 ? "-" : "") + digits;
}

} // namespace

bool hasFramePattern(const std::string& path) {
    std::string name = path.substr(fileNameStart(path));
    return name.find('#') != std::string::npos || std::regex_search(name, printfPattern());
}

std::string expandFramePattern(const std::string& path, int frame) {
    std::size_t start = fileNameStart(path);
    std::string name = path.substr(start);
    std::size_t hashes = name.find('#');
    if (hashes != std::string::npos) {
        std::size_t end = name.find_first_not_of('#', hashes);
        std::size_t width = (end == std::string::npos ? name.size() : end) - hashes;
        name.replace(hashes, width, padded(frame, width));
        return path.substr(0, start) + name;
    }
    std::smatch match;
    if (std::regex_search(name, match, printfPattern())) {
        std::size_t width = match[2].length() == 0 ? 0 : std::stoul(match[2].str());
        name.replace(match.position(0), match.length(0), padded(frame, width));
    }
    return path.substr(0, start) + name;
}

} // namespace ofxhost::command
