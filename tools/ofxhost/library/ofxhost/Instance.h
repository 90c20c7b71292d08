#pragma once

#include "ofxhost/ClipImage.h"
#include "ofxhost/EffectObject.h"
#include "ofxhost/ImageBuffer.h"
#include "ofxhost/InstanceServices.h"
#include "ofxhost/Journal.h"
#include "ofxhost/ParamValue.h"
#include "ofxhost/ProjectSettings.h"
#include "ofxhost/RenderTypes.h"

#include <ofxCore.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ofxhost {

class Plugin;
class SequenceRender;

// An effect instance in one context: parameter values with keyframes, user edits with their
// instance-changed notifications, the time line, and renders of float RGBA frames.
class Instance : private InstanceServices {
public:
    Instance(Plugin& plugin, const EffectObject& descriptor, std::string context,
             const ProjectSettings& project, int id);

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    int id() const { return id_; }
    const std::string& context() const { return context_; }
    Plugin& plugin() { return plugin_; }
    EffectObject& effect() { return effect_; }
    const EffectObject& effect() const { return effect_; }
    const ProjectSettings& project() const { return project_; }
    // The depth of every image of this instance's renders: of those the plug-in declares, the
    // most precise one the host has.
    const std::string& pixelDepth() const { return pixelDepth_; }

    // Throws HostError for an unknown name.
    Param& param(const std::string& name);
    const Param& param(const std::string& name) const;

    ParamValue value(const std::string& name) const;
    ParamValue valueAtTime(const std::string& name, double time) const;

    // User edits: the value is checked (InvalidValue), stored, and the plug-in told with reason
    // "OfxChangeUserEdited"; a failing notification throws ActionFailed (the value stays).
    void setValue(const std::string& name, const ParamValue& value);
    void setValueAtTime(const std::string& name, double time, const ParamValue& value);
    void pressButton(const std::string& name);

    double currentTime() const override { return time_; }
    // Moves the time line; animated parameters whose value changes are notified with reason
    // "OfxChangeTime".
    void gotoTime(double time) override;
    void timeBounds(double& first, double& last) const override;
    void setAbortRequested(bool requested) { abortRequested_ = requested; }

    // Begin-sequence-render now, end-sequence-render when the returned object ends.
    SequenceRender beginSequenceRender(const RenderSettings& settings);
    // One frame in a sequence of its own.
    RenderedFrame renderFrame(const FrameRequest& request, RenderSettings settings = {});

    // Sent by the plug-in that owns the instance.
    OfxStatus create();
    void destroy();

private:
    friend class SequenceRender;

    struct ActionOutcome {
        const char* action;
        OfxStatus status;
    };

    // The images of the render in progress.
    struct ActiveRender {
        double time = 0.0;
        OfxRectI regionOfDefinition{0, 0, 0, 0};
        OfxPointD renderScale{1.0, 1.0};
        std::string field;
        const FrameFaults* faults = nullptr;
        std::map<std::string, std::unique_ptr<ImageBuffer>> buffers;
    };

    OfxStatus clipGetImage(Clip& clip, double time, OfxPropertySetHandle* image) override;
    OfxRectD clipRegionOfDefinition(const Clip& clip) const override;
    void paramSetByPlugin(Param& param, double time) override;
    bool abortRequested() const override { return abortRequested_; }

    OfxStatus callAction(const char* action, PropertySet* inArguments, ActionRecord record = {});
    ActionOutcome sendParamChanged(const std::string& name, const char* reason, double time);
    void sendUserEdit(const std::string& name, double time);
    ActionOutcome endSequence(const RenderSettings& settings);
    RenderedFrame render(const RenderSettings& settings, const FrameRequest& request);
    void prepareBuffers(ActiveRender& render, const FrameRequest& request);
    void reclaimImages();
    void checkPadding(const ActiveRender& render);

    Plugin& plugin_;
    std::string context_;
    ProjectSettings project_;
    int id_;
    std::string pixelDepth_;
    EffectObject effect_;
    double time_;
    bool abortRequested_ = false;
    bool notificationsHeld_ = false;
    int changeDepth_ = 0;
    int renderCount_ = 0;
    ImageLoans loans_;
    ActiveRender* activeRender_ = nullptr;
};

// A sequence render between begin- and end-sequence-render actions.
class SequenceRender {
public:
    SequenceRender(SequenceRender&& other) noexcept;
    SequenceRender& operator=(SequenceRender&&) = delete;
    // Ends the sequence if end() was not called; a failure is only journaled.
    ~SequenceRender();

    // Renders one frame; throws ActionFailed when the plug-in fails.
    RenderedFrame render(const FrameRequest& request);
    // Sends end-sequence-render; throws ActionFailed when the plug-in fails.
    void end();

private:
    friend class Instance;
    SequenceRender(Instance& instance, RenderSettings settings);

    Instance* instance_;
    RenderSettings settings_;
};

} // namespace ofxhost
