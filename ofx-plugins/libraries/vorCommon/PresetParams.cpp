#include "vorCommon/PresetParams.h"

#include "vorCommon/ParamDefinition.h"
#include "vorCommon/ParamHelpers.h"
#include "vorCommon/PresetChoice.h"
#include "vorCommon/PresetNames.h"

namespace {

OFX::GroupParamDescriptor* defineGroup(OFX::ParamSetDescriptor& desc, const std::string& name,
                                       const std::string& label, bool open) {
    OFX::GroupParamDescriptor* group = requireDefinition(desc.defineGroupParam(name));
    group->setLabel(label);
    group->setOpen(open);
    return group;
}

// The remembered folders are never shown to the user.
void addHiddenString(OFX::ParamSetDescriptor& desc, OFX::GroupParamDescriptor* parent,
                     const std::string& name, const std::string& label) {
    addStringParam(desc, parent, name, label, "", "", false)->setIsSecret(true);
}

} // namespace

namespace {

// Where the host has no string-valued choices: the same labels in a plain choice, whose options
// each instance fills. Defined again, it starts its options again.
OFX::ChoiceParamDescriptor* addPlainPresetChoice(OFX::ParamSetDescriptor& desc,
                                                 OFX::GroupParamDescriptor* parent,
                                                 const std::string& name, const std::string& label,
                                                 const std::string& hint) {
    OFX::ChoiceParamDescriptor* choice = requireDefinition(desc.defineChoiceParam(name));
    choice->setLabel(label);
    choice->setHint(hint);
    choice->setAnimates(false);
    choice->setEnabled(true);
    choice->setParent(*parent);
    choice->resetOptions();
    choice->appendOption(VOR::kCustomPresetLabel);
    choice->setDefault(0);
    return choice;
}

} // namespace

OFX::ValueParamDescriptor* addModulePresetParams(OFX::ParamSetDescriptor& desc,
                                                 OFX::GroupParamDescriptor* parent,
                                                 OFX::GroupParamDescriptor* childGroup,
                                                 const std::string& label, const std::string& name,
                                                 const std::string& choiceLabel,
                                                 const std::string& hint) {
    const bool stringChoices = VOR::hostHasStringChoices();
    OFX::ValueParamDescriptor* choice =
        stringChoices ? static_cast<OFX::ValueParamDescriptor*>(addStrChoiceParam(
                            desc, parent, name, choiceLabel, hint, false, true, VOR::kCustomPreset))
                      : addPlainPresetChoice(desc, parent, name, choiceLabel, hint);
    OFX::GroupParamDescriptor* labelGroup = childGroup != nullptr ? childGroup : parent;
    addStringParam(desc, labelGroup, VOR::lastPresetName(name), label,
                   label + ": latest preset loaded", VOR::kNoPresetLoaded, label.empty());
    const std::string recallText = label + ": recall preset loaded";
    if (stringChoices) {
        addStrChoiceParam(desc, labelGroup, VOR::recallPresetName(name), recallText, recallText,
                          true, false, VOR::kCustomPreset);
    } else {
        // The recalled preset's label: an index would name another preset once the list grows.
        addStringParam(desc, labelGroup, VOR::recallPresetName(name), recallText, recallText,
                       VOR::kCustomPreset, true);
    }
    return choice;
}

OFX::PushButtonParamDescriptor* addLoadExternalPresetButton(OFX::ParamSetDescriptor& desc,
                                                            OFX::GroupParamDescriptor* parent,
                                                            const std::string& owner) {
    return addPushButtonParam(desc, parent, VOR::loadExternalPresetName(owner),
                              "Load External Preset",
                              "Loads the look values from a XML preset file.");
}

OFX::GroupParamDescriptor* addGlobalPresetGroup(OFX::ParamSetDescriptor& desc) {
    OFX::GroupParamDescriptor* presets =
        defineGroup(desc, "group_globalPresets", "LOOK PRESETS", false);
    addModulePresetParams(desc, presets, nullptr, "", VOR::kGlobalPresetName, "look preset",
                          "look preset");
    addLoadExternalPresetButton(desc, presets, VOR::kGlobalPresetOwner);
    addPushButtonParam(desc, presets, "preset_save", "Export Preset",
                       "Save all parameter values to a XML preset file");
    addHiddenString(desc, presets, "preset_memoryPath", "Preset save path");
    addHiddenString(desc, presets, "preset_memoryExternalPath", "Preset save path");
    OFX::GroupParamDescriptor* childPresets =
        defineGroup(desc, "group_childPresets", "latest preset loaded per module:", true);
    childPresets->setParent(*presets);
    addPushButtonParam(desc, presets, "preset_open_user_folder", "Open User Presets Folder",
                       "Open the user preset folder.");
    addPushButtonParam(desc, presets, "preset_refresh_user_presets", "Refresh User Presets",
                       "Updates the user preset list from its folder content.");
    return childPresets;
}
