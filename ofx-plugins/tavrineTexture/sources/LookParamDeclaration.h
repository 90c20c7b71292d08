#pragma once

// The form in which every look parameter is declared, once, in its module's header: its name,
// texts, default, range, panel group, what it is to its module and the settings-record field it
// feeds. The description, the handle fetch, the registry, the module's part of the frame settings
// and the default look are all driven from these declarations.

#include "ofxsImageEffect.h"
#include "vorCommon/ParamEntry.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace VOR {

enum class LookParamKind { Double, Integer, Boolean, Choice };

// How a double's value enters its record field, after which it is narrowed to float.
enum class RecordConversion { AsIs, Tenth, OneMinus };

enum LookParamFlag : unsigned {
    // Defined disabled: the module's enabled logic sets its state.
    kDefinedDisabled = 1,
    // Integers only; doubles always animate, booleans and choices never do.
    kNotAnimated = 2,
    // Kept in presets and in the record, but not offered to the user.
    kSecret = 4,
    // What the parameter is to its module; every declaration carries exactly one of the three.
    // A value of the look: stored in presets, follows the module switch and the reset button.
    kLookValue = 8,
    // A viewing aid, such as a zone display: follows the switch and the reset button, but is no
    // part of the look and so stays out of presets.
    kViewingAid = 16,
    // A setting of the shot rather than of the look: out of presets, and usable while the module
    // is off.
    kShotSetting = 32,
};

inline constexpr unsigned kLookParamRoles = kLookValue | kViewingAid | kShotSetting;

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
    // Options built from a shared table rather than written out.
    std::vector<std::string> (*builtOptions)();
    unsigned flags;
};

// The options of a choice, in order; none for the other kinds.
std::vector<std::string> optionsOf(const LookParamDescription& param);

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
           RecordConversion conversion = RecordConversion::AsIs, unsigned flags = kLookValue) {
    return {{name, LookParamKind::Double, label, hint, defaultValue, min, max, group, nullptr, 0,
             nullptr, flags},
            field,
            nullptr,
            nullptr,
            conversion};
}

template <class Settings>
constexpr LookParam<Settings>
lookInteger(const char* name, const char* label, const char* hint, int defaultValue, int min,
            int max, const LookGroup* group, int Settings::*field, unsigned flags = kLookValue) {
    return {{name, LookParamKind::Integer, label, hint, static_cast<double>(defaultValue),
             static_cast<double>(min), static_cast<double>(max), group, nullptr, 0, nullptr, flags},
            nullptr,
            field,
            nullptr,
            RecordConversion::AsIs};
}

template <class Settings>
constexpr LookParam<Settings> lookBoolean(const char* name, const char* label, const char* hint,
                                          bool defaultValue, const LookGroup* group,
                                          bool Settings::*field, unsigned flags = kLookValue) {
    return {{name, LookParamKind::Boolean, label, hint, defaultValue ? 1.0 : 0.0, 0.0, 0.0, group,
             nullptr, 0, nullptr, flags},
            nullptr,
            nullptr,
            field,
            RecordConversion::AsIs};
}

template <class Settings, std::size_t OptionCount>
constexpr LookParam<Settings> lookChoice(const char* name, const char* label, const char* hint,
                                         const char* const (&options)[OptionCount],
                                         int defaultOption, const LookGroup* group,
                                         int Settings::*field, unsigned flags = kLookValue) {
    return {{name, LookParamKind::Choice, label, hint, static_cast<double>(defaultOption), 0.0, 0.0,
             group, options, OptionCount, nullptr, flags},
            nullptr,
            field,
            nullptr,
            RecordConversion::AsIs};
}

template <class Settings>
constexpr LookParam<Settings> lookBuiltChoice(const char* name, const char* label, const char* hint,
                                              std::vector<std::string> (*options)(),
                                              int defaultOption, const LookGroup* group,
                                              int Settings::*field, unsigned flags = kLookValue) {
    return {{name, LookParamKind::Choice, label, hint, static_cast<double>(defaultOption), 0.0, 0.0,
             group, nullptr, 0, options, flags},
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

// The registry entry of a fetched parameter, from what its declaration says it is.
ParamEntry lookRegistryEntry(OFX::Param* param, const LookParamDescription& declared);

// Fetches the parameter with the support library's fetch for its kind, so that one the instance
// lacks, or has with another type, raises the library's exception.
OFX::Param* fetchLookParam(const OFX::ParamSet& instance, const LookParamDescription& param);

// The handle type that a kind is fetched as.
template <class Handle> constexpr LookParamKind fetchedKind();
template <> constexpr LookParamKind fetchedKind<OFX::DoubleParam>() {
    return LookParamKind::Double;
}
template <> constexpr LookParamKind fetchedKind<OFX::IntParam>() {
    return LookParamKind::Integer;
}
template <> constexpr LookParamKind fetchedKind<OFX::BooleanParam>() {
    return LookParamKind::Boolean;
}
template <> constexpr LookParamKind fetchedKind<OFX::ChoiceParam>() {
    return LookParamKind::Choice;
}

// The fetched handles of one module's declared parameters, one per declaration, in the order of
// the declaration list.
template <class Settings> class LookParamTable {
public:
    template <std::size_t Count>
    LookParamTable(const OFX::ParamSet& instance,
                   const LookParam<Settings>* const (&declarations)[Count])
        : declarations(declarations), count(Count) {
        handles.reserve(Count);
        for (const LookParam<Settings>* param : declarations) {
            handles.push_back(fetchLookParam(instance, param->description));
        }
    }

    std::vector<ParamEntry> registryEntries() const {
        std::vector<ParamEntry> entries;
        for (std::size_t i = 0; i < count; ++i) {
            entries.push_back(lookRegistryEntry(handles[i], declarations[i]->description));
        }
        return entries;
    }

    // The handle of a declaration of the list, as the type its kind is fetched with.
    template <class Handle> Handle& get(const LookParam<Settings>& param) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (declarations[i] == &param && param.description.kind == fetchedKind<Handle>()) {
                return static_cast<Handle&>(*handles[i]);
            }
        }
        throw std::logic_error(std::string(param.name()) +
                               " is not declared by its module with that type");
    }

    // Every field the parameters feed, from their values at the time.
    void read(double time, Settings& settings) const {
        for (std::size_t i = 0; i < count; ++i) {
            const LookParam<Settings>& param = *declarations[i];
            if (param.floatField != nullptr || param.intField != nullptr ||
                param.boolField != nullptr) {
                storeValue(param, valueAtTime(*handles[i], param.description.kind, time), settings);
            }
        }
    }

private:
    const LookParam<Settings>* const* declarations;
    std::size_t count;
    std::vector<OFX::Param*> handles;
};

// Every field the parameters feed, from their defaults.
template <class Settings, std::size_t Count>
void storeLookDefaults(const LookParam<Settings>* const (&params)[Count], Settings& settings) {
    for (const LookParam<Settings>* param : params) {
        storeValue(*param, param->description.defaultValue, settings);
    }
}

} // namespace VOR
