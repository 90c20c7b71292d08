#pragma once

// Image effects: the descriptor that describe actions fill, the instance class that plug-ins
// derive from, and the arguments of the actions it receives.

#include "ofxsClip.h"
#include "ofxsCore.h"
#include "ofxsHost.h"
#include "ofxsMessage.h"
#include "ofxsParam.h"
#include "ofxsParamDescriptor.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace OFX {

class ImageEffectDescriptor : public ParamSetDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
    ~ImageEffectDescriptor() override;

    OfxImageEffectHandle getImageEffectHandle() const { return _effectHandle; }
    PropertySet& getPropertySet() { return _effectProps; }

    void setLabel(const std::string& label);
    // Short and long labels are not raised.
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void setPluginGrouping(const std::string& grouping);
    void setPluginDescription(const std::string& description); // not raised
    // Each call appends one value at the property's current dimension.
    void addSupportedContext(ContextEnum context);
    void addSupportedBitDepth(BitDepthEnum depth);
    void setSingleInstance(bool singleInstance);
    void setHostFrameThreading(bool hostFrameThreading);
    void setSupportsMultiResolution(bool supportsMultiResolution);
    void setSupportsTiles(bool supportsTiles);
    void setTemporalClipAccess(bool temporalClipAccess);
    void setRenderTwiceAlways(bool renderTwiceAlways);
    void setSupportsMultipleClipPARs(bool supportsMultipleClipPARs);
    void setRenderThreadSafety(RenderSafetyEnum safety);
    // A host that does not know one of these GPU and spatial-awareness properties assumes
    // "false": setting false there is not raised, any other failure is.
    void setSupportsOpenCLBuffersRender(bool supported);
    void setSupportsCudaRender(bool supported);
    void setSupportsCudaStream(bool supported);
    void setSupportsMetalRender(bool supported);
    void setNoSpatialAwareness(bool noSpatialAwareness);

    // Defines the clip once per descriptor; a clip the host refuses raises its status.
    ClipDescriptor* defineClip(const std::string& name);

private:
    void setFlagUnknownMeansFalse(const char* property, bool value);

    OfxImageEffectHandle _effectHandle;
    PropertySet _effectProps;
    std::map<std::string, std::unique_ptr<ClipDescriptor>> _definedClips;
};

struct RenderArguments {
    double time = 0;
    OfxPointD renderScale = {1, 1};
    OfxRectI renderWindow = {0, 0, 0, 0};
    FieldEnum fieldToRender = eFieldNone;
    bool isEnabledOpenCLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    void* pOpenCLCmdQ = nullptr;
    void* pCudaStream = nullptr;
    void* pMetalCmdQ = nullptr;
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
    bool renderQualityDraft = false;
};

struct BeginSequenceRenderArguments {
    OfxRangeD frameRange = {0, 0};
    double frameStep = 1;
    bool isInteractive = false;
    OfxPointD renderScale = {1, 1};
    bool isEnabledOpenCLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    void* pOpenCLCmdQ = nullptr;
    void* pCudaStream = nullptr;
    void* pMetalCmdQ = nullptr;
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
};

struct EndSequenceRenderArguments {
    bool isInteractive = false;
    OfxPointD renderScale = {1, 1};
    bool isEnabledOpenCLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    void* pOpenCLCmdQ = nullptr;
    void* pCudaStream = nullptr;
    void* pMetalCmdQ = nullptr;
    bool sequentialRenderStatus = false;
    bool interactiveRenderStatus = false;
};

struct IsIdentityArguments {
    double time = 0;
    OfxPointD renderScale = {1, 1};
    OfxRectI renderWindow = {0, 0, 0, 0};
    FieldEnum fieldToRender = eFieldNone;
};

struct RegionOfDefinitionArguments {
    double time = 0;
    OfxPointD renderScale = {1, 1};
};

struct RegionsOfInterestArguments {
    double time = 0;
    OfxPointD renderScale = {1, 1};
    OfxRectD regionOfInterest = {0, 0, 0, 0};
};

struct FramesNeededArguments {
    double time = 0;
};

struct InstanceChangedArgs {
    InstanceChangeReason reason = eChangeUserEdit;
    double time = 0;
    OfxPointD renderScale = {1, 1};
};

struct InterpolateCustomArgs {
    double time = 0;
    std::string value1;
    std::string value2;
    double keytime1 = 0;
    double keytime2 = 0;
    double amount = 0;
};

class RegionOfInterestSetter {
public:
    virtual void setRegionOfInterest(const Clip& clip, const OfxRectD& roi) = 0;

protected:
    ~RegionOfInterestSetter() = default;
};

class FramesNeededSetter {
public:
    virtual void setFramesNeeded(const Clip& clip, const OfxRangeD& range) = 0;

protected:
    ~FramesNeededSetter() = default;
};

class ClipPreferencesSetter {
public:
    virtual void setClipComponents(const Clip& clip, PixelComponentEnum components) = 0;
    virtual void setClipBitDepth(const Clip& clip, BitDepthEnum depth) = 0;
    virtual void setPixelAspectRatio(const Clip& clip, double par) = 0;
    virtual void setOutputFrameRate(double frameRate) = 0;
    virtual void setOutputPremultiplication(PreMultiplicationEnum premult) = 0;
    virtual void setOutputHasContinousSamples(bool continuous) = 0;
    virtual void setOutputFrameVarying(bool varying) = 0;
    virtual void setOutputFielding(FieldEnum fielding) = 0;

protected:
    ~ClipPreferencesSetter() = default;
};

// The base of a plug-in's effect instance. The support layer creates it through the factory,
// finds it again through the instance-data property and deletes it when the host destroys the
// instance.
class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    ~ImageEffect() override;

    OfxImageEffectHandle getHandle() const { return _effectHandle; }
    PropertySet& getPropertySet() { return _effectProps; }
    ContextEnum getContext() const { return _context; }
    bool isInteractive() const;

    // The clip of that name, owned by the effect; raises the host's status for an unknown name.
    Clip* fetchClip(const std::string& name);

    // True when the host asks the current render to stop.
    bool abort() const;

    Message::MessageReplyEnum sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                          const std::string& message);
    // Persistent messages need version 2 of the message suite; without it they do nothing.
    Message::MessageReplyEnum setPersistentMessage(Message::MessageTypeEnum type,
                                                   const std::string& id,
                                                   const std::string& message);
    void clearPersistentMessage();

    // Progress and time line do nothing when the host offers no such suite.
    void progressStart(const std::string& message, const std::string& messageId = "");
    // False when the user asked to cancel.
    bool progressUpdate(double fraction);
    void progressEnd();
    double timeLineGetTime();
    void timeLineGotoTime(double time);
    void timeLineGetBounds(double& first, double& last);

    virtual void purgeCaches() {}
    virtual void syncPrivateData() {}
    virtual void render(const RenderArguments& args) = 0;
    virtual void beginSequenceRender(const BeginSequenceRenderArguments&) {}
    virtual void endSequenceRender(const EndSequenceRenderArguments&) {}
    virtual bool isIdentity(const IsIdentityArguments&, Clip*& /*identityClip*/,
                            double& /*identityTime*/) {
        return false;
    }
    virtual bool getRegionOfDefinition(const RegionOfDefinitionArguments&, OfxRectD& /*rod*/) {
        return false;
    }
    virtual void getRegionsOfInterest(const RegionsOfInterestArguments&, RegionOfInterestSetter&) {}
    virtual void getFramesNeeded(const FramesNeededArguments&, FramesNeededSetter&) {}
    virtual void getClipPreferences(ClipPreferencesSetter&) {}
    virtual void beginEdit() {}
    virtual void endEdit() {}
    virtual void beginChanged(InstanceChangeReason) {}
    virtual void changedParam(const InstanceChangedArgs&, const std::string& /*paramName*/) {}
    virtual void changedClip(const InstanceChangedArgs&, const std::string& /*clipName*/) {}
    virtual void endChanged(InstanceChangeReason) {}
    virtual std::string interpolateCustomParam(const InterpolateCustomArgs& args,
                                               const std::string& /*paramName*/) {
        return args.value1;
    }
    virtual bool getTimeDomain(OfxRangeD& /*range*/) { return false; }

private:
    void setFlagUnknownMeansFalse(const char* property, bool value);

    OfxImageEffectHandle _effectHandle;
    PropertySet _effectProps;
    ContextEnum _context;
    std::mutex _clipMutex;
    std::map<std::string, std::unique_ptr<Clip>> _fetchedClips;
    bool _progressStarted = false;
};

} // namespace OFX

#include "ofxsPluginFactory.h"
