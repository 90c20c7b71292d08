#include "ofxsParamDescriptor.h"

#include "ofxsException.h"
#include "ofxsHost.h"
#include "ofxsLog.h"
#include "ofxsSuites.h"

namespace OFX {

ParamDescriptor::ParamDescriptor(const std::string& name, ParamTypeEnum type,
                                 OfxPropertySetHandle props)
    : _paramProps(props), _paramName(name), _paramType(type) {}

void ParamDescriptor::setLabel(const std::string& label) {
    _paramProps.propSetString(kOfxPropLabel, label);
}

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                const std::string& longLabel) {
    setLabel(label);
    _paramProps.propSetString(kOfxPropShortLabel, shortLabel, false);
    _paramProps.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ParamDescriptor::setHint(const std::string& hint) {
    _paramProps.propSetString(kOfxParamPropHint, hint, false);
}

void ParamDescriptor::setScriptName(const std::string& scriptName) {
    _paramProps.propSetString(kOfxParamPropScriptName, scriptName, false);
}

void ParamDescriptor::setIsSecret(bool secret) {
    _paramProps.propSetInt(kOfxParamPropSecret, secret ? 1 : 0);
}

void ParamDescriptor::setEnabled(bool enabled) {
    _paramProps.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0);
}

void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
    _paramProps.propSetString(kOfxParamPropParent, group.getName());
}

void ValueParamDescriptor::setAnimates(bool animates) {
    _paramProps.propSetInt(kOfxParamPropAnimates, animates ? 1 : 0);
}

void ValueParamDescriptor::setIsPersistant(bool persistant) {
    _paramProps.propSetInt(kOfxParamPropPersistant, persistant ? 1 : 0);
}

void ValueParamDescriptor::setEvaluateOnChange(bool evaluate) {
    _paramProps.propSetInt(kOfxParamPropEvaluateOnChange, evaluate ? 1 : 0);
}

void ValueParamDescriptor::setCanUndo(bool canUndo) {
    _paramProps.propSetInt(kOfxParamPropCanUndo, canUndo ? 1 : 0, false);
}

void IntParamDescriptor::setDefault(int value) {
    _paramProps.propSetInt(kOfxParamPropDefault, value);
}

void IntParamDescriptor::setRange(int min, int max) {
    _paramProps.propSetInt(kOfxParamPropMin, min);
    _paramProps.propSetInt(kOfxParamPropMax, max);
}

void IntParamDescriptor::setDisplayRange(int min, int max) {
    _paramProps.propSetInt(kOfxParamPropDisplayMin, min);
    _paramProps.propSetInt(kOfxParamPropDisplayMax, max);
}

void DoubleParamDescriptor::setDefault(double value) {
    _paramProps.propSetDouble(kOfxParamPropDefault, value);
}

void DoubleParamDescriptor::setRange(double min, double max) {
    _paramProps.propSetDouble(kOfxParamPropMin, min);
    _paramProps.propSetDouble(kOfxParamPropMax, max);
}

void DoubleParamDescriptor::setDisplayRange(double min, double max) {
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, min);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, max);
}

void DoubleParamDescriptor::setIncrement(double increment) {
    _paramProps.propSetDouble(kOfxParamPropIncrement, increment);
}

void DoubleParamDescriptor::setDigits(int digits) {
    _paramProps.propSetInt(kOfxParamPropDigits, digits);
}

void BooleanParamDescriptor::setDefault(bool value) {
    _paramProps.propSetInt(kOfxParamPropDefault, value ? 1 : 0);
}

void ChoiceParamDescriptor::setDefault(int optionIndex) {
    _paramProps.propSetInt(kOfxParamPropDefault, optionIndex);
}

void ChoiceParamDescriptor::appendOption(const std::string& option, const std::string& label,
                                         int order) {
    const int index = _paramProps.propGetDimension(kOfxParamPropChoiceOption);
    _paramProps.propSetString(kOfxParamPropChoiceOption, option, index);
    if (!label.empty()) {
        std::string hint = _paramProps.propGetString(kOfxParamPropHint, false);
        if (!hint.empty()) {
            hint += index == 0 ? "\n\n" : "\n";
        }
        hint += option + ": " + label;
        setHint(hint);
    }
    if (order != INT_MIN) {
        _paramProps.propSetInt(kOfxParamPropChoiceOrder, order, index, false);
    }
}

int ChoiceParamDescriptor::getNOptions() {
    return _paramProps.propGetDimension(kOfxParamPropChoiceOption);
}

void ChoiceParamDescriptor::resetOptions() {
    _paramProps.propReset(kOfxParamPropChoiceOption);
}

void StringParamDescriptor::setDefault(const std::string& value) {
    _paramProps.propSetString(kOfxParamPropDefault, value);
}

void StrChoiceParamDescriptor::setDefault(const std::string& enumValue) {
    _paramProps.propSetString(kOfxParamPropDefault, enumValue);
}

void StrChoiceParamDescriptor::appendOption(const std::string& enumValue, const std::string& label,
                                            int order) {
    const int index = _paramProps.propGetDimension(kOfxParamPropChoiceOption);
    _paramProps.propSetString(kOfxParamPropChoiceEnum, enumValue, index);
    _paramProps.propSetString(kOfxParamPropChoiceOption, label, index);
    if (order != INT_MIN) {
        _paramProps.propSetInt(kOfxParamPropChoiceOrder, order, index, false);
    }
}

int StrChoiceParamDescriptor::getNOptions() {
    return _paramProps.propGetDimension(kOfxParamPropChoiceOption);
}

void StrChoiceParamDescriptor::resetOptions() {
    _paramProps.propReset(kOfxParamPropChoiceEnum);
    _paramProps.propReset(kOfxParamPropChoiceOption);
}

void GroupParamDescriptor::setOpen(bool open) {
    _paramProps.propSetInt(kOfxParamPropGroupOpen, open ? 1 : 0, false);
}

ParamSetDescriptor::~ParamSetDescriptor() = default;

ParamDescriptor* ParamSetDescriptor::getParamDescriptor(const std::string& name) const {
    const auto found = _definedParams.find(name);
    return found == _definedParams.end() ? nullptr : found->second.get();
}

namespace {

// A parameter the host would not define ends the description; the debug log says which and why.
// A host without string-valued choices lacks a feature the effect cannot do without.
void checkDefinition(const std::string& name, ParamTypeEnum type, OfxStatus status) {
    try {
        throwSuiteStatusException(status);
    } catch (const Exception::Suite&) {
        const ImageEffectHostDescription* host = getImageEffectHostDescription();
        if (type == eStrChoiceParam && host != nullptr && !host->supportsStrChoice) {
            const std::string reason =
                "no string-valued choice parameters (OpenFX 1.5) for \"" + name + "\"";
            throw Exception::HostInadequate(reason.c_str());
        }
        Log::print("defining parameter \"%s\" of type %s failed with %s", name.c_str(),
                   mapParamTypeEnumToString(type), mapStatusToString(status));
        throw;
    }
}

} // namespace

template <class DescriptorType>
DescriptorType* ParamSetDescriptor::define(const std::string& name, ParamTypeEnum type) {
    const auto found = _definedParams.find(name);
    if (found != _definedParams.end()) {
        return found->second->getType() == type ? static_cast<DescriptorType*>(found->second.get())
                                                : nullptr;
    }
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = Private::paramSuite().paramDefine(
        _paramSetHandle, mapParamTypeEnumToString(type), name.c_str(), &props);
    checkDefinition(name, type, status);
    if (!props) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    auto descriptor = std::make_unique<DescriptorType>(name, props);
    DescriptorType* result = descriptor.get();
    _definedParams.emplace(name, std::move(descriptor));
    return result;
}

IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name) {
    return define<IntParamDescriptor>(name, eIntParam);
}

DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name) {
    return define<DoubleParamDescriptor>(name, eDoubleParam);
}

BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name) {
    return define<BooleanParamDescriptor>(name, eBooleanParam);
}

ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name) {
    return define<ChoiceParamDescriptor>(name, eChoiceParam);
}

StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name) {
    return define<StringParamDescriptor>(name, eStringParam);
}

StrChoiceParamDescriptor* ParamSetDescriptor::defineStrChoiceParam(const std::string& name) {
    return define<StrChoiceParamDescriptor>(name, eStrChoiceParam);
}

GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name) {
    return define<GroupParamDescriptor>(name, eGroupParam);
}

PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name) {
    return define<PushButtonParamDescriptor>(name, ePushButtonParam);
}

} // namespace OFX
