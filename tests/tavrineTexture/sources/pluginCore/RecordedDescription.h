#pragma once

// The support layer's test plug-in, described through the test host with a property recorder in
// between: each test hands the definitions it wants to describe-in-context and reads back what
// the plug-in set on each parameter, in order.

#include "PropertyRecorder.h"
#include "TestPlugin.h"

#include "ofxhost/EffectProperties.h"
#include "ofxhost/ParamType.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A parameter as the plug-in described it: its type string and its properties.
struct DescribedParam {
    std::string type;
    const ofxhost::PropertySet& props;
};

struct DescribedParams {
    std::map<std::string, DescribedParam> params;
};

class RecordedDescription : public testplugin::LoadedPlugin {
protected:
    using Definitions = std::function<void(OFX::ImageEffectDescriptor&)>;

    // The status of describe-in-context in the filter context, on a fresh descriptor that stays
    // for the test to read, also when the action fails.
    OfxStatus describe(const Definitions& definitions) {
        ofxhost::Plugin& plugin = loaded();
        testplugin::hooks().describeInContext = [definitions](OFX::ImageEffectDescriptor& desc,
                                                              OFX::ContextEnum) {
            definitions(desc);
        };
        described_.push_back(std::make_unique<ofxhost::EffectObject>(
            ofxhost::EffectRole::ContextDescriptor, "recorded descriptor"));
        ofxhost::declareEffectDescriptor(described_.back()->properties(), testplugin::kBundlePath);
        ofxhost::PropertySet inArgs("describe-in-context arguments");
        inArgs.declare(
            ofxhost::stringProperty(kOfxImageEffectPropContext, {kOfxImageEffectContextFilter}));
        return plugin.callAction(kOfxImageEffectActionDescribeInContext,
                                 described_.back()->handle(), &inArgs, nullptr);
    }

    DescribedParams params() const {
        DescribedParams described;
        for (const auto& param : described_.back()->params().params()) {
            described.params.emplace(
                param->name(),
                DescribedParam{ofxhost::paramTypeString(param->type()), param->properties()});
        }
        return described;
    }
    DescribedParam param(const std::string& name) const { return params().params.at(name); }
    PropertyValues setsOn(const std::string& name) {
        return recorder.setsOn(described_.back()->params().find(name)->properties().handle());
    }
    std::vector<std::string> strings(const std::string& name, const char* property) const {
        return param(name).props.getStrings(property);
    }

    PropertyRecorder recorder{host->ofxHost()};

private:
    std::vector<std::unique_ptr<ofxhost::EffectObject>> described_;
};
