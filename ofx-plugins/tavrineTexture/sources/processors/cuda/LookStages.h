#pragma once

#include "MorvelaneModulesSettings.h"

namespace VOR {

// Which look stages a frame runs, in their order.
struct LookStages {
    bool diffusion;
    bool freqSep;
    bool halation;
    bool grain;
};

// A spatial-equalizer part that no module filled (the module failed to build): its six blur
// strengths stay 0, which no parameter gives, and a blur of sigma 0 is not defined.
bool isUnfilledFreqSepPart(const VOR::FreqSepModuleSettings& freqSep);

// Each enabled stage, except an unfilled spatial equalizer; while the spatial equalizer shows a
// band, neither halation nor grain; while halation shows its zone, no grain.
LookStages lookStagesOf(const VOR::MorvelaneModulesSettings& settings);

// A frame at a reduced render scale, or one that runs no look stage, is the source unchanged.
bool copiesSourceUnchanged(const VOR::MorvelaneModulesSettings& settings);

} // namespace VOR
