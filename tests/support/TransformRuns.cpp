/*
 * Runs single colour-transform launches on host images for tests. Each image is uploaded into a
 * four-channel working surface or a device frame, one launch function is called with a null last
 * argument, the GPU work is finished, and the result is downloaded before the surface is released.
 * runInitModule and runOutModule can hand back the status of finishing that work. colourManaged
 * and regionOfInterest build default settings with only colour management or the region of
 * interest switched on.
 */
#include "TransformRuns.h"

#include "DeviceFrame.h"
#include "processors/cuda/CudaColorTransforms.h"

namespace {

using VOR::launchLinearization;
using VOR::launchLogarization;

void reportLaunch(cudaError_t* launchError) {
    // The status is whatever finishGpuWork returns after the launch; with a null launchError it is
    // dropped, but the wait still happens.
    const cudaError_t status = finishGpuWork();
    if (launchError != nullptr) {
        *launchError = status;
    }
}

CudaHelperStruct_TexSurf workingImageOf(const HostImage& pixels) {
    CudaHelperStruct_TexSurf image(pixels.width, pixels.height, nullptr, 4);
    uploadImage(image, pixels);
    return image;
}

template <class Launch> HostImage runInPlace(const HostImage& working, Launch launch) {
    CudaHelperStruct_TexSurf image = workingImageOf(working);
    // The launch overwrites the working image in place, and the status from finishing its work is
    // not checked here.
    launch(working.width, working.height, image, nullptr);
    finishGpuWork();
    HostImage result = downloadImage(image);
    // The surface is released explicitly once its pixels are on the host.
    image.release();
    return result;
}

HostImage initModuleResult(const HostImage& source, const VOR::MorvelaneModulesSettings& settings,
                           bool linearResult, cudaError_t* launchError) {
    DeviceFrame frame(source.width, source.height);
    frame.upload(source);
    CudaHelperStruct_TexSurf image(source.width, source.height, nullptr, 4);
    // The device frame is handed over as packed rows of source.width pixels, and linearResult goes
    // through unchanged: false for runInitModule, true for runInitModuleLinear.
    launchInitModule(source.width, source.height,
                     packedRows(static_cast<const float4*>(frame.pixels()), source.width), image,
                     settings, linearResult, nullptr);
    reportLaunch(launchError);
    HostImage result = downloadImage(image);
    image.release();
    return result;
}

} // namespace

HostImage runInitModule(const HostImage& source, const VOR::MorvelaneModulesSettings& settings,
                        cudaError_t* launchError) {
    return initModuleResult(source, settings, false, launchError);
}

HostImage runInitModuleLinear(const HostImage& source,
                              const VOR::MorvelaneModulesSettings& settings) {
    return initModuleResult(source, settings, true, nullptr);
}

HostImage runOutModule(const HostImage& working, const HostImage& source,
                       const VOR::MorvelaneModulesSettings& settings, cudaError_t* launchError) {
    DeviceFrame sourceFrame(source.width, source.height);
    DeviceFrame destination(source.width, source.height);
    sourceFrame.upload(source);
    CudaHelperStruct_TexSurf image = workingImageOf(working);
    // Reads the working image together with the untouched source frame and writes into
    // destination, which is downloaded after the surface is released.
    launchOutModule(source.width, source.height, image,
                    packedRows(static_cast<const float4*>(sourceFrame.pixels()), source.width),
                    packedRows(destination.pixels(), source.width), settings, nullptr);
    reportLaunch(launchError);
    image.release();
    return destination.download();
}

HostImage runLinearization(const HostImage& working) {
    return runInPlace(working, launchLinearization);
}

HostImage runLogarization(const HostImage& working) {
    return runInPlace(working, launchLogarization);
}

VOR::MorvelaneModulesSettings colourManaged(int code, bool gamutCompression) {
    VOR::MorvelaneModulesSettings settings;
    // Only the colour management fields change: code picks the camera space and gamutCompression
    // sets rgcEnabled.
    settings.globalSettings.cmsEnabled = true;
    settings.globalSettings.cmsColorSpace = code;
    settings.globalSettings.rgcEnabled = gamutCompression;
    return settings;
}

VOR::MorvelaneModulesSettings regionOfInterest(float ratio, float zoom, float offsetWidth,
                                               float offsetHeight, bool showBorders) {
    VOR::MorvelaneModulesSettings settings;
    // Only the region of interest fields change; every other setting keeps its default.
    settings.globalSettings.roiActive = true;
    settings.globalSettings.roiRatio = ratio;
    settings.globalSettings.roiZoom = zoom;
    settings.globalSettings.roiOffsetWidth = offsetWidth;
    settings.globalSettings.roiOffsetHeight = offsetHeight;
    settings.globalSettings.roiShow = showBorders;
    return settings;
}
