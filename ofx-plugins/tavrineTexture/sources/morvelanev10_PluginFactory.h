#pragma once

#include "ofxsImageEffect.h"

#include <string>

namespace VOR {

// The effect's one factory: its identity and declarations, its clips and parameters, and new
// instances.
class morvelanev10_PluginFactory : public OFX::PluginFactoryHelper<morvelanev10_PluginFactory> {
public:
    morvelanev10_PluginFactory(const std::string& id, unsigned int versionMajor,
                               unsigned int versionMinor)
        : OFX::PluginFactoryHelper<morvelanev10_PluginFactory>(id, versionMajor, versionMinor) {}

    void describe(OFX::ImageEffectDescriptor& desc) override;
    // The context is not consulted: every context gets the same clips and parameters.
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,
                                     OFX::ContextEnum context) override;
    // Releases the GPU memory of the render contexts while the GPU runtime is still there.
    void unload() override;
};

} // namespace VOR
