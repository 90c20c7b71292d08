#include "RenderCommand.h"

#include "ContextNames.h"
#include "CudaStream.h"
#include "FramePattern.h"
#include "ImageFiles.h"
#include "ParamText.h"
#include "ProgressBar.h"

#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <ofxGPURender.h>
#include <ofxImageEffect.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace ofxhost::command {

namespace {

void requireWholeFrame(double time, const std::string& path) {
    if (time != std::floor(time)) {
        throw UsageError("'" + path + "' has a frame pattern, but time " + std::to_string(time) +
                         " is no whole frame");
    }
}

void applyAssignment(Instance& instance, const ParamAssignment& assignment) {
    const Param& param = instance.param(assignment.name);
    if (param.type() == ParamType::PushButton) {
        if (!assignment.value.empty()) {
            throw InvalidValue("push button '" + assignment.name + "' takes no value");
        }
        instance.pressButton(assignment.name);
        return;
    }
    if (!assignment.hasValue) {
        throw InvalidValue("parameter '" + assignment.name + "' needs a value (--set " +
                           assignment.name + "=VALUE)");
    }
    instance.setValue(assignment.name, parseParamText(param, assignment.value));
}

// The clip the input file feeds: "Source", or the first other input clip.
std::optional<std::string> inputClip(const EffectObject& descriptor) {
    if (descriptor.findClip(kOfxImageEffectSimpleSourceClipName) != nullptr) {
        return std::string(kOfxImageEffectSimpleSourceClipName);
    }
    for (const auto& clip : descriptor.clips()) {
        if (clip->name() != kOfxImageEffectOutputClipName) {
            return clip->name();
        }
    }
    return std::nullopt;
}

bool declares(const PropertySet& descriptor, const char* property) {
    std::string support = descriptor.getString(property);
    return support == "true" || support == "needed";
}

void printMessage(std::ostream& messages, const PluginMessage& message) {
    messages << "plug-in " << (message.persistent ? "persistent " : "") << message.type << ": "
             << message.text << "\n";
}

// The images of one frame by clip; the first file given decides the frame's size and how the
// output is written.
struct FrameImages {
    std::map<std::string, Frame> inputs;
    ImageFile primary;
};

FrameImages readFrameImages(const FrameJob& job, const std::optional<std::string>& sourceClip,
                            std::optional<ImageFile> preloaded) {
    FrameImages images;
    bool havePrimary = false;
    auto take = [&](const std::string& clip, const std::string& path) {
        ImageFile image = preloaded && !havePrimary ? std::move(*preloaded) : readImage(path);
        if (images.inputs.count(clip) != 0) {
            throw UsageError("clip '" + clip + "' is given two images");
        }
        images.inputs[clip] = image.frame;
        if (!havePrimary) {
            images.primary = std::move(image);
            havePrimary = true;
        }
    };
    if (!job.input.empty()) {
        if (!sourceClip) {
            throw HostError("the plug-in has no input clip for '" + job.input +
                            "'; name one with -i CLIP=FILE");
        }
        take(*sourceClip, job.input);
    }
    for (const ClipInput& input : job.clipInputs) {
        take(input.clip, input.path);
    }
    return images;
}

// A clip the effect cannot do without would otherwise render as black.
void requireImages(const EffectObject& descriptor, const std::map<std::string, Frame>& inputs,
                   const std::string& plugin) {
    for (const auto& clip : descriptor.clips()) {
        const std::string& name = clip->name();
        if (name != kOfxImageEffectOutputClipName && inputs.count(name) == 0 &&
            clip->properties().getInt(kOfxImageClipPropOptional) == 0) {
            throw HostError("plug-in '" + plugin + "' needs an image for clip '" + name + "' (-i " +
                            name + "=FILE)");
        }
    }
}

std::vector<std::string> inputPaths(const FrameJob& job) {
    std::vector<std::string> paths;
    if (!job.input.empty()) {
        paths.push_back(job.input);
    }
    for (const ClipInput& input : job.clipInputs) {
        paths.push_back(input.path);
    }
    return paths;
}

} // namespace

std::vector<FrameJob> planFrames(const RenderOptions& options) {
    std::vector<FrameJob> jobs;
    if (options.frames) {
        if (options.frames->last > options.frames->first && !hasFramePattern(options.output)) {
            throw UsageError("output '" + options.output +
                             "' needs a frame pattern (#### or %04d) to render several frames");
        }
        for (int frame = options.frames->first; frame <= options.frames->last; ++frame) {
            FrameJob job{static_cast<double>(frame), expandFramePattern(options.input, frame),
                         options.clipInputs, expandFramePattern(options.output, frame)};
            for (ClipInput& input : job.clipInputs) {
                input.path = expandFramePattern(input.path, frame);
            }
            jobs.push_back(job);
        }
        return jobs;
    }
    double time = options.time.value_or(0.0);
    FrameJob job{time, options.input, options.clipInputs, options.output};
    std::vector<std::string*> paths = {&job.input, &job.output};
    for (ClipInput& input : job.clipInputs) {
        paths.push_back(&input.path);
    }
    for (std::string* path : paths) {
        if (hasFramePattern(*path)) {
            requireWholeFrame(time, *path);
            *path = expandFramePattern(*path, static_cast<int>(time));
        }
    }
    jobs.push_back(job);
    return jobs;
}

void runRender(const RenderOptions& options, std::ostream& messages) {
    std::vector<FrameJob> jobs = planFrames(options);
    std::optional<ImageFile> first = readImage(inputPaths(jobs.front()).front());
    for (const FrameJob& job : jobs) {
        for (const std::string& path : inputPaths(job)) {
            checkReadable(path);
        }
    }

    HostOptions hostOptions = hostOptionsLike(options.like);
    hostOptions.messageListener = [&messages](const PluginMessage& message) {
        printMessage(messages, message);
    };
    Host host(hostOptions);
    Plugin& plugin = host.loadBundle(options.bundle).plugin(options.plugin);
    std::string context = chooseContext(plugin, options.context);
    const EffectObject& descriptor = plugin.contextDescriptor(context);

    ProjectSettings project;
    project.width = first->displayWidth;
    project.height = first->displayHeight;
    project.firstFrame = jobs.front().time;
    project.lastFrame = jobs.back().time;
    const auto createInstance = [&]() -> Instance& {
        Instance& instance = plugin.createInstance(context, project);
        for (const ParamAssignment& assignment : options.assignments) {
            applyAssignment(instance, assignment);
        }
        return instance;
    };
    std::vector<std::string> clips;
    for (const auto& described : descriptor.clips()) {
        clips.push_back(described->name());
    }

    RenderSettings settings;
    settings.firstFrame = jobs.front().time;
    settings.lastFrame = jobs.back().time;
    std::unique_ptr<CudaStream> stream;
    if (options.cuda) {
        if (!declares(descriptor.properties(), kOfxImageEffectPropCudaRenderSupported)) {
            throw HostError("plug-in '" + plugin.identifier() + "' does not render with CUDA");
        }
        settings.gpu.cudaEnabled = true;
        // A stream goes only to a plug-in that takes one; without it, it finishes before
        // returning.
        if (declares(descriptor.properties(), kOfxImageEffectPropCudaStreamSupported)) {
            stream = std::make_unique<CudaStream>();
            settings.gpu.cudaStream = stream->handle();
            settings.gpu.finishWork = [&stream] { stream->synchronize(); };
        }
    }

    std::optional<std::string> clip = inputClip(descriptor);
    std::optional<ProgressBar> progress;
    if (options.frames) {
        progress.emplace(messages, static_cast<int>(jobs.size()));
    }
    // A host that makes an instance per frame renders each frame in a sequence of its own.
    Instance* sequenceInstance = options.like.instancePerFrame ? nullptr : &createInstance();
    std::optional<SequenceRender> sequence;
    if (sequenceInstance != nullptr) {
        sequence.emplace(sequenceInstance->beginSequenceRender(settings));
    }
    int done = 0;
    for (const FrameJob& job : jobs) {
        FrameImages images =
            readFrameImages(job, clip, done == 0 ? std::move(first) : std::nullopt);
        requireImages(descriptor, images.inputs, plugin.identifier());
        FrameRequest request;
        request.time = job.time;
        request.inputs = std::move(images.inputs);
        setRowLayouts(options.like, clips, request.faults);
        Instance& instance = sequenceInstance != nullptr ? *sequenceInstance : createInstance();
        instance.gotoTime(job.time);
        RenderedFrame rendered =
            sequence ? sequence->render(request) : instance.renderFrame(request, settings);
        if (sequenceInstance == nullptr) {
            plugin.destroyInstance(instance);
        }
        writeImage(job.output, rendered.output, images.primary);
        ++done;
        if (progress) {
            progress->update(done);
        }
    }
    if (sequence) {
        sequence->end();
    }
}

} // namespace ofxhost::command
