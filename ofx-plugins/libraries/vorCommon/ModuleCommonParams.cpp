#include "vorCommon/ModuleCommonParams.h"

#include "vorCommon/ParamHelpers.h"
#include "vorCommon/PresetNames.h"
#include "vorCommon/PresetParams.h"

OFX::GroupParamDescriptor* addModuleCommonParams(OFX::ParamSetDescriptor& desc,
                                                 const std::string& name, const std::string& label,
                                                 const std::string& groupLabel,
                                                 OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group = addModuleGroup(desc, name, groupLabel);
    addBooleanParam(desc, group, name + "_enabled", "enabled", "Enables/disables module.", true);
    addPushButtonParam(desc, group, name + "_trigger_reset", "🔄 Reset",
                       "Resets the module values back to default.");
    addModulePresetParams(desc, group, presetsGroup, label, VOR::modulePresetName(name), "preset",
                          "Loads preset for the module.");
    addLoadExternalPresetButton(desc, group, name);
    return group;
}
