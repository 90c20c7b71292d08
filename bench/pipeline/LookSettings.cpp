#include "LookSettings.h"

#include "DefaultLook.h"

using VOR::LookStages;

VOR::MorvelaneModulesSettings defaultLook(const LookStages& switchedOn) {
    VOR::MorvelaneModulesSettings settings = VOR::defaultLookSettings();
    settings.diffusion.enabled = switchedOn.diffusion;
    settings.freqSep.enabled = switchedOn.freqSep;
    settings.halation.enabled = switchedOn.halation;
    settings.grain.enabled = switchedOn.grain;
    return settings;
}
