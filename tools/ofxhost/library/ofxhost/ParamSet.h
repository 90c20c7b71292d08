#pragma once

#include "ofxhost/HandleRegistry.h"
#include "ofxhost/Param.h"

#include <ofxParam.h>

#include <memory>
#include <string>
#include <vector>

namespace ofxhost {

class EffectObject;

// The parameters of a descriptor or an instance, in definition order.
class ParamSet {
public:
    ParamSet(EffectObject& effect, ParamRole role);

    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    static ParamSet* fromHandle(OfxParamSetHandle handle);

    EffectObject& effect() { return effect_; }
    ParamRole role() const { return role_; }

    Param* find(const std::string& name);
    const Param* find(const std::string& name) const;
    Param& define(ParamType type, const std::string& name);
    const std::vector<std::unique_ptr<Param>>& params() const { return params_; }

private:
    EffectObject& effect_;
    ParamRole role_;
    std::vector<std::unique_ptr<Param>> params_;
    HandleRegistration<ParamSet> registration_{this, this};
};

} // namespace ofxhost
