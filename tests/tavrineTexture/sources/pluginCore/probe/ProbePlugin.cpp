// Test tooling, not shipped: the probe effect and its registration.

#include "ProbePlugin.h"
#include "ProbeParams.h"

#include "MorvelaneIdentity.h"
#include "morvelanev10_PluginFactory.h"

#include "ofxsLog.h"

#include <cstdlib>
#include <string>

namespace probe {

using VOR::morvelanev10_PluginFactory;

ProbePlugin::ProbePlugin(OfxImageEffectHandle handle)
    : VOR::BasePlugin(handle, morvelane::kPluginName, morvelane::kPluginVersionMajor,
                      morvelane::kPluginVersionMinor, morvelane::kPluginVersionPatch) {
    paramRegistry[kQuiet] = {fetchPushButtonParam(kQuiet), false, false, false, false};
}

void ProbePlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
    if (paramName == kBusyOn) {
        isLoadingPreset = true;
    } else if (paramName == kBusyOff) {
        isLoadingPreset = false;
    }
    VOR::BasePlugin::changedParam(args, paramName);
}

void ProbePlugin::renderImpl(const OFX::RenderArguments&) {
    report(kRenderReport);
    if (exportRequested.exchange(false)) {
        report(kExportReport);
    }
}

void ProbePlugin::paramChangedImpl(const OFX::InstanceChangedArgs&, const std::string& paramName,
                                   bool) {
    report(kChangeReport + paramName);
}

void ProbePlugin::report(const std::string& text) {
    sendMessage(OFX::Message::eMessageLog, kMessageId, text);
}

namespace {

class ProbeFactory : public morvelanev10_PluginFactory {
public:
    using morvelanev10_PluginFactory::morvelanev10_PluginFactory;

    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
        morvelanev10_PluginFactory::describeInContext(desc, context);
        for (const char* button : {kBusyOn, kBusyOff, kQuiet}) {
            desc.definePushButtonParam(button)->setLabel(button);
        }
    }

    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new ProbePlugin(handle);
    }
};

} // namespace

} // namespace probe

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    // The support layer's debug log, which the shipped bundle never opens, for the tests to read.
    OFX::Log::setFileName(std::string(std::getenv("HOME")) + "/" + probe::kDebugLogName);
    OFX::Log::open();
    static probe::ProbeFactory factory(morvelane::kPluginIdentifier,
                                       morvelane::kFactoryVersionMajor,
                                       morvelane::kFactoryVersionMinor);
    ids.push_back(&factory);
}
