#include "FreqSepStageRig.h"

#include "DefaultLook.h"
#include "processors/cuda/CudaFreqSepStage.h"
#include "processors/cuda/RenderContextSizes.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRgba = 4;

CudaHelperStruct_TexSurf* newImage(int width, int height) {
    return new CudaHelperStruct_TexSurf(width, height, nullptr, kRgba);
}

} // namespace

FreqSepStageRig::FreqSepStageRig(int width, int height,
                                 const VOR::MorvelaneModulesSettings& settings) {
    context_.width = width;
    context_.height = height;
    context_.freqSep = settings.freqSep;
    context_.resolutionFactor = settings.globalSettings.resolutionFactor;
    context_.imageB = newImage(width, height);
    for (int level = 0; level < kFreqSepSplits; ++level) {
        context_.levelImages[level] = newImage(width, height);
    }
    context_.detailImage = newImage(width, height);
    for (int split = 0; split < kFreqSepSplits; ++split) {
        context_.freqSepFilters[split] = new CudaHelperStruct_GaussianFilter(
            nullptr, width, height, kRgba,
            freqSepFilterSigma(settings.freqSep, split, context_.resolutionFactor));
        context_.freqSepFilters[split]->init();
    }
    // Tiny frames have no room for the filters' reduced levels; those refusals are expected.
    cudaGetLastError();
}

FreqSepStageRig::~FreqSepStageRig() {
    releaseOwnedImage(context_.imageB);
    for (auto& image : context_.levelImages) {
        releaseOwnedImage(image);
    }
    releaseOwnedImage(context_.detailImage);
    for (auto& filter : context_.freqSepFilters) {
        filter->release();
        delete filter;
        filter = nullptr;
    }
}

HostImage FreqSepStageRig::run(const HostImage& frame,
                               const VOR::MorvelaneModulesSettings& settings) {
    uploadImage(*context_.imageB, frame);
    runFreqSepStage(context_, frame.width, frame.height, settings, nullptr);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return downloadImage(*context_.imageB);
}

// Band 6 is the carried detail less band 5, as the stage itself subtracts it.
HostImage FreqSepStageRig::level(int index) const {
    if (index < kFreqSepSplits) {
        return downloadImage(*context_.levelImages[index]);
    }
    HostImage band = downloadImage(*context_.detailImage);
    const HostImage finer = downloadImage(*context_.levelImages[kFreqSepSplits - 1]);
    for (int y = 0; y < band.height; ++y) {
        for (int x = 0; x < band.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                band.at(x, y, c) -= finer.at(x, y, c);
            }
        }
    }
    return band;
}

VOR::MorvelaneModulesSettings equalizerSettings() {
    VOR::MorvelaneModulesSettings settings = VOR::defaultLookSettings();
    settings.freqSep.enabled = true;
    settings.freqSep.toneSelectBool = false;
    return settings;
}
