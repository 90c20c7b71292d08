#pragma once

// Parameter descriptors, made during the describe-in-context action. Every setter writes one
// property of the descriptor; "not raised" marks the ones a host may refuse without harm.

#include "ofxParam.h"
#include "ofxsEnums.h"
#include "ofxsPropertySet.h"

#include <climits>
#include <map>
#include <memory>
#include <string>

namespace OFX {

class GroupParamDescriptor;

class ParamDescriptor {
public:
    ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props);
    ParamDescriptor(const ParamDescriptor&) = delete;
    ParamDescriptor& operator=(const ParamDescriptor&) = delete;
    virtual ~ParamDescriptor() = default;

    const std::string& getName() const { return _paramName; }
    ParamTypeEnum getType() const { return _paramType; }
    PropertySet& getPropertySet() { return _paramProps; }

    void setLabel(const std::string& label);
    // Short and long labels are not raised.
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void setHint(const std::string& hint);             // not raised
    void setScriptName(const std::string& scriptName); // not raised
    void setIsSecret(bool secret);
    void setEnabled(bool enabled);
    void setParent(const GroupParamDescriptor& group);

protected:
    PropertySet _paramProps;

private:
    std::string _paramName;
    ParamTypeEnum _paramType;
};

class ValueParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setAnimates(bool animates);
    void setIsPersistant(bool persistant);
    void setEvaluateOnChange(bool evaluate);
    void setCanUndo(bool canUndo); // not raised
};

class IntParamDescriptor : public ValueParamDescriptor {
public:
    IntParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eIntParam, props) {}
    void setDefault(int value);
    void setRange(int min, int max);
    void setDisplayRange(int min, int max);
};

class DoubleParamDescriptor : public ValueParamDescriptor {
public:
    DoubleParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eDoubleParam, props) {}
    void setDefault(double value);
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
    void setIncrement(double increment);
    void setDigits(int digits);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
public:
    BooleanParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eBooleanParam, props) {}
    void setDefault(bool value);
};

class ChoiceParamDescriptor : public ValueParamDescriptor {
public:
    ChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eChoiceParam, props) {}
    void setDefault(int optionIndex);
    // Appends the option at the next free index. A non-empty label is added to the hint as
    // "option: label"; an order other than INT_MIN sets the option's display order.
    void appendOption(const std::string& option, const std::string& label = "",
                      int order = INT_MIN);
    int getNOptions();
    void resetOptions();
};

class StringParamDescriptor : public ValueParamDescriptor {
public:
    StringParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eStringParam, props) {}
    void setDefault(const std::string& value);
};

// A choice whose stored value is the option's enum string, not its index.
class StrChoiceParamDescriptor : public ValueParamDescriptor {
public:
    StrChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eStrChoiceParam, props) {}
    void setDefault(const std::string& enumValue);
    void appendOption(const std::string& enumValue, const std::string& label, int order = INT_MIN);
    int getNOptions();
    void resetOptions();
};

class GroupParamDescriptor : public ParamDescriptor {
public:
    GroupParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ParamDescriptor(name, eGroupParam, props) {}
    void setOpen(bool open); // not raised
};

class PushButtonParamDescriptor : public ParamDescriptor {
public:
    PushButtonParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ParamDescriptor(name, ePushButtonParam, props) {}
};

// The parameters defined by one describe-in-context action. A name defined again with the same
// type gives back the existing descriptor; with another type it gives NULL.
class ParamSetDescriptor {
public:
    ParamSetDescriptor(const ParamSetDescriptor&) = delete;
    ParamSetDescriptor& operator=(const ParamSetDescriptor&) = delete;
    virtual ~ParamSetDescriptor();

    OfxParamSetHandle getParamSetHandle() const { return _paramSetHandle; }
    ParamDescriptor* getParamDescriptor(const std::string& name) const;

    IntParamDescriptor* defineIntParam(const std::string& name);
    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    StringParamDescriptor* defineStringParam(const std::string& name);
    StrChoiceParamDescriptor* defineStrChoiceParam(const std::string& name);
    GroupParamDescriptor* defineGroupParam(const std::string& name);
    PushButtonParamDescriptor* definePushButtonParam(const std::string& name);

protected:
    ParamSetDescriptor() = default;
    void setParamSetHandle(OfxParamSetHandle handle) { _paramSetHandle = handle; }

private:
    template <class DescriptorType>
    DescriptorType* define(const std::string& name, ParamTypeEnum type);

    OfxParamSetHandle _paramSetHandle = nullptr;
    std::map<std::string, std::unique_ptr<ParamDescriptor>> _definedParams;
};

} // namespace OFX
