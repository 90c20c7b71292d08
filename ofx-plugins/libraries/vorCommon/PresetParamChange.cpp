// What the preset buttons and the preset choices do when they change.

#include "vorCommon/BasePlugin.h"

#include "platform/Dialogs.h"
#include "platform/FileHelpers.h"
#include "vorCommon/DialogFallback.h"
#include "vorCommon/PresetLabels.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetNames.h"
#include "vorCommon/PresetPaths.h"
#include "vorCommon/ScopedFlag.h"

#include <stdexcept>

namespace VOR {

namespace {

constexpr int kDefaultOk = 1;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool startsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

// The texts and memories that the preset feature writes itself; their changes load nothing.
bool isPresetRecord(const std::string& paramName) {
    return startsWith(paramName, "last_") || startsWith(paramName, "recall_") ||
           paramName == "preset_memoryPath" || paramName == "preset_memoryExternalPath";
}

} // namespace

void BasePlugin::showMessage(const std::string& message, bool isError) {
    Logger::log(message, isError ? LogLevel::error : LogLevel::warning, false);
    showMessageBox(pluginName, stripQuotes(message), "ok", isError ? "warning" : "info",
                   kDefaultOk);
}

int BasePlugin::showMessageBox(const std::string& title, const std::string& message,
                               const char* dialogType, const char* iconType, int defaultButton) {
    const int answer =
        tinyfd_messageBox(title.c_str(), message.c_str(), dialogType, iconType, defaultButton);
    tellHostWhenDialogNotShown(*this, messageNotShownText(message));
    return answer;
}

bool BasePlugin::changedPresetParam(const OFX::InstanceChangedArgs& args,
                                    const std::string& paramName) {
    if (paramName == "preset_save") {
        // The next render exports.
        exportRequested = true;
        return true;
    }
    if (paramName == "preset_open_user_folder") {
        if (hasUserPresetFolder) {
            openInShell(userPresetFolder(userFolder));
        }
        return true;
    }
    if (isPresetRecord(paramName)) {
        return true;
    }
    const std::lock_guard<std::mutex> lock(presetMutex);
    if (paramName == "preset_refresh_user_presets") {
        refreshPresetChoices();
        return true;
    }
    return loadChosenPreset(args, paramName);
}

void BasePlugin::refreshPresetChoices() {
    scanPresetFolders();
    updatePresetChoice(presetGlobalParam);
    for (const auto& [moduleName, module] : moduleMap) {
        if (module->getSupportsPresets()) {
            updatePresetChoice(fetchStrChoiceParam(moduleName + "_preset"));
        }
    }
}

bool BasePlugin::loadChosenPreset(const OFX::InstanceChangedArgs& args,
                                  const std::string& paramName) {
    const bool external = contains(paramName, kLoadExternalPresetName);
    const bool global = contains(paramName, kGlobalPresetOwner);

    std::string path;
    if (external) {
        try {
            path = chooseExternalPreset();
        } catch (const std::runtime_error&) {
            // Cancelling the dialog is the user's answer, not an error.
            return false;
        }
    } else {
        fetchStrChoiceParam(paramName)->getValue(path);
    }
    if (path == kCustomPreset) {
        return false;
    }

    PresetWrapper* wrapper = nullptr;
    try {
        wrapper = getOrCreatePreset(path);
    } catch (const std::exception& failure) {
        refuseUnreadablePreset(path, failure.what());
    }
    if (global) {
        loadGlobalPreset(wrapper, args);
        return true;
    }
    const auto module = moduleMap.find(paramName.substr(0, paramName.find('_')));
    return module == moduleMap.end() || loadModulePreset(*module->second, wrapper, args);
}

bool BasePlugin::loadModulePreset(Module& module, PresetWrapper* wrapper,
                                  const OFX::InstanceChangedArgs& args) {
    const bool loaded = wrapper != nullptr && loadPreset(wrapper, module.getName(), args);
    const ScopedFlag loading(isLoadingPreset);
    if (loaded) {
        module.selectPreset(wrapper->path);
        return true;
    }
    // Back to the preset of the latest load that succeeded. "custom" names no file, so the
    // choice alone goes back and the text keeps the latest preset loaded.
    const std::string recallName = "recall_" + module.getName() + "_preset";
    if (!paramExists(recallName)) {
        return false;
    }
    std::string recalled;
    fetchStrChoiceParam(recallName)->getValue(recalled);
    if (recalled == kCustomPreset) {
        fetchStrChoiceParam(module.getName() + "_preset")->setValue(kCustomPreset);
    } else {
        module.selectPreset(recalled);
    }
    return false;
}

void BasePlugin::loadGlobalPreset(PresetWrapper* wrapper, const OFX::InstanceChangedArgs& args) {
    const bool loaded = wrapper != nullptr && loadPreset(wrapper, kGlobalPresetOwner, args);
    const ScopedFlag loading(isLoadingPreset);
    if (loaded) {
        lastPresetGlobalParam->setValue(wrapper->kind == PresetKind::external ? kCustomPreset
                                                                              : wrapper->path);
        for (const auto& [moduleName, module] : moduleMap) {
            module->selectPreset(wrapper->path);
        }
        recallPresetGlobalParam->setValue(wrapper->path);
        return;
    }
    // The recalled file may be an external one, which is no option of the choice.
    std::string recalled;
    recallPresetGlobalParam->getValue(recalled);
    presetGlobalParam->setValue(presetChoiceValue(recalled, bundlePath, userFolder));
}

} // namespace VOR
