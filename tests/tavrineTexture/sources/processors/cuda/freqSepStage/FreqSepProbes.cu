#include "FreqSepProbes.h"

#include "processors/cuda/CudaFreqSepPixel.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

namespace {

__device__ float3 readRgb(cudaSurfaceObject_t surface, int x, int y) {
    return rgbOf(readPixel<float4>(surface, x, y));
}

__device__ void writeRgb(float3 rgb, cudaSurfaceObject_t surface, int x, int y) {
    writePixel(make_float4(rgb.x, rgb.y, rgb.z, 1.0f), surface, x, y);
}

__global__ void k_probeAddBand(int w, int h, int band, cudaSurfaceObject_t bandSurface,
                               cudaSurfaceObject_t accumulator,
                               VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writeRgb(addFreqSepBand(readRgb(accumulator, x, y), readRgb(bandSurface, x, y), band,
                            settings.freqSep),
             accumulator, x, y);
}

__global__ void k_probeKeepMidtones(int w, int h, cudaSurfaceObject_t input,
                                    cudaSurfaceObject_t result,
                                    VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writeRgb(keepFreqSepMidtones(readRgb(input, x, y), readRgb(result, x, y),
                                 settings.freqSep.toneSelectVal),
             result, x, y);
}

} // namespace

void probeAddBand(int width, int height, int band, const CudaHelperStruct_TexSurf& bandImage,
                  const CudaHelperStruct_TexSurf& accumulator,
                  const VOR::MorvelaneModulesSettings& settings) {
    MORVELANE_LAUNCH_PER_PIXEL(k_probeAddBand, nullptr, width, height, band, bandImage.surfObj,
                               accumulator.surfObj, settings);
}

void probeKeepMidtones(int width, int height, const CudaHelperStruct_TexSurf& input,
                       const CudaHelperStruct_TexSurf& result,
                       const VOR::MorvelaneModulesSettings& settings) {
    MORVELANE_LAUNCH_PER_PIXEL(k_probeKeepMidtones, nullptr, width, height, input.surfObj,
                               result.surfObj, settings);
}
