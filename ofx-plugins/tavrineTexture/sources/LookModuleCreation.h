#pragma once

#include "vorCommon/BasePlugin.h"
#include "vorCommon/Module.h"

#include <memory>

namespace VOR {

// Each builds one look module of the effect with its parameters fetched from the instance, in the
// order its constructor takes them. A parameter the instance lacks, or has with another type,
// raises the support library's exception, and no module is built.
std::unique_ptr<VOR::Module> createGlobalSettingsModule(VOR::BasePlugin& plugin);
std::unique_ptr<VOR::Module> createFreqSepModule(VOR::BasePlugin& plugin);
std::unique_ptr<VOR::Module> createHalationModule(VOR::BasePlugin& plugin);
std::unique_ptr<VOR::Module> createDiffusionModule(VOR::BasePlugin& plugin);
std::unique_ptr<VOR::Module> createGrainModule(VOR::BasePlugin& plugin);

} // namespace VOR
