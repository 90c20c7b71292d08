#include "vorCommon/BasePlugin.h"

#include "platform/Dialogs.h"
#include "platform/FileHelpers.h"
#include "platform/PathSeparator.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"
#include "vorCommon/HostMessages.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetNames.h"
#include "vorCommon/PresetPaths.h"

#include <cstdio>
#include <stdexcept>

namespace VOR {

BasePlugin::BasePlugin(OfxImageEffectHandle handle, const std::string& pluginName,
                       std::int32_t versionMajor, std::int32_t versionMinor,
                       std::int32_t versionPatch)
    : OFX::ImageEffect(handle), pluginName(pluginName), versionMajor(versionMajor),
      versionMinor(versionMinor), versionPatch(versionPatch) {
    fetchStringParam("settings_bundleAbsPath")->getValue(bundlePath);

    const std::string userDataFolder = getUserDataFolder();
    userFolder = userDataFolder + pluginName + kPathSeparator;
    createUserFolders(userDataFolder);

    sourceClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
    outputClip = fetchClip(kOfxImageEffectOutputClipName);

    PresetChoice& globalChoice = presetChoice(kGlobalPresetName);
    if (hostHasStringChoices()) {
        presetGlobalParam = fetchStrChoiceParam(kGlobalPresetName);
        recallPresetGlobalParam = fetchStrChoiceParam(recallPresetName(kGlobalPresetName));
    }
    registerParam({globalChoice.choiceParam(), false, false, true, true});
    lastPresetGlobalParam = fetchStringParam(lastPresetName(kGlobalPresetName));
    registerParam({lastPresetGlobalParam, false, false, false, true});
    registerParam({globalChoice.recallParam(), false, false, false, true});
    presetMemoryPathParam = fetchStringParam("preset_memoryPath");
    registerParam({presetMemoryPathParam, false, false, false, true});
    presetMemoryExternalPathParam = fetchStringParam("preset_memoryExternalPath");
    registerParam({presetMemoryExternalPathParam, false, false, false, true});

    scanPresetFolders();
    updatePresetChoice(globalChoice);
}

BasePlugin::~BasePlugin() {
    // The process-wide log stream outlives the logger, ready for the next instance.
    globalPreset.reset();
    logger.reset();
    presetChoices.clear();
    presetMap.clear();
    moduleMap.clear();
}

void BasePlugin::createUserFolders(const std::string& userDataFolder) {
    // createDirectory makes one level, so each folder comes after its parent, starting from a
    // roaming folder that exists.
    createRoamingAppDataFolder();
    const std::string folders[] = {
        userDataFolder,
        userFolder,
        userPresetFolder(userFolder),
        userFolder + "log" + kPathSeparator,
    };
    try {
        if (userDataFolder.empty()) {
            throw std::runtime_error("the system names no per-user data folder");
        }
        for (const std::string& folder : folders) {
            createDirectory(folder);
            if (entryKind(folder) != EntryKind::folder) {
                throw std::runtime_error(folder + " is not a folder");
            }
        }
        logger = std::make_unique<Logger>(pluginName, versionMajor, versionMinor, versionPatch,
                                          bundlePath);
    } catch (const std::exception& failure) {
        // The effect still renders; only what needs the folder is off.
        logger.reset();
        userFolder.clear();
        reportMissingUserFolder(failure.what());
    }
}

void BasePlugin::reportMissingUserFolder(const std::string& reason) {
    const std::string message = noUserFolderMessage(reason);
    Logger::trace(message);
    // Said once per process, not at every instance a project creates.
    if (firstTimeFor("no per-user folder")) {
        tinyfd_messageBox(pluginName.c_str(), message.c_str(), "ok", "warning", 1);
    }
}

void BasePlugin::render(const OFX::RenderArguments& args) {
    if (outputClip->getPixelDepth() != OFX::eBitDepthFloat ||
        outputClip->getPixelComponents() != OFX::ePixelComponentRGBA) {
        reportRefusal(getHandle(), "Render refused: the output clip is not 32-bit float RGBA");
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    }
    renderImpl(args);
}

void BasePlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
    const auto registered = paramRegistry.find(paramName);
    if (registered != paramRegistry.end() && !registered->second.evaluateOnChange) {
        std::printf("paramName %s triggers render on change, skipping changedParam evaluation\n",
                    paramName.c_str());
        return;
    }
    if (isLoadingPreset) {
        return;
    }
    if (paramName.find("preset") != std::string::npos && !changedPresetParam(args, paramName)) {
        return;
    }
    paramChangedImpl(args, paramName, isLoadingPreset);
}

void BasePlugin::registerParam(const ParamEntry& entry) {
    paramRegistry[entry.param->getName()] = entry;
}

} // namespace VOR
