// The preset files an effect instance knows and the options of its preset choices.

#include "vorCommon/BasePlugin.h"

#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetNames.h"
#include "vorCommon/PresetPaths.h"
#include "vorCommon/ScopedFlag.h"

#include <stdexcept>

namespace VOR {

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

void BasePlugin::updatePresetChoice(PresetChoice& choice) {
    // Factory presets first, then the user's; external files never become options.
    std::vector<PresetOption> presets;
    for (const PresetKind kind : {PresetKind::factory, PresetKind::user}) {
        for (const auto& [path, wrapper] : presetMap) {
            if (wrapper->kind == kind) {
                presets.push_back({path, wrapper->label});
            }
        }
    }
    // A plain choice keeps its preset by moving its index, which the host may announce as a
    // change: that is no choice of a preset to load.
    const ScopedFlag keepingSelection(isLoadingPreset);
    choice.setOptions(presets);
}

PresetChoice& BasePlugin::presetChoice(const std::string& choiceName) {
    auto known = presetChoices.find(choiceName);
    if (known == presetChoices.end()) {
        const std::string recallName = recallPresetName(choiceName);
        auto choice = hostHasStringChoices()
                          ? std::make_unique<PresetChoice>(fetchStrChoiceParam(choiceName),
                                                           fetchStrChoiceParam(recallName))
                          : std::make_unique<PresetChoice>(fetchChoiceParam(choiceName),
                                                           fetchStringParam(recallName));
        known = presetChoices.emplace(choiceName, std::move(choice)).first;
    }
    return *known->second;
}

} // namespace VOR
