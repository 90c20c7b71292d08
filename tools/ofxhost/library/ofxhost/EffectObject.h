#pragma once

#include "ofxhost/Clip.h"
#include "ofxhost/HandleRegistry.h"
#include "ofxhost/ParamSet.h"
#include "ofxhost/PropertySet.h"

#include <ofxImageEffect.h>

#include <memory>
#include <string>
#include <vector>

namespace ofxhost {

class InstanceServices;

// Describe's descriptor, a describe-in-context descriptor, or an instance.
enum class EffectRole { Descriptor, ContextDescriptor, Instance };

// What an OfxImageEffectHandle stands for: a property set, a parameter set and clips.
class EffectObject {
public:
    EffectObject(EffectRole role, const std::string& description);

    EffectObject(const EffectObject&) = delete;
    EffectObject& operator=(const EffectObject&) = delete;

    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static EffectObject* fromHandle(const void* handle);

    EffectRole role() const { return role_; }
    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }
    ParamSet& params() { return params_; }
    const ParamSet& params() const { return params_; }

    Clip* findClip(const std::string& name);
    const Clip* findClip(const std::string& name) const;
    Clip& defineClip(const std::string& name);
    Clip& addInstanceClip(const Clip& descriptor);
    const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }

    // Instances only; NULL on descriptors.
    InstanceServices* services() const { return services_; }
    void setServices(InstanceServices* services) { services_ = services; }

private:
    EffectRole role_;
    PropertySet properties_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
    InstanceServices* services_ = nullptr;
    HandleRegistration<EffectObject> registration_{this, this};
};

} // namespace ofxhost
