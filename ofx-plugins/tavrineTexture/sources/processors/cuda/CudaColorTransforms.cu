#include "CudaColorTransforms.h"

#include "CudaFrameTransforms.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "CudaLinearizationKernels.cuh"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

#include <cstddef>
#include <cstdint>

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_initModule(int w, int h, FrameRows<const float4> src, cudaSurfaceObject_t out,
                 VOR::MorvelaneModulesSettings settings, bool linearResult) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writePixel(workingPixel(src, x, y, w, h, settings, linearResult), out, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_outModule(int w, int h, cudaSurfaceObject_t work, FrameRows<const float4> src,
                FrameRows<float4> dst, VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    dst.at(x, y) = outputPixel(WorkingSurface{work}, src, x, y, w, h, settings);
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
