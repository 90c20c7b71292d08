/*
 * Test helpers that own a GPU runtime stream, render one frame on it through runCudaPipeline, and
 * look into the per-stream render context cache. OwnedStream's destructor releases the cached
 * contexts before it destroys its stream. renderContextFor reads the cache under
 * renderContextsMutex. describeContext flattens a context's settings and buffer pointers into
 * lines so that two snapshots can be compared as text. filledSettings and everyStageOn build
 * settings with the spatial blur strengths set and the four look stages off or on.
 */
#include "PipelineRuns.h"

#include "DeviceFrame.h"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

using VOR::CudaRenderContext;
using VOR::releaseRenderContexts;
using VOR::renderContextKey;
using VOR::renderContexts;
using VOR::renderContextsMutex;

OwnedStream::OwnedStream(unsigned int flags) {
    // A failed creation only marks the test as failed; construction still completes.
    EXPECT_EQ(cudaStreamCreateWithFlags(&stream_, flags), cudaSuccess);
}

// A later stream may get the same handle: it must not find this one's context.
OwnedStream::~OwnedStream() {
    releaseRenderContexts();
    cudaStreamDestroy(stream_);
}

HostImage renderFrame(cudaStream_t stream, const HostImage& source,
                      const VOR::MorvelaneModulesSettings& settings) {
    // Both frames take the source's size; dst receives the pipeline output and is downloaded only
    // after the stream has drained, so the returned image is complete.
    DeviceFrame src(source.width, source.height);
    DeviceFrame dst(source.width, source.height);
    src.upload(source);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    runCudaPipeline(stream, source.width, source.height, settings, src.pixels(), dst.pixels());
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    return dst.download();
}

const CudaRenderContext* renderContextFor(cudaStream_t stream) {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    // The key pairs 0 with the stream; the returned pointer refers to the cached entry itself, not
    // a copy.
    const auto found = renderContexts.find(renderContextKey(0, stream));
    return found == renderContexts.end() ? nullptr : &found->second;
}

namespace {

// Images and helpers a frame did not need are null.
void describeImage(std::ostream& out, const char* name, const CudaHelperStruct_TexSurf* image) {
    // The pointer value itself is printed, so two descriptions match only when the same image
    // objects are kept; sizes and channel count follow for a non-null image.
    out << name << " " << image;
    if (image != nullptr) {
        out << " " << image->width << "x" << image->height << "x" << image->nChannels;
    }
    out << "\n";
}

void describeGaussian(std::ostream& out, const char* name,
                      const CudaHelperStruct_GaussianFilter* filter) {
    // Like describeImage, it also prints the filter's work image pointers, so reallocated work
    // images show up as changed text.
    out << name << " " << filter;
    if (filter != nullptr) {
        out << " " << filter->width << "x" << filter->height << " sigma " << filter->sigma
            << " images " << filter->workImage0 << " " << filter->workImage1 << " "
            << filter->halfA;
    }
    out << "\n";
}

} // namespace

std::string describeContext(const CudaRenderContext& context) {
    std::ostringstream out;
    // Nine significant digits keep float settings apart in the text, so any changed setting gives
    // a different line.
    out.precision(9);
    out << "frame " << context.width << "x" << context.height << " res " << context.resolutionFactor
        << "\n";
    const VOR::DiffusionModuleSettings& diffusion = context.diffusion;
    out << "diffusion " << diffusion.radius << " " << diffusion.sigmaRatio << " "
        << diffusion.haloVsFlare << " " << diffusion.strength << "\n";
    const VOR::FreqSepModuleSettings& freqSep = context.freqSep;
    out << "freqSep " << freqSep.blur1_1 << " " << freqSep.blur1_2 << " " << freqSep.blur1_4 << " "
        << freqSep.blur1_8 << " " << freqSep.blur1_16 << " " << freqSep.blur1_32 << " "
        << freqSep.threshold << "\n";
    out << "halation " << context.halation.spatialStrength << " " << context.halation.showSelection
        << " " << context.halation.blend << "\n";
    const VOR::GrainModuleSettings& grain = context.grain;
    out << "grain " << grain.size << " " << grain.spatialGlobalOffset << " " << grain.edgeBlur
        << " " << grain.separationStrength << " " << grain.seed << "\n";
    describeImage(out, "imageA", context.imageA);
    describeImage(out, "imageB", context.imageB);
    // The level images, diffusion levels and both filter lists yield one line per entry, so a
    // change in count shows as added or missing lines.
    for (const CudaHelperStruct_TexSurf* image : context.levelImages) {
        describeImage(out, "levelImage", image);
    }
    describeImage(out, "detailImage", context.detailImage);
    for (const CudaHelperStruct_TexSurf* image : context.diffusionLevels) {
        describeImage(out, "diffusionLevel", image);
    }
    describeImage(out, "grainRows1", context.grainRows1);
    describeImage(out, "grainRows2", context.grainRows2);
    describeImage(out, "grainImage1", context.grainImage1);
    describeImage(out, "grainImage2", context.grainImage2);
    describeImage(out, "edgeMask", context.edgeMask);
    for (const CudaHelperStruct_GaussianFilter* filter : context.diffusionFilters) {
        describeGaussian(out, "diffusionFilter", filter);
    }
    for (const CudaHelperStruct_GaussianFilter* filter : context.freqSepFilters) {
        describeGaussian(out, "freqSepFilter", filter);
    }
    describeGaussian(out, "halationFilter", context.halationFilter);
    describeGaussian(out, "edgeFilter", context.edgeFilter);
    return out.str();
}

VOR::MorvelaneModulesSettings filledSettings() {
    VOR::MorvelaneModulesSettings settings;
    VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    // Only the frequency separation stage is touched: its blur strengths double per level from 1
    // to 32 and it is switched off, while every other setting keeps its default.
    freqSep.enabled = false;
    freqSep.blur1_1 = 1.0f;
    freqSep.blur1_2 = 2.0f;
    freqSep.blur1_4 = 4.0f;
    freqSep.blur1_8 = 8.0f;
    freqSep.blur1_16 = 16.0f;
    freqSep.blur1_32 = 32.0f;
    return settings;
}

VOR::MorvelaneModulesSettings everyStageOn() {
    // Starts from the filled settings, so the enabled frequency separation stage gets non-zero
    // blur strengths.
    VOR::MorvelaneModulesSettings settings = filledSettings();
    settings.diffusion.enabled = true;
    settings.freqSep.enabled = true;
    settings.halation.enabled = true;
    settings.grain.enabled = true;
    return settings;
}
