#include "vorCommon/Module.h"

#include "vorCommon/BasePlugin.h"
#include "vorCommon/ParamReset.h"
#include "vorCommon/PresetLabels.h"
#include "vorCommon/PresetNames.h"

#include <exception>
#include <stdexcept>

namespace VOR {

namespace {

constexpr char kEditedMarker[] = " (*)";

BasePlugin* requireOwner(BasePlugin* plugin) {
    if (plugin == nullptr) {
        throw std::exception();
    }
    return plugin;
}

// The marker is appended once: a label that already ends with it stays as it is.
bool endsWithEditedMarker(const std::string& label) {
    const std::string::size_type marker = label.find(kEditedMarker);
    return marker != std::string::npos &&
           marker + std::char_traits<char>::length(kEditedMarker) == label.size();
}

} // namespace

Module::Module(BasePlugin* plugin) : plugin(requireOwner(plugin)) {}

Module::Module(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
               OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
               OFX::StrChoiceParam* recallPresetParam)
    : Module(plugin) {
    this->enabledParam = enabledParam;
    this->presetParam = presetParam;
    this->lastPresetParam = lastPresetParam;
    this->recallPresetParam = recallPresetParam;
    // The enabled switch travels with presets but survives the reset button.
    registerParam({enabledParam, true, true, false, true});
    registerParam({presetParam, false, true, true, true});
    registerParam({lastPresetParam, false, false, true, true});
    registerParam({recallPresetParam, false, false, true, true});
}

Module::~Module() = default;

void Module::init(const std::string& moduleName, bool withPresets) {
    name = moduleName;
    supportsPresets = withPresets;
    if (supportsPresets) {
        plugin->updatePresetChoice(presetParam);
        presets.emplace(name, nullptr);
    }
    updateEnabledState();
}

void Module::registerParam(const ParamEntry& entry) {
    if (entry.param == nullptr) {
        throw std::invalid_argument("a module registers fetched parameters only");
    }
    params[entry.param->getName()] = entry;
}

void Module::registerParams(const std::vector<ParamEntry>& entries) {
    for (const ParamEntry& entry : entries) {
        registerParam(entry);
    }
}

bool Module::changedParam(const std::string& paramName, bool isLoadingPreset,
                          OFX::StrChoiceParam* presetGlobalParam) {
    if (supportsPresets && !isLoadingPreset) {
        const auto registered = params.find(paramName);
        if (registered != params.end() && registered->second.presetMember) {
            markPresetCustom(presetGlobalParam);
        }
    }

    if (enabledParam != nullptr && paramName == enabledParam->getName()) {
        updateEnabledState();
    } else {
        updateDependentParams();
    }

    if (paramName == name + "_trigger_reset") {
        resetToDefaults();
    }
    return true;
}

void Module::markPresetCustom(OFX::StrChoiceParam* presetGlobalParam) {
    presetParam->setValue(kCustomPreset);
    std::string lastPreset;
    lastPresetParam->getValue(lastPreset);
    if (lastPreset != kNoPresetLoaded && !endsWithEditedMarker(lastPreset)) {
        lastPresetParam->setValue(lastPreset + kEditedMarker);
    }
    if (presetGlobalParam != nullptr) {
        presetGlobalParam->setValue(kCustomPreset);
    }
}

void Module::resetToDefaults() {
    for (const auto& [paramName, entry] : params) {
        if (entry.resetOnTrigger) {
            resetParamToDefault(entry);
        }
    }
}

bool Module::isEnabled() const {
    return enabledParam == nullptr || enabledParam->getValue();
}

bool Module::isEnabledAtTime(double time) const {
    return enabledParam == nullptr || enabledParam->getValueAtTime(time);
}

void Module::setEnabled(bool value) {
    if (enabledParam != nullptr) {
        enabledParam->setValue(value);
    }
}

void Module::updateDependentParams() {}

void Module::updateEnabledState() {
    const bool enabled = isEnabled();
    for (const auto& [paramName, entry] : params) {
        const bool presetLabel = entry.param == lastPresetParam || entry.param == recallPresetParam;
        if (entry.followsEnabled && !presetLabel) {
            entry.param->setEnabled(enabled);
        }
    }
    // The switch itself must stay usable to turn the module back on.
    if (enabledParam != nullptr) {
        enabledParam->setEnabled(true);
    }
    updateDependentParams();
}

void Module::selectPreset(const std::string& path) {
    if (!supportsPresets) {
        return;
    }
    std::string presetPath = path;
    if (presetPath.empty()) {
        presetParam->getValue(presetPath);
    }
    const std::string choice =
        presetChoiceValue(presetPath, plugin->bundlePath, plugin->userFolder);
    presetParam->setValue(choice);
    lastPresetParam->setValue(
        presetDisplayLabel(presetPath, plugin->bundlePath, plugin->userFolder));
    if (recallPresetParam != nullptr) {
        recallPresetParam->setValue(choice);
    }
    updateEnabledState();
}

} // namespace VOR
