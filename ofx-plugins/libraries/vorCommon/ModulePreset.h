#pragma once

#include "vorCommon/ParamEntry.h"
#include "xmls/Serializable.h"
#include "xmls/xBool.h"
#include "xmls/xInt.h"
#include "xmls/xString.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace VOR {

// Keyed by the full parameter name.
using ParamRegistry = std::unordered_map<std::string, ParamEntry>;

// One module's preset values, named after its module ("global" for the look's own preset). A
// module preset selects the registry entries that are preset members and whose names begin with
// its class name; each becomes a member under the full parameter name.
class ModulePreset : public xmls::Serializable {
public:
    explicit ModulePreset(const std::string& moduleName);

    // One registered member per selected parameter, holding its default. Runs once, before the
    // other operations, which only set members made here.
    void fillFromDefaults(const ParamRegistry& registry);
    void captureValues(const ParamRegistry& registry, double time);
    // Sets the selected parameters from the members. Throws std::invalid_argument for a member
    // that isApplicableTo refuses; parameters earlier in the walk are then already set.
    void applyToParams(const ParamRegistry& registry) const;
    // True when applyToParams can set every selected parameter from its member: each double
    // member names a finite float and each integer member a whole 32-bit number, both within
    // the range of their parameter, each choice member one of the choice's options and each
    // switch member "true" or "false".
    bool isApplicableTo(const ParamRegistry& registry) const;
    // True when the latest file read set at least one of the members.
    bool isSetByFile() const { return countMembersRead() > 0; }

private:
    bool selects(const std::string& paramName) const;
    bool appliesTo(const std::string& paramName) const;
    bool holdsApplicableValue(const std::string& paramName, const OFX::Param& param) const;
    std::optional<std::int32_t> integerValue(const std::string& paramName) const;
    std::optional<bool> switchValue(const std::string& paramName) const;

    // Node-based maps: the members are registered by address and must not move.
    std::map<std::string, xmls::xString> stringMembers;
    std::map<std::string, xmls::xBool> boolMembers;
    std::map<std::string, xmls::xInt> intMembers;
};

} // namespace VOR
