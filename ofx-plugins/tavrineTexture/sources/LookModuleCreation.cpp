#include "LookModuleCreation.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"

#include "vorCommon/PresetChoice.h"
#include "vorCommon/PresetNames.h"

#include <cstddef>
#include <string>

namespace VOR {

namespace {

// Without string-valued choices a module finds its plain preset menu and recall itself.
OFX::StrChoiceParam* fetchStringChoice(VOR::BasePlugin& plugin, const std::string& name) {
    return VOR::hostHasStringChoices() ? plugin.fetchStrChoiceParam(name) : nullptr;
}

// A module with presets, built with its switch and preset parameters, fetched by the module
// name, and then its declared parameters. The braced initialiser fetches left to right, so a
// refused parameter is always the first refused.
template <class LookModule, class Settings, std::size_t Count>
std::unique_ptr<VOR::Module>
createModuleWithPresets(VOR::BasePlugin& plugin, const std::string& moduleName,
                        const VOR::LookParam<Settings>* const (&declarations)[Count]) {
    return std::unique_ptr<VOR::Module>(new LookModule{
        &plugin,
        plugin.fetchBooleanParam(moduleName + "_enabled"),
        fetchStringChoice(plugin, VOR::modulePresetName(moduleName)),
        plugin.fetchStringParam(VOR::lastPresetName(VOR::modulePresetName(moduleName))),
        fetchStringChoice(plugin, VOR::recallPresetName(VOR::modulePresetName(moduleName))),
        VOR::LookParamTable<Settings>(plugin, declarations),
    });
}

} // namespace

std::unique_ptr<VOR::Module> createGlobalSettingsModule(VOR::BasePlugin& plugin) {
    return std::make_unique<VOR::GlobalSettingsModule>(
        &plugin, VOR::globalSettingsParams::Handles(plugin, VOR::globalSettingsParams::all));
}

std::unique_ptr<VOR::Module> createFreqSepModule(VOR::BasePlugin& plugin) {
    return createModuleWithPresets<VOR::FreqSepModule>(plugin, "freqSep", VOR::freqSepParams::all);
}

std::unique_ptr<VOR::Module> createHalationModule(VOR::BasePlugin& plugin) {
    return createModuleWithPresets<VOR::HalationModule>(plugin, "halation",
                                                        VOR::halationParams::all);
}

std::unique_ptr<VOR::Module> createDiffusionModule(VOR::BasePlugin& plugin) {
    return createModuleWithPresets<VOR::DiffusionModule>(plugin, "diffusion",
                                                         VOR::diffusionParams::all);
}

std::unique_ptr<VOR::Module> createGrainModule(VOR::BasePlugin& plugin) {
    return createModuleWithPresets<VOR::GrainModule>(plugin, "grain", VOR::grainParams::all);
}

} // namespace VOR
