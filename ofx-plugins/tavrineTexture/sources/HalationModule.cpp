/*
 * Builds the halation module from its fetched handles, describes its parameters to the host and
 * reads its part of the frame settings. The constructor takes over the handle table and registers
 * its entries before init. describe adds the shared look-module parameters, then puts the declared
 * list into the group they return.
 */
#include "HalationModule.h"

#include "LookModuleDescription.h"

#include <utility>

namespace VOR {

HalationModule::HalationModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                               OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                               OFX::StrChoiceParam* recallPresetParam,
                               halationParams::Handles handles)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      handles(std::move(handles)) {
    // The argument of the same name has already been moved from here, so only the member still
    // holds the handles.
    registerParams(this->handles.registryEntries());
    init("halation", true);
}

HalationModule::~HalationModule() = default;

void HalationModule::describe(OFX::ImageEffectDescriptor& desc,
                              OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group =
        addLookModuleCommonParams(desc, presetsGroup,
                                  {"halation", "halation", "HALATION", "halation settings",
                                   "Enables/Disables halation module"});
    describeLookParams(desc, *group, halationParams::all, kLookDoubleIncrement);
}

HalationModuleSettings& HalationModule::getSettings(double time,
                                                    HalationModuleSettings& settings) const {
    // Resetting first means fields that no declaration feeds keep the record's defaults instead of
    // values from an earlier call.
    settings = HalationModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    handles.read(time, settings);
    return settings;
}

} // namespace VOR
