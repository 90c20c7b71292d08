#pragma once

#include "CudaInputOutputTransforms.cuh"
#include "CudaLinearizationKernels.cuh"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/FrameRows.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The transforms that frame the look stages, per pixel, shared by their kernels and the kernels'
// CPU forms. The frame buffers hold rows of float RGBA pixels in the host's layout.

// The region of interest: a centred rectangle of the output aspect ratio, shrunk by the zoom and
// moved by the offsets. Rows and columns outside the visible ranges are bands. A direction
// without bands has every row, or every column, visible.
struct RoiBorders {
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
};

namespace roiDetail {

// floor(span / 2) as a pixel count: never negative, and never beyond the frame, so that a
// hostile ratio or zoom cannot overflow the conversion.
__device__ __forceinline__ int bandSize(float span, int size) {
    const float band = floorf(span * 0.5f);
    if (!(band > 0.0f)) {
        return 0;
    }
    return band < static_cast<float>(size) ? static_cast<int>(band) : size;
}

// floor(offset) moved no further than the band in either direction.
__device__ __forceinline__ int clampedOffset(float offset, int band) {
    const float shift = floorf(offset);
    if (!(shift == shift)) {
        return 0;
    }
    if (shift > static_cast<float>(band)) {
        return band;
    }
    if (shift < -static_cast<float>(band)) {
        return -band;
    }
    return static_cast<int>(shift);
}

} // namespace roiDetail

__device__ __forceinline__ RoiBorders roiBorders(int w, int h,
                                                 const VOR::MorvelaneModulesSettings& settings) {
    const VOR::GlobalModuleSettings& global = settings.globalSettings;
    const float width = static_cast<float>(w);
    const float height = static_cast<float>(h);
    const float aspect = width / height;
    const float ratio = global.roiRatio;
    const float zoom = global.roiZoom;
    const float shrink = -1.0f / zoom;
    RoiBorders borders{0, h - 1, 0, w - 1};

    if (!(ratio <= aspect && zoom <= 1.0f && global.roiOffsetHeight == 0.0f)) {
        const float regionHeight = ratio <= aspect ? height : width / ratio;
        const int band = roiDetail::bandSize(fmaf(shrink, regionHeight, height), h);
        const int offset = roiDetail::clampedOffset(global.roiOffsetHeight * height, band);
        borders.firstRow = band + offset;
        borders.lastRow = h - band + offset;
    }
    if (!(ratio >= aspect && zoom <= 1.0f && global.roiOffsetWidth == 0.0f)) {
        const float regionWidth = ratio < aspect ? ratio * height : width;
        const int band = roiDetail::bandSize(fmaf(shrink, regionWidth, width), w);
        const int offset = roiDetail::clampedOffset(global.roiOffsetWidth * width, band);
        borders.firstColumn = band + offset;
        borders.lastColumn = w - band + offset;
    }
    return borders;
}

__device__ __forceinline__ bool isInRoiBand(const RoiBorders& borders, int x, int y) {
    return y < borders.firstRow || y > borders.lastRow || x < borders.firstColumn ||
           x > borders.lastColumn;
}

// The visible pixel nearest to (x, y), kept inside the frame whatever the settings.
__device__ __forceinline__ int2 nearestVisiblePixel(const RoiBorders& borders, int x, int y, int w,
                                                    int h) {
    const int row = min(max(y, borders.firstRow), borders.lastRow);
    const int column = min(max(x, borders.firstColumn), borders.lastColumn);
    return make_int2(min(max(column, 0), w - 1), min(max(row, 0), h - 1));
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

// Frame pixel (x, y) of a w x h source as the working image holds it: in ACEScct (AP1), with the
// region of interest's edge extended over its bands and the source alpha kept; with linearResult
// the linear values of those ACEScct values instead.
__device__ __forceinline__ float4 workingPixel(FrameRows<const float4> src, int x, int y, int w,
                                               int h, const VOR::MorvelaneModulesSettings& settings,
                                               bool linearResult) {
    int2 read = make_int2(x, y);
    if (settings.globalSettings.roiActive) {
        read = nearestVisiblePixel(roiBorders(w, h, settings), x, y, w, h);
    }
    const float4 s = boundedSource(src.at(read.x, read.y));
    const float3 color = managesColor(settings)
                             ? cameraToAcescct(settings.globalSettings.cmsColorSpace,
                                               settings.globalSettings.rgcEnabled, rgbOf(s))
                             : boundedValue(rgbOf(s), kWorkingCodeFloor);
    const float4 code = make_float4(color.x, color.y, color.z, s.w);
    return linearResult ? linearPixel(code) : code;
}

// A working image's pixels read from its surface.
struct WorkingSurface {
    cudaSurfaceObject_t surface;

    __device__ __forceinline__ float4 operator()(int x, int y) const {
        return readPixel<float4>(surface, x, y);
    }
};

// Frame pixel (x, y) of the result: the working pixel workPixel(x, y) back in the camera encoding,
// mixed with the source by its alpha; in the region of interest's bands the band colour, without
// reading the working pixel.
template <class WorkPixel>
__device__ __forceinline__ float4 outputPixel(const WorkPixel& workPixel,
                                              FrameRows<const float4> src, int x, int y, int w,
                                              int h,
                                              const VOR::MorvelaneModulesSettings& settings) {
    if (settings.globalSettings.roiActive && isInRoiBand(roiBorders(w, h, settings), x, y)) {
        return roiBandColor(settings);
    }
    float3 encoded = rgbOf(workPixel(x, y));
    if (managesColor(settings)) {
        encoded = acescctToCamera(settings.globalSettings.cmsColorSpace, encoded);
    }
    const float4 s = boundedSource(src.at(x, y));
    return make_float4(mixBySourceAlpha(s.x, encoded.x, s.w), mixBySourceAlpha(s.y, encoded.y, s.w),
                       mixBySourceAlpha(s.z, encoded.z, s.w), s.w);
}

// One thread per pixel of a w x h frame; images are four-channel surfaces. Defined in
// CudaColorTransforms.cu.

// The source frame into the working image (workingPixel).
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_initModule(int w, int h, FrameRows<const float4> src, cudaSurfaceObject_t out,
                 VOR::MorvelaneModulesSettings settings, bool linearResult);

// The working image and the source frame into the destination frame (outputPixel).
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_outModule(int w, int h, cudaSurfaceObject_t work, FrameRows<const float4> src,
                FrameRows<float4> dst, VOR::MorvelaneModulesSettings settings);

// The native forms of the CPU backend (CudaStageCpuForms.cpp).
MORVELANE_CPU_FORM(k_initModule)
MORVELANE_CPU_FORM(k_outModule)
