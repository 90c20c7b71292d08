#pragma once

#include "ofxsImageEffect.h"
#include "vorCommon/Logger.h"
#include "vorCommon/Module.h"
#include "vorCommon/ModulePreset.h"
#include "vorCommon/ParamEntry.h"
#include "vorCommon/PresetWrapper.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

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

    void createUserFolders(const std::string& userDataFolder);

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
    // The per-user folder of the plug-in, ending with a separator.
    std::string userFolder;
    OFX::StrChoiceParam* presetGlobalParam = nullptr;
    OFX::StringParam* lastPresetGlobalParam = nullptr;
    OFX::StrChoiceParam* recallPresetGlobalParam = nullptr;
    std::unique_ptr<ModulePreset> globalPreset;
    OFX::StringParam* presetMemoryPathParam = nullptr;
    OFX::StringParam* presetMemoryExternalPathParam = nullptr;
    std::map<std::string, std::unique_ptr<PresetWrapper>> presetMap;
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
};

} // namespace VOR
