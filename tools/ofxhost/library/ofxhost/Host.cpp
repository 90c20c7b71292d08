#include "ofxhost/Host.h"

#include "ofxhost/Errors.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/HostDescription.h"
#include "ofxhost/Suites.h"

#include <ofxImageEffect.h>
#include <ofxParam.h>

#include <algorithm>
#include <string>

namespace ofxhost {

Host::Host(HostOptions options)
    : context_(std::make_unique<HostContext>(std::move(options))),
      description_("host description") {
    declareHostDescription(description_);
    if (!context_->options().stringChoices) {
        description_.setInts(kOfxParamHostPropSupportsStrChoice, {0});
    }
    if (context_->options().adjustHostDescription) {
        context_->options().adjustHostDescription(description_);
    }
    ofxHost_.host = description_.handle();
    ofxHost_.fetchSuite = &Host::fetchSuiteForPlugin;
}

Host::~Host() {
    HostContext::Activation active(*context_);
    while (!bundles_.empty()) {
        bundles_.pop_back();
    }
    reportUnfreedMemory();
}

Journal& Host::journal() {
    return context_->journal();
}

Bundle& Host::loadBundle(const std::filesystem::path& bundlePath) {
    HostContext::Activation active(*context_);
    std::vector<std::string> hostContexts =
        description_.getStrings(kOfxImageEffectPropSupportedContexts);
    bundles_.push_back(std::make_unique<Bundle>(*context_, bundlePath, ofxHost_, hostContexts));
    return *bundles_.back();
}

Bundle& Host::loadPlugins(const std::filesystem::path& reportedPath, const BundleExports& exports) {
    HostContext::Activation active(*context_);
    std::vector<std::string> hostContexts =
        description_.getStrings(kOfxImageEffectPropSupportedContexts);
    bundles_.push_back(
        std::make_unique<Bundle>(*context_, reportedPath, exports, ofxHost_, hostContexts));
    return *bundles_.back();
}

void Host::unloadBundle(Bundle& bundle) {
    HostContext::Activation active(*context_);
    auto found = std::find_if(bundles_.begin(), bundles_.end(),
                              [&bundle](const auto& owned) { return owned.get() == &bundle; });
    if (found == bundles_.end()) {
        throw HostError("bundle '" + bundle.path().string() + "' is not loaded by this host");
    }
    bundles_.erase(found);
    if (bundles_.empty()) {
        reportUnfreedMemory();
    }
}

void Host::reportUnfreedMemory() {
    for (const std::string& leak : context_->memory().reclaimAll()) {
        context_->refuse("memoryFree", kOfxStatFailed, leak + " never freed");
    }
}

const void* Host::fetchSuite(const char* name, int version) {
    HostContext::Activation active(*context_);
    const void* suite = nullptr;
    const HostOptions& options = context_->options();
    bool interact = name != nullptr && std::string(name) == kOfxInteractSuite;
    if (name != nullptr && options.withheldSuites.count(name) == 0 &&
        (!interact || options.serveInteractSuite)) {
        suite = findSuite(name, version);
    }
    context_->journal().recordFetch(
        SuiteFetch{name != nullptr ? name : "", version, suite != nullptr});
    return suite;
}

const void* Host::fetchSuiteForPlugin(OfxPropertySetHandle host, const char* name,
                                      int version) noexcept {
    try {
        Host* owner = HandleRegistry<Host>::find(host);
        if (owner == nullptr) {
            HostContext::current().refuse("fetchSuite", kOfxStatErrBadHandle,
                                          "not the host handle given in setHost");
            return nullptr;
        }
        return owner->fetchSuite(name, version);
    } catch (...) {
        return nullptr;
    }
}

} // namespace ofxhost
