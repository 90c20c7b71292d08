/*
 * Builds the render context members the diffusion stage uses for one frame size: the working
 * image, and for each diffusion level a Gaussian filter with its sigma from the settings and an
 * image shrunk by that filter's steps. run uploads a frame, linearizes it in place, runs the stage
 * on the default stream, collects the GPU status and downloads the working image. The destructor
 * waits for the device before releasing anything the rig created.
 */
#include "DiffusionStageRig.h"

#include "processors/cuda/CudaColorTransforms.h"
#include "processors/cuda/CudaDiffusionStage.h"
#include "processors/cuda/RenderContextSizes.h"

namespace {

using VOR::diffusionLevelSteps;
using VOR::kDiffusionLevels;

constexpr int kRgba = 4;

CudaHelperStruct_TexSurf* newImage(int width, int height) {
    return new CudaHelperStruct_TexSurf(width, height, nullptr, kRgba);
}

} // namespace

DiffusionStageRig::DiffusionStageRig(int width, int height,
                                     const VOR::MorvelaneModulesSettings& settings)
    : width_(width), height_(height) {
    context_.width = width;
    context_.height = height;
    context_.diffusion = settings.diffusion;
    context_.resolutionFactor = settings.globalSettings.resolutionFactor;
    context_.imageB = newImage(width, height);
    // Each level's step count feeds the next call, and the level image is the frame shifted right
    // by it: 2 steps give a 34x18 frame an 8x4 level image.
    int previousSteps = 0;
    for (int level = 0; level < kDiffusionLevels; ++level) {
        auto* filter = new CudaHelperStruct_GaussianFilter(
            nullptr, width, height, kRgba,
            diffusionFilterSigma(settings.diffusion, level, context_.resolutionFactor));
        filter->init();
        context_.diffusionFilters[level] = filter;
        const int steps = diffusionLevelSteps(*filter, previousSteps);
        context_.diffusionLevels[level] = newImage(width >> steps, height >> steps);
        previousSteps = steps;
    }
}

DiffusionStageRig::~DiffusionStageRig() {
    // Waits so that no queued kernel still reads the images and filters freed below.
    cudaDeviceSynchronize();
    releaseOwnedImage(context_.imageB);
    for (auto& image : context_.diffusionLevels) {
        releaseOwnedImage(image);
    }
    for (CudaHelperStruct_GaussianFilter*& filter : context_.diffusionFilters) {
        filter->release();
        delete filter;
        filter = nullptr;
    }
}

HostImage DiffusionStageRig::run(const HostImage& frame,
                                 const VOR::MorvelaneModulesSettings& settings,
                                 cudaError_t* launchError) {
    // The frame is linearized in place before the stage, and the status is taken only after all
    // queued work has finished.
    uploadImage(*context_.imageB, frame);
    VOR::launchLinearization(width_, height_, *context_.imageB, nullptr);
    runDiffusionStage(context_, width_, height_, settings, nullptr);
    const cudaError_t status = finishGpuWork();
    if (launchError != nullptr) {
        *launchError = status;
    }
    return downloadImage(*context_.imageB);
}

VOR::MorvelaneModulesSettings diffusionSettings(float radius, float sigmaRatio, float weightRatio,
                                                float strength) {
    VOR::MorvelaneModulesSettings settings;
    // Frequency separation is switched off explicitly, and every other field keeps its default.
    settings.freqSep.enabled = false;
    settings.diffusion.enabled = true;
    settings.diffusion.radius = radius;
    settings.diffusion.sigmaRatio = sigmaRatio;
    settings.diffusion.weightRatio = weightRatio;
    settings.diffusion.strength = strength;
    return settings;
}
