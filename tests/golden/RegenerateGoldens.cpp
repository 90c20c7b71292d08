// Renders the chart and every golden image anew and keeps a new file only where its pixels
// changed: the files carry the time they were written, so an unchanged image keeps its bytes
// and only the changed ones show in review. Run through scripts/regenerate-goldens.sh.

#include "GoldenCases.h"

#include "ImageFiles.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool samePixels(const ofxhost::Frame& a, const ofxhost::Frame& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(float)) == 0;
}

// Moves the fresh file over the kept one unless both hold the same pixels.
void keep(const fs::path& fresh, const std::string& name) {
    const fs::path kept = golden::goldenPath(name);
    if (fs::exists(kept) && samePixels(ofxhost::command::readImage(fresh.string()).frame,
                                       ofxhost::command::readImage(kept.string()).frame)) {
        std::cout << "unchanged " << kept.string() << '\n';
        return;
    }
    fs::copy_file(fresh, kept, fs::copy_options::overwrite_existing);
    std::cout << "written   " << kept.string() << '\n';
}

} // namespace

int main() {
    try {
        const fs::path scratch = fs::temp_directory_path() / "morvelane-goldens";
        fs::create_directories(scratch);
        const fs::path chartFile = scratch / "chart.exr";
        ofxhost::command::ImageFile floatRgb;
        floatRgb.format = OIIO::TypeDesc::FLOAT;
        ofxhost::command::writeImage(chartFile.string(), golden::chart(), floatRgb);
        keep(chartFile, "chart");
        for (const golden::GoldenCase& goldenCase : golden::goldenCases()) {
            const fs::path output = scratch / (goldenCase.name + ".exr");
            golden::renderCase(goldenCase, golden::goldenPath("chart"), output.string());
            keep(output, goldenCase.name);
        }
        fs::remove_all(scratch);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
