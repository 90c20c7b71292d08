/*
 * Decides from a frame's settings record which look stages run. lookStagesOf turns the enabled
 * flags into a LookStages set, leaving out stages a preview display would hide;
 * copiesSourceUnchanged uses that set to tell when the frame passes through.
 */
#include "LookStages.h"

namespace VOR {

bool isUnfilledFreqSepPart(const VOR::FreqSepModuleSettings& freqSep) {
    return freqSep.blur1_1 == 0.0f && freqSep.blur1_2 == 0.0f && freqSep.blur1_4 == 0.0f &&
           freqSep.blur1_8 == 0.0f && freqSep.blur1_16 == 0.0f && freqSep.blur1_32 == 0.0f;
}

LookStages lookStagesOf(const VOR::MorvelaneModulesSettings& settings) {
    LookStages stages{};
    stages.diffusion = settings.diffusion.enabled;
    stages.freqSep = settings.freqSep.enabled && !isUnfilledFreqSepPart(settings.freqSep);
    // Requires stages.freqSep, so an unfilled equalizer with its band display on does not suppress
    // halation or grain.
    const bool showsBand =
        stages.freqSep && settings.freqSep.showZone && settings.freqSep.showZoneInt > 0;
    const bool showsHalationZone = settings.halation.enabled && settings.halation.showSelection;
    stages.halation = settings.halation.enabled && !showsBand;
    stages.grain = settings.grain.enabled && !showsBand && !showsHalationZone;
    return stages;
}

bool copiesSourceUnchanged(const VOR::MorvelaneModulesSettings& settings) {
    const LookStages stages = lookStagesOf(settings);
    // A reduced render scale passes the source through even when stages are enabled.
    return settings.renderScaleBelowOne ||
           !(stages.diffusion || stages.freqSep || stages.halation || stages.grain);
}

} // namespace VOR
