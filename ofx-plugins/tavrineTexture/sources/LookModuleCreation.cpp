#include "LookModuleCreation.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"

#include <cstddef>
#include <string>

namespace {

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
        plugin.fetchStrChoiceParam(moduleName + "_preset"),
        plugin.fetchStringParam("last_" + moduleName + "_preset"),
        plugin.fetchStrChoiceParam("recall_" + moduleName + "_preset"),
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
