#pragma once

// One instance of a Morvelane bundle in the test host, in the filter context: its parameters'
// states, the parameters the effect itself set, and the current log file.

#include "FileText.h"
#include "MorvelaneFolders.h"
#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Plugin.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class EffectHost {
public:
    explicit EffectHost(const char* bundle, ofxhost::HostOptions options = {})
        : host(std::move(options)),
          instance(host.loadBundle(bundle).plugin().createInstance(kOfxImageEffectContextFilter)) {}

    bool enabled(const std::string& name) const {
        return instance.param(name).properties().getInt(kOfxParamPropEnabled) != 0;
    }

    ofxhost::ParamValue value(const std::string& name) const { return instance.value(name); }

    // As the host keeps it, so that it compares with any value of the same kind.
    ofxhost::ParamValue defaultValue(const std::string& name) const {
        const ofxhost::Param& param = instance.param(name);
        return param.toParamValue(param.defaultValue());
    }

    // The parameters whose change the effect caused, in order, since the journal was cleared.
    std::vector<std::string> pluginEdits() {
        std::vector<std::string> names;
        for (const ofxhost::ActionRecord& action : host.journal().actions()) {
            if (action.action == kOfxActionInstanceChanged &&
                action.changeReason == kOfxChangePluginEdited) {
                names.push_back(action.changedName);
            }
        }
        return names;
    }

    static std::filesystem::path logFolder() { return morvelaneLogFolder(); }

    // The log file of the newest instance.
    static std::string currentLog() { return readFile(morvelaneLogFile()); }

    ofxhost::Host host;
    ofxhost::Instance& instance;
};
