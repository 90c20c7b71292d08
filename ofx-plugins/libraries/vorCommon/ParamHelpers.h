#pragma once

#include "ofxsParamDescriptor.h"

#include <string>
#include <vector>

// One call defines one parameter of the effect with a fixed set of properties per kind, so that
// parameters of one kind behave alike. A name already defined with the same kind is reused and
// its properties set again: the later call's values win. A parent is optional where it may be
// null; the helpers with a required parent throw std::invalid_argument without one.

OFX::DoubleParamDescriptor* addDoubleParam(OFX::ParamSetDescriptor& desc,
                                           OFX::GroupParamDescriptor* parent,
                                           const std::string& name, const std::string& label,
                                           const std::string& hint, double defaultValue, double min,
                                           double max, double increment, bool enabled);

OFX::IntParamDescriptor* addIntParam(OFX::ParamSetDescriptor& desc,
                                     OFX::GroupParamDescriptor* parent, const std::string& name,
                                     const std::string& label, const std::string& hint,
                                     int defaultValue, int min, int max, bool enabled,
                                     bool animates);

OFX::BooleanParamDescriptor* addBooleanParam(OFX::ParamSetDescriptor& desc,
                                             OFX::GroupParamDescriptor* parent,
                                             const std::string& name, const std::string& label,
                                             const std::string& hint, bool defaultValue);

OFX::ChoiceParamDescriptor*
addChoiceParam(OFX::ParamSetDescriptor& desc, OFX::GroupParamDescriptor* parent,
               const std::string& name, const std::string& label, const std::string& hint,
               const std::vector<std::string>& options, int defaultOption);

// Always read-only for the user: only code sets a string's value.
OFX::StringParamDescriptor* addStringParam(OFX::ParamSetDescriptor& desc,
                                           OFX::GroupParamDescriptor* parent,
                                           const std::string& name, const std::string& label,
                                           const std::string& hint, const std::string& defaultValue,
                                           bool secret);

OFX::PushButtonParamDescriptor*
addPushButtonParam(OFX::ParamSetDescriptor& desc, OFX::GroupParamDescriptor* parent,
                   const std::string& name, const std::string& label, const std::string& hint);

// No options: they are filled per instance.
OFX::StrChoiceParamDescriptor* addStrChoiceParam(OFX::ParamSetDescriptor& desc,
                                                 OFX::GroupParamDescriptor* parent,
                                                 const std::string& name, const std::string& label,
                                                 const std::string& hint, bool secret, bool enabled,
                                                 const std::string& defaultValue);

// The top-level group "group_" + moduleName + "_module".
OFX::GroupParamDescriptor* addModuleGroup(OFX::ParamSetDescriptor& desc,
                                          const std::string& moduleName, const std::string& label);
