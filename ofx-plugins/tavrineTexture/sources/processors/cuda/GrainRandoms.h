#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"

#include <cstdint>

namespace VOR {

// The twelve uniform draws of a grain frame. They travel by value with the launch that reads
// them, so a frame still queued on the stream keeps its own numbers whatever later frames draw.
struct GrainRandoms {
    float values[kGrainRandomCount];
};

// The render time truncated toward zero, as its low 32 bits. A float of magnitude 2^55 or more is
// a multiple of 2^32, so a time beyond the 64-bit range, or one that is not finite, gives 0.
std::uint32_t grainTimeWord(float renderTime);

// ((time + offset) / step) + seed in unsigned 32-bit arithmetic: consecutive frames share a
// pattern in groups of `timeStep`. A step below 1, which no parameter gives, counts as 1.
std::uint32_t grainSeedWord(const VOR::GrainModuleSettings& grain);

// Seeds the context's generator with the word, draws the twelve numbers in order into
// context.grainRandoms and returns them.
GrainRandoms drawGrainRandoms(CudaRenderContext& context, std::uint32_t seedWord);

} // namespace VOR
