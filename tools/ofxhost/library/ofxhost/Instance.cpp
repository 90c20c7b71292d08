#include "ofxhost/Instance.h"

#include "ofxhost/ActionArguments.h"
#include "ofxhost/EffectProperties.h"
#include "ofxhost/Errors.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/Plugin.h"
#include "ofxhost/Status.h"

#include <ofxImageEffect.h>
#include <ofxParam.h>

#include <string>
#include <vector>

namespace ofxhost {

namespace {

// A spatial double's default given in normalised coordinates becomes canonical on the instance:
// positions (the absolute kinds) are measured from the project's offset, sizes are not; both
// scale with the project's size along their axis.
void convertNormalisedDefault(Param& param, const PropertySet& effect) {
    PropertySet& properties = param.properties();
    if ((param.type() != ParamType::Double && param.type() != ParamType::Double2D) ||
        properties.getString(kOfxParamPropDefaultCoordinateSystem) !=
            kOfxParamCoordinatesNormalised) {
        return;
    }
    struct Kind {
        const char* doubleType;
        int axis; // -1: each component its own axis
        bool absolute;
    };
    const Kind kinds[] = {
        {kOfxParamDoubleTypeX, 0, false},   {kOfxParamDoubleTypeXAbsolute, 0, true},
        {kOfxParamDoubleTypeY, 1, false},   {kOfxParamDoubleTypeYAbsolute, 1, true},
        {kOfxParamDoubleTypeXY, -1, false}, {kOfxParamDoubleTypeXYAbsolute, -1, true},
    };
    std::string doubleType = properties.getString(kOfxParamPropDoubleType);
    for (const Kind& kind : kinds) {
        if (doubleType != kind.doubleType) {
            continue;
        }
        std::vector<double> size = effect.getDoubles(kOfxImageEffectPropProjectSize);
        std::vector<double> offset = effect.getDoubles(kOfxImageEffectPropProjectOffset);
        std::vector<double> values = properties.getDoubles(kOfxParamPropDefault);
        for (std::size_t component = 0; component < values.size(); ++component) {
            std::size_t axis = kind.axis < 0 ? component : static_cast<std::size_t>(kind.axis);
            values[component] =
                values[component] * size.at(axis) + (kind.absolute ? offset.at(axis) : 0.0);
        }
        properties.setDoubles(kOfxParamPropDefault, values);
        properties.setString(kOfxParamPropDefaultCoordinateSystem, kOfxParamCoordinatesCanonical);
        return;
    }
}

} // namespace

Instance::Instance(Plugin& plugin, const EffectObject& descriptor, std::string context,
                   const ProjectSettings& project, int id)
    : plugin_(plugin), context_(std::move(context)), project_(project), id_(id),
      effect_(EffectRole::Instance,
              "instance " + std::to_string(id) + " of '" + plugin.identifier() + "'"),
      time_(project.firstFrame) {
    pixelDepth_ =
        renderDepthFor(descriptor.properties().getStrings(kOfxImageEffectPropSupportedPixelDepths));
    if (pixelDepth_.empty()) {
        throw HostError("plug-in '" + plugin.identifier() +
                        "' supports none of the pixel depths this host renders (byte, short, "
                        "float)");
    }
    declareEffectInstance(effect_.properties(), descriptor.properties(), context_, project_,
                          const_cast<EffectObject&>(descriptor).handle());
    for (const auto& declared : descriptor.params().params()) {
        Param& param = effect_.params().define(declared->type(), declared->name());
        param.properties().copyValuesFrom(declared->properties(),
                                          {kOfxPropType, kOfxParamPropDataPtr});
        convertNormalisedDefault(param, effect_.properties());
        param.resetToDefault();
    }
    for (const auto& declared : descriptor.clips()) {
        PropertySet& clip = effect_.addInstanceClip(*declared).properties();
        clip.setDoubles(kOfxImageEffectPropFrameRange, {project_.firstFrame, project_.lastFrame});
        clip.setDoubles(kOfxImageEffectPropUnmappedFrameRange,
                        {project_.firstFrame, project_.lastFrame});
        clip.setDouble(kOfxImageEffectPropFrameRate, project_.frameRate);
        clip.setDouble(kOfxImageEffectPropUnmappedFrameRate, project_.frameRate);
        clip.setInt(kOfxImageClipPropConnected, clip.getInt(kOfxImageClipPropOptional) == 0);
        // The host's own frames stay float (the unmapped depth); the clip gives what the
        // plug-in takes.
        clip.setString(kOfxImageEffectPropPixelDepth, pixelDepth_);
    }
    effect_.setServices(this);
}

OfxStatus Instance::callAction(const char* action, PropertySet* inArguments, ActionRecord record) {
    record.instanceId = id_;
    return plugin_.callAction(action, effect_.handle(), inArguments, nullptr, std::move(record));
}

OfxStatus Instance::create() {
    // The plug-in's instance object is still being built: values it sets now are its initial
    // state, not edits to tell it about.
    notificationsHeld_ = true;
    OfxStatus status = callAction(kOfxActionCreateInstance, nullptr);
    notificationsHeld_ = false;
    return status;
}

void Instance::destroy() {
    notificationsHeld_ = true;
    callAction(kOfxActionDestroyInstance, nullptr);
}

Param& Instance::param(const std::string& name) {
    Param* found = effect_.params().find(name);
    if (found == nullptr) {
        throw HostError("unknown parameter '" + name + "'");
    }
    return *found;
}

const Param& Instance::param(const std::string& name) const {
    return const_cast<Instance*>(this)->param(name);
}

ParamValue Instance::value(const std::string& name) const {
    return valueAtTime(name, time_);
}

ParamValue Instance::valueAtTime(const std::string& name, double time) const {
    const Param& found = param(name);
    return found.toParamValue(found.valueAt(time));
}

void Instance::setValue(const std::string& name, const ParamValue& value) {
    Param& found = param(name);
    found.setValue(found.acceptUserValue(value), time_);
    sendUserEdit(name, time_);
}

void Instance::setValueAtTime(const std::string& name, double time, const ParamValue& value) {
    Param& found = param(name);
    found.setValueAtTime(found.acceptUserValue(value), time);
    sendUserEdit(name, time);
}

void Instance::pressButton(const std::string& name) {
    Param& found = param(name);
    if (found.type() != ParamType::PushButton) {
        throw InvalidValue("parameter '" + name + "' is a " + paramTypeLabel(found.type()) +
                           ", not a push button");
    }
    sendUserEdit(name, time_);
}

void Instance::sendUserEdit(const std::string& name, double time) {
    ActionOutcome outcome = sendParamChanged(name, kOfxChangeUserEdited, time);
    if (!isActionSuccess(outcome.status)) {
        throw ActionFailed(outcome.action, outcome.status, "parameter '" + name + "'");
    }
}

Instance::ActionOutcome Instance::sendParamChanged(const std::string& name, const char* reason,
                                                   double time) {
    HostContext& context = plugin_.context();
    if (!context.options().sendInstanceChanged) {
        return {kOfxActionInstanceChanged, kOfxStatReplyDefault};
    }
    int limit = context.options().instanceChangedDepthLimit;
    if (changeDepth_ >= limit) {
        context.refuse(kOfxActionInstanceChanged, kOfxStatFailed,
                       "not sent for parameter '" + name + "': notifications nested " +
                           std::to_string(limit) + " deep");
        return {kOfxActionInstanceChanged, kOfxStatFailed};
    }
    ++changeDepth_;
    ActionRecord bracketRecord;
    bracketRecord.changeReason = reason;
    auto bracket = changeBracketArguments(reason);
    ActionOutcome outcome{kOfxActionBeginInstanceChanged,
                          callAction(kOfxActionBeginInstanceChanged, bracket.get(), bracketRecord)};
    if (isActionSuccess(outcome.status)) {
        ActionRecord changeRecord = bracketRecord;
        changeRecord.changedType = kOfxTypeParameter;
        changeRecord.changedName = name;
        changeRecord.time = time;
        auto arguments = instanceChangedArguments(kOfxTypeParameter, name, reason, time);
        outcome = {kOfxActionInstanceChanged,
                   callAction(kOfxActionInstanceChanged, arguments.get(), changeRecord)};
        OfxStatus endStatus =
            callAction(kOfxActionEndInstanceChanged, bracket.get(), bracketRecord);
        if (isActionSuccess(outcome.status) && !isActionSuccess(endStatus)) {
            outcome = {kOfxActionEndInstanceChanged, endStatus};
        }
    }
    --changeDepth_;
    return outcome;
}

void Instance::paramSetByPlugin(Param& param, double time) {
    if (notificationsHeld_ || !plugin_.context().options().notifyPluginEdits) {
        return;
    }
    // The plug-in hears of its own edits at once, inside whatever action it is running; what it
    // answers is journaled.
    sendParamChanged(param.name(), kOfxChangePluginEdited, time);
}

void Instance::gotoTime(double time) {
    double previous = time_;
    time_ = time;
    for (const auto& param : effect_.params().params()) {
        if (!param->curve().empty() && param->valueAt(previous) != param->valueAt(time)) {
            sendParamChanged(param->name(), kOfxChangeTime, time);
        }
    }
}

void Instance::timeBounds(double& first, double& last) const {
    first = project_.firstFrame;
    last = project_.lastFrame;
}

} // namespace ofxhost
