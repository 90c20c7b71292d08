// Each golden look rendered now against the image kept beside this file. The CPU backend runs a
// frame's blocks on several threads, but every pixel's sums run in one fixed order, so the
// images must match bit for bit.

#include "GoldenCases.h"

#include "ImageFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace golden {

// Named in test listings by the case, not by its bytes.
void PrintTo(const GoldenCase& goldenCase, std::ostream* out) {
    *out << goldenCase.name;
}

} // namespace golden

namespace {

// The number of differing values and the first of them, for the failure message.
std::string differences(const ofxhost::Frame& actual, const ofxhost::Frame& expected) {
    if (actual.width != expected.width || actual.height != expected.height) {
        return "sizes differ";
    }
    std::size_t count = 0;
    std::string first;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        if (std::memcmp(&actual.pixels[i], &expected.pixels[i], sizeof(float)) != 0) {
            if (count++ == 0) {
                const std::size_t pixel = i / 4;
                first = " first at x " + std::to_string(pixel % actual.width) + ", y " +
                        std::to_string(pixel / actual.width) + " channel " + std::to_string(i % 4) +
                        ": " + std::to_string(actual.pixels[i]) + " instead of " +
                        std::to_string(expected.pixels[i]);
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " values differ;" + first;
}

TEST(GoldenLooks, TheKeptChartIsTheOneDescribed) {
    const ofxhost::Frame kept = ofxhost::command::readImage(golden::goldenPath("chart")).frame;
    EXPECT_EQ(differences(kept, golden::chart()), "")
        << "run scripts/regenerate-goldens.sh after changing the chart";
}

class GoldenLook : public ::testing::TestWithParam<golden::GoldenCase> {};

TEST_P(GoldenLook, MatchesItsKeptImage) {
    const golden::GoldenCase& goldenCase = GetParam();
    const std::string output = ::testing::TempDir() + goldenCase.name + ".exr";
    golden::renderCase(goldenCase, golden::goldenPath("chart"), output);
    const ofxhost::Frame rendered = ofxhost::command::readImage(output).frame;
    const ofxhost::Frame kept =
        ofxhost::command::readImage(golden::goldenPath(goldenCase.name)).frame;
    EXPECT_EQ(differences(rendered, kept), "")
        << "review the change, then run scripts/regenerate-goldens.sh";
}

std::string caseName(const ::testing::TestParamInfo<golden::GoldenCase>& info) {
    std::string name;
    for (char c : info.param.name) {
        name += c == '-' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(FactoryLooksAndModules, GoldenLook,
                         ::testing::ValuesIn(golden::goldenCases()), caseName);

} // namespace
