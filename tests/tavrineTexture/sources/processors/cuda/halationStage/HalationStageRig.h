#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"
#include "processors/cuda/CudaRenderContext.h"

// The render-context members the halation stage works with, made for one frame size with the
// blur sigma of the given settings and released with the rig. Every other member stays null, so a
// stage that reached for one would fail here.
class HalationStageRig {
public:
    HalationStageRig(int width, int height, const VOR::MorvelaneModulesSettings& settings);
    ~HalationStageRig();
    HalationStageRig(const HalationStageRig&) = delete;
    HalationStageRig& operator=(const HalationStageRig&) = delete;

    // Runs the stage on a four-channel frame of ACEScct values and returns the working image
    // after it; the stage must leave no launch error behind.
    HostImage run(const HostImage& frame, const VOR::MorvelaneModulesSettings& settings);

    // Blurs a four-channel image with a filter of the rig's sigma, apart from the stage.
    HostImage blur(const HostImage& image) const;

private:
    VOR::CudaRenderContext context_;
    float sigma_;
};

// Settings with halation on at its parameters' defaults.
VOR::MorvelaneModulesSettings halationSettings();

// The halation kernel alone on a linear frame and its blur; returns the frame it writes.
HostImage runHalationKernel(const HostImage& linearFrame, const HostImage& blurred,
                            const VOR::MorvelaneModulesSettings& settings);
