/*
 * Defines the panel parameters that every look module with presets shares, and the nested groups
 * inside a module's panel. The common function builds on the shared module parameters, then adds
 * the switch, the preset parameters and the external preset button to the returned group.
 * LookPanel uses addPanelGroup for each declared group.
 */
#include "LookModuleDescription.h"

#include "vorCommon/ModuleCommonParams.h"
#include "vorCommon/ParamDefinition.h"
#include "vorCommon/ParamHelpers.h"
#include "vorCommon/PresetParams.h"

namespace VOR {

OFX::GroupParamDescriptor* addLookModuleCommonParams(OFX::ImageEffectDescriptor& desc,
                                                     OFX::GroupParamDescriptor* presetsGroup,
                                                     const LookModuleTexts& texts) {
    OFX::GroupParamDescriptor* group =
        addModuleCommonParams(desc, texts.name, texts.label, texts.groupLabel, presetsGroup);
    group->setHint(texts.groupHint);
    // Defined again: the later texts and defaults win.
    addBooleanParam(desc, group, texts.name + "_enabled", "enabled", texts.enabledHint, false);
    // The preset choice is named after the module, for example "halation_preset" for halation.
    addModulePresetParams(desc, group, presetsGroup, texts.label, texts.name + "_preset", "preset",
                          "module preset");
    addLoadExternalPresetButton(desc, group, texts.name);
    return group;
}

OFX::GroupParamDescriptor* addPanelGroup(OFX::ImageEffectDescriptor& desc,
                                         OFX::GroupParamDescriptor& parent, const std::string& name,
                                         const std::string& label, const std::string& hint,
                                         bool open) {
    OFX::GroupParamDescriptor* group = requireDefinition(desc.defineGroupParam(name));
    group->setParent(parent);
    // An empty hint is never set, so the group keeps no hint of its own.
    if (!hint.empty()) {
        group->setHint(hint);
    }
    group->setLabel(label);
    group->setOpen(open);
    return group;
}

} // namespace VOR
