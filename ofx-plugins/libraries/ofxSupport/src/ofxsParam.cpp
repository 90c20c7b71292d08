#include "ofxsParam.h"

#include "ofxsException.h"
#include "ofxsSuites.h"

namespace OFX {

namespace {

OfxPropertySetHandle propertySetOf(OfxParamHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::paramSuite().paramGetPropertySet(handle, &props));
    return props;
}

std::string textOf(const char* value) {
    return value ? std::string(value) : std::string();
}

} // namespace

Param::Param(const ParamSet* paramSet, const std::string& name, ParamTypeEnum type,
             OfxParamHandle handle)
    : _paramProps(propertySetOf(handle)), _paramHandle(handle), _paramSet(paramSet),
      _paramName(name), _paramType(type) {}

void Param::setLabel(const std::string& label) {
    _paramProps.propSetString(kOfxPropLabel, label);
}

void Param::setLabels(const std::string& label, const std::string& shortLabel,
                      const std::string& longLabel) {
    setLabel(label);
    _paramProps.propSetString(kOfxPropShortLabel, shortLabel, false);
    _paramProps.propSetString(kOfxPropLongLabel, longLabel, false);
}

void Param::setHint(const std::string& hint) {
    _paramProps.propSetString(kOfxParamPropHint, hint, false);
}

void Param::setIsSecret(bool secret) {
    _paramProps.propSetInt(kOfxParamPropSecret, secret ? 1 : 0);
}

void Param::setEnabled(bool enabled) {
    _paramProps.propSetInt(kOfxParamPropEnabled, enabled ? 1 : 0);
}

std::string Param::getLabel() const {
    return _paramProps.propGetString(kOfxPropLabel);
}

std::string Param::getHint() const {
    return _paramProps.propGetString(kOfxParamPropHint, false);
}

std::string Param::getScriptName() const {
    return _paramProps.propGetString(kOfxParamPropScriptName, false);
}

bool Param::getIsSecret() const {
    return _paramProps.propGetInt(kOfxParamPropSecret) != 0;
}

bool Param::getIsEnable() const {
    return _paramProps.propGetInt(kOfxParamPropEnabled) != 0;
}

GroupParam* Param::getParent() const {
    const std::string parent = _paramProps.propGetString(kOfxParamPropParent);
    return parent.empty() ? nullptr : _paramSet->fetchGroupParam(parent);
}

void ValueParam::setEvaluateOnChange(bool evaluate) {
    _paramProps.propSetInt(kOfxParamPropEvaluateOnChange, evaluate ? 1 : 0);
}

bool ValueParam::getEvaluateOnChange() const {
    return _paramProps.propGetInt(kOfxParamPropEvaluateOnChange) != 0;
}

bool ValueParam::getIsAnimating() const {
    return _paramProps.propGetInt(kOfxParamPropIsAnimating) != 0;
}

bool ValueParam::getIsAutoKeying() const {
    return _paramProps.propGetInt(kOfxParamPropIsAutoKeying) != 0;
}

void IntParam::setDefault(int value) {
    _paramProps.propSetInt(kOfxParamPropDefault, value);
}

int IntParam::getDefault() const {
    return _paramProps.propGetInt(kOfxParamPropDefault);
}

void IntParam::getRange(int& min, int& max) const {
    min = _paramProps.propGetInt(kOfxParamPropMin);
    max = _paramProps.propGetInt(kOfxParamPropMax);
}

int IntParam::getValue() const {
    int value = 0;
    throwSuiteStatusException(Private::paramSuite().paramGetValue(_paramHandle, &value));
    return value;
}

int IntParam::getValueAtTime(double time) const {
    int value = 0;
    throwSuiteStatusException(
        Private::paramSuite().paramGetValueAtTime(_paramHandle, time, &value));
    return value;
}

void IntParam::setValue(int value) {
    throwSuiteStatusException(Private::paramSuite().paramSetValue(_paramHandle, value));
}

void IntParam::setValueAtTime(double time, int value) {
    throwSuiteStatusException(Private::paramSuite().paramSetValueAtTime(_paramHandle, time, value));
}

void DoubleParam::setDefault(double value) {
    _paramProps.propSetDouble(kOfxParamPropDefault, value);
}

double DoubleParam::getDefault() const {
    return _paramProps.propGetDouble(kOfxParamPropDefault);
}

void DoubleParam::getRange(double& min, double& max) const {
    min = _paramProps.propGetDouble(kOfxParamPropMin);
    max = _paramProps.propGetDouble(kOfxParamPropMax);
}

double DoubleParam::getValue() const {
    double value = 0;
    throwSuiteStatusException(Private::paramSuite().paramGetValue(_paramHandle, &value));
    return value;
}

double DoubleParam::getValueAtTime(double time) const {
    double value = 0;
    throwSuiteStatusException(
        Private::paramSuite().paramGetValueAtTime(_paramHandle, time, &value));
    return value;
}

void DoubleParam::setValue(double value) {
    throwSuiteStatusException(Private::paramSuite().paramSetValue(_paramHandle, value));
}

void DoubleParam::setValueAtTime(double time, double value) {
    throwSuiteStatusException(Private::paramSuite().paramSetValueAtTime(_paramHandle, time, value));
}

void BooleanParam::setDefault(bool value) {
    _paramProps.propSetInt(kOfxParamPropDefault, value ? 1 : 0);
}

bool BooleanParam::getDefault() const {
    return _paramProps.propGetInt(kOfxParamPropDefault) != 0;
}

bool BooleanParam::getValue() const {
    int value = 0;
    throwSuiteStatusException(Private::paramSuite().paramGetValue(_paramHandle, &value));
    return value != 0;
}

bool BooleanParam::getValueAtTime(double time) const {
    int value = 0;
    throwSuiteStatusException(
        Private::paramSuite().paramGetValueAtTime(_paramHandle, time, &value));
    return value != 0;
}

void BooleanParam::setValue(bool value) {
    throwSuiteStatusException(Private::paramSuite().paramSetValue(_paramHandle, value ? 1 : 0));
}

void BooleanParam::setValueAtTime(double time, bool value) {
    throwSuiteStatusException(
        Private::paramSuite().paramSetValueAtTime(_paramHandle, time, value ? 1 : 0));
}

void ChoiceParam::setDefault(int optionIndex) {
    _paramProps.propSetInt(kOfxParamPropDefault, optionIndex);
}

void ChoiceParam::getDefault(int& optionIndex) const {
    optionIndex = _paramProps.propGetInt(kOfxParamPropDefault);
}

void ChoiceParam::getValue(int& optionIndex) const {
    int value = 0;
    throwSuiteStatusException(Private::paramSuite().paramGetValue(_paramHandle, &value));
    optionIndex = value;
}

void ChoiceParam::getValueAtTime(double time, int& optionIndex) const {
    int value = 0;
    throwSuiteStatusException(
        Private::paramSuite().paramGetValueAtTime(_paramHandle, time, &value));
    optionIndex = value;
}

void ChoiceParam::setValue(int optionIndex) {
    throwSuiteStatusException(Private::paramSuite().paramSetValue(_paramHandle, optionIndex));
}

void ChoiceParam::setValueAtTime(double time, int optionIndex) {
    throwSuiteStatusException(
        Private::paramSuite().paramSetValueAtTime(_paramHandle, time, optionIndex));
}

int ChoiceParam::getNOptions() const {
    return _paramProps.propGetDimension(kOfxParamPropChoiceOption);
}

void ChoiceParam::appendOption(const std::string& option, const std::string& label, int order) {
    const int index = getNOptions();
    _paramProps.propSetString(kOfxParamPropChoiceOption, option, index);
    if (!label.empty()) {
        std::string hint = getHint();
        if (!hint.empty()) {
            hint += index == 0 ? "\n\n" : "\n";
        }
        hint += option + ": " + label;
        setHint(hint);
    }
    if (order >= 0) {
        _paramProps.propSetInt(kOfxParamPropChoiceOrder, order, index, false);
    }
}

void ChoiceParam::setOption(int optionIndex, const std::string& option) {
    _paramProps.propSetString(kOfxParamPropChoiceOption, option, optionIndex);
}

void ChoiceParam::getOption(int optionIndex, std::string& option) const {
    option = _paramProps.propGetString(kOfxParamPropChoiceOption, optionIndex);
}

void ChoiceParam::resetOptions() {
    _paramProps.propReset(kOfxParamPropChoiceOption);
}

void StringParam::setDefault(const std::string& value) {
    _paramProps.propSetString(kOfxParamPropDefault, value);
}

void StringParam::getDefault(std::string& value) const {
    value = _paramProps.propGetString(kOfxParamPropDefault);
}

void StringParam::getValue(std::string& value) const {
    const char* text = nullptr;
    throwSuiteStatusException(Private::paramSuite().paramGetValue(_paramHandle, &text));
    value = textOf(text);
}

void StringParam::getValueAtTime(double time, std::string& value) const {
    const char* text = nullptr;
    throwSuiteStatusException(Private::paramSuite().paramGetValueAtTime(_paramHandle, time, &text));
    value = textOf(text);
}

void StringParam::setValue(const std::string& value) {
    throwSuiteStatusException(Private::paramSuite().paramSetValue(_paramHandle, value.c_str()));
}

void StringParam::setValueAtTime(double time, const std::string& value) {
    throwSuiteStatusException(
        Private::paramSuite().paramSetValueAtTime(_paramHandle, time, value.c_str()));
}

int StrChoiceParam::getNOptions() const {
    return _paramProps.propGetDimension(kOfxParamPropChoiceOption);
}

void StrChoiceParam::appendOption(const std::string& enumValue, const std::string& label,
                                  int order) {
    const int index = getNOptions();
    _paramProps.propSetString(kOfxParamPropChoiceEnum, enumValue, index);
    _paramProps.propSetString(kOfxParamPropChoiceOption, label, index);
    if (order != INT_MIN) {
        _paramProps.propSetInt(kOfxParamPropChoiceOrder, order, index, false);
    }
}

int StrChoiceParam::indexOfEnum(const std::string& enumValue) const {
    const int count = _paramProps.propGetDimension(kOfxParamPropChoiceEnum);
    for (int i = 0; i < count; ++i) {
        if (_paramProps.propGetString(kOfxParamPropChoiceEnum, i) == enumValue) {
            return i;
        }
    }
    throw Exception::Suite(kOfxStatErrBadIndex);
}

void StrChoiceParam::setOption(const std::string& enumValue, const std::string& label) {
    _paramProps.propSetString(kOfxParamPropChoiceOption, label, indexOfEnum(enumValue));
}

void StrChoiceParam::getOption(const std::string& enumValue, std::string& label) const {
    label = _paramProps.propGetString(kOfxParamPropChoiceOption, indexOfEnum(enumValue));
}

void StrChoiceParam::resetOptions() {
    _paramProps.propReset(kOfxParamPropChoiceEnum);
    _paramProps.propReset(kOfxParamPropChoiceOption);
}

bool GroupParam::getIsOpen() const {
    return _paramProps.propGetInt(kOfxParamPropGroupOpen, false) != 0;
}

ParamSet::~ParamSet() = default;

bool ParamSet::paramExists(const std::string& name) const {
    OfxParamHandle handle = nullptr;
    return Private::paramSuite().paramGetHandle(_paramSetHandle, name.c_str(), &handle, nullptr) ==
               kOfxStatOK &&
           handle;
}

void ParamSet::beginEditBlock(const std::string& name) {
    Private::paramSuite().paramEditBegin(_paramSetHandle, name.c_str());
}

void ParamSet::endEditBlock() {
    Private::paramSuite().paramEditEnd(_paramSetHandle);
}

template <class ParamType>
ParamType* ParamSet::fetch(const std::string& name, ParamTypeEnum type) const {
    std::lock_guard<std::mutex> lock(_fetchMutex);
    const auto found = _fetchedParams.find(name);
    if (found != _fetchedParams.end()) {
        if (found->second->getType() != type) {
            throw Exception::TypeRequest("Fetching param and attempting to return the wrong type");
        }
        return static_cast<ParamType*>(found->second.get());
    }
    OfxParamHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(
        Private::paramSuite().paramGetHandle(_paramSetHandle, name.c_str(), &handle, &props));
    if (!handle || !props) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    if (PropertySet(props).propGetString(kOfxParamPropType) != mapParamTypeEnumToString(type)) {
        throw Exception::TypeRequest("Parameter exists but is of the wrong type");
    }
    auto param = std::make_unique<ParamType>(this, name, handle);
    ParamType* result = param.get();
    _fetchedParams.emplace(name, std::move(param));
    return result;
}

IntParam* ParamSet::fetchIntParam(const std::string& name) const {
    return fetch<IntParam>(name, eIntParam);
}

DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) const {
    return fetch<DoubleParam>(name, eDoubleParam);
}

BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) const {
    return fetch<BooleanParam>(name, eBooleanParam);
}

ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) const {
    return fetch<ChoiceParam>(name, eChoiceParam);
}

StringParam* ParamSet::fetchStringParam(const std::string& name) const {
    return fetch<StringParam>(name, eStringParam);
}

StrChoiceParam* ParamSet::fetchStrChoiceParam(const std::string& name) const {
    return fetch<StrChoiceParam>(name, eStrChoiceParam);
}

GroupParam* ParamSet::fetchGroupParam(const std::string& name) const {
    return fetch<GroupParam>(name, eGroupParam);
}

PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name) const {
    return fetch<PushButtonParam>(name, ePushButtonParam);
}

} // namespace OFX
