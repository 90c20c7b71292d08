#pragma once

#include "ofxhost/EffectObject.h"
#include "ofxhost/Journal.h"
#include "ofxhost/Param.h"
#include "ofxhost/ProjectSettings.h"

#include <ofxCore.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ofxhost {

class HostContext;
class Instance;

// One loaded and described image effect of a bundle: its descriptor from describe, a descriptor
// per context it was described in, and its instances.
class Plugin {
public:
    Plugin(HostContext& context, OfxPlugin& plugin, const std::string& bundlePath);
    ~Plugin();

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::string& identifier() const { return identifier_; }
    unsigned int versionMajor() const { return plugin_.pluginVersionMajor; }
    unsigned int versionMinor() const { return plugin_.pluginVersionMinor; }

    // Describe's descriptor.
    const EffectObject& descriptor() const { return *descriptor_; }
    // The contexts both sides support, in the host's order (filter, then general).
    std::vector<std::string> contexts() const;
    // Throws HostError when the plug-in was not described in that context.
    const EffectObject& contextDescriptor(const std::string& context) const;

    // Runs CreateInstance; throws ActionFailed when the plug-in refuses.
    // A saved project's values are set as stored before the plug-in hears of the instance, as
    // hosts load projects: a choice keeps its index even beyond the options of the descriptor.
    Instance& createInstance(const std::string& context, const ProjectSettings& project = {},
                             const std::map<std::string, StoredValue>& savedValues = {});
    // Runs DestroyInstance and forgets the instance.
    void destroyInstance(Instance& instance);
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

    // Sends an action to the plug-in, journaled, with this host active. Never throws.
    OfxStatus callAction(const char* action, const void* handle, PropertySet* inArguments,
                         PropertySet* outArguments, ActionRecord record = {});

    // Load, describe and describe-in-context; throws ActionFailed at the first failure.
    void loadAndDescribe(const std::vector<std::string>& hostContexts);
    // Destroys every instance and sends Unload when Load had succeeded.
    void unload();

    HostContext& context() { return context_; }

private:
    void describeInContext(const std::string& context);
    // The bundle path that descriptors carry, unless the host is one that gives none.
    std::optional<std::string> givenBundlePath() const;

    HostContext& context_;
    OfxPlugin& plugin_;
    std::string identifier_;
    std::string bundlePath_;
    bool loaded_ = false;
    std::unique_ptr<EffectObject> descriptor_;
    std::vector<std::pair<std::string, std::unique_ptr<EffectObject>>> contextDescriptors_;
    std::vector<std::unique_ptr<Instance>> instances_;
    int nextInstanceId_ = 1;
};

} // namespace ofxhost
