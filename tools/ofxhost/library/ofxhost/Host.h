#pragma once

#include "ofxhost/Bundle.h"
#include "ofxhost/HostOptions.h"
#include "ofxhost/Journal.h"
#include "ofxhost/PropertySet.h"

#include <ofxCore.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace ofxhost {

class HostContext;

// A strict OpenFX image-effect host: loads bundles, serves the suites, and drives plug-ins
// through descriptions, instances, parameter edits and renders. Everything the plug-ins do
// through it is in the journal.
class Host {
public:
    explicit Host(HostOptions options = {});
    // Unloads every bundle (destroying instances first), then reports memory the plug-ins never
    // freed.
    ~Host();

    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Opens the bundle, then loads and describes its plug-ins in the filter and general contexts.
    // Throws ActionFailed when the only plug-in fails an action, HostError otherwise.
    Bundle& loadBundle(const std::filesystem::path& bundlePath);
    // The same for plug-ins linked into this program (tests of a plug-in library), reached
    // through their exports; `reportedPath` stands in for their bundle's path.
    Bundle& loadPlugins(const std::filesystem::path& reportedPath, const BundleExports& exports);
    void unloadBundle(Bundle& bundle);

    Journal& journal();
    PropertySet& description() { return description_; }
    // What plug-ins receive in setHost; a test may stand between the plug-in and the suites by
    // changing fetchSuite before it loads a bundle.
    OfxHost& ofxHost() { return ofxHost_; }

    // What the plug-ins get from fetchSuite (NULL for withheld or unknown suites).
    const void* fetchSuite(const char* name, int version);

private:
    static const void* fetchSuiteForPlugin(OfxPropertySetHandle host, const char* name,
                                           int version) noexcept;
    void reportUnfreedMemory();

    std::unique_ptr<HostContext> context_;
    PropertySet description_;
    OfxHost ofxHost_;
    std::vector<std::unique_ptr<Bundle>> bundles_;
    HandleRegistration<Host> registration_{&description_, this};
};

} // namespace ofxhost
