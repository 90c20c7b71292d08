#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"

// The halation glow as the shared colour helpers compose it without any bound on the highlight
// expansion, per pixel of a linear frame and its blur, run on the CPU backend; the result is the
// frame with its glow (or the glow alone) in ACEScct, alpha 1.
HostImage runUnboundedHalation(const HostImage& linearFrame, const HostImage& blurred,
                               const VOR::HalationModuleSettings& halation);
