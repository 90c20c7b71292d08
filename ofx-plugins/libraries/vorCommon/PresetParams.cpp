#include "vorCommon/PresetParams.h"

#include "vorCommon/ParamDefinition.h"
#include "vorCommon/ParamHelpers.h"

namespace {

constexpr char kCustomPreset[] = "custom";
constexpr char kNoPresetLoaded[] = "-- none --";
constexpr char kLoadExternalLabel[] = "Load External Preset";
constexpr char kLoadExternalHint[] = "Loads the look values from a XML preset file.";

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

OFX::StrChoiceParamDescriptor*
addModulePresetParams(OFX::ParamSetDescriptor& desc, OFX::GroupParamDescriptor* parent,
                      OFX::GroupParamDescriptor* childGroup, const std::string& label,
                      const std::string& name, const std::string& choiceLabel,
                      const std::string& hint) {
    OFX::StrChoiceParamDescriptor* choice =
        addStrChoiceParam(desc, parent, name, choiceLabel, hint, false, true, kCustomPreset);
    OFX::GroupParamDescriptor* labelGroup = childGroup != nullptr ? childGroup : parent;
    addStringParam(desc, labelGroup, "last_" + name, label, label + ": latest preset loaded",
                   kNoPresetLoaded, label.empty());
    const std::string recallText = label + ": recall preset loaded";
    addStrChoiceParam(desc, labelGroup, "recall_" + name, recallText, recallText, true, false,
                      kCustomPreset);
    return choice;
}

OFX::GroupParamDescriptor* addGlobalPresetGroup(OFX::ParamSetDescriptor& desc) {
    OFX::GroupParamDescriptor* presets =
        defineGroup(desc, "group_globalPresets", "LOOK PRESETS", false);
    addModulePresetParams(desc, presets, nullptr, "", "preset_global", "look preset",
                          "look preset");
    addPushButtonParam(desc, presets, "global_preset_load_external", kLoadExternalLabel,
                       kLoadExternalHint);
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
