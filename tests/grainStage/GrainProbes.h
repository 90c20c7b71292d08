#pragma once

#include "MorvelaneModulesSettings.h"

#include <vector>

// The grain's per-pixel weighting functions run over a list of values on the CPU backend.

std::vector<float> runZoneAmounts(const VOR::GrainModuleSettings& grain,
                                  const std::vector<float>& lumas);
std::vector<float> runEdgeFactors(float edgeBlend, const std::vector<float>& edges);
std::vector<float> runSizeBlends(float pivot, const std::vector<float>& lumas);
