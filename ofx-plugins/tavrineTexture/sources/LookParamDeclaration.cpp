/*
 * Carries out the kind-dependent work for declared look parameters: defining each one in its panel
 * group, listing choice options, turning role flags into registry entries, fetching handles and
 * reading values. Every value travels as a double, with booleans as 1 or 0 and choices as an
 * option index, so one declaration form and one storeValue path serve all four kinds.
 */
#include "LookParamDeclaration.h"

#include "LookModuleDescription.h"

#include "vorCommon/ParamHelpers.h"

#include <vector>

namespace VOR {

void LookPanel::define(const LookParamDescription& param, double increment) {
    OFX::GroupParamDescriptor* parent = &group(param.group);
    // Enabled unless kDefinedDisabled is set; only the double and integer definitions pass this
    // on.
    const bool enabled = (param.flags & kDefinedDisabled) == 0;
    switch (param.kind) {
    case LookParamKind::Double: {
        OFX::DoubleParamDescriptor* defined =
            addDoubleParam(desc, parent, param.name, param.label, param.hint, param.defaultValue,
                           param.min, param.max, increment, enabled);
        if ((param.flags & kSecret) != 0) {
            defined->setIsSecret(true);
        }
        break;
    }
    case LookParamKind::Integer:
        // The default and range were stored as doubles and are truncated back to int; the integer
        // animates unless kNotAnimated is set.
        addIntParam(desc, parent, param.name, param.label, param.hint,
                    static_cast<int>(param.defaultValue), static_cast<int>(param.min),
                    static_cast<int>(param.max), enabled, (param.flags & kNotAnimated) == 0);
        break;
    case LookParamKind::Boolean:
        addBooleanParam(desc, parent, param.name, param.label, param.hint,
                        param.defaultValue != 0.0);
        break;
    case LookParamKind::Choice:
        addChoiceParam(desc, parent, param.name, param.label, param.hint, optionsOf(param),
                       static_cast<int>(param.defaultValue));
        break;
    }
}

// Null is the module group and a cached group is reused. Otherwise the parent is resolved first by
// recursion, so a chain of new groups is defined outermost first, each only once per panel.
OFX::GroupParamDescriptor& LookPanel::group(const LookGroup* group) {
    if (group == nullptr) {
        return moduleGroup;
    }
    const auto found = groups.find(group);
    if (found != groups.end()) {
        return *found->second;
    }
    OFX::GroupParamDescriptor* defined = addPanelGroup(
        desc, this->group(group->parent), group->name, group->label, group->hint, group->open);
    groups.emplace(group, defined);
    return *defined;
}

// Built options take precedence over the written array; for a kind with neither, the null range of
// length zero gives an empty list.
std::vector<std::string> optionsOf(const LookParamDescription& param) {
    if (param.builtOptions != nullptr) {
        return param.builtOptions();
    }
    return std::vector<std::string>(param.options, param.options + param.optionCount);
}

ParamEntry lookRegistryEntry(OFX::Param* param, const LookParamDescription& declared) {
    // The shot-setting check comes first, so it wins if several role flags are set. A shot setting
    // clears the first two flags, a viewing aid clears only the first, and a look value sets all
    // four.
    if ((declared.flags & kShotSetting) != 0) {
        return {param, false, false, true, true};
    }
    if ((declared.flags & kViewingAid) != 0) {
        return {param, false, true, true, true};
    }
    return {param, true, true, true, true};
}

OFX::Param* fetchLookParam(const OFX::ParamSet& instance, const LookParamDescription& param) {
    switch (param.kind) {
    case LookParamKind::Double:
        return instance.fetchDoubleParam(param.name);
    case LookParamKind::Integer:
        return instance.fetchIntParam(param.name);
    case LookParamKind::Boolean:
        return instance.fetchBooleanParam(param.name);
    case LookParamKind::Choice:
        return instance.fetchChoiceParam(param.name);
    }
    return nullptr;
}

// The static casts assume the handle was fetched for the same kind, as fetchLookParam does.
double valueAtTime(const OFX::Param& param, LookParamKind kind, double time) {
    switch (kind) {
    case LookParamKind::Double:
        return static_cast<const OFX::DoubleParam&>(param).getValueAtTime(time);
    case LookParamKind::Integer:
        return static_cast<const OFX::IntParam&>(param).getValueAtTime(time);
    case LookParamKind::Boolean:
        return static_cast<const OFX::BooleanParam&>(param).getValueAtTime(time) ? 1.0 : 0.0;
    case LookParamKind::Choice: {
        int option = 0;
        static_cast<const OFX::ChoiceParam&>(param).getValueAtTime(time, option);
        return option;
    }
    }
    return 0.0;
}

} // namespace VOR
