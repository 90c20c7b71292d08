#include "vorCommon/BasePlugin.h"

#include "platform/PathSeparator.h"
#include "platform/UserFolders.h"
#include "vorCommon/DialogFallback.h"
#include "vorCommon/PresetMessages.h"
#include "vorCommon/PresetPaths.h"
#include "vorCommon/UserFolderProblems.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <set>

namespace VOR {

BasePlugin::BasePlugin(OfxImageEffectHandle handle, const std::string& pluginName,
                       std::int32_t versionMajor, std::int32_t versionMinor,
                       std::int32_t versionPatch)
    : OFX::ImageEffect(handle), pluginName(pluginName), versionMajor(versionMajor),
      versionMinor(versionMinor), versionPatch(versionPatch) {
    const DialogAction action;
    fetchStringParam("settings_bundleAbsPath")->getValue(bundlePath);

    const std::string userDataFolder = getUserDataFolder();
    userFolder = userDataFolder + pluginName + kPathSeparator;
    createUserFolders(userDataFolder);

    sourceClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
    outputClip = fetchClip(kOfxImageEffectOutputClipName);

    presetGlobalParam = fetchStrChoiceParam("preset_global");
    registerParam({presetGlobalParam, false, false, true, true});
    lastPresetGlobalParam = fetchStringParam("last_preset_global");
    registerParam({lastPresetGlobalParam, false, false, false, true});
    recallPresetGlobalParam = fetchStrChoiceParam("recall_preset_global");
    registerParam({recallPresetGlobalParam, false, false, false, true});
    presetMemoryPathParam = fetchStringParam("preset_memoryPath");
    registerParam({presetMemoryPathParam, false, false, false, true});
    presetMemoryExternalPathParam = fetchStringParam("preset_memoryExternalPath");
    registerParam({presetMemoryExternalPathParam, false, false, false, true});

    scanPresetFolders();
    updatePresetChoice(presetGlobalParam);
}

BasePlugin::~BasePlugin() {
    // The process-wide log stream outlives the logger, ready for the next instance.
    globalPreset.reset();
    logger.reset();
    presetMap.clear();
    moduleMap.clear();
}

void BasePlugin::createUserFolders(const std::string& userDataFolder) {
    // Folders are made one level at a time, so each comes after its parent, starting from a
    // roaming folder that exists.
    createRoamingAppDataFolder();
    if (userDataFolder.empty()) {
        userFolder.clear();
        reportUserFolderProblem(noUserFolderMessage("the system names no per-user data folder"));
        return;
    }
    for (const std::string& folder : {userDataFolder, userFolder}) {
        if (const std::optional<std::string> problem = makeUserFolder(folder)) {
            // The effect still renders; only what needs the folder is off.
            userFolder.clear();
            reportUserFolderProblem(noUserFolderMessage(*problem));
            return;
        }
    }
    // Each subfolder serves one thing, and only that thing goes when it is broken.
    const std::optional<std::string> presetFolderProblem =
        makeUserFolder(userPresetFolder(userFolder));
    hasUserPresetFolder = !presetFolderProblem;
    const std::string logFolder = userFolder + "log" + kPathSeparator;
    std::optional<std::string> logFolderProblem = makeUserFolder(logFolder);
    if (!logFolderProblem) {
        try {
            logger = std::make_unique<Logger>(pluginName, versionMajor, versionMinor, versionPatch,
                                              bundlePath);
        } catch (const std::exception&) {
            // The folder changed under the logger; say what it is now.
            logFolderProblem = makeUserFolder(logFolder).value_or(
                logFolder + " could not be used for the log file");
        }
    }
    if (logFolderProblem) {
        reportUserFolderProblem(noLogFolderMessage(*logFolderProblem));
    }
    if (presetFolderProblem) {
        reportUserFolderProblem(noUserPresetFolderMessage(*presetFolderProblem));
    }
}

void BasePlugin::reportUserFolderProblem(const std::string& message) {
    Logger::trace(message);
    // Each cause is shown once per process, not at every instance a project creates; the log
    // of each instance still names it.
    static std::mutex shownMutex;
    static std::set<std::string> shown;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(shownMutex);
        first = shown.insert(message).second;
    }
    if (first) {
        showMessage(message, true);
    } else {
        Logger::log(message, LogLevel::error, false);
    }
}

void BasePlugin::render(const OFX::RenderArguments& args) {
    const DialogAction action;
    if (outputClip->getPixelDepth() != OFX::eBitDepthFloat ||
        outputClip->getPixelComponents() != OFX::ePixelComponentRGBA) {
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    }
    renderImpl(args);
}

void BasePlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
    const DialogAction action;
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
