#pragma once

#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// Enqueues a blur's last pass (CudaHelperStruct_GaussianFilter::blurUpToLastPass) on the helper's
// stream with `finish(value, x, y)` taking each four-channel result, alpha 1.
template <class Finish>
void launchGaussianLastPass(const CudaHelperStruct_GaussianFilter& filter,
                            const GaussianLastPass& last, const Finish& finish) {
    // Named first: a template's arguments would split the launch macros' arguments.
    constexpr auto verticalPass = k_gaussianFilterVFinish<float4, Finish>;
    constexpr auto upStep = k_halfResUpFinish<float4, Finish>;
    if (last.vertical) {
        gpuLaunch(verticalPass, columnSegmentGrid(last.width, last.height), segmentBlock(),
                  kSegmentTileElements * sizeof(float4), filter.stream, last.width, last.height,
                  last.source, last.radius, last.sigma, static_cast<unsigned int>(last.passes),
                  finish);
        MORVELANE_CHECK_CUDA(cudaGetLastError());
        return;
    }
    MORVELANE_LAUNCH_PER_PIXEL(upStep, filter.stream, last.width, last.height, last.source, finish);
}
