#pragma once

#include "ofxsParam.h"
#include "vorCommon/ModulePreset.h"
#include "vorCommon/ParamEntry.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace VOR {

class BasePlugin;

// Keyed by module name; the pointers stay owned by the module.
using ModulePresetMap = std::unordered_map<std::string, ModulePreset*>;

// Base class of the look modules. A module keeps the fetched parameters of one group in a
// registry whose four flags drive preset membership, the enabled states and the reset button;
// the derived modules add their handles, their description and their part of the frame settings.
class Module {
public:
    // Throws std::exception for a null owner.
    explicit Module(BasePlugin* plugin);
    // A module with presets: its enabled switch and its three preset parameters.
    Module(BasePlugin* plugin, OFX::BooleanParam* enabledParam, OFX::StrChoiceParam* presetParam,
           OFX::StringParam* lastPresetParam, OFX::StrChoiceParam* recallPresetParam);
    virtual ~Module();

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // A change of one of the module's parameters: marks the preset "custom" for a user edit of a
    // preset member, refreshes the enabled states and handles the reset button. Always true.
    virtual bool changedParam(const std::string& paramName, bool isLoadingPreset,
                              OFX::StrChoiceParam* presetGlobalParam);
    // True for a module without an enabled switch.
    virtual bool isEnabled() const;
    virtual bool isEnabledAtTime(double time) const;
    virtual void setEnabled(bool value);
    // The enabled states that depend on the module's own values; none in the base.
    virtual void updateDependentParams();
    // Throws std::invalid_argument for a module without presets.
    virtual ModulePresetMap buildDefaultPresets();
    virtual void capturePresets(double time);
    virtual void applyPresets();
    // Shows path as the module's current preset; an empty path keeps the current choice.
    virtual void selectPreset(const std::string& path);
    virtual void updateEnabledState();

    const std::string& getName() const { return name; }
    bool getSupportsPresets() const { return supportsPresets; }
    const ParamRegistry& getParams() const { return params; }

protected:
    // Called last by every derived constructor, once its parameters are registered.
    void init(const std::string& moduleName, bool withPresets);
    // Throws std::invalid_argument for a null parameter.
    void registerParam(const ParamEntry& entry);
    void registerParams(const std::vector<ParamEntry>& entries);

    BasePlugin* plugin;
    std::string name;
    OFX::BooleanParam* enabledParam = nullptr;
    OFX::StrChoiceParam* presetParam = nullptr;
    OFX::StringParam* lastPresetParam = nullptr;
    OFX::StrChoiceParam* recallPresetParam = nullptr;
    ParamRegistry params;
    std::unordered_map<std::string, std::unique_ptr<ModulePreset>> presets;
    bool supportsPresets = false;

private:
    void markPresetCustom(OFX::StrChoiceParam* presetGlobalParam);
    void resetToDefaults();
};

} // namespace VOR
