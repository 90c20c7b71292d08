#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"
#include "processors/cuda/CudaRenderContext.h"

// The members of a render context that the diffusion stage works in, made for one frame size and
// for the sigmas of a record, on the default stream; everything else stays null, so a stage that
// reached for another member would fail here. Released with the rig.
class DiffusionStageRig {
public:
    DiffusionStageRig(int width, int height, const VOR::MorvelaneModulesSettings& settings);
    ~DiffusionStageRig();
    DiffusionStageRig(const DiffusionStageRig&) = delete;
    DiffusionStageRig& operator=(const DiffusionStageRig&) = delete;

    // Runs the stage on a four-channel ACEScct frame and returns the working image after it; the
    // launch errors of the run go to `launchError` when given.
    HostImage run(const HostImage& frame, const VOR::MorvelaneModulesSettings& settings,
                  cudaError_t* launchError = nullptr);

private:
    int width_;
    int height_;
    VOR::CudaRenderContext context_;
};

// A record with only the diffusion switched on, with these blur and blend values.
VOR::MorvelaneModulesSettings diffusionSettings(float radius, float sigmaRatio, float weightRatio,
                                                float strength);
