#pragma once

#include "vorCommon/BasePlugin.h"

#include <cstdint>
#include <string>

// The Morvelane effect instance.
class tavrineTexturePlugin : public VOR::BasePlugin {
public:
    tavrineTexturePlugin(OfxImageEffectHandle handle, const std::string& pluginName,
                         std::int32_t versionMajor, std::int32_t versionMinor,
                         std::int32_t versionPatch);

protected:
    // Without a frame pipeline the effect cannot render: kOfxStatErrUnsupported.
    void renderImpl(const OFX::RenderArguments& args) override;
    // Without modules there is nobody to pass a change on to.
    void paramChangedImpl(const OFX::InstanceChangedArgs& args, const std::string& paramName,
                          bool isLoadingPreset) override;
    void presetLoadedImpl() override;
};
