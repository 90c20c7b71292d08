#pragma once

#include "ofxhost/BundleBinary.h"
#include "ofxhost/Plugin.h"

#include <ofxCore.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ofxhost {

class HostContext;

// A plug-in of the bundle that the host does not list, and why.
struct PluginRefusal {
    std::string identifier;
    std::string reason;
    OfxStatus status = kOfxStatOK; // the failing action's status, when an action failed
};

// An open bundle and the plug-ins it offers that loaded and described.
class Bundle {
public:
    Bundle(HostContext& context, const std::filesystem::path& path, OfxHost& host,
           const std::vector<std::string>& hostContexts);
    // Plug-ins linked into this program, reached through their exports; `path` is what the host
    // reports as their bundle.
    Bundle(HostContext& context, const std::filesystem::path& path, const BundleExports& exports,
           OfxHost& host, const std::vector<std::string>& hostContexts);
    // Unloads every plug-in, then closes the binary.
    ~Bundle();

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
    // The plug-in with this identifier, or the first when empty; throws HostError.
    Plugin& plugin(const std::string& identifier = "");
    const std::vector<PluginRefusal>& refusals() const { return refusals_; }

private:
    void loadPlugins(HostContext& context, const BundleExports& exports, OfxHost& host,
                     const std::vector<std::string>& hostContexts);
    void loadPlugin(HostContext& context, OfxPlugin* plugin, OfxHost& host,
                    const std::vector<std::string>& hostContexts);

    std::filesystem::path path_;
    std::unique_ptr<BundleBinary> binary_; // NULL for plug-ins linked into the program
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<PluginRefusal> refusals_;
};

} // namespace ofxhost
