#include "DeviceFrame.h"
#include "FreqSepStageRig.h"
#include "GpuTestImages.h"
#include "PipelineRuns.h"

#include "processors/cuda/CudaKernel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HostImage tenTimes(const HostImage& band) {
    HostImage shown = band;
    for (int y = 0; y < band.height; ++y) {
        for (int x = 0; x < band.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                shown.at(x, y, c) = 10.0f * band.at(x, y, c);
            }
            shown.at(x, y, 3) = 1.0f;
        }
    }
    return shown;
}

// Gains, a luma blend and a tone selection that would all change the frame if it were rebuilt.
VOR::MorvelaneModulesSettings displaySettings(int zone) {
    VOR::MorvelaneModulesSettings settings = equalizerSettings();
    VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    freqSep.gain1_1 = 1.0f;
    freqSep.gain1_4 = -0.5f;
    freqSep.gain1_32 = 2.0f;
    freqSep.lumaBlend = 0.7f;
    freqSep.toneSelectBool = true;
    freqSep.toneSelectVal = 200.0f;
    freqSep.showZone = true;
    freqSep.showZoneInt = zone;
    return settings;
}

struct DisplayCase {
    int zone;
    int band;
};

// Zone #1 shows the finest band, zone #6 the coarsest, a zone above 6 the coarsest too: ten times
// the band with alpha 1, and neither the gains nor the tone selection.
TEST(FreqSepBandDisplay, ShowsTenTimesTheBandOfTheZone) {
    const DisplayCase cases[] = {{1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {7, 1}, {100, 1}};
    const HostImage input = patternImage(29, 17, 4, 9u, false);
    for (const DisplayCase& testCase : cases) {
        SCOPED_TRACE("zone " + std::to_string(testCase.zone));
        const VOR::MorvelaneModulesSettings settings = displaySettings(testCase.zone);
        FreqSepStageRig rig(input.width, input.height, settings);
        VOR::MorvelaneModulesSettings rebuilt = settings;
        rebuilt.freqSep.showZone = false;
        rig.run(input, rebuilt);
        const HostImage band = rig.level(testCase.band);
        EXPECT_TRUE(sameImages(rig.run(input, settings), tenTimes(band)));
    }
}

// A zone number of 0 or below, or the display switch off, gives the rebuilt frame.
TEST(FreqSepBandDisplay, ShowsTheResultWithoutAZoneToShow) {
    const HostImage input = patternImage(29, 17, 4, 10u, false);
    VOR::MorvelaneModulesSettings rebuilt = displaySettings(3);
    rebuilt.freqSep.showZone = false;
    FreqSepStageRig rig(input.width, input.height, rebuilt);
    const HostImage expected = rig.run(input, rebuilt);
    for (int zone : {0, -3}) {
        SCOPED_TRACE("zone " + std::to_string(zone));
        EXPECT_TRUE(sameImages(rig.run(input, displaySettings(zone)), expected));
    }
}

// While a band is on display, the frame shows the band alone: halation and grain, switched on,
// change nothing.
TEST(FreqSepBandDisplay, StopsHalationAndGrainInThePipeline) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    HostImage source = patternImage(21, 13, 4, 12u, false);
    for (std::size_t i = 3; i < source.values.size(); i += 4) {
        source.values[i] = 1.0f;
    }
    const VOR::MorvelaneModulesSettings alone = displaySettings(2);
    VOR::MorvelaneModulesSettings withLaterStages = alone;
    withLaterStages.halation.enabled = true;
    withLaterStages.halation.blend = 1.0f;
    withLaterStages.halation.spatialStrength = 2.0f;
    withLaterStages.grain.enabled = true;
    const HostImage expected = renderFrame(stream, source, alone);
    EXPECT_TRUE(identicalBits(renderFrame(stream, source, withLaterStages), expected));
    cudaStreamDestroy(stream);
}

} // namespace
