#include "FramePattern.h"

#include <gtest/gtest.h>

namespace ofxhost::command {
namespace {

struct PatternCase {
    const char* path;
    int frame;
    const char* expanded;
    bool isPattern;
};

TEST(FramePattern, ExpandsHashRunsAndPrintfNumbers) {
    const PatternCase cases[] = {
        {"in.####.exr", 7, "in.0007.exr", true},
        {"in.#.exr", 12, "in.12.exr", true},       // wider numbers are not cut
        {"in.####.exr", -3, "in.-0003.exr", true}, // the sign goes before the padding
        {"shot_%04d.tif", 42, "shot_0042.tif", true},
        {"shot_%d.tif", 42, "shot_42.tif", true},
        {"dir#1/frame.exr", 5, "dir#1/frame.exr", false}, // only the file name counts
        {"dir/plain.exr", 5, "dir/plain.exr", false},
    };
    for (const PatternCase& pattern : cases) {
        EXPECT_EQ(hasFramePattern(pattern.path), pattern.isPattern) << pattern.path;
        EXPECT_EQ(expandFramePattern(pattern.path, pattern.frame), pattern.expanded)
            << pattern.path;
    }
}

} // namespace
} // namespace ofxhost::command
