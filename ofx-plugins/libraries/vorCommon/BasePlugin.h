#pragma once

#include "ofxsImageEffect.h"
#include "vorCommon/Logger.h"
#include "vorCommon/Module.h"
#include "vorCommon/ModulePreset.h"
#include "vorCommon/ParamEntry.h"
#include "vorCommon/PluginPreset.h"
#include "vorCommon/PresetWrapper.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace VOR {

// The effect instance base: fetches the clips and the look-preset parameters, makes the per-user
// folders and a fresh log file, renders only 32-bit float RGBA, and dispatches parameter changes
// in a fixed order before the derived effect sees them.
class BasePlugin : public OFX::ImageEffect {
public:
    BasePlugin(OfxImageEffectHandle handle, const std::string& pluginName,
               std::int32_t versionMajor, std::int32_t versionMinor, std::int32_t versionPatch);
    ~BasePlugin() override;

    // Refuses an output clip in any format but float RGBA with kOfxStatErrUnsupported.
    void render(const OFX::RenderArguments& args) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

protected:
    virtual void renderImpl(const OFX::RenderArguments& args) = 0;
    virtual void paramChangedImpl(const OFX::InstanceChangedArgs& args,
                                  const std::string& paramName, bool isLoadingPreset) = 0;
    // After a preset was applied, while isLoadingPreset is still set.
    virtual void presetLoadedImpl() = 0;

    // Makes the per-user folders and the logger. Without the per-user folder, userFolder is left
    // empty and logger null: the instance works without its log file and user presets. A broken
    // log folder leaves logger null, a broken user preset folder hasUserPresetFolder false; a
    // message says which folder and why.
    void createUserFolders(const std::string& userDataFolder);

    // The preset files of the factory folder, then of the user preset folder, each added to
    // presetMap or replacing the wrapper of its path; unreadable files are skipped.
    void scanPresetFolders();
    // "custom" ("-- custom --"), then the factory and the user presets of presetMap.
    void updatePresetChoice(OFX::StrChoiceParam* param);
    // Replaces the wrapper of the same path, if any.
    void storePreset(PresetWrapperPtr wrapper);
    // The wrapper of the path, or a new external one. Throws std::runtime_error when the file's
    // header cannot be read; nothing is then added.
    PresetWrapper* getOrCreatePreset(const std::string& path);

    // The whole look, with the values at the time or the defaults. Rebuilds globalPreset and the
    // modules' presets, which the result refers to until the next build.
    std::unique_ptr<PluginPreset> buildPluginPreset(bool withValues, double time);
    // Asks where to save the look at the time and writes it there. Runs in a render.
    void exportPreset(double time);
    // The XML file chosen in an open dialog. Throws std::runtime_error "No file selected for
    // preset loading." when the dialog is cancelled.
    std::string chooseExternalPreset();
    // Applies the file to the owner, a module name or "global" for every module. False when the
    // file was refused or could not be read, with a message; nothing is then set.
    bool loadPreset(PresetWrapper* wrapper, const std::string& owner,
                    const OFX::InstanceChangedArgs& args);
    // Logged as an error or a warning, then shown in a box titled with the plug-in name.
    void showMessage(const std::string& message, bool isError);
    // tinyfd_messageBox, with the host's message suite standing in when no dialog can be shown.
    int showMessageBox(const std::string& title, const std::string& message, const char* dialogType,
                       const char* iconType, int defaultButton);

    OFX::Clip* outputClip = nullptr;
    OFX::Clip* sourceClip = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Module>> moduleMap;
    std::string pluginName;
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
    std::int32_t versionPatch = 0;
    // Written into exported presets.
    std::int32_t colorEngineVersion = 0;
    // The plug-in bundle path followed by a separator.
    std::string bundlePath;
    // The per-user folder of the plug-in, ending with a separator; empty when it could not be
    // made.
    std::string userFolder;
    // False when the user preset folder could not be made: no user presets are listed or opened.
    bool hasUserPresetFolder = false;
    OFX::StrChoiceParam* presetGlobalParam = nullptr;
    OFX::StringParam* lastPresetGlobalParam = nullptr;
    OFX::StrChoiceParam* recallPresetGlobalParam = nullptr;
    std::unique_ptr<ModulePreset> globalPreset;
    OFX::StringParam* presetMemoryPathParam = nullptr;
    OFX::StringParam* presetMemoryExternalPathParam = nullptr;
    std::map<std::string, PresetWrapperPtr> presetMap;
    std::unordered_map<std::string, ParamEntry> paramRegistry;
    std::string lastExportFolder;
    std::string lastExternalFolder;
    // While a preset is applied, the change notifications it causes are ignored.
    bool isLoadingPreset = false;
    // Set on the interface thread, taken by the next render with one exchange.
    std::atomic<bool> exportRequested{false};
    std::unique_ptr<Logger> logger;

    friend class Module;

private:
    void registerParam(const ParamEntry& entry);
    // Logged, and shown once per process for each message.
    void reportUserFolderProblem(const std::string& message);

    // The preset buttons and preset choices. False when the change ends there, before the
    // derived effect sees it.
    bool changedPresetParam(const OFX::InstanceChangedArgs& args, const std::string& paramName);
    bool loadChosenPreset(const OFX::InstanceChangedArgs& args, const std::string& paramName);
    // A null wrapper stands for a file that could not be read; the choice then goes back as
    // after a refused load.
    bool loadModulePreset(Module& module, PresetWrapper* wrapper,
                          const OFX::InstanceChangedArgs& args);
    void loadGlobalPreset(PresetWrapper* wrapper, const OFX::InstanceChangedArgs& args);
    void refreshPresetChoices();

    // An information box of the preset loading.
    void showPresetNotice(const std::string& title, const std::string& message);
    // Logs the reason as an error and shows that the file is not a valid preset file.
    void refuseInvalidPreset(const std::string& logLine);
    // The same for a file that could not be read; a missing file is named as missing, in the
    // log and in the box.
    void refuseUnreadablePreset(const std::string& path, const std::string& reason);
    // The name and version checks, each refusal with its message.
    bool acceptsPresetOrigin(const PluginPreset& preset);
    // Shown for a preset of an older minor version that the user chose.
    void warnOfOlderPreset(const PluginPreset& preset, const OFX::InstanceChangedArgs& args);
    // The modules that a load into the owner sets.
    std::vector<Module*> presetTargets(const std::string& owner) const;
    void applyPluginPreset(const PresetWrapper& wrapper, const std::string& owner,
                           const std::vector<Module*>& targets);

    // Exports on a render thread and loads and rescans on the interface thread rebuild the same
    // presets and preset map: each holds this for its whole run.
    std::mutex presetMutex;
};

} // namespace VOR
