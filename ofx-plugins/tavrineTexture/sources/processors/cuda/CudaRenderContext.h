#pragma once

#include "GrainDistribution.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace VOR {

constexpr int kDiffusionLevels = 7;
constexpr int kFreqSepSplits = 6;
constexpr int kGrainRandomCount = 12;

// The images a frame's stages work in: every frame points those of the stages it runs at the
// context's scratch images of the frame's sizes and clears the others, all at once.
struct CudaRenderContextFrameImages {
    // Frame size, four channels.
    CudaHelperStruct_TexSurf* imageA = nullptr;
    CudaHelperStruct_TexSurf* imageB = nullptr;
    // The spatial equalizer's coarse residual and bands 1 to 4.
    std::array<CudaHelperStruct_TexSurf*, kFreqSepSplits - 1> levelImages{};
    // The 2x steps below the frame's size each of them is kept at: the reduced size its blur works
    // at when the display shows no band, else the frame's size (0).
    std::array<int, kFreqSepSplits - 1> levelSteps{};
    CudaHelperStruct_TexSurf* detailImage = nullptr;

    // The diffusion's blur levels, each at the frame's size or at the reduced size its blur
    // works at.
    std::array<CudaHelperStruct_TexSurf*, kDiffusionLevels> diffusionLevels{};

    // Four channels, the parts of the grain images that their resampling reads: the softened
    // noise of the kept columns of every row, then of the kept rows (grainImageReads).
    CudaHelperStruct_TexSurf* grainRows1 = nullptr;
    CudaHelperStruct_TexSurf* grainRows2 = nullptr;
    CudaHelperStruct_TexSurf* grainImage1 = nullptr;
    CudaHelperStruct_TexSurf* grainImage2 = nullptr;

    // Frame size, one channel.
    CudaHelperStruct_TexSurf* edgeMask = nullptr;
};

// Everything that lasts from frame to frame for one CUDA stream: the work images, the blur
// helpers with copies of the settings they were set up for, and the grain stage's random-number
// state. The image and helper pointers are what the stages work in: a stage's helpers are made by
// the first frame that runs it; `images` and the helper list own them all.
struct CudaRenderContext : CudaRenderContextFrameImages {
    explicit CudaRenderContext(cudaStream_t stream = nullptr, int device = 0)
        : images(stream), device(device), stream(stream) {}
    // On the context's device, waits for the work its frames queued, which the event marks even
    // after the host has destroyed the stream, then releases everything.
    ~CudaRenderContext();
    CudaRenderContext(const CudaRenderContext&) = delete;
    CudaRenderContext& operator=(const CudaRenderContext&) = delete;

    std::int32_t width = 0;
    std::int32_t height = 0;
    VOR::DiffusionModuleSettings diffusion;
    VOR::FreqSepModuleSettings freqSep;
    VOR::HalationModuleSettings halation;
    VOR::GrainModuleSettings grain;
    float resolutionFactor = 1.0f;

    // Frame size, four channels.
    std::array<CudaHelperStruct_GaussianFilter*, kDiffusionLevels> diffusionFilters{};
    std::array<CudaHelperStruct_GaussianFilter*, kFreqSepSplits> freqSepFilters{};
    CudaHelperStruct_GaussianFilter* halationFilter = nullptr;
    // Frame size, one channel.
    CudaHelperStruct_GaussianFilter* edgeFilter = nullptr;

    std::array<float, kGrainRandomCount> grainRandoms{};
    std::mt19937 grainGenerator;
    GrainUniformDistribution grainDistribution;

    // Declared before the helpers, which are destroyed first.
    CudaHelperStruct_ScratchImages images;
    std::vector<std::unique_ptr<CudaHelperStruct_GaussianFilter>> ownedGaussianFilters;

    // The device and the stream whose work the context's images serve, and the mark each frame
    // records on the stream after its work; null when it could not be made.
    int device = 0;
    cudaStream_t stream = nullptr;
    cudaEvent_t frameFinished = nullptr;

    // Held by the frame that retunes the context and enqueues its work.
    std::mutex frameLock;
    // Frames holding or waiting for the context, and when the last one began; both under the
    // cache's lock.
    unsigned frames = 0;
    std::chrono::steady_clock::time_point lastUse{};
    // Which stream made the context, beyond its handle's value, which a later stream may get.
    std::uint64_t streamIdentity = 0;
    // Bytes of device memory its images held when its last frame ended; under the cache's lock.
    std::size_t imageBytes = 0;
};

} // namespace VOR
