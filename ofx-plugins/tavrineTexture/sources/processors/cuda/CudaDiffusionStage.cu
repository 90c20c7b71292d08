#include "CudaDiffusionStage.h"

#include "CudaDiffusionPixel.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <cmath>
#include <cstddef>

namespace VOR {

namespace {

constexpr float kFirstLevelWeight = 0.142f;

// The share of blur level `level` in its running mix: 0.142 / weightRatio^level, so that wider
// levels weigh less.
float levelWeight(float weightRatio, int level) {
    return kFirstLevelWeight / std::pow(weightRatio, static_cast<float>(level));
}

// The 2x down-steps between the frame's width and a kept level's.
int stepsBelow(const CudaHelperStruct_TexSurf& image, int width) {
    int steps = 0;
    while ((image.width << steps) < width) {
        ++steps;
    }
    return steps;
}

} // namespace

} // namespace VOR

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Down(int w, int h, cudaSurfaceObject_t source, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writePixel(withUnitAlpha(readPixel<float4>(source, 2 * x, 2 * y)), target, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Expand(int w, int h, cudaSurfaceObject_t stored, int steps,
                             cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float3 value = levelPixelAt(StoredLevelSurface{stored}, steps, w, h, x, y);
    writePixel(make_float4(value.x, value.y, value.z, 1.0f), target, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Combine(int w, int h, cudaSurfaceObject_t frame,
                              DiffusionLevelSurfaces levels,
                              VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const auto levelPixel = [&](int level) {
        return levelPixelAt(StoredLevelSurface{levels.level[level]}, levels.steps[level], w, h, x,
                            y);
    };
    const float3 result = diffusedPixel(rgbOf(readPixel<float4>(frame, x, y)), levelPixel, levels,
                                        settings.diffusion);
    writePixel(make_float4(result.x, result.y, result.z, 1.0f), frame, x, y);
}

namespace VOR {

namespace {

// Blurs a level at its reduced size with the filter's own work images: down-steps from the level
// before, the filter's two analytic passes, the result into the level's kept image.
void blurReduced(const CudaHelperStruct_GaussianFilter& filter,
                 const CudaHelperStruct_TexSurf& previous, int previousSteps,
                 const CudaHelperStruct_TexSurf& kept, int steps, cudaStream_t stream) {
    CudaHelperStruct_TexSurf* const downTargets[] = {filter.halfA, filter.quarterA, filter.eighthA};
    CudaHelperStruct_TexSurf* const workImages[] = {filter.halfB, filter.quarterB, filter.eighthB};
    const CudaHelperStruct_TexSurf* source = &previous;
    for (int step = previousSteps + 1; step <= steps; ++step) {
        const CudaHelperStruct_TexSurf& target = *downTargets[step - 1];
        MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Down, stream, target.width, target.height,
                                   source->surfObj, target.surfObj);
        source = &target;
    }
    const CudaHelperStruct_TexSurf& work = *workImages[steps - 1];
    const int w = kept.width;
    const int h = kept.height;
    const std::size_t sharedBytes = kSegmentTileElements * sizeof(float4);
    gpuLaunch(k_gaussianFilterH<float4>, rowSegmentGrid(w, h), segmentBlock(), sharedBytes, stream,
              w, h, source->texObj, work.surfObj, filter.radius, filter.sigmaEff, filter.passes);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
    gpuLaunch(k_gaussianFilterV<float4>, columnSegmentGrid(w, h), segmentBlock(), sharedBytes,
              stream, w, h, work.texObj, kept.surfObj, filter.radius, filter.sigmaEff,
              static_cast<unsigned int>(filter.passes));
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

} // namespace

int diffusionLevelSteps(const CudaHelperStruct_GaussianFilter& filter, int previousSteps) {
    const int steps = filter.exactReductionSteps();
    return steps >= previousSteps ? steps : 0;
}

void runDiffusionStage(CudaRenderContext& context, int width, int height,
                       const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    const CudaHelperStruct_TexSurf& frame = *context.imageB;

    // Level i blurs level i - 1 (level 0 the input).
    DiffusionLevelSurfaces levels{};
    const CudaHelperStruct_TexSurf* previous = &frame;
    int previousSteps = 0;
    for (int level = 0; level < kDiffusionLevels; ++level) {
        const CudaHelperStruct_GaussianFilter& filter = *context.diffusionFilters[level];
        const CudaHelperStruct_TexSurf& kept = *context.diffusionLevels[level];
        const int steps = stepsBelow(kept, width);
        if (steps > 0) {
            blurReduced(filter, *previous, previousSteps, kept, steps, stream);
        } else if (previousSteps > 0) {
            MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Expand, stream, width, height,
                                       previous->surfObj, previousSteps, kept.surfObj);
            context.diffusionFilters[level]->apply(kept);
        } else {
            context.diffusionFilters[level]->apply(*previous, kept);
        }
        const float weight = levelWeight(settings.diffusion.weightRatio, level);
        levels.level[level] = kept.surfObj;
        levels.steps[level] = steps;
        levels.weight[level] = weight;
        levels.kept[level] = 1.0f - weight;
        previous = &kept;
        previousSteps = steps;
    }
    MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Combine, stream, width, height, frame.surfObj,
                               levels, settings);
}

} // namespace VOR
