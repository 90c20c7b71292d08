#pragma once

#include "ofxsParamDescriptor.h"

#include <string>

// The preset trio of one preset owner: the choice `name` in parent, then "last_" + name (the
// latest preset loaded, shown read-only; hidden when label is empty) and the hidden
// "recall_" + name, both in childGroup, or in parent when childGroup is null. Returns the choice:
// a string-valued one, or a plain one with a text recall where the host has no string-valued
// choices.
OFX::ValueParamDescriptor* addModulePresetParams(OFX::ParamSetDescriptor& desc,
                                                 OFX::GroupParamDescriptor* parent,
                                                 OFX::GroupParamDescriptor* childGroup,
                                                 const std::string& label, const std::string& name,
                                                 const std::string& choiceLabel,
                                                 const std::string& hint);

// The owner's button owner + "_preset_load_external", in parent, that loads a file chosen in a
// dialog.
OFX::PushButtonParamDescriptor* addLoadExternalPresetButton(OFX::ParamSetDescriptor& desc,
                                                            OFX::GroupParamDescriptor* parent,
                                                            const std::string& owner);

// The closed "LOOK PRESETS" group with the look's preset trio, the preset buttons and the two
// remembered folders. Returns its open child group that gathers each module's latest preset.
OFX::GroupParamDescriptor* addGlobalPresetGroup(OFX::ParamSetDescriptor& desc);
