#pragma once

// The support layer's test plug-in, described through the fake host with a property recorder in
// between: each test hands the definitions it wants to describe-in-context and reads back what
// the plug-in set on each parameter, in order.

#include "PropertyRecorder.h"
#include "TestPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RecordedDescription : public testplugin::LoadedPlugin {
protected:
    using Definitions = std::function<void(OFX::ImageEffectDescriptor&)>;

    // The status of describe-in-context in the filter context.
    OfxStatus describe(const Definitions& definitions) {
        testplugin::hooks().describeInContext = [definitions](OFX::ImageEffectDescriptor& desc,
                                                              OFX::ContextEnum) {
            definitions(desc);
        };
        described_.push_back(host.makeDescriptor());
        fakehost::PropertyStore inArgs;
        inArgs.set(kOfxImageEffectPropContext, std::string(kOfxImageEffectContextFilter));
        return action(kOfxImageEffectActionDescribeInContext, described_.back()->handle(), &inArgs);
    }

    const fakehost::ParamSet& params() const { return described_.back()->params; }
    const fakehost::Param& param(const std::string& name) const {
        return *params().params.at(name);
    }
    PropertyValues setsOn(const std::string& name) {
        return recorder.setsOn(params().params.at(name)->props.handle());
    }
    std::vector<std::string> strings(const std::string& name, const char* property) const {
        std::vector<std::string> values;
        for (int index = 0; index < param(name).props.dimension(property); ++index) {
            values.push_back(param(name).props.getString(property, index));
        }
        return values;
    }

    PropertyRecorder recorder{*host.ofxHost()};

private:
    std::vector<std::unique_ptr<fakehost::Effect>> described_;
};
