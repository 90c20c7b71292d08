/*
 * Builds a render context holding only the members the frequency-separation stage uses, sized for
 * one frame. Filters are created with blur sigmas taken from the construction settings. run
 * uploads a frame into imageB, runs runFreqSepStage and downloads the rebuilt frame. level then
 * reads the stored split images, or rebuilds the last bands from the kept input. The destructor
 * releases every image and filter the constructor allocated.
 */
#include "FreqSepStageRig.h"

#include "DefaultLook.h"
#include "processors/cuda/CudaFreqSepStage.h"
#include "processors/cuda/RenderContextSizes.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using VOR::kFreqSepSplits;

constexpr int kRgba = 4;

// A heap image with no initial data; the rig's destructor releases it.
CudaHelperStruct_TexSurf* newImage(int width, int height) {
    return new CudaHelperStruct_TexSurf(width, height, nullptr, kRgba);
}

} // namespace

// The filter sigmas are fixed here from these settings and resolutionFactor. A later run with
// different blur settings still uses these filters.
FreqSepStageRig::FreqSepStageRig(int width, int height,
                                 const VOR::MorvelaneModulesSettings& settings) {
    context_.width = width;
    context_.height = height;
    context_.freqSep = settings.freqSep;
    context_.resolutionFactor = settings.globalSettings.resolutionFactor;
    context_.imageB = newImage(width, height);
    for (auto& image : context_.levelImages) {
        image = newImage(width, height);
    }
    context_.detailImage = newImage(width, height);
    for (int split = 0; split < kFreqSepSplits; ++split) {
        context_.freqSepFilters[split] = new CudaHelperStruct_GaussianFilter(
            nullptr, width, height, kRgba,
            freqSepFilterSigma(settings.freqSep, split, context_.resolutionFactor));
        // init must follow construction before the stage can blur with the filter.
        context_.freqSepFilters[split]->init();
    }
    // Tiny frames have no room for the filters' reduced levels; those refusals are expected.
    cudaGetLastError();
}

// Each filter is released before deletion and then set to null; the images go through
// releaseOwnedImage.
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
    // The input is kept so that level() can rebuild the last band from it.
    input_ = frame;
    uploadImage(*context_.imageB, frame);
    runFreqSepStage(context_, frame.width, frame.height, settings, nullptr);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return downloadImage(*context_.imageB);
}

// Band 5 takes the place of the carried detail; band 6 is that detail, recomputed from the input
// by the same subtractions as the stage's, less band 5.
HostImage FreqSepStageRig::level(int index) const {
    // stored is the number of split images. An index below it is read directly, an index equal to
    // it is the detail image, and any higher index is rebuilt from input_.
    const int stored = static_cast<int>(context_.levelImages.size());
    if (index < stored) {
        return downloadImage(*context_.levelImages[index]);
    }
    const HostImage band5 = downloadImage(*context_.detailImage);
    if (index == stored) {
        return band5;
    }
    HostImage band6 = input_;
    for (int level = 0; level < stored; ++level) {
        const HostImage split = downloadImage(*context_.levelImages[level]);
        // Element-wise subtraction assumes every level image and input_ have the same size, so the
        // frame passed to run must match the rig's size.
        for (std::size_t i = 0; i < band6.values.size(); ++i) {
            band6.values[i] -= split.values[i];
        }
    }
    for (std::size_t i = 0; i < band6.values.size(); ++i) {
        band6.values[i] -= band5.values[i];
    }
    return band6;
}

// The default look's settings with the equalizer switched on and tone selection off.
VOR::MorvelaneModulesSettings equalizerSettings() {
    VOR::MorvelaneModulesSettings settings = VOR::defaultLookSettings();
    settings.freqSep.enabled = true;
    settings.freqSep.toneSelectBool = false;
    return settings;
}
