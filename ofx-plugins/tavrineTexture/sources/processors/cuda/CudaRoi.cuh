#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "MorvelaneModulesSettings.h"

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
