#include "CudaColorTransforms.h"

#include "CudaColorTransformKernels.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "CudaRoi.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

#include <cstddef>

namespace {

__device__ __forceinline__ std::size_t pixelIndex(int x, int y, int w) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
}

__device__ __forceinline__ float3 rgbOf(float4 pixel) {
    return make_float3(pixel.x, pixel.y, pixel.z);
}

// A source pixel as the transforms take it: NaN as 0, infinities and huge values at the bound of
// the working values, so that one bad pixel cannot spread through the blurs of the look stages.
__device__ __forceinline__ float4 boundedSource(float4 pixel) {
    return make_float4(boundedValue(pixel.x), boundedValue(pixel.y), boundedValue(pixel.z),
                       boundedValue(pixel.w));
}

// The band colour: black, or with the borders shown red at the output level of ACEScct grey 0.5.
__device__ __forceinline__ float4 roiBandColor(const VOR::MorvelaneModulesSettings& settings) {
    if (!settings.globalSettings.roiShow) {
        return make_float4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    const float grey = 0.5f;
    const float red =
        managesColor(settings)
            ? acescctToCamera(settings.globalSettings.cmsColorSpace, make_float3(grey, grey, grey))
                  .x
            : grey;
    return make_float4(red, 0.0f, 0.0f, 1.0f);
}

} // namespace

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_initModule(int w, int h, const float4* src, cudaSurfaceObject_t out,
                 VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    int2 read = make_int2(x, y);
    if (settings.globalSettings.roiActive) {
        read = nearestVisiblePixel(roiBorders(w, h, settings), x, y, w, h);
    }
    const float4 s = boundedSource(src[pixelIndex(read.x, read.y, w)]);
    float3 color = rgbOf(s);
    if (managesColor(settings)) {
        color = cameraToAcescct(settings.globalSettings.cmsColorSpace,
                                settings.globalSettings.rgcEnabled, color);
    }
    writePixel(make_float4(color.x, color.y, color.z, s.w), out, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_outModule(int w, int h, cudaSurfaceObject_t work, const float4* src, float4* dst,
                VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const std::size_t index = pixelIndex(x, y, w);
    if (settings.globalSettings.roiActive && isInRoiBand(roiBorders(w, h, settings), x, y)) {
        dst[index] = roiBandColor(settings);
        return;
    }
    float3 encoded = rgbOf(readPixel<float4>(work, x, y));
    if (managesColor(settings)) {
        encoded = acescctToCamera(settings.globalSettings.cmsColorSpace, encoded);
    }
    const float4 s = boundedSource(src[index]);
    dst[index] =
        make_float4(mixBySourceAlpha(s.x, encoded.x, s.w), mixBySourceAlpha(s.y, encoded.y, s.w),
                    mixBySourceAlpha(s.z, encoded.z, s.w), s.w);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_linearization(int w, int h, cudaSurfaceObject_t image) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float4 pixel = readPixel<float4>(image, x, y);
    const float3 linear = acescctToLin(rgbOf(pixel));
    writePixel(make_float4(linear.x, linear.y, linear.z, pixel.w), image, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_logarization(int w, int h, cudaSurfaceObject_t image) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float4 pixel = readPixel<float4>(image, x, y);
    const float3 code = linToAcescct(rgbOf(pixel));
    writePixel(make_float4(code.x, code.y, code.z, pixel.w), image, x, y);
}

void launchInitModule(int width, int height, const float4* src,
                      const CudaHelperStruct_TexSurf& imageB,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_initModule, stream, width, height, src, imageB.surfObj, settings);
}

void launchOutModule(int width, int height, const CudaHelperStruct_TexSurf& imageB,
                     const float4* src, float4* dst, const VOR::MorvelaneModulesSettings& settings,
                     cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_outModule, stream, width, height, imageB.surfObj, src, dst,
                               settings);
}

void launchLinearization(int width, int height, const CudaHelperStruct_TexSurf& image,
                         cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_linearization, stream, width, height, image.surfObj);
}

void launchLogarization(int width, int height, const CudaHelperStruct_TexSurf& image,
                        cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_logarization, stream, width, height, image.surfObj);
}
