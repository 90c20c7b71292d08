#include "tavrineTexturePlugin.h"

tavrineTexturePlugin::tavrineTexturePlugin(OfxImageEffectHandle handle,
                                           const std::string& pluginName, std::int32_t versionMajor,
                                           std::int32_t versionMinor, std::int32_t versionPatch)
    : VOR::BasePlugin(handle, pluginName, versionMajor, versionMinor, versionPatch) {}

void tavrineTexturePlugin::renderImpl(const OFX::RenderArguments&) {
    throw OFX::Exception::Suite(kOfxStatErrUnsupported);
}

void tavrineTexturePlugin::paramChangedImpl(const OFX::InstanceChangedArgs&, const std::string&,
                                            bool) {}

void tavrineTexturePlugin::presetLoadedImpl() {}
