#include "ofxhost/EffectObject.h"

namespace ofxhost {

EffectObject::EffectObject(EffectRole role, const std::string& description)
    : role_(role), properties_(description),
      params_(*this, role == EffectRole::Instance ? ParamRole::Instance : ParamRole::Descriptor) {}

EffectObject* EffectObject::fromHandle(const void* handle) {
    return HandleRegistry<EffectObject>::find(handle);
}

Clip* EffectObject::findClip(const std::string& name) {
    for (const auto& clip : clips_) {
        if (clip->name() == name) {
            return clip.get();
        }
    }
    return nullptr;
}

const Clip* EffectObject::findClip(const std::string& name) const {
    return const_cast<EffectObject*>(this)->findClip(name);
}

Clip& EffectObject::defineClip(const std::string& name) {
    clips_.push_back(std::make_unique<Clip>(*this, name));
    return *clips_.back();
}

Clip& EffectObject::addInstanceClip(const Clip& descriptor) {
    clips_.push_back(std::make_unique<Clip>(*this, descriptor));
    return *clips_.back();
}

} // namespace ofxhost
