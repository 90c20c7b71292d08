#pragma once

#include "CudaColorTransforms.h"
#include "CudaRenderContext.h"
#include "GrainRandoms.h"
#include "MorvelaneModulesSettings.h"
#include "RenderContextSizes.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

namespace VOR {

// The grain stage: takes the working image (imageB) of a width x height frame in ACEScct and
// leaves its result there in ACEScct, or, with a destination in `output`, writes the frame's
// output (the output transform of launchOutModule) there instead; the context's other members are
// scratch. Its work is only enqueued on the stream.
void runGrainStage(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, const FrameOutput& output,
                   cudaStream_t stream);

// The softening of the three noise layers: each layer's exactly normalised one-sided Gaussian
// weights w0 ... wr. The softness parameters keep every sigma below 1, which reaches 3 pixels.
constexpr int kGrainLayerRadiusLimit = 3;
struct GrainLayerTables {
    int radius[3];
    float weights[3][kGrainLayerRadiusLimit + 1];
};
GrainLayerTables grainLayerTables(const VOR::GrainModuleSettings& grain);

// Host launchers of the grain kernels, enqueued on the stream with the per-pixel geometry; each
// checks its launch. The noise is that of a grain-size field; a grain image keeps only the
// columns and rows of it that its resampling reads (`reads`), and the row image between the two
// softening passes keeps those columns of every row. `channel` 0 makes grain image 1 (the layers'
// first channels), 1 grain image 2. Row and grain images are four-channel, of their kept size or
// of the field's size, whose edge the reads beyond the kept part then repeat; the working image
// is four-channel and the edge mask one-channel, both of at least the frame size.

void launchGrainInit(const GrainRandoms& randoms, const GrainLayerTables& tables,
                     const GrainImageReads& reads, int channel,
                     const CudaHelperStruct_TexSurf& rowImage, cudaStream_t stream);

void launchGrainShuffleLayers(const GrainLayerTables& tables, const GrainImageReads& reads,
                              const CudaHelperStruct_TexSurf& rowImage,
                              const CudaHelperStruct_TexSurf& grainImage, cudaStream_t stream);

// The edge mask (one-channel) of the working image (four-channel, ACEScct), before its blur.
void launchGrainEdges(int width, int height, const CudaHelperStruct_TexSurf& image,
                      const CudaHelperStruct_TexSurf& edgeMask, cudaStream_t stream);

// The working image is ACEScct on entry and on return, or the result goes through the output
// transform into the output's destination. The grain images are resampled here, each by the
// scale of its reads.
void launchGrainExec(int width, int height, const CudaHelperStruct_TexSurf& image,
                     const CudaHelperStruct_TexSurf& edgeMask,
                     const CudaHelperStruct_TexSurf& grainImage1, const GrainImageReads& reads1,
                     const CudaHelperStruct_TexSurf& grainImage2, const GrainImageReads& reads2,
                     const VOR::MorvelaneModulesSettings& settings, const FrameOutput& output,
                     cudaStream_t stream);

} // namespace VOR
