#include "ofxhost/Plugin.h"

#include "ofxhost/ActionArguments.h"
#include "ofxhost/EffectProperties.h"
#include "ofxhost/Errors.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Status.h"

#include <ofxImageEffect.h>
#include <ofxParam.h>

#include <algorithm>

namespace ofxhost {

namespace {

// The clips a context obliges a plug-in to define.
std::vector<std::string> mandatedClips(const std::string& context) {
    if (context == kOfxImageEffectContextFilter) {
        return {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName};
    }
    return {kOfxImageEffectOutputClipName};
}

} // namespace

Plugin::Plugin(HostContext& context, OfxPlugin& plugin, const std::string& bundlePath)
    : context_(context), plugin_(plugin),
      identifier_(plugin.pluginIdentifier != nullptr ? plugin.pluginIdentifier : ""),
      bundlePath_(bundlePath) {}

Plugin::~Plugin() {
    unload();
}

OfxStatus Plugin::callAction(const char* action, const void* handle, PropertySet* inArguments,
                             PropertySet* outArguments, ActionRecord record) {
    HostContext::Activation active(context_);
    // A test may send no action name at all, to see the plug-in survive it.
    record.action = action != nullptr ? action : "";
    record.pluginIdentifier = identifier_;
    record.depth = context_.actionDepth();
    if (inArguments != nullptr) {
        for (const Property* property : inArguments->properties()) {
            record.arguments[property->name()] = property->valuesText();
        }
    }
    std::size_t index = context_.journal().beginAction(std::move(record));
    context_.enterAction();
    OfxStatus status = kOfxStatFailed;
    try {
        status = plugin_.mainEntry(action, handle,
                                   inArguments != nullptr ? inArguments->handle() : nullptr,
                                   outArguments != nullptr ? outArguments->handle() : nullptr);
    } catch (...) {
        context_.refuse(action, kOfxStatFailed, "an exception escaped the plug-in's main entry");
    }
    context_.leaveAction();
    context_.journal().endAction(index, status);
    return status;
}

std::optional<std::string> Plugin::givenBundlePath() const {
    if (!context_.options().giveBundlePath) {
        return std::nullopt;
    }
    return bundlePath_;
}

void Plugin::loadAndDescribe(const std::vector<std::string>& hostContexts) {
    if (plugin_.mainEntry == nullptr) {
        throw HostError("plug-in '" + identifier_ + "' has no main entry point");
    }
    OfxStatus status = callAction(kOfxActionLoad, nullptr, nullptr, nullptr);
    if (!isActionSuccess(status)) {
        throw ActionFailed(kOfxActionLoad, status, identifier_);
    }
    loaded_ = true;
    descriptor_ = std::make_unique<EffectObject>(EffectRole::Descriptor,
                                                 "descriptor of '" + identifier_ + "'");
    declareEffectDescriptor(descriptor_->properties(), givenBundlePath());
    if (context_.options().adjustEffectDescriptor) {
        context_.options().adjustEffectDescriptor(descriptor_->properties());
    }
    status = callAction(kOfxActionDescribe, descriptor_->handle(), nullptr, nullptr);
    if (!isActionSuccess(status)) {
        throw ActionFailed(kOfxActionDescribe, status, identifier_);
    }
    std::vector<std::string> supported =
        descriptor_->properties().getStrings(kOfxImageEffectPropSupportedContexts);
    for (const std::string& context : hostContexts) {
        if (std::find(supported.begin(), supported.end(), context) != supported.end()) {
            describeInContext(context);
        }
    }
    if (contextDescriptors_.empty()) {
        throw HostError("plug-in '" + identifier_ + "' supports none of this host's contexts");
    }
}

void Plugin::describeInContext(const std::string& context) {
    auto descriptor = std::make_unique<EffectObject>(
        EffectRole::ContextDescriptor, "descriptor of '" + identifier_ + "' in " + context);
    declareEffectDescriptor(descriptor->properties(), givenBundlePath());
    descriptor->properties().copyValuesFrom(descriptor_->properties());
    if (context_.options().adjustEffectDescriptor) {
        context_.options().adjustEffectDescriptor(descriptor->properties());
    }
    // Parameters defined in describe belong to every context.
    for (const auto& param : descriptor_->params().params()) {
        Param& copy = descriptor->params().define(param->type(), param->name());
        copy.properties().copyValuesFrom(param->properties());
    }
    auto arguments = describeInContextArguments(context);
    OfxStatus status = callAction(kOfxImageEffectActionDescribeInContext, descriptor->handle(),
                                  arguments.get(), nullptr);
    if (!isActionSuccess(status)) {
        throw ActionFailed(kOfxImageEffectActionDescribeInContext, status,
                           identifier_ + " in " + context);
    }
    for (const std::string& clip : mandatedClips(context)) {
        if (descriptor->findClip(clip) == nullptr) {
            throw HostError("plug-in '" + identifier_ + "' defines no clip '" + clip + "' in " +
                            context);
        }
    }
    contextDescriptors_.emplace_back(context, std::move(descriptor));
}

std::vector<std::string> Plugin::contexts() const {
    std::vector<std::string> names;
    for (const auto& entry : contextDescriptors_) {
        names.push_back(entry.first);
    }
    return names;
}

const EffectObject& Plugin::contextDescriptor(const std::string& context) const {
    for (const auto& entry : contextDescriptors_) {
        if (entry.first == context) {
            return *entry.second;
        }
    }
    throw HostError("plug-in '" + identifier_ + "' was not described in " + context);
}

Instance& Plugin::createInstance(const std::string& context, const ProjectSettings& project,
                                 const std::map<std::string, StoredValue>& savedValues) {
    const EffectObject& descriptor = contextDescriptor(context);
    if (!context_.options().stringChoices) {
        for (const auto& param : descriptor.params().params()) {
            if (param->type() == ParamType::StrChoice) {
                throw HostError("Parameter " + param->name() + " has unknown OFX type " +
                                kOfxParamTypeStrChoice);
            }
        }
    }
    instances_.push_back(
        std::make_unique<Instance>(*this, descriptor, context, project, nextInstanceId_++));
    Instance& instance = *instances_.back();
    for (const auto& [name, value] : savedValues) {
        instance.param(name).setValue(value, 0.0);
    }
    OfxStatus status = instance.create();
    if (!isActionSuccess(status)) {
        instances_.pop_back();
        throw ActionFailed(kOfxActionCreateInstance, status, identifier_ + " in " + context);
    }
    return instance;
}

void Plugin::destroyInstance(Instance& instance) {
    auto found = std::find_if(instances_.begin(), instances_.end(),
                              [&instance](const auto& owned) { return owned.get() == &instance; });
    if (found == instances_.end()) {
        throw HostError("instance is not one of plug-in '" + identifier_ + "'");
    }
    instance.destroy();
    instances_.erase(found);
}

void Plugin::unload() {
    while (!instances_.empty()) {
        instances_.back()->destroy();
        instances_.pop_back();
    }
    if (loaded_) {
        loaded_ = false;
        callAction(kOfxActionUnload, nullptr, nullptr, nullptr);
    }
}

} // namespace ofxhost
