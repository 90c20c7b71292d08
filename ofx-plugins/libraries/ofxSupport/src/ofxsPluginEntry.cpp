// The binary's C entry: the exported functions, the plug-in records built from the factories,
// and the main entry that every factory's entry point forwards to. These live together so that
// linking any factory's entry point also brings in the exports.

#include "ofxsActions.h"
#include "ofxsException.h"
#include "ofxsLog.h"
#include "ofxsPluginFactory.h"
#include "ofxsSuites.h"

#include <cstddef>
#include <vector>

namespace OFX {
namespace Private {

namespace {

struct Registry {
    std::vector<PluginFactory*> factories;
    std::vector<OfxPlugin> plugins;
};

Registry buildRegistry() {
    PluginFactoryArray listed;
    Plugin::getPluginIDs(listed);
    Registry registry;
    for (PluginFactory* factory : listed) {
        if (!factory) {
            continue;
        }
        registry.factories.push_back(factory);
        registry.plugins.push_back({kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                                    factory->getID().c_str(), factory->getMajorVersion(),
                                    factory->getMinorVersion(), &setHost, factory->getMainEntry()});
    }
    return registry;
}

// Built once, on the first call of either export, and safe when two threads call at once. A
// registration that raises leaves nothing behind and is tried again on the next call.
Registry& registry() {
    static Registry instance = buildRegistry();
    return instance;
}

PluginFactory* factoryWithUID(const std::string& uid) {
    for (PluginFactory* factory : registry().factories) {
        if (factory->getUID() == uid) {
            return factory;
        }
    }
    return nullptr;
}

} // namespace

OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, const std::string& pluginUID) noexcept {
    try {
        PluginFactory* factory = factoryWithUID(pluginUID);
        if (!factory) {
            return kOfxStatErrUnknown;
        }
        return dispatchAction(*factory, action, handle, inArgs, outArgs);
    } catch (...) {
        const OfxStatus status = statusOfCurrentException();
        Log::print("%s failed with %s", action != nullptr ? action : "an action",
                   mapStatusToString(status));
        return status;
    }
}

} // namespace Private
} // namespace OFX

extern "C" {

OfxExport int OfxGetNumberOfPlugins(void) {
    try {
        return static_cast<int>(OFX::Private::registry().plugins.size());
    } catch (...) {
        return 0;
    }
}

OfxExport OfxPlugin* OfxGetPlugin(int nth) {
    try {
        std::vector<OfxPlugin>& plugins = OFX::Private::registry().plugins;
        if (nth < 0 || static_cast<std::size_t>(nth) >= plugins.size()) {
            return nullptr;
        }
        return &plugins[static_cast<std::size_t>(nth)];
    } catch (...) {
        return nullptr;
    }
}
}
