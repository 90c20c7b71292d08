#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"
#include "processors/cuda/CudaRenderContext.h"

// The render-context members the spatial equalizer works with, made for one frame size with the
// blur sigmas of the given settings and released with the rig. Every other member stays null, so a
// stage that reached for one would fail here.
class FreqSepStageRig {
public:
    FreqSepStageRig(int width, int height, const VOR::MorvelaneModulesSettings& settings);
    ~FreqSepStageRig();
    FreqSepStageRig(const FreqSepStageRig&) = delete;
    FreqSepStageRig& operator=(const FreqSepStageRig&) = delete;

    // Runs the stage on a four-channel frame of ACEScct values and returns the working image
    // after it; the stage must leave no launch error behind.
    HostImage run(const HostImage& frame, const VOR::MorvelaneModulesSettings& settings);

    // Level 0, the residual, or band 1 to 6, as the last run left them when it rebuilt the frame.
    HostImage level(int index) const;

private:
    VOR::CudaRenderContext context_;
    HostImage input_;
};

// Settings with the spatial equalizer on at its parameters' defaults, every gain 0, no band on
// display and no tone selection.
VOR::MorvelaneModulesSettings equalizerSettings();
