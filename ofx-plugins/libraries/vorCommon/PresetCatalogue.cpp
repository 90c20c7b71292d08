// The preset files an effect instance knows and the options of its preset choices.

#include "vorCommon/BasePlugin.h"

#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetNames.h"
#include "vorCommon/PresetPaths.h"

#include <stdexcept>

namespace VOR {

namespace {

constexpr char kCustomPresetLabel[] = "-- custom --";

} // namespace

void BasePlugin::scanPresetFolders() {
    const std::pair<std::string, PresetKind> folders[] = {
        {factoryPresetFolder(bundlePath), PresetKind::factory},
        {userPresetFolder(userFolder), PresetKind::user},
    };
    for (const auto& [folder, kind] : folders) {
        if (kind == PresetKind::user && !hasUserPresetFolder) {
            continue;
        }
        for (const std::string& name : listPresetFiles(folder)) {
            const std::string path = folder + name;
            try {
                storePreset(PresetWrapperPtr(new PresetWrapper(path, kind)));
            } catch (const std::exception& failure) {
                Logger::trace("Error creating PresetWrapper for path: " + path + "\n" +
                              failure.what() + ", this path was skipped.");
                Logger::log(skippedPresetMessage(path, failure.what()), LogLevel::warning, false);
            }
        }
    }
}

void BasePlugin::storePreset(PresetWrapperPtr wrapper) {
    const std::string path = wrapper->path;
    presetMap[path] = std::move(wrapper);
}

PresetWrapper* BasePlugin::getOrCreatePreset(const std::string& path) {
    const auto known = presetMap.find(path);
    if (known != presetMap.end()) {
        return known->second.get();
    }
    PresetWrapperPtr created;
    try {
        created.reset(new PresetWrapper(path, PresetKind::external));
    } catch (const std::exception& failure) {
        throw std::runtime_error(failure.what());
    }
    PresetWrapper* wrapper = created.get();
    storePreset(std::move(created));
    return wrapper;
}

void BasePlugin::updatePresetChoice(OFX::StrChoiceParam* param) {
    param->resetOptions();
    param->appendOption(kCustomPreset, kCustomPresetLabel);
    param->setDefault(kCustomPreset);
    // Factory presets first, then the user's; external files never become options.
    for (const PresetKind kind : {PresetKind::factory, PresetKind::user}) {
        for (const auto& [path, wrapper] : presetMap) {
            if (wrapper->kind == kind) {
                param->appendOption(path, wrapper->label);
            }
        }
    }
}

} // namespace VOR
