#include "CudaColorTransforms.h"

#include "CudaInputOutputTransforms.cuh"
#include "CudaLinearizationKernels.cuh"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

#include <cstddef>
#include <cstdint>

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

namespace {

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

// The kernels that frame the look stages; one thread per pixel of a w x h frame. The frame
// buffers hold rows of float RGBA pixels in the host's layout; images are four-channel surfaces.

// Source frame into the working image in ACEScct (AP1), with the region of interest's edge
// extended over its bands; the source alpha is kept. With linearResult the working image gets the
// linear values of those ACEScct values instead.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_initModule(int w, int h, FrameRows<const float4> src, cudaSurfaceObject_t out,
                 VOR::MorvelaneModulesSettings settings, bool linearResult) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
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
    writePixel(linearResult ? linearPixel(code) : code, out, x, y);
}

// Working image back to the camera encoding, mixed with the source by its alpha, with the bands
// of the region of interest masked.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_outModule(int w, int h, cudaSurfaceObject_t work, FrameRows<const float4> src,
                FrameRows<float4> dst, VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    if (settings.globalSettings.roiActive && isInRoiBand(roiBorders(w, h, settings), x, y)) {
        dst.at(x, y) = roiBandColor(settings);
        return;
    }
    float3 encoded = rgbOf(readPixel<float4>(work, x, y));
    if (managesColor(settings)) {
        encoded = acescctToCamera(settings.globalSettings.cmsColorSpace, encoded);
    }
    const float4 s = boundedSource(src.at(x, y));
    dst.at(x, y) =
        make_float4(mixBySourceAlpha(s.x, encoded.x, s.w), mixBySourceAlpha(s.y, encoded.y, s.w),
                    mixBySourceAlpha(s.z, encoded.z, s.w), s.w);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_linearization(int w, int h, cudaSurfaceObject_t source, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writePixel(linearPixel(readPixel<float4>(source, x, y)), target, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_logarization(int w, int h, cudaSurfaceObject_t image) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writePixel(acescctPixel(readPixel<float4>(image, x, y)), image, x, y);
}

namespace VOR {

namespace {
template <class Pixel> bool rowsAligned(FrameRows<Pixel> rows) {
    return reinterpret_cast<std::uintptr_t>(rows.row0) % alignof(float4) == 0 &&
           rows.rowBytes % static_cast<std::ptrdiff_t>(alignof(float4)) == 0;
}
} // namespace

bool isFrameBufferAligned(FrameRows<const float4> rows) {
    return rowsAligned(rows);
}
bool isFrameBufferAligned(FrameRows<float4> rows) {
    return rowsAligned(rows);
}

void launchInitModule(int width, int height, FrameRows<const float4> src,
                      const CudaHelperStruct_TexSurf& imageB,
                      const VOR::MorvelaneModulesSettings& settings, bool linearResult,
                      cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_initModule, stream, width, height, src, imageB.surfObj, settings,
                               linearResult);
}

void launchOutModule(int width, int height, const CudaHelperStruct_TexSurf& imageB,
                     FrameRows<const float4> src, FrameRows<float4> dst,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_outModule, stream, width, height, imageB.surfObj, src, dst,
                               settings);
}

void launchLinearization(int width, int height, const CudaHelperStruct_TexSurf& image,
                         cudaStream_t stream) {
    launchLinearizationInto(width, height, image, image, stream);
}

void launchLinearizationInto(int width, int height, const CudaHelperStruct_TexSurf& source,
                             const CudaHelperStruct_TexSurf& target, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_linearization, stream, width, height, source.surfObj,
                               target.surfObj);
}

void launchLogarization(int width, int height, const CudaHelperStruct_TexSurf& image,
                        cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_logarization, stream, width, height, image.surfObj);
}

} // namespace VOR
