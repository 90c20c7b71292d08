#pragma once

#include "ofxsParamDescriptor.h"

#include <string>

// The parameters every module with presets shares: its group "group_" + name + "_module"
// labelled groupLabel, the "_enabled" switch, the "_trigger_reset" button, the preset trio
// (its latest-preset label and recall choice in presetsGroup) and the "_preset_load_external"
// button. Returns the module group, the parent of the module's own parameters.
OFX::GroupParamDescriptor* addModuleCommonParams(OFX::ParamSetDescriptor& desc,
                                                 const std::string& name, const std::string& label,
                                                 const std::string& groupLabel,
                                                 OFX::GroupParamDescriptor* presetsGroup);
