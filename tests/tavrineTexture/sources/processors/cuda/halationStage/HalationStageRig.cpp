/*
 * Test rig and helpers around the CUDA halation stage and kernel. The rig builds a render context
 * that holds only two RGBA device images and a Gaussian filter for one frame size, using the sigma
 * the settings give. run uploads a frame into the second image, runs the stage and downloads that
 * same image, and the destructor frees what the constructor made. blur applies a separate filter
 * of the rig's sigma, and runHalationKernel launches the kernel by itself on two uploaded images.
 */
#include "HalationStageRig.h"

#include "DefaultLook.h"
#include "processors/cuda/CudaHalationStage.h"
#include "processors/cuda/RenderContextSizes.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRgba = 4;

} // namespace

HalationStageRig::HalationStageRig(int width, int height,
                                   const VOR::MorvelaneModulesSettings& settings)
    : sigma_(halationFilterSigma(settings.halation, settings.globalSettings.resolutionFactor)) {
    context_.width = width;
    context_.height = height;
    context_.halation = settings.halation;
    context_.resolutionFactor = settings.globalSettings.resolutionFactor;
    // Both images are made at the construction size, so any frame given to run must have that
    // size.
    context_.imageA = new CudaHelperStruct_TexSurf(width, height, nullptr, kRgba);
    context_.imageB = new CudaHelperStruct_TexSurf(width, height, nullptr, kRgba);
    context_.halationFilter =
        new CudaHelperStruct_GaussianFilter(nullptr, width, height, kRgba, sigma_);
    context_.halationFilter->init();
    // Tiny frames have no room for the filter's reduced levels; those refusals are expected.
    cudaGetLastError();
}

HalationStageRig::~HalationStageRig() {
    releaseOwnedImage(context_.imageA);
    releaseOwnedImage(context_.imageB);
    // The filter's device resources are released before the object itself is deleted.
    context_.halationFilter->release();
    delete context_.halationFilter;
}

HostImage HalationStageRig::run(const HostImage& frame,
                                const VOR::MorvelaneModulesSettings& settings) {
    uploadImage(*context_.imageB, frame);
    runHalationStage(context_, frame.width, frame.height, settings, nullptr);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    // The stage's result is read back from the same image the frame was uploaded into.
    return downloadImage(*context_.imageB);
}

HostImage HalationStageRig::blur(const HostImage& image) const {
    CudaHelperStruct_GaussianFilter filter(nullptr, image.width, image.height, kRgba, sigma_);
    filter.init();
    // Clears the error init may leave on small images, as the constructor does.
    cudaGetLastError();
    CudaHelperStruct_TexSurf gpuImage(image.width, image.height, nullptr, kRgba);
    uploadImage(gpuImage, image);
    filter.apply(gpuImage);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    HostImage blurred = downloadImage(gpuImage);
    gpuImage.release();
    filter.release();
    return blurred;
}

VOR::MorvelaneModulesSettings halationSettings() {
    VOR::MorvelaneModulesSettings settings = VOR::defaultLookSettings();
    settings.halation.enabled = true;
    return settings;
}

HostImage runHalationKernel(const HostImage& linearFrame, const HostImage& blurred,
                            const VOR::MorvelaneModulesSettings& settings) {
    CudaHelperStruct_TexSurf imageA(linearFrame.width, linearFrame.height, nullptr, 4);
    CudaHelperStruct_TexSurf imageB(linearFrame.width, linearFrame.height, nullptr, 4);
    uploadImage(imageA, linearFrame);
    uploadImage(imageB, blurred);
    // imageA holds the linear frame and imageB the blur; the kernel's output is read back from
    // imageB, over the blur.
    launchHalation(linearFrame.width, linearFrame.height, imageA, imageB, settings, nullptr);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    HostImage result = downloadImage(imageB);
    imageA.release();
    imageB.release();
    return result;
}
