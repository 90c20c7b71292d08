#pragma once

#include "MorvelaneModulesSettings.h"
#include "processors/cuda/LookStages.h"

// The settings record of a new instance of the effect, every parameter at its default, with
// the given look modules switched on and the others off.
VOR::MorvelaneModulesSettings defaultLook(const VOR::LookStages& switchedOn);
