#include "DefaultLook.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"

namespace VOR {

MorvelaneModulesSettings defaultLookSettings() {
    MorvelaneModulesSettings settings;
    settings.globalSettings = GlobalSettingsModule::defaultSettings();
    storeLookDefaults(freqSepParams::all, settings.freqSep);
    storeLookDefaults(halationParams::all, settings.halation);
    storeLookDefaults(diffusionParams::all, settings.diffusion);
    DiffusionModule::deriveLevelRatios(settings.diffusion);
    storeLookDefaults(grainParams::all, settings.grain);
    // The module switches start off.
    settings.freqSep.enabled = false;
    settings.halation.enabled = false;
    settings.diffusion.enabled = false;
    settings.grain.enabled = false;
    return settings;
}

} // namespace VOR
