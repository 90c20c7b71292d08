#pragma once

// The form in which every look parameter is declared, once, in its module's header: its name,
// texts, default, range, panel group and the settings-record field it feeds. The description,
// the handle fetch, the module's part of the frame settings and the default look are all driven
// from these declarations.

#include "ofxsImageEffect.h"

#include <array>
#include <cstddef>
#include <map>

namespace VOR {

enum class LookParamKind { Double, Integer, Boolean, Choice };

// How a double's value enters its record field, after which it is narrowed to float.
enum class RecordConversion { AsIs, Tenth, OneMinus };

enum LookParamFlag : unsigned {
    kLookParamPlain = 0,
    // Defined disabled: the module's enabled logic sets its state.
    kDefinedDisabled = 1,
    // Integers only; doubles always animate, booleans and choices never do.
    kNotAnimated = 2,
    // Kept in presets and in the record, but not offered to the user.
    kSecret = 4,
};

// A group of a module's panel; a null parent is the module group.
struct LookGroup {
    const char* name;
    const char* label;
    const char* hint;
    const LookGroup* parent;
    bool open;
};

// What the host is told of one parameter. The range is also the display range.
struct LookParamDescription {
    const char* name;
    LookParamKind kind;
    const char* label;
    const char* hint;
    double defaultValue;
    double min;
    double max;
    // Null: the module group.
    const LookGroup* group;
    const char* const* options;
    std::size_t optionCount;
    unsigned flags;
};

// One parameter and the field of its module's part of the record; a choice that acts only
// through other parameters feeds no field.
template <class Settings> struct LookParam {
    LookParamDescription description;
    float Settings::*floatField;
    int Settings::*intField;
    bool Settings::*boolField;
    RecordConversion conversion;

    constexpr const char* name() const { return description.name; }
};

template <class Settings>
constexpr LookParam<Settings>
lookDouble(const char* name, const char* label, const char* hint, double defaultValue, double min,
           double max, const LookGroup* group, float Settings::*field,
           RecordConversion conversion = RecordConversion::AsIs, unsigned flags = kLookParamPlain) {
    return {{name, LookParamKind::Double, label, hint, defaultValue, min, max, group, nullptr, 0,
             flags},
            field,
            nullptr,
            nullptr,
            conversion};
}

template <class Settings>
constexpr LookParam<Settings> lookInteger(const char* name, const char* label, const char* hint,
                                          int defaultValue, int min, int max,
                                          const LookGroup* group, int Settings::*field,
                                          unsigned flags = kLookParamPlain) {
    return {{name, LookParamKind::Integer, label, hint, static_cast<double>(defaultValue),
             static_cast<double>(min), static_cast<double>(max), group, nullptr, 0, flags},
            nullptr,
            field,
            nullptr,
            RecordConversion::AsIs};
}

template <class Settings>
constexpr LookParam<Settings> lookBoolean(const char* name, const char* label, const char* hint,
                                          bool defaultValue, const LookGroup* group,
                                          bool Settings::*field) {
    return {{name, LookParamKind::Boolean, label, hint, defaultValue ? 1.0 : 0.0, 0.0, 0.0, group,
             nullptr, 0, kLookParamPlain},
            nullptr,
            nullptr,
            field,
            RecordConversion::AsIs};
}

template <class Settings, std::size_t OptionCount>
constexpr LookParam<Settings> lookChoice(const char* name, const char* label, const char* hint,
                                         const char* const (&options)[OptionCount],
                                         int defaultOption, const LookGroup* group,
                                         int Settings::*field) {
    return {{name, LookParamKind::Choice, label, hint, static_cast<double>(defaultOption), 0.0, 0.0,
             group, options, OptionCount, kLookParamPlain},
            nullptr,
            field,
            nullptr,
            RecordConversion::AsIs};
}

// The groups already defined while one module describes itself; the module group is known from
// the start.
class LookPanel {
public:
    LookPanel(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor& moduleGroup)
        : desc(desc), moduleGroup(moduleGroup) {}

    // Defines the parameter with its increment for doubles; a group is defined, after its own
    // parent, just before its first parameter.
    void define(const LookParamDescription& param, double increment);

private:
    OFX::GroupParamDescriptor& group(const LookGroup* group);

    OFX::ImageEffectDescriptor& desc;
    OFX::GroupParamDescriptor& moduleGroup;
    std::map<const LookGroup*, OFX::GroupParamDescriptor*> groups;
};

template <class Settings, std::size_t Count>
void describeLookParams(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor& moduleGroup,
                        const LookParam<Settings>* const (&params)[Count], double increment) {
    LookPanel panel(desc, moduleGroup);
    for (const LookParam<Settings>* param : params) {
        panel.define(param->description, increment);
    }
}

// The value of a fetched parameter of the kind at the time, as a number.
double valueAtTime(const OFX::Param& param, LookParamKind kind, double time);

template <class Settings>
void storeValue(const LookParam<Settings>& param, double value, Settings& settings) {
    if (param.floatField != nullptr) {
        switch (param.conversion) {
        case RecordConversion::Tenth:
            value /= 10.0;
            break;
        case RecordConversion::OneMinus:
            value = 1.0 - value;
            break;
        case RecordConversion::AsIs:
            break;
        }
        settings.*param.floatField = static_cast<float>(value);
    } else if (param.intField != nullptr) {
        settings.*param.intField = static_cast<int>(value);
    } else if (param.boolField != nullptr) {
        settings.*param.boolField = value != 0.0;
    }
}

// Every field the handles feed, from their values at the time; handles[i] was fetched for the
// declaration order[i].
template <class Settings, std::size_t Count>
void readLookParams(const LookParam<Settings>* const (&order)[Count],
                    const std::array<OFX::Param*, Count>& handles, double time,
                    Settings& settings) {
    for (std::size_t i = 0; i < Count; ++i) {
        const LookParam<Settings>& param = *order[i];
        if (param.floatField != nullptr || param.intField != nullptr ||
            param.boolField != nullptr) {
            storeValue(param, valueAtTime(*handles[i], param.description.kind, time), settings);
        }
    }
}

// Every field the parameters feed, from their defaults.
template <class Settings, std::size_t Count>
void storeLookDefaults(const LookParam<Settings>* const (&params)[Count], Settings& settings) {
    for (const LookParam<Settings>* param : params) {
        storeValue(*param, param->description.defaultValue, settings);
    }
}

} // namespace VOR
