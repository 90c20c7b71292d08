#include "ofxhost/Bundle.h"

#include "ofxhost/Errors.h"
#include "ofxhost/Status.h"

#include <ofxImageEffect.h>

#include <cstring>

namespace ofxhost {

namespace {

std::filesystem::path absoluteBundlePath(const std::filesystem::path& path) {
    std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    // "x.ofx.bundle/" names the same bundle as "x.ofx.bundle".
    if (absolute.filename().empty()) {
        absolute = absolute.parent_path();
    }
    return absolute;
}

} // namespace

Bundle::Bundle(HostContext& context, const std::filesystem::path& path, OfxHost& host,
               const std::vector<std::string>& hostContexts)
    : path_(absoluteBundlePath(path)), binary_(std::make_unique<BundleBinary>(path_)) {
    loadPlugins(context, binary_->exports(), host, hostContexts);
}

Bundle::Bundle(HostContext& context, const std::filesystem::path& path,
               const BundleExports& exports, OfxHost& host,
               const std::vector<std::string>& hostContexts)
    : path_(path) {
    loadPlugins(context, exports, host, hostContexts);
}

void Bundle::loadPlugins(HostContext& context, const BundleExports& exports, OfxHost& host,
                         const std::vector<std::string>& hostContexts) {
    if (exports.setHost != nullptr) {
        OfxStatus status = exports.setHost(&host);
        if (status == kOfxStatFailed) {
            throw HostError("bundle '" + path_.string() + "' declines this host (OfxSetHost)");
        }
        if (status != kOfxStatOK) {
            throw ActionFailed("OfxSetHost", status, path_.string());
        }
    }
    int count = exports.getNumberOfPlugins();
    for (int index = 0; index < count; ++index) {
        loadPlugin(context, exports.getPlugin(index), host, hostContexts);
    }
    if (plugins_.empty()) {
        if (refusals_.size() == 1 && refusals_.front().status != kOfxStatOK) {
            throw ActionFailed(refusals_.front().reason, refusals_.front().status,
                               refusals_.front().identifier);
        }
        std::string reasons;
        for (const PluginRefusal& refusal : refusals_) {
            reasons += "; " + refusal.identifier + ": " + refusal.reason;
        }
        throw HostError("bundle '" + path_.string() + "' offers no plug-in this host can use" +
                        reasons);
    }
}

Bundle::~Bundle() {
    // Plug-ins unload in reverse order, all before the binary closes.
    while (!plugins_.empty()) {
        plugins_.pop_back();
    }
}

void Bundle::loadPlugin(HostContext& context, OfxPlugin* plugin, OfxHost& host,
                        const std::vector<std::string>& hostContexts) {
    if (plugin == nullptr) {
        refusals_.push_back({"", "OfxGetPlugin returned no plug-in"});
        return;
    }
    std::string identifier = plugin->pluginIdentifier != nullptr ? plugin->pluginIdentifier : "";
    if (plugin->pluginApi == nullptr ||
        std::strcmp(plugin->pluginApi, kOfxImageEffectPluginApi) != 0 ||
        plugin->apiVersion != kOfxImageEffectPluginApiVersion) {
        refusals_.push_back({identifier, "not an image effect of API version 1"});
        return;
    }
    if (plugin->setHost == nullptr) {
        refusals_.push_back({identifier, "no setHost function"});
        return;
    }
    plugin->setHost(&host);
    auto loaded = std::make_unique<Plugin>(context, *plugin, path_.string());
    try {
        loaded->loadAndDescribe(hostContexts);
    } catch (const ActionFailed& failure) {
        refusals_.push_back({identifier, failure.action(), failure.status()});
        return;
    } catch (const HostError& error) {
        refusals_.push_back({identifier, error.what()});
        return;
    }
    plugins_.push_back(std::move(loaded));
}

Plugin& Bundle::plugin(const std::string& identifier) {
    for (const auto& plugin : plugins_) {
        if (identifier.empty() || plugin->identifier() == identifier) {
            return *plugin;
        }
    }
    std::string offered;
    for (const auto& plugin : plugins_) {
        offered += (offered.empty() ? "" : ", ") + plugin->identifier();
    }
    throw HostError("bundle '" + path_.string() + "' has no plug-in '" + identifier +
                    "' (it offers " + offered + ")");
}

} // namespace ofxhost
