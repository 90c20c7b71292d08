#pragma once

// Parameter instances of an effect instance. Every value get and set goes to the host's
// parameter suite and maps the status with throwSuiteStatusException.

#include "ofxParam.h"
#include "ofxsEnums.h"
#include "ofxsPropertySet.h"

#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace OFX {

class ParamSet;
class GroupParam;

class Param {
public:
    Param(const ParamSet* paramSet, const std::string& name, ParamTypeEnum type,
          OfxParamHandle handle);
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;
    virtual ~Param() = default;

    const std::string& getName() const { return _paramName; }
    ParamTypeEnum getType() const { return _paramType; }
    OfxParamHandle getHandle() const { return _paramHandle; }

    // Raw access for properties without a typed accessor, such as a generic default.
    PropertySet& getProps() { return _paramProps; }
    const PropertySet& getProps() const { return _paramProps; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void setHint(const std::string& hint);
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);

    std::string getLabel() const;
    std::string getHint() const;
    std::string getScriptName() const;
    bool getIsSecret() const;
    bool getIsEnable() const;

    // The group holding this parameter, or NULL at the top level.
    GroupParam* getParent() const;

protected:
    PropertySet _paramProps;
    OfxParamHandle _paramHandle;

private:
    const ParamSet* _paramSet;
    std::string _paramName;
    ParamTypeEnum _paramType;
};

class ValueParam : public Param {
public:
    using Param::Param;
    void setEvaluateOnChange(bool evaluate);
    bool getEvaluateOnChange() const;
    bool getIsAnimating() const;
    bool getIsAutoKeying() const;
};

class IntParam : public ValueParam {
public:
    IntParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eIntParam, handle) {}
    void setDefault(int value);
    void getDefault(int& value) const { value = getDefault(); }
    int getDefault() const;
    // The smallest and largest values the parameter takes (kOfxParamPropMin, kOfxParamPropMax).
    void getRange(int& min, int& max) const;
    void getValue(int& value) const { value = getValue(); }
    int getValue() const;
    void getValueAtTime(double time, int& value) const { value = getValueAtTime(time); }
    int getValueAtTime(double time) const;
    void setValue(int value);
    void setValueAtTime(double time, int value);
};

class DoubleParam : public ValueParam {
public:
    DoubleParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eDoubleParam, handle) {}
    void setDefault(double value);
    void getDefault(double& value) const { value = getDefault(); }
    double getDefault() const;
    // The smallest and largest values the parameter takes (kOfxParamPropMin, kOfxParamPropMax).
    void getRange(double& min, double& max) const;
    void getValue(double& value) const { value = getValue(); }
    double getValue() const;
    void getValueAtTime(double time, double& value) const { value = getValueAtTime(time); }
    double getValueAtTime(double time) const;
    void setValue(double value);
    void setValueAtTime(double time, double value);
};

class BooleanParam : public ValueParam {
public:
    BooleanParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eBooleanParam, handle) {}
    void setDefault(bool value);
    void getDefault(bool& value) const { value = getDefault(); }
    bool getDefault() const;
    void getValue(bool& value) const { value = getValue(); }
    bool getValue() const;
    void getValueAtTime(double time, bool& value) const { value = getValueAtTime(time); }
    bool getValueAtTime(double time) const;
    void setValue(bool value);
    void setValueAtTime(double time, bool value);
};

class ChoiceParam : public ValueParam {
public:
    ChoiceParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eChoiceParam, handle) {}
    void setDefault(int optionIndex);
    void getDefault(int& optionIndex) const;
    void getValue(int& optionIndex) const;
    void getValueAtTime(double time, int& optionIndex) const;
    void setValue(int optionIndex);
    void setValueAtTime(double time, int optionIndex);

    int getNOptions() const;
    // Appends at the next free index; see ChoiceParamDescriptor::appendOption.
    void appendOption(const std::string& option, const std::string& label = "", int order = -1);
    void setOption(int optionIndex, const std::string& option);
    void getOption(int optionIndex, std::string& option) const;
    void resetOptions();
};

class StringParam : public ValueParam {
public:
    StringParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eStringParam, handle) {}
    void setDefault(const std::string& value);
    void getDefault(std::string& value) const;
    void getValue(std::string& value) const;
    void getValueAtTime(double time, std::string& value) const;
    void setValue(const std::string& value);
    void setValueAtTime(double time, const std::string& value);

protected:
    StringParam(const ParamSet* paramSet, const std::string& name, ParamTypeEnum type,
                OfxParamHandle handle)
        : ValueParam(paramSet, name, type, handle) {}
};

// Values are the options' enum strings; labels are what the user sees.
class StrChoiceParam : public StringParam {
public:
    StrChoiceParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : StringParam(paramSet, name, eStrChoiceParam, handle) {}
    int getNOptions() const;
    void appendOption(const std::string& enumValue, const std::string& label, int order = INT_MIN);
    // Both raise Exception::Suite(kOfxStatErrBadIndex) for an enum value not in the list.
    void setOption(const std::string& enumValue, const std::string& label);
    void getOption(const std::string& enumValue, std::string& label) const;
    void resetOptions();

private:
    int indexOfEnum(const std::string& enumValue) const;
};

class GroupParam : public Param {
public:
    GroupParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : Param(paramSet, name, eGroupParam, handle) {}
    bool getIsOpen() const;
};

// Presses arrive as instance-changed notifications.
class PushButtonParam : public Param {
public:
    PushButtonParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : Param(paramSet, name, ePushButtonParam, handle) {}
};

// The parameters of an effect instance, fetched by name and owned by the set. A name fetched
// again gives the same object; asking for another type raises Exception::TypeRequest.
class ParamSet {
public:
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;
    virtual ~ParamSet();

    OfxParamSetHandle getParamSetHandle() const { return _paramSetHandle; }
    bool paramExists(const std::string& name) const;

    // Undo blocks; the host's statuses are ignored since they only group undo entries.
    void beginEditBlock(const std::string& name);
    void endEditBlock();

    IntParam* fetchIntParam(const std::string& name) const;
    DoubleParam* fetchDoubleParam(const std::string& name) const;
    BooleanParam* fetchBooleanParam(const std::string& name) const;
    ChoiceParam* fetchChoiceParam(const std::string& name) const;
    StringParam* fetchStringParam(const std::string& name) const;
    StrChoiceParam* fetchStrChoiceParam(const std::string& name) const;
    GroupParam* fetchGroupParam(const std::string& name) const;
    PushButtonParam* fetchPushButtonParam(const std::string& name) const;

protected:
    ParamSet() = default;
    void setParamSetHandle(OfxParamSetHandle handle) { _paramSetHandle = handle; }

private:
    template <class ParamType> ParamType* fetch(const std::string& name, ParamTypeEnum type) const;

    OfxParamSetHandle _paramSetHandle = nullptr;
    mutable std::mutex _fetchMutex;
    mutable std::map<std::string, std::unique_ptr<Param>> _fetchedParams;
};

} // namespace OFX
