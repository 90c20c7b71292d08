#include "ofxsActions.h"

#include "ofxsImageEffect.h"
#include "ofxsSuites.h"

#include <cstring>
#include <map>
#include <vector>

namespace OFX {
namespace Private {

namespace {

OfxImageEffectHandle effectHandleOf(const void* handle) {
    if (!handle) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    return static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
}

PropertySet required(OfxPropertySetHandle args) {
    if (!args) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    return PropertySet(args);
}

// The instance object stored in the instance-data property by the ImageEffect constructor.
ImageEffect& instanceOf(const void* handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(effectSuite().getPropertySet(effectHandleOf(handle), &props));
    void* instance = PropertySet(props).propGetPointer(kOfxPropInstanceData);
    if (!instance) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    return *static_cast<ImageEffect*>(instance);
}

ContextEnum contextOfInstance(const void* handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(effectSuite().getPropertySet(effectHandleOf(handle), &props));
    return mapContextStringToEnum(PropertySet(props).propGetString(kOfxImageEffectPropContext));
}

OfxPointD readRenderScale(const PropertySet& args) {
    return {args.propGetDouble(kOfxImageEffectPropRenderScale, 0),
            args.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
}

OfxRectI readRenderWindow(const PropertySet& args) {
    return {args.propGetInt(kOfxImageEffectPropRenderWindow, 0),
            args.propGetInt(kOfxImageEffectPropRenderWindow, 1),
            args.propGetInt(kOfxImageEffectPropRenderWindow, 2),
            args.propGetInt(kOfxImageEffectPropRenderWindow, 3)};
}

// The GPU flags are optional (absent means CPU memory); each queue is read only with its flag.
template <class Arguments> void readGpuArguments(const PropertySet& args, Arguments& out) {
    out.isEnabledOpenCLRender = args.propGetInt(kOfxImageEffectPropOpenCLEnabled, false) != 0;
    out.isEnabledCudaRender = args.propGetInt(kOfxImageEffectPropCudaEnabled, false) != 0;
    out.isEnabledMetalRender = args.propGetInt(kOfxImageEffectPropMetalEnabled, false) != 0;
    out.pOpenCLCmdQ = out.isEnabledOpenCLRender
                          ? args.propGetPointer(kOfxImageEffectPropOpenCLCommandQueue, false)
                          : nullptr;
    out.pCudaStream = out.isEnabledCudaRender
                          ? args.propGetPointer(kOfxImageEffectPropCudaStream, false)
                          : nullptr;
    out.pMetalCmdQ = out.isEnabledMetalRender
                         ? args.propGetPointer(kOfxImageEffectPropMetalCommandQueue, false)
                         : nullptr;
    out.sequentialRenderStatus =
        args.propGetInt(kOfxImageEffectPropSequentialRenderStatus, false) != 0;
    out.interactiveRenderStatus =
        args.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, false) != 0;
}

OfxStatus render(const void* handle, OfxPropertySetHandle inArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    RenderArguments render;
    render.time = args.propGetDouble(kOfxPropTime);
    render.fieldToRender =
        mapFieldStringToEnum(args.propGetString(kOfxImageEffectPropFieldToRender));
    render.renderWindow = readRenderWindow(args);
    render.renderScale = readRenderScale(args);
    readGpuArguments(args, render);
    render.renderQualityDraft = args.propGetInt(kOfxImageEffectPropRenderQualityDraft, false) != 0;
    effect.render(render);
    return kOfxStatOK;
}

OfxStatus beginSequenceRender(const void* handle, OfxPropertySetHandle inArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    BeginSequenceRenderArguments begin;
    begin.frameRange = {args.propGetDouble(kOfxImageEffectPropFrameRange, 0),
                        args.propGetDouble(kOfxImageEffectPropFrameRange, 1)};
    begin.frameStep = args.propGetDouble(kOfxImageEffectPropFrameStep);
    begin.isInteractive = args.propGetInt(kOfxPropIsInteractive) != 0;
    begin.renderScale = readRenderScale(args);
    readGpuArguments(args, begin);
    effect.beginSequenceRender(begin);
    return kOfxStatReplyDefault;
}

OfxStatus endSequenceRender(const void* handle, OfxPropertySetHandle inArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    EndSequenceRenderArguments end;
    end.isInteractive = args.propGetInt(kOfxPropIsInteractive) != 0;
    end.renderScale = readRenderScale(args);
    readGpuArguments(args, end);
    effect.endSequenceRender(end);
    return kOfxStatReplyDefault;
}

InstanceChangeReason reasonOf(const PropertySet& args) {
    return mapInstanceChangedReasonStringToEnum(args.propGetString(kOfxPropChangeReason));
}

OfxStatus instanceChanged(const void* handle, OfxPropertySetHandle inArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    InstanceChangedArgs changed;
    changed.reason = reasonOf(args);
    changed.time = args.propGetDouble(kOfxPropTime);
    changed.renderScale = readRenderScale(args);
    const std::string type = args.propGetString(kOfxPropType);
    const std::string name = args.propGetString(kOfxPropName);
    if (type == kOfxTypeParameter) {
        effect.changedParam(changed, name);
    } else if (type == kOfxTypeClip) {
        effect.changedClip(changed, name);
    }
    return kOfxStatReplyDefault;
}

OfxStatus isIdentity(const void* handle, OfxPropertySetHandle inArgs,
                     OfxPropertySetHandle outArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    PropertySet out = required(outArgs);
    IsIdentityArguments identity;
    identity.time = args.propGetDouble(kOfxPropTime);
    identity.fieldToRender =
        mapFieldStringToEnum(args.propGetString(kOfxImageEffectPropFieldToRender));
    identity.renderWindow = readRenderWindow(args);
    identity.renderScale = readRenderScale(args);
    Clip* identityClip = nullptr;
    double identityTime = identity.time;
    if (!effect.isIdentity(identity, identityClip, identityTime) || !identityClip) {
        return kOfxStatReplyDefault;
    }
    out.propSetString(kOfxPropName, identityClip->name());
    out.propSetDouble(kOfxPropTime, identityTime);
    return kOfxStatOK;
}

OfxStatus regionOfDefinition(const void* handle, OfxPropertySetHandle inArgs,
                             OfxPropertySetHandle outArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    PropertySet out = required(outArgs);
    RegionOfDefinitionArguments rodArgs;
    rodArgs.time = args.propGetDouble(kOfxPropTime);
    rodArgs.renderScale = readRenderScale(args);
    OfxRectD rod = {0, 0, 0, 0};
    if (!effect.getRegionOfDefinition(rodArgs, rod)) {
        return kOfxStatReplyDefault;
    }
    const double values[4] = {rod.x1, rod.y1, rod.x2, rod.y2};
    out.propSetDoubleN(kOfxImageEffectPropRegionOfDefinition, values, 4);
    return kOfxStatOK;
}

class OutArgsRegionOfInterestSetter : public RegionOfInterestSetter {
public:
    explicit OutArgsRegionOfInterestSetter(PropertySet& out) : _out(out) {}
    void setRegionOfInterest(const Clip& clip, const OfxRectD& roi) override {
        const double values[4] = {roi.x1, roi.y1, roi.x2, roi.y2};
        _out.propSetDoubleN(("OfxImageClipPropRoI_" + clip.name()).c_str(), values, 4);
        _anySet = true;
    }
    bool anySet() const { return _anySet; }

private:
    PropertySet& _out;
    bool _anySet = false;
};

OfxStatus regionsOfInterest(const void* handle, OfxPropertySetHandle inArgs,
                            OfxPropertySetHandle outArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    PropertySet out = required(outArgs);
    RegionsOfInterestArguments roiArgs;
    roiArgs.time = args.propGetDouble(kOfxPropTime);
    roiArgs.renderScale = readRenderScale(args);
    roiArgs.regionOfInterest = {args.propGetDouble(kOfxImageEffectPropRegionOfInterest, 0),
                                args.propGetDouble(kOfxImageEffectPropRegionOfInterest, 1),
                                args.propGetDouble(kOfxImageEffectPropRegionOfInterest, 2),
                                args.propGetDouble(kOfxImageEffectPropRegionOfInterest, 3)};
    OutArgsRegionOfInterestSetter setter(out);
    effect.getRegionsOfInterest(roiArgs, setter);
    return setter.anySet() ? kOfxStatOK : kOfxStatReplyDefault;
}

// Collects every range of a clip first, since the property holds them all as one list.
class OutArgsFramesNeededSetter : public FramesNeededSetter {
public:
    void setFramesNeeded(const Clip& clip, const OfxRangeD& range) override {
        std::vector<double>& ranges = _ranges["OfxImageClipPropFrameRange_" + clip.name()];
        ranges.push_back(range.min);
        ranges.push_back(range.max);
    }
    bool write(PropertySet& out) const {
        for (const auto& entry : _ranges) {
            out.propSetDoubleN(entry.first.c_str(), entry.second.data(),
                               static_cast<int>(entry.second.size()));
        }
        return !_ranges.empty();
    }

private:
    std::map<std::string, std::vector<double>> _ranges;
};

OfxStatus framesNeeded(const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet args = required(inArgs);
    PropertySet out = required(outArgs);
    FramesNeededArguments neededArgs;
    neededArgs.time = args.propGetDouble(kOfxPropTime);
    OutArgsFramesNeededSetter setter;
    effect.getFramesNeeded(neededArgs, setter);
    return setter.write(out) ? kOfxStatOK : kOfxStatReplyDefault;
}

class OutArgsClipPreferencesSetter : public ClipPreferencesSetter {
public:
    explicit OutArgsClipPreferencesSetter(PropertySet& out) : _out(out) {}
    void setClipComponents(const Clip& clip, PixelComponentEnum components) override {
        set(("OfxImageClipPropComponents_" + clip.name()).c_str(),
            mapPixelComponentEnumToString(components));
    }
    void setClipBitDepth(const Clip& clip, BitDepthEnum depth) override {
        set(("OfxImageClipPropDepth_" + clip.name()).c_str(), mapBitDepthEnumToString(depth));
    }
    void setPixelAspectRatio(const Clip& clip, double par) override {
        _out.propSetDouble(("OfxImageClipPropPAR_" + clip.name()).c_str(), par);
        _anySet = true;
    }
    void setOutputFrameRate(double frameRate) override {
        _out.propSetDouble(kOfxImageEffectPropFrameRate, frameRate);
        _anySet = true;
    }
    void setOutputPremultiplication(PreMultiplicationEnum premult) override {
        set(kOfxImageEffectPropPreMultiplication, mapPreMultiplicationEnumToString(premult));
    }
    void setOutputHasContinousSamples(bool continuous) override {
        setInt(kOfxImageClipPropContinuousSamples, continuous ? 1 : 0);
    }
    void setOutputFrameVarying(bool varying) override {
        setInt(kOfxImageEffectFrameVarying, varying ? 1 : 0);
    }
    void setOutputFielding(FieldEnum fielding) override {
        set(kOfxImageClipPropFieldOrder, mapFieldEnumToString(fielding));
    }
    bool anySet() const { return _anySet; }

private:
    void set(const char* property, const char* value) {
        _out.propSetString(property, value);
        _anySet = true;
    }
    void setInt(const char* property, int value) {
        _out.propSetInt(property, value);
        _anySet = true;
    }

    PropertySet& _out;
    bool _anySet = false;
};

OfxStatus clipPreferences(const void* handle, OfxPropertySetHandle outArgs) {
    ImageEffect& effect = instanceOf(handle);
    PropertySet out = required(outArgs);
    OutArgsClipPreferencesSetter setter(out);
    effect.getClipPreferences(setter);
    return setter.anySet() ? kOfxStatOK : kOfxStatReplyDefault;
}

OfxStatus timeDomain(const void* handle, OfxPropertySetHandle outArgs) {
    ImageEffect& effect = instanceOf(handle);
    PropertySet out = required(outArgs);
    OfxRangeD range = {0, 0};
    if (!effect.getTimeDomain(range)) {
        return kOfxStatReplyDefault;
    }
    const double values[2] = {range.min, range.max};
    out.propSetDoubleN(kOfxImageEffectPropFrameRange, values, 2);
    return kOfxStatOK;
}

OfxStatus load(PluginFactory& factory) {
    loadHost();
    try {
        factory.load();
    } catch (...) {
        unloadHost();
        throw;
    }
    return kOfxStatOK;
}

OfxStatus unload(PluginFactory& factory) {
    // The suites go even when the factory's unload fails: the host unloads the binary next.
    try {
        factory.unload();
    } catch (...) {
        unloadHost();
        throw;
    }
    unloadHost();
    return kOfxStatOK;
}

OfxStatus describe(PluginFactory& factory, const void* handle) {
    ImageEffectDescriptor descriptor(effectHandleOf(handle));
    factory.describe(descriptor);
    return kOfxStatOK;
}

OfxStatus describeInContext(PluginFactory& factory, const void* handle,
                            OfxPropertySetHandle inArgs) {
    const OfxImageEffectHandle effectHandle = effectHandleOf(handle);
    const ContextEnum context =
        mapContextStringToEnum(required(inArgs).propGetString(kOfxImageEffectPropContext));
    ImageEffectDescriptor descriptor(effectHandle);
    factory.describeInContext(descriptor, context);
    return kOfxStatOK;
}

OfxStatus createInstance(PluginFactory& factory, const void* handle) {
    const OfxImageEffectHandle effectHandle = effectHandleOf(handle);
    ImageEffect* effect = factory.createInstance(effectHandle, contextOfInstance(handle));
    if (!effect) {
        return kOfxStatFailed;
    }
    return kOfxStatOK;
}

OfxStatus destroyInstance(const void* handle) {
    delete &instanceOf(handle);
    return kOfxStatOK;
}

bool is(const char* action, const char* name) {
    return std::strcmp(action, name) == 0;
}

} // namespace

OfxStatus dispatchAction(PluginFactory& factory, const char* action, const void* handle,
                         OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs) {
    if (!action) {
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxActionLoad)) {
        return load(factory);
    }
    if (is(action, kOfxActionUnload)) {
        return unload(factory);
    }
    if (is(action, kOfxActionDescribe)) {
        return describe(factory, handle);
    }
    if (is(action, kOfxImageEffectActionDescribeInContext)) {
        return describeInContext(factory, handle, inArgs);
    }
    if (is(action, kOfxActionCreateInstance)) {
        return createInstance(factory, handle);
    }
    if (is(action, kOfxActionDestroyInstance)) {
        return destroyInstance(handle);
    }
    if (is(action, kOfxImageEffectActionRender)) {
        return render(handle, inArgs);
    }
    if (is(action, kOfxImageEffectActionBeginSequenceRender)) {
        return beginSequenceRender(handle, inArgs);
    }
    if (is(action, kOfxImageEffectActionEndSequenceRender)) {
        return endSequenceRender(handle, inArgs);
    }
    if (is(action, kOfxActionBeginInstanceChanged)) {
        instanceOf(handle).beginChanged(reasonOf(required(inArgs)));
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxActionInstanceChanged)) {
        return instanceChanged(handle, inArgs);
    }
    if (is(action, kOfxActionEndInstanceChanged)) {
        instanceOf(handle).endChanged(reasonOf(required(inArgs)));
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxActionBeginInstanceEdit)) {
        instanceOf(handle).beginEdit();
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxActionEndInstanceEdit)) {
        instanceOf(handle).endEdit();
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxActionPurgeCaches)) {
        instanceOf(handle).purgeCaches();
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxActionSyncPrivateData)) {
        instanceOf(handle).syncPrivateData();
        return kOfxStatReplyDefault;
    }
    if (is(action, kOfxImageEffectActionIsIdentity)) {
        return isIdentity(handle, inArgs, outArgs);
    }
    if (is(action, kOfxImageEffectActionGetRegionOfDefinition)) {
        return regionOfDefinition(handle, inArgs, outArgs);
    }
    if (is(action, kOfxImageEffectActionGetRegionsOfInterest)) {
        return regionsOfInterest(handle, inArgs, outArgs);
    }
    if (is(action, kOfxImageEffectActionGetFramesNeeded)) {
        return framesNeeded(handle, inArgs, outArgs);
    }
    if (is(action, kOfxImageEffectActionGetClipPreferences)) {
        return clipPreferences(handle, outArgs);
    }
    if (is(action, kOfxImageEffectActionGetTimeDomain)) {
        return timeDomain(handle, outArgs);
    }
    return kOfxStatReplyDefault;
}

} // namespace Private
} // namespace OFX
