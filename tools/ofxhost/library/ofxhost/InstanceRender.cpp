#include "ofxhost/ActionArguments.h"
#include "ofxhost/Errors.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Plugin.h"
#include "ofxhost/Status.h"

#include <ofxImageEffect.h>

#include <cmath>

namespace ofxhost {

namespace {

OfxRectI frameRectangle(const FrameRequest& request, const ProjectSettings& project) {
    if (request.width > 0 && request.height > 0) {
        return {0, 0, request.width, request.height};
    }
    auto source = request.inputs.find(kOfxImageEffectSimpleSourceClipName);
    if (source == request.inputs.end()) {
        source = request.inputs.begin();
    }
    if (source != request.inputs.end()) {
        const Frame& frame = source->second;
        return {frame.originX, frame.originY, frame.originX + frame.width,
                frame.originY + frame.height};
    }
    return {0, 0, static_cast<int>(std::lround(project.width)),
            static_cast<int>(std::lround(project.height))};
}

} // namespace

SequenceRender Instance::beginSequenceRender(const RenderSettings& settings) {
    auto arguments = sequenceRenderArguments(settings);
    OfxStatus status = callAction(kOfxImageEffectActionBeginSequenceRender, arguments.get());
    if (!isActionSuccess(status)) {
        throw ActionFailed(kOfxImageEffectActionBeginSequenceRender, status, plugin_.identifier());
    }
    return SequenceRender(*this, settings);
}

Instance::ActionOutcome Instance::endSequence(const RenderSettings& settings) {
    auto arguments = sequenceRenderArguments(settings);
    return {kOfxImageEffectActionEndSequenceRender,
            callAction(kOfxImageEffectActionEndSequenceRender, arguments.get())};
}

RenderedFrame Instance::renderFrame(const FrameRequest& request, RenderSettings settings) {
    settings.firstFrame = request.time;
    settings.lastFrame = request.time;
    SequenceRender sequence = beginSequenceRender(settings);
    RenderedFrame frame = sequence.render(request);
    sequence.end();
    return frame;
}

void Instance::prepareBuffers(ActiveRender& render, const FrameRequest& request) {
    for (const auto& input : request.inputs) {
        const Clip* clip = effect_.findClip(input.first);
        if (clip == nullptr || input.first == kOfxImageEffectOutputClipName) {
            throw HostError("plug-in '" + plugin_.identifier() + "' has no input clip '" +
                            input.first + "' in " + context_);
        }
    }
    for (const auto& clip : effect_.clips()) {
        const std::string& name = clip->name();
        const auto layout = request.faults.rowLayouts.find(name);
        const FrameFaults::RowLayout rows =
            layout != request.faults.rowLayouts.end()
                ? layout->second
                : FrameFaults::RowLayout{request.faults.rowPaddingBytes, false};
        if (name == kOfxImageEffectOutputClipName) {
            render.buffers[name] = std::make_unique<ImageBuffer>(
                request.faults.destinationBounds.value_or(render.regionOfDefinition),
                rows.paddingBytes, pixelDepth_, rows.negativeRowBytes);
            if (request.initialOutput) {
                render.buffers[name]->copyFrom(*request.initialOutput);
            }
            continue;
        }
        auto input = request.inputs.find(name);
        clip->properties().setInt(kOfxImageClipPropConnected, input != request.inputs.end());
        if (input != request.inputs.end()) {
            auto buffer = std::make_unique<ImageBuffer>(
                render.regionOfDefinition, rows.paddingBytes, pixelDepth_, rows.negativeRowBytes);
            buffer->copyFrom(input->second);
            render.buffers[name] = std::move(buffer);
        }
    }
}

void Instance::reclaimImages() {
    for (const std::string& clip : loans_.reclaimAll()) {
        plugin_.context().refuse("clipGetImage", kOfxStatFailed,
                                 "image of clip '" + clip + "' not released before " +
                                     kOfxImageEffectActionRender + " returned");
    }
}

void Instance::checkPadding(const ActiveRender& render) {
    HostContext& context = plugin_.context();
    for (const auto& buffer : render.buffers) {
        if (!buffer.second->paddingIntact()) {
            context.refuse(kOfxImageEffectActionRender, kOfxStatFailed,
                           "the plug-in wrote past the end of a row of clip '" + buffer.first +
                               "'");
        }
    }
}

RenderedFrame Instance::render(const RenderSettings& settings, const FrameRequest& request) {
    ActiveRender render;
    render.time = request.time;
    render.regionOfDefinition = frameRectangle(request, project_);
    render.renderScale = settings.renderScale;
    render.field = request.field;
    render.faults = &request.faults;
    prepareBuffers(render, request);
    ++renderCount_;

    OfxRectI window = request.renderWindow.value_or(render.regionOfDefinition);
    auto arguments = renderArguments(settings, request.time, request.field, window);
    ActionRecord record;
    record.time = request.time;
    activeRender_ = &render;
    OfxStatus status = callAction(kOfxImageEffectActionRender, arguments.get(), record);
    activeRender_ = nullptr;
    reclaimImages();
    // The plug-in may have queued its work on the GPU stream; it must be done before the host
    // reads the output or frees the buffers.
    if (settings.gpu.finishWork) {
        settings.gpu.finishWork();
    }
    checkPadding(render);
    // Render has no default: kOfxStatReplyDefault is a failure too.
    if (status != kOfxStatOK) {
        throw ActionFailed(kOfxImageEffectActionRender, status, plugin_.identifier());
    }
    const ImageBuffer& output = *render.buffers.at(kOfxImageEffectOutputClipName);
    return RenderedFrame{output.toFrame(), output.bounds()};
}

OfxStatus Instance::clipGetImage(Clip& clip, double time, OfxPropertySetHandle* image) {
    ActiveRender* render = activeRender_;
    // Outside a render, at another time, or withheld: no image there, which is not an error.
    if (render == nullptr || time != render->time ||
        render->faults->missingImages.count(clip.name())) {
        return kOfxStatFailed;
    }
    auto buffer = render->buffers.find(clip.name());
    if (buffer == render->buffers.end()) {
        return kOfxStatFailed;
    }
    ImageDescription description;
    description.time = time;
    description.regionOfDefinition = render->regionOfDefinition;
    description.renderScale = render->renderScale;
    description.field = render->field;
    description.uniqueIdentifier =
        clip.name() + "@" + std::to_string(time) + "#" + std::to_string(renderCount_);
    auto overrides = render->faults->imageProperties.find(clip.name());
    if (overrides != render->faults->imageProperties.end()) {
        description.overrides = overrides->second;
    }
    auto omitted = render->faults->omittedImageProperties.find(clip.name());
    if (omitted != render->faults->omittedImageProperties.end()) {
        description.omitted = omitted->second;
    }
    *image = loans_.lend(clip, *buffer->second, description);
    plugin_.context().journal().recordImage(ImageRecord{
        false, clip.name(), time, buffer->second->bounds(), buffer->second->rowBytes()});
    return kOfxStatOK;
}

OfxRectD Instance::clipRegionOfDefinition(const Clip&) const {
    if (activeRender_ == nullptr) {
        return {0.0, 0.0, project_.width, project_.height};
    }
    // Canonical coordinates: the pixel rectangle at full scale.
    const OfxRectI& pixels = activeRender_->regionOfDefinition;
    const OfxPointD& scale = activeRender_->renderScale;
    return {pixels.x1 / scale.x, pixels.y1 / scale.y, pixels.x2 / scale.x, pixels.y2 / scale.y};
}

SequenceRender::SequenceRender(Instance& instance, RenderSettings settings)
    : instance_(&instance), settings_(std::move(settings)) {}

SequenceRender::SequenceRender(SequenceRender&& other) noexcept
    : instance_(other.instance_), settings_(std::move(other.settings_)) {
    other.instance_ = nullptr;
}

SequenceRender::~SequenceRender() {
    if (instance_ != nullptr) {
        instance_->endSequence(settings_);
    }
}

RenderedFrame SequenceRender::render(const FrameRequest& request) {
    if (instance_ == nullptr) {
        throw HostError("the sequence render has ended");
    }
    return instance_->render(settings_, request);
}

void SequenceRender::end() {
    if (instance_ == nullptr) {
        return;
    }
    Instance* instance = instance_;
    instance_ = nullptr;
    Instance::ActionOutcome outcome = instance->endSequence(settings_);
    if (!isActionSuccess(outcome.status)) {
        throw ActionFailed(outcome.action, outcome.status, instance->plugin().identifier());
    }
}

} // namespace ofxhost
