#pragma once

#include "MorvelaneModulesSettings.h"

namespace VOR {

// The settings record a new instance of the effect renders: every parameter at its default, so
// every look module switched off. Several fields differ from the record's own defaults, which
// stand for a module that was not built.
MorvelaneModulesSettings defaultLookSettings();

} // namespace VOR
