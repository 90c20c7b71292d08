// Writes the chart and every golden image anew; run through scripts/regenerate-goldens.sh.

#include "GoldenCases.h"

#include "ImageFiles.h"

#include <exception>
#include <iostream>

int main() {
    try {
        const std::string chartFile = golden::goldenPath("chart");
        ofxhost::command::writeImage(chartFile, golden::chart(), false, OIIO::TypeDesc::FLOAT);
        for (const golden::GoldenCase& goldenCase : golden::goldenCases()) {
            golden::renderCase(goldenCase, chartFile, golden::goldenPath(goldenCase.name));
            std::cout << golden::goldenPath(goldenCase.name) << '\n';
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
