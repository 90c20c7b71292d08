#pragma once

#include "CudaGrainDistribution.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_LanczosFilter.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

#include <array>
#include <cstdint>
#include <random>

constexpr int kDiffusionLevels = 7;
constexpr int kFreqSepSplits = 6;
constexpr int kGrainRandomCount = 12;

// Everything that lasts from frame to frame for one CUDA stream: the work images, the blur and
// resampling helpers with copies of the settings they were set up for, and the grain stage's
// random-number state. A plain record: the images and helpers are heap objects reached through
// its pointers, made by the first frame of the stream and kept while the library is loaded.
struct CudaRenderContext {
    std::int32_t width = 0;
    std::int32_t height = 0;
    VOR::DiffusionModuleSettings diffusion;
    VOR::FreqSepModuleSettings freqSep;
    VOR::HalationModuleSettings halation;
    VOR::GrainModuleSettings grain;
    float resolutionFactor = 1.0f;

    // Frame size, four channels.
    CudaHelperStruct_TexSurf* imageA = nullptr;
    CudaHelperStruct_TexSurf* imageB = nullptr;
    std::array<CudaHelperStruct_TexSurf*, 2> blurImages{};
    std::array<CudaHelperStruct_TexSurf*, 2> mixImages{};
    std::array<CudaHelperStruct_GaussianFilter*, kDiffusionLevels> diffusionFilters{};
    std::array<CudaHelperStruct_TexSurf*, kDiffusionLevels> levelImages{};
    std::array<CudaHelperStruct_TexSurf*, 2> residualImages{};
    std::array<CudaHelperStruct_GaussianFilter*, kFreqSepSplits> freqSepFilters{};
    CudaHelperStruct_GaussianFilter* halationFilter = nullptr;

    // Grain size: two-channel noise layers and four-channel colour images.
    CudaHelperStruct_TexSurf* grainLayer1 = nullptr;
    CudaHelperStruct_TexSurf* grainLayer2 = nullptr;
    CudaHelperStruct_TexSurf* grainLayer3 = nullptr;
    CudaHelperStruct_TexSurf* grainImage1 = nullptr;
    CudaHelperStruct_TexSurf* grainImage2 = nullptr;
    CudaHelperStruct_GaussianFilter* grainLayerFilter1 = nullptr;
    CudaHelperStruct_GaussianFilter* grainLayerFilter2 = nullptr;
    CudaHelperStruct_GaussianFilter* grainLayerFilter3 = nullptr;
    CudaHelperStruct_LanczosFilter* grainResampler1 = nullptr;
    CudaHelperStruct_LanczosFilter* grainResampler2 = nullptr;

    // Frame size, one channel.
    CudaHelperStruct_TexSurf* edgeMask = nullptr;
    CudaHelperStruct_GaussianFilter* edgeFilter = nullptr;

    std::array<float, kGrainRandomCount> grainRandoms{};
    std::mt19937 grainGenerator;
    GrainUniformDistribution grainDistribution;
};
