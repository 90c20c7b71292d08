#pragma once

// Test tooling, not shipped: the probe effect (see ProbeParams.h).

#include "vorCommon/BasePlugin.h"

#include <string>

namespace probe {

class ProbePlugin : public VOR::BasePlugin {
public:
    explicit ProbePlugin(OfxImageEffectHandle handle);

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

protected:
    void renderImpl(const OFX::RenderArguments& args) override;
    void paramChangedImpl(const OFX::InstanceChangedArgs& args, const std::string& paramName,
                          bool isLoadingPreset) override;
    void presetLoadedImpl() override {}

private:
    void report(const std::string& text);
};

} // namespace probe
