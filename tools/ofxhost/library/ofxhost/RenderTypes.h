#pragma once

#include "ofxhost/Frame.h"

#include <ofxCore.h>
#include <ofxImageEffect.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace ofxhost {

// The GPU side of a render. With CUDA enabled the images' data pointers stand for device memory
// (here they are host buffers, as the CPU backend of the GPU runtime expects) and the stream is
// passed as given; the plug-in may return before its work ends, so `finishWork` (e.g. a stream
// synchronisation) runs after each render, before the host reads the output.
struct GpuSettings {
    bool cudaEnabled = false;
    void* cudaStream = nullptr;
    bool openCLEnabled = false;
    void* openCLCommandQueue = nullptr;
    std::function<void()> finishWork;
};

// What stays the same for every frame of a sequence render.
struct RenderSettings {
    double firstFrame = 0.0;
    double lastFrame = 0.0;
    double frameStep = 1.0;
    OfxPointD renderScale{1.0, 1.0};
    bool interactive = false;
    GpuSettings gpu;
};

// Faults a test asks the host to make in one frame's render.
struct FrameFaults {
    // clipGetImage fails (kOfxStatFailed) for these clips.
    std::set<std::string> missingImages;
    // The output image gets these bounds instead of the full frame.
    std::optional<OfxRectI> destinationBounds;
    // Every image's rows are this many bytes longer than its pixels (a multiple of 4).
    int rowPaddingBytes = 0;
    // The images of these clips claim this pixel depth or these components, whatever their
    // memory holds (an image that does not match its clip).
    std::map<std::string, std::string> imageDepths;
    std::map<std::string, std::string> imageComponents;
};

// One frame to render: the input frames by clip name ("Source" for filters). Every input clip
// that is not optional needs one, unless the faults withhold its image.
struct FrameRequest {
    double time = 0.0;
    std::map<std::string, Frame> inputs;
    // Size of the frame when given; otherwise the "Source" input's (or the first's) bounds, with
    // its origin; without inputs, the project's size.
    int width = 0;
    int height = 0;
    // The whole frame when not given.
    std::optional<OfxRectI> renderWindow;
    std::string field = kOfxImageFieldNone;
    FrameFaults faults;
};

struct RenderedFrame {
    Frame output;
    OfxRectI bounds{0, 0, 0, 0};
};

} // namespace ofxhost
