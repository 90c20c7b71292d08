#include "vorCommon/ModulePreset.h"

#include "vorCommon/Logger.h"
#include "vorCommon/PresetNumbers.h"

#include <optional>
#include <stdexcept>

namespace VOR {

namespace {

// Parameters that "_preset" names (the preset choices and their texts) are never applied.
constexpr char kPresetNamePart[] = "_preset";

enum class MemberKind { text, integer, boolean };

MemberKind memberKindOf(OFX::ParamTypeEnum type) {
    switch (type) {
    case OFX::eIntParam:
    case OFX::eChoiceParam:
        return MemberKind::integer;
    case OFX::eBooleanParam:
        return MemberKind::boolean;
    default:
        return MemberKind::text;
    }
}

std::string booleanText(bool value) {
    return value ? "true" : "false";
}

// The parameter's default in its member text; "0.0" for a type without a text form.
std::string defaultText(const OFX::Param& param) {
    switch (param.getType()) {
    case OFX::eDoubleParam:
        return presetDoubleText(static_cast<const OFX::DoubleParam&>(param).getDefault());
    case OFX::eStringParam:
    case OFX::eStrChoiceParam: {
        std::string text;
        static_cast<const OFX::StringParam&>(param).getDefault(text);
        return text;
    }
    case OFX::eIntParam:
        return std::to_string(static_cast<const OFX::IntParam&>(param).getDefault());
    case OFX::eChoiceParam: {
        int option = 0;
        static_cast<const OFX::ChoiceParam&>(param).getDefault(option);
        return std::to_string(option);
    }
    case OFX::eBooleanParam:
        return booleanText(static_cast<const OFX::BooleanParam&>(param).getDefault());
    default:
        return "0.0";
    }
}

// The parameter's value at the time in its member text; nothing for a type without a text form.
std::optional<std::string> valueText(const OFX::Param& param, double time) {
    switch (param.getType()) {
    case OFX::eDoubleParam:
        return presetDoubleText(static_cast<const OFX::DoubleParam&>(param).getValueAtTime(time));
    case OFX::eStringParam:
    case OFX::eStrChoiceParam: {
        std::string text;
        static_cast<const OFX::StringParam&>(param).getValueAtTime(time, text);
        return text;
    }
    case OFX::eIntParam:
        return std::to_string(static_cast<const OFX::IntParam&>(param).getValueAtTime(time));
    case OFX::eChoiceParam: {
        int option = 0;
        static_cast<const OFX::ChoiceParam&>(param).getValueAtTime(time, option);
        return std::to_string(option);
    }
    case OFX::eBooleanParam:
        return booleanText(static_cast<const OFX::BooleanParam&>(param).getValueAtTime(time));
    default:
        return std::nullopt;
    }
}

// A member that the file left out keeps its default, so it is always there after
// fillFromDefaults; a class name changed by a file can select parameters without one, which
// read as the empty text.
template <class Member>
const Member* findIn(const std::map<std::string, Member>& members, const std::string& name) {
    const auto found = members.find(name);
    return found != members.end() ? &found->second : nullptr;
}

} // namespace

ModulePreset::ModulePreset(const std::string& moduleName) {
    setClassName(moduleName);
}

bool ModulePreset::selects(const std::string& paramName) const {
    return paramName.compare(0, getClassName().size(), getClassName()) == 0;
}

bool ModulePreset::appliesTo(const std::string& paramName) const {
    return selects(paramName) && paramName.find(kPresetNamePart) == std::string::npos;
}

void ModulePreset::fillFromDefaults(const ParamRegistry& registry) {
    for (const auto& [paramName, entry] : registry) {
        if (!entry.presetMember || !selects(paramName)) {
            continue;
        }
        switch (memberKindOf(entry.param->getType())) {
        case MemberKind::text:
            stringMembers.try_emplace(paramName);
            break;
        case MemberKind::integer:
            intMembers.try_emplace(paramName);
            break;
        case MemberKind::boolean:
            boolMembers.try_emplace(paramName);
            break;
        }
    }
    // Within a module's element the text members come first, then the integers, then the
    // booleans.
    for (auto& [paramName, member] : stringMembers) {
        registerMember(paramName, member, defaultText(*registry.at(paramName).param));
    }
    for (auto& [paramName, member] : intMembers) {
        registerMember(paramName, member, defaultText(*registry.at(paramName).param));
    }
    for (auto& [paramName, member] : boolMembers) {
        registerMember(paramName, member, defaultText(*registry.at(paramName).param));
    }
}

void ModulePreset::captureValues(const ParamRegistry& registry, double time) {
    for (const auto& [paramName, entry] : registry) {
        if (!entry.presetMember || !selects(paramName)) {
            continue;
        }
        std::optional<std::string> text = valueText(*entry.param, time);
        if (!text) {
            continue;
        }
        switch (memberKindOf(entry.param->getType())) {
        case MemberKind::text:
            stringMembers[paramName].setValue(std::move(*text));
            break;
        case MemberKind::integer:
            intMembers[paramName].setValue(std::move(*text));
            break;
        case MemberKind::boolean:
            boolMembers[paramName].setValue(std::move(*text));
            break;
        }
    }
}

bool ModulePreset::holdsApplicableValue(const std::string& paramName,
                                        const OFX::Param& param) const {
    switch (param.getType()) {
    case OFX::eDoubleParam: {
        const xmls::xString* member = findIn(stringMembers, paramName);
        const std::optional<float> value =
            presetFloatValue(member != nullptr ? member->getValue() : "");
        double min = 0.0;
        double max = 0.0;
        static_cast<const OFX::DoubleParam&>(param).getRange(min, max);
        // The value is applied as a float, so it is held against the bounds as floats: a bound
        // itself, rounded to a float, stays inside.
        return value.has_value() && *value >= static_cast<float>(min) &&
               *value <= static_cast<float>(max);
    }
    case OFX::eIntParam: {
        const std::optional<std::int32_t> value = integerValue(paramName);
        int min = 0;
        int max = 0;
        static_cast<const OFX::IntParam&>(param).getRange(min, max);
        return value.has_value() && *value >= min && *value <= max;
    }
    case OFX::eChoiceParam: {
        const std::optional<std::int32_t> option = integerValue(paramName);
        return option.has_value() && *option >= 0 &&
               *option < static_cast<const OFX::ChoiceParam&>(param).getNOptions();
    }
    case OFX::eBooleanParam:
        return switchValue(paramName).has_value();
    default:
        return true;
    }
}

std::optional<std::int32_t> ModulePreset::integerValue(const std::string& paramName) const {
    const xmls::xInt* member = findIn(intMembers, paramName);
    return presetIntegerValue(member != nullptr ? member->getValue() : "");
}

std::optional<bool> ModulePreset::switchValue(const std::string& paramName) const {
    const xmls::xBool* member = findIn(boolMembers, paramName);
    return presetSwitchValue(member != nullptr ? member->getValue() : "");
}

bool ModulePreset::isApplicableTo(const ParamRegistry& registry) const {
    for (const auto& [paramName, entry] : registry) {
        if (entry.presetMember && appliesTo(paramName) &&
            !holdsApplicableValue(paramName, *entry.param)) {
            return false;
        }
    }
    return true;
}

void ModulePreset::applyToParams(const ParamRegistry& registry) const {
    for (const auto& [paramName, entry] : registry) {
        if (!entry.presetMember || !appliesTo(paramName)) {
            continue;
        }
        OFX::Param& param = *entry.param;
        if (!holdsApplicableValue(paramName, param)) {
            throw std::invalid_argument("Preset member " + paramName + " holds no value for " +
                                        "its parameter");
        }
        const xmls::xString* text = findIn(stringMembers, paramName);
        switch (param.getType()) {
        case OFX::eStringParam:
        case OFX::eStrChoiceParam:
            static_cast<OFX::StringParam&>(param).setValue(text != nullptr ? text->getValue() : "");
            break;
        case OFX::eDoubleParam:
            // The applied value has float precision, as the render uses it.
            static_cast<OFX::DoubleParam&>(param).setValue(
                *presetFloatValue(text != nullptr ? text->getValue() : ""));
            break;
        case OFX::eIntParam:
            static_cast<OFX::IntParam&>(param).setValue(*integerValue(paramName));
            break;
        case OFX::eChoiceParam:
            static_cast<OFX::ChoiceParam&>(param).setValue(*integerValue(paramName));
            break;
        case OFX::eBooleanParam:
            static_cast<OFX::BooleanParam&>(param).setValue(*switchValue(paramName));
            break;
        default:
            break;
        }
        Logger::trace("____");
        Logger::trace(" ");
    }
}

} // namespace VOR
