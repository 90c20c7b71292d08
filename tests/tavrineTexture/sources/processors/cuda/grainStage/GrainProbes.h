#pragma once

#include "MorvelaneModulesSettings.h"
#include "processors/cuda/GrainRandoms.h"

#include <cstdint>

#include <vector>

// The grain's per-pixel weighting functions run over a list of values on the CPU backend.

std::vector<float> runZoneAmounts(const VOR::GrainModuleSettings& grain,
                                  const std::vector<float>& lumas);
std::vector<float> runEdgeFactors(float edgeBlend, const std::vector<float>& edges);
std::vector<float> runSizeBlends(float pivot, const std::vector<float>& lumas);

// The noise of the grain's first kernel at `count` consecutive pixel indices from `first`, which
// may lie beyond any field the tests could allocate.

// The word each index hashes for one draw.
std::vector<std::uint32_t> runGrainHashInputs(float draw, long long first, int count);

// Six values per index: layer 1's pair, then layer 2's, then layer 3's.
std::vector<float> runGrainPixelNoise(const VOR::GrainRandoms& randoms, long long first, int count);
