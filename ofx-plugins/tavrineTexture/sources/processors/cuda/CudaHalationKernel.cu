#include "CudaHalationKernel.h"

#include "CudaColorHelpers.cuh"
#include "CudaHalationKernel.cuh"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"

namespace {

constexpr int kPixelBytes = static_cast<int>(sizeof(float4));

// At a hue offset of 0 the tint is an orange, 1/12 of a turn.
constexpr float kBaseTintHue = 1.0f / 12.0f;

// In turns, within [0, 1) over the offset's range: both ends give the same hue.
__device__ __forceinline__ float tintHue(float deltaHue) {
    const float hue = kBaseTintHue + deltaHue / 2.0f;
    return hue < 0.0f ? hue + 1.0f : hue;
}

// One channel: the light the blur moved (negative where it took light away), tinted, scaled,
// soft-clipped as an ACEScct value and highlight-expanded; then added to the frame, or alone.
__device__ __forceinline__ float halationChannel(float linear, float blurred, float tint,
                                                 const VOR::HalationModuleSettings& halation) {
    const float moved = halation.blend * tint * (blurred - linear);
    const float clipped = acescctToLin(softClipCct(linToAcescct(moved)));
    const float glow = highlightExpand(clipped, halation.highlightSeparation);
    return linToAcescct(halation.showSelection ? glow : linear + glow);
}

} // namespace

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halationModule(int w, int h, cudaSurfaceObject_t surfaceA, cudaSurfaceObject_t surfaceB,
                     VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const VOR::HalationModuleSettings& halation = settings.halation;
    const float4 a = surf2Dread<float4>(surfaceA, x * kPixelBytes, y, cudaBoundaryModeTrap);
    const float4 b = surf2Dread<float4>(surfaceB, x * kPixelBytes, y, cudaBoundaryModeTrap);
    const float3 tint =
        hspToRgb(tintHue(halation.deltaHue), halation.deltaSat, halation.deltaBrightness);
    surf2Dwrite(make_float4(halationChannel(a.x, b.x, tint.x, halation),
                            halationChannel(a.y, b.y, tint.y, halation),
                            halationChannel(a.z, b.z, tint.z, halation), 1.0f),
                surfaceB, x * kPixelBytes, y, cudaBoundaryModeTrap);
}

void launchHalation(int width, int height, const CudaHelperStruct_TexSurf& linearFrame,
                    const CudaHelperStruct_TexSurf& blurred,
                    const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    gpuLaunch(k_halationModule, pixelGrid(width, height), pixelBlock(), 0, stream, width, height,
              linearFrame.surfObj, blurred.surfObj, settings);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
