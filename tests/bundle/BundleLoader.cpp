// A foreign host in miniature: loads the bundle folder it is given, describes the effect, renders
// one small frame on the CPU with the grain module on, and lists every library the process
// loaded. It links neither the GPU runtime nor anything the effect needs, so whatever the effect
// uses must come from the bundle folder itself.
//   bundleLoader <bundle folder>
// Prints one "library <path>" line per loaded library, then "rendered <finite> of <count>".

#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <ofxImageEffect.h>

#include <link.h>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

int printLibrary(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        std::printf("library %s\n", info->dlpi_name);
    }
    return 0;
}

ofxhost::Frame ramp(int width, int height) {
    ofxhost::Frame frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* pixel = frame.pixel(x, y);
            pixel[0] = static_cast<float>(x) / width;
            pixel[1] = static_cast<float>(y) / height;
            pixel[2] = 0.5f;
            pixel[3] = 1.0f;
        }
    }
    return frame;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bundleLoader <bundle folder>\n");
        return 2;
    }
    try {
        ofxhost::Host host;
        ofxhost::Instance& instance =
            host.loadBundle(argv[1]).plugin().createInstance(kOfxImageEffectContextFilter);
        instance.setValue("grain_enabled", true);
        ofxhost::FrameRequest request;
        request.inputs[kOfxImageEffectSimpleSourceClipName] = ramp(33, 17);
        const ofxhost::Frame output = instance.renderFrame(request).output;
        std::size_t finite = 0;
        for (float value : output.pixels) {
            finite += std::isfinite(value) ? 1 : 0;
        }
        dl_iterate_phdr(printLibrary, nullptr);
        std::printf("rendered %zu of %zu\n", finite, output.pixels.size());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bundleLoader: %s\n", error.what());
        return 1;
    }
}
