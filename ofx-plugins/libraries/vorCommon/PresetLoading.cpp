// Loading a preset file into the look or into one module, with its name and version checks.

#include "vorCommon/BasePlugin.h"

#include "platform/Dialogs.h"
#include "platform/PathSeparator.h"
#include "platform/RegularFile.h"
#include "vorCommon/DialogFallback.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetNames.h"
#include "vorCommon/PresetPaths.h"
#include "vorCommon/ScopedFlag.h"

#include <stdexcept>

namespace VOR {

namespace {

constexpr int kDefaultOk = 1;
constexpr char kNotAPresetDocument[] =
    "it is not a well-formed UTF-8 XML document with a SerializableClass root";

} // namespace

void BasePlugin::showPresetNotice(const std::string& title, const std::string& message) {
    showMessageBox(title, message, "ok", "info", kDefaultOk);
}

void BasePlugin::refuseInvalidPreset(const std::string& logLine) {
    Logger::log(logLine, LogLevel::error, false);
    showPresetNotice(presetNotLoadedTitle(pluginName), invalidPresetMessage());
}

void BasePlugin::refuseUnreadablePreset(const std::string& path, const std::string& reason) {
    if (entryKind(path) != EntryKind::missing) {
        refuseInvalidPreset(unreadablePresetMessage(path, reason));
        return;
    }
    Logger::log(unreadablePresetMessage(path, kMissingPresetReason), LogLevel::error, false);
    showPresetNotice(presetNotLoadedTitle(pluginName),
                     invalidPresetMessage() + "\n\n" + missingPresetMessage(path));
}

std::string BasePlugin::chooseExternalPreset() {
    if (presetMemoryExternalPathParam != nullptr) {
        presetMemoryExternalPathParam->getValue(lastExternalFolder);
    }
    const std::string startFolder =
        entryExists(lastExternalFolder) ? lastExternalFolder + kPathSeparator : documentsFolder();
    const char* chosen = tinyfd_openFileDialog("Preset File", startFolder.c_str(), 1,
                                               kPresetFilePatterns, kPresetFileDescription, 0);
    if (chosen == nullptr) {
        // A cancelled dialog is the user's answer; one that never showed must be told.
        if (platformDialogNotShown() != 0) {
            Logger::log(openDialogNotShownMessage(), LogLevel::error, false);
            tellHostWhenDialogNotShown(*this, openDialogNotShownMessage());
        }
        throw std::runtime_error(noPresetFileChosenMessage());
    }
    const std::string path = chosen;
    lastExternalFolder = parentFolderOf(path);
    if (presetMemoryExternalPathParam != nullptr) {
        presetMemoryExternalPathParam->setValue(lastExternalFolder);
    }
    return path;
}

bool BasePlugin::loadPreset(PresetWrapper* wrapper, const std::string& owner,
                            const OFX::InstanceChangedArgs& args) {
    const std::unique_ptr<PluginPreset> preset = buildPluginPreset(false, 0.0);
    std::string text;
    if (const std::error_code failure = readPresetFile(wrapper->path, text)) {
        refuseUnreadablePreset(wrapper->path, failure.message());
        return false;
    }
    if (!xmls::Serializable::fromXmlString(text, preset.get())) {
        refuseInvalidPreset(unreadablePresetMessage(wrapper->path, kNotAPresetDocument));
        return false;
    }
    if (!acceptsPresetOrigin(*preset)) {
        return false;
    }
    // Every value is checked before the first one is set, so a broken file changes nothing.
    // Values that the file leaves out take their defaults, but a file that sets none at all
    // would only reset the look.
    const std::vector<Module*> targets = presetTargets(owner);
    bool setsAnyValue = false;
    for (Module* module : targets) {
        const ModulePreset* modulePreset = preset->findModulePreset(module->getName());
        if (modulePreset != nullptr && !modulePreset->isApplicableTo(module->getParams())) {
            refuseInvalidPreset(unusableValueMessage(wrapper->path, module->getName()));
            return false;
        }
        setsAnyValue = setsAnyValue || (modulePreset != nullptr && modulePreset->isSetByFile());
    }
    if (!setsAnyValue) {
        refuseInvalidPreset(noValueSetMessage(wrapper->path, owner));
        return false;
    }
    warnOfOlderPreset(*preset, args);
    applyPluginPreset(*wrapper, owner, targets);
    return true;
}

bool BasePlugin::acceptsPresetOrigin(const PluginPreset& preset) {
    const std::string refusedTitle = presetNotLoadedTitle(pluginName);
    if (preset.getPluginName() != pluginName) {
        showPresetNotice(refusedTitle, invalidPresetMessage());
        return false;
    }
    if (preset.getVersionMajor() != versionMajor) {
        showPresetNotice(refusedTitle, otherMajorVersionMessage(pluginName));
        return false;
    }
    const PresetVersion presetVersion{preset.getVersionMajor(), preset.getVersionMinor()};
    const PresetVersion pluginVersion{versionMajor, versionMinor};
    if (presetVersion.minor > versionMinor) {
        showPresetNotice(refusedTitle,
                         newerMinorVersionMessage(pluginName, presetVersion, pluginVersion));
        return false;
    }
    return true;
}

void BasePlugin::warnOfOlderPreset(const PluginPreset& preset,
                                   const OFX::InstanceChangedArgs& args) {
    const PresetVersion presetVersion{preset.getVersionMajor(), preset.getVersionMinor()};
    // Loads that the user did not start show no warning.
    if (presetVersion.minor < versionMinor && args.reason == OFX::eChangeUserEdit) {
        showPresetNotice(
            presetWarningTitle(pluginName),
            olderMinorVersionMessage(pluginName, presetVersion, {versionMajor, versionMinor}));
    }
}

std::vector<Module*> BasePlugin::presetTargets(const std::string& owner) const {
    std::vector<Module*> targets;
    for (const auto& [moduleName, module] : moduleMap) {
        if (module->getSupportsPresets() && (owner == kGlobalPresetOwner || moduleName == owner)) {
            targets.push_back(module.get());
        }
    }
    return targets;
}

void BasePlugin::applyPluginPreset(const PresetWrapper& wrapper, const std::string& owner,
                                   const std::vector<Module*>& targets) {
    const ScopedFlag loading(isLoadingPreset);
    // An external file never becomes an option of the preset choices.
    const std::string choice = wrapper.kind == PresetKind::external ? kCustomPreset : wrapper.path;
    if (owner == kGlobalPresetOwner) {
        presetGlobalParam->setValue(choice);
        globalPreset->applyToParams(paramRegistry);
    }
    for (Module* module : targets) {
        module->applyPresets();
        module->selectPreset(choice);
    }
    presetLoadedImpl();
}

} // namespace VOR
