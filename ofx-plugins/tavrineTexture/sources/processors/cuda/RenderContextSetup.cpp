/*
 * Binds a render context's scratch images and Gaussian helpers to the sizes and sigmas of the
 * current frame. prepareRenderContext clears the per-frame image pointers, then walks the stages
 * in their running order, asking the context's image pool for each image by role and letting
 * Binder make, resize or retune each blur helper. Binder folds every result into one ready flag,
 * so later images and helpers are still bound after the first failure. noteFullScaleFrame
 * separately records the frame size and resolution factor.
 */
#include "RenderContextSetup.h"

#include "CudaDiffusionStage.h"
#include "RenderContextSizes.h"
#include "vorCommon/Logger.h"

#include <string>

namespace VOR {

namespace {

// RGBA images have four channels; the edge mask has one.
constexpr int kRgba = 4;
constexpr int kEdgeChannels = 1;

// A NaN always differs.
bool differs(float wanted, float current) {
    return !(wanted == current);
}

// Collects one frame's bindings; ready_ stays true only while every image and helper succeeds.
class Binder {
public:
    Binder(CudaRenderContext& context, cudaStream_t stream) : context_(context), stream_(stream) {}

    bool ready() const { return ready_; }

    void image(CudaHelperStruct_TexSurf*& slot, ImageSize size, int channels, int role) {
        // A null from the pool is written into the slot and marks the frame not ready.
        slot = context_.images.image(size.width, size.height, channels, role);
        ready_ = ready_ && slot != nullptr;
    }

    void gaussian(CudaHelperStruct_GaussianFilter*& filter, ImageSize size, int channels,
                  float sigma) {
        if (filter == nullptr) {
            // The context's ownedGaussianFilters owns a new helper; the slot keeps only a raw
            // pointer to it, which stays valid while the context holds it.
            auto made = std::make_unique<CudaHelperStruct_GaussianFilter>(
                stream_, size.width, size.height, channels, sigma);
            made->scratch = &context_.images;
            made->init();
            filter = made.get();
            context_.ownedGaussianFilters.push_back(std::move(made));
        } else if (filter->width != size.width || filter->height != size.height) {
            filter->width = size.width;
            filter->height = size.height;
            filter->sigma = sigma;
            filter->init();
        } else if (differs(sigma, filter->sigma)) {
            filter->setSigma(sigma);
        }
        // A table that could not be made leaves the helper blurring analytically, which is
        // logged as a failure of the frame.
        ready_ = filter->prepare() && ready_;
    }

private:
    CudaRenderContext& context_;
    cudaStream_t stream_;
    bool ready_ = true;
};

} // namespace

void noteFullScaleFrame(CudaRenderContext& context, int width, int height,
                        const VOR::MorvelaneModulesSettings& settings) {
    // Taken on every full-scale frame; only a size change is logged.
    context.resolutionFactor = settings.globalSettings.resolutionFactor;
    if (width == context.width && height == context.height) {
        return;
    }
    Logger::log("Timeline resolution changed: " + std::to_string(width) + "x" +
                    std::to_string(height),
                LogLevel::info, false);
    context.width = width;
    context.height = height;
}

bool prepareRenderContext(CudaRenderContext& context, cudaStream_t stream, int width, int height,
                          const VOR::MorvelaneModulesSettings& settings, const LookStages& stages) {
    const float res = settings.globalSettings.resolutionFactor;
    const ImageSize frame{width, height};
    // Resetting the frame-images part nulls every image pointer, so stages this frame skips hold
    // null rather than the previous frame's images.
    static_cast<CudaRenderContextFrameImages&>(context) = CudaRenderContextFrameImages{};
    Binder bind(context, stream);
    // imageB is bound whatever stages run.
    bind.image(context.imageB, frame, kRgba, kRoleImageB);

    if (stages.diffusion) {
        int previousSteps = 0;
        for (int level = 0; level < kDiffusionLevels; ++level) {
            bind.gaussian(context.diffusionFilters[level], frame, kRgba,
                          diffusionFilterSigma(settings.diffusion, level, res));
            // A level's reduction depends on its helper and the previous level's steps; 2 steps
            // turn 1920x1080 into 480x270.
            const int steps = diffusionLevelSteps(*context.diffusionFilters[level], previousSteps);
            bind.image(context.diffusionLevels[level], {width >> steps, height >> steps}, kRgba,
                       kRoleLevel0 + level);
            previousSteps = steps;
        }
        // The context keeps the settings its helpers were tuned with.
        context.diffusion = settings.diffusion;
    }
    if (stages.freqSep) {
        for (int split = 0; split < kFreqSepSplits; ++split) {
            bind.gaussian(context.freqSepFilters[split], frame, kRgba,
                          freqSepFilterSigma(settings.freqSep, split, res));
        }
        // The coarse residual and four bands; band 5 takes the place of the carried detail, from
        // which band 6 is rebuilt. A band display shows them at the frame's size; otherwise each
        // is kept at the size its blur works at, and those of the frame's size take the first
        // level roles, which the grain images take later.
        const bool showsBand = settings.freqSep.showZone && settings.freqSep.showZoneInt > 0;
        int frameSizeLevels = 0;
        for (int level = 0; level < kFreqSepSplits - 1; ++level) {
            // While a band is shown every level is at the frame's size.
            const int steps = showsBand ? 0 : context.freqSepFilters[level]->exactReductionSteps();
            context.levelSteps[level] = steps;
            if (steps == 0) {
                // Frame-size levels are numbered among themselves, so the first of them takes
                // kRoleLevel0 whatever its index; reduced levels keep kRoleLevel0 plus their
                // index.
                bind.image(context.levelImages[level], frame, kRgba,
                           kRoleLevel0 + frameSizeLevels++);
            } else {
                bind.image(context.levelImages[level], {width >> steps, height >> steps}, kRgba,
                           kRoleLevel0 + level);
            }
        }
        // The detail takes kRoleDetail, the role imageA takes later.
        bind.image(context.detailImage, frame, kRgba, kRoleDetail);
        context.freqSep = settings.freqSep;
    }
    if (stages.halation) {
        bind.image(context.imageA, frame, kRgba, kRoleImageA);
        bind.gaussian(context.halationFilter, frame, kRgba,
                      halationFilterSigma(settings.halation, res));
        context.halation = settings.halation;
    }
    if (stages.grain) {
        bind.image(context.edgeMask, frame, kEdgeChannels, kRoleEdgeMask);
        CudaHelperStruct_TexSurf** const rowImages[] = {&context.grainRows1, &context.grainRows2};
        CudaHelperStruct_TexSurf** const grainImages[] = {&context.grainImage1,
                                                          &context.grainImage2};
        for (int image = 0; image < 2; ++image) {
            // grainImageReads numbers the grain images 1 and 2.
            const GrainImageReads reads = grainImageReads(width, height, settings, image + 1);
            // A grain field of the frame's size holds the kept parts, edges included, in
            // frame-size images, which the earlier stages' levels leave free by then.
            const bool frameField =
                reads.columns.grainSize == width && reads.rows.grainSize == height;
            // Otherwise the row image keeps the read columns at the grain image's full height, and
            // the grain image keeps only the read columns and rows.
            bind.image(*rowImages[image],
                       frameField ? frame : ImageSize{reads.columns.extent, reads.rows.grainSize},
                       kRgba, kRoleGrainRows1 + image);
            bind.image(*grainImages[image],
                       frameField ? frame : ImageSize{reads.columns.extent, reads.rows.extent},
                       kRgba, kRoleGrainImage1 + image);
        }
        // The edge helper blurs the one-channel mask at the frame's size.
        bind.gaussian(context.edgeFilter, frame, kEdgeChannels,
                      edgeFilterSigma(settings.grain, res));
        context.grain = settings.grain;
    }
    // False when any image or helper failed, though all were bound.
    return bind.ready();
}

} // namespace VOR
