#include "vorCommon/ParamHelpers.h"

#include "vorCommon/ParamDefinition.h"

#include <stdexcept>

namespace {

OFX::GroupParamDescriptor& requireParent(OFX::GroupParamDescriptor* parent,
                                         const std::string& name) {
    if (parent == nullptr) {
        throw std::invalid_argument("parameter " + name + " needs a parent group");
    }
    return *parent;
}

// The three labels, the script name and the hint, shared by most kinds.
void setLabelsScriptNameAndHint(OFX::ParamDescriptor& param, const std::string& name,
                                const std::string& label, const std::string& hint) {
    param.setLabels(label, label, label);
    param.setScriptName(name);
    param.setHint(hint);
}

void setParentIfGiven(OFX::ParamDescriptor& param, OFX::GroupParamDescriptor* parent) {
    if (parent != nullptr) {
        param.setParent(*parent);
    }
}

} // namespace

OFX::DoubleParamDescriptor* addDoubleParam(OFX::ParamSetDescriptor& desc,
                                           OFX::GroupParamDescriptor* parent,
                                           const std::string& name, const std::string& label,
                                           const std::string& hint, double defaultValue, double min,
                                           double max, double increment, bool enabled) {
    OFX::DoubleParamDescriptor* param = requireDefinition(desc.defineDoubleParam(name));
    setLabelsScriptNameAndHint(*param, name, label, hint);
    param->setDefault(defaultValue);
    param->setIncrement(increment);
    param->setRange(min, max);
    param->setDisplayRange(min, max);
    param->getPropertySet().propSetString(kOfxParamPropDoubleType, kOfxParamDoubleTypeScale);
    param->setEnabled(enabled);
    param->setAnimates(true);
    setParentIfGiven(*param, parent);
    return param;
}

OFX::IntParamDescriptor* addIntParam(OFX::ParamSetDescriptor& desc,
                                     OFX::GroupParamDescriptor* parent, const std::string& name,
                                     const std::string& label, const std::string& hint,
                                     int defaultValue, int min, int max, bool enabled,
                                     bool animates) {
    OFX::IntParamDescriptor* param = requireDefinition(desc.defineIntParam(name));
    setLabelsScriptNameAndHint(*param, name, label, hint);
    param->setDefault(defaultValue);
    param->setEnabled(enabled);
    param->setAnimates(animates);
    param->setRange(min, max);
    param->setDisplayRange(min, max);
    setParentIfGiven(*param, parent);
    return param;
}

OFX::BooleanParamDescriptor* addBooleanParam(OFX::ParamSetDescriptor& desc,
                                             OFX::GroupParamDescriptor* parent,
                                             const std::string& name, const std::string& label,
                                             const std::string& hint, bool defaultValue) {
    OFX::BooleanParamDescriptor* param = requireDefinition(desc.defineBooleanParam(name));
    setLabelsScriptNameAndHint(*param, name, label, hint);
    param->setDefault(defaultValue);
    param->setAnimates(false);
    param->setEnabled(true);
    setParentIfGiven(*param, parent);
    return param;
}

OFX::ChoiceParamDescriptor*
addChoiceParam(OFX::ParamSetDescriptor& desc, OFX::GroupParamDescriptor* parent,
               const std::string& name, const std::string& label, const std::string& hint,
               const std::vector<std::string>& options, int defaultOption) {
    OFX::GroupParamDescriptor& group = requireParent(parent, name);
    OFX::ChoiceParamDescriptor* param = requireDefinition(desc.defineChoiceParam(name));
    param->setParent(group);
    param->setLabels(label, label, label);
    param->setHint(hint);
    param->setAnimates(false);
    param->setIsSecret(false);
    param->setEnabled(true);
    param->setEvaluateOnChange(true);
    for (const std::string& option : options) {
        param->appendOption(option);
    }
    param->setDefault(defaultOption);
    return param;
}

OFX::StringParamDescriptor* addStringParam(OFX::ParamSetDescriptor& desc,
                                           OFX::GroupParamDescriptor* parent,
                                           const std::string& name, const std::string& label,
                                           const std::string& hint, const std::string& defaultValue,
                                           bool secret) {
    OFX::StringParamDescriptor* param = requireDefinition(desc.defineStringParam(name));
    setLabelsScriptNameAndHint(*param, name, label, hint);
    param->setDefault(defaultValue);
    param->setAnimates(false);
    param->setIsSecret(secret);
    param->setEnabled(false);
    param->getPropertySet().propSetString(kOfxParamPropStringMode, kOfxParamStringIsSingleLine);
    setParentIfGiven(*param, parent);
    return param;
}

OFX::PushButtonParamDescriptor*
addPushButtonParam(OFX::ParamSetDescriptor& desc, OFX::GroupParamDescriptor* parent,
                   const std::string& name, const std::string& label, const std::string& hint) {
    OFX::GroupParamDescriptor& group = requireParent(parent, name);
    OFX::PushButtonParamDescriptor* param = requireDefinition(desc.definePushButtonParam(name));
    param->setLabel(label);
    param->setHint(hint);
    param->setParent(group);
    return param;
}

OFX::StrChoiceParamDescriptor* addStrChoiceParam(OFX::ParamSetDescriptor& desc,
                                                 OFX::GroupParamDescriptor* parent,
                                                 const std::string& name, const std::string& label,
                                                 const std::string& hint, bool secret, bool enabled,
                                                 const std::string& defaultValue) {
    OFX::GroupParamDescriptor& group = requireParent(parent, name);
    OFX::StrChoiceParamDescriptor* param = requireDefinition(desc.defineStrChoiceParam(name));
    param->setLabel(label);
    param->setHint(hint);
    param->setAnimates(false);
    param->setIsSecret(secret);
    param->setEnabled(enabled);
    param->setParent(group);
    param->setDefault(defaultValue);
    return param;
}

OFX::GroupParamDescriptor* addModuleGroup(OFX::ParamSetDescriptor& desc,
                                          const std::string& moduleName, const std::string& label) {
    OFX::GroupParamDescriptor* group =
        requireDefinition(desc.defineGroupParam("group_" + moduleName + "_module"));
    group->setLabel(label);
    return group;
}
