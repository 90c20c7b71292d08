#pragma once

#include "ofxhost/Frame.h"
#include "ofxhost/Property.h"

#include <ofxCore.h>
#include <ofxImageEffect.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
    // Image properties by name, with the values they get.
    using ImageProperties = std::map<std::string, std::vector<PropertyValue>>;

    // clipGetImage fails (kOfxStatFailed) for these clips.
    std::set<std::string> missingImages;
    // The output image gets these bounds instead of the full frame.
    std::optional<OfxRectI> destinationBounds;
    // Every image's rows are this many bytes longer than its pixels (a multiple of 4).
    int rowPaddingBytes = 0;
    // The images of these clips take this padding instead, and with `negativeRowBytes` their rows
    // are stored top row first, as hosts with a top-down native order hand them.
    struct RowLayout {
        int paddingBytes = 0;
        bool negativeRowBytes = false;
    };
    std::map<std::string, RowLayout> rowLayouts;
    // Image properties of a clip's images that get other values, whatever the memory holds (an
    // image claiming another depth or components than its clip, odd bounds or row bytes), and
    // image properties its images lack.
    std::map<std::string, ImageProperties> imageProperties;
    std::map<std::string, std::set<std::string>> omittedImageProperties;
};

// One frame to render: the input frames by clip name ("Source" for filters). A clip without one
// is not connected and has no image.
struct FrameRequest {
    double time = 0.0;
    std::map<std::string, Frame> inputs;
    // Size of the frame when given; otherwise the "Source" input's (or the first's) bounds, with
    // its origin; without inputs, the project's size.
    int width = 0;
    int height = 0;
    // The whole frame when not given.
    std::optional<OfxRectI> renderWindow;
    // What the output image holds before the plug-in writes to it (zeros when not given), so a
    // test sees which pixels the plug-in left alone.
    std::optional<Frame> initialOutput;
    std::string field = kOfxImageFieldNone;
    FrameFaults faults;
};

struct RenderedFrame {
    Frame output;
    OfxRectI bounds{0, 0, 0, 0};
};

} // namespace ofxhost
