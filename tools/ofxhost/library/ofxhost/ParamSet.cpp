#include "ofxhost/ParamSet.h"

namespace ofxhost {

ParamSet::ParamSet(EffectObject& effect, ParamRole role) : effect_(effect), role_(role) {}

ParamSet* ParamSet::fromHandle(OfxParamSetHandle handle) {
    return HandleRegistry<ParamSet>::find(handle);
}

Param* ParamSet::find(const std::string& name) {
    for (const auto& param : params_) {
        if (param->name() == name) {
            return param.get();
        }
    }
    return nullptr;
}

const Param* ParamSet::find(const std::string& name) const {
    return const_cast<ParamSet*>(this)->find(name);
}

Param& ParamSet::define(ParamType type, const std::string& name) {
    params_.push_back(std::make_unique<Param>(*this, type, name, role_));
    return *params_.back();
}

} // namespace ofxhost
