#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "ofxhost/Frame.h"
#include "ofxhost/RenderTypes.h"

#include <cstring>

// Render settings of a CUDA host: the effect renders on the given stream of the GPU runtime, and
// the host waits for that stream once the render action returns.
inline ofxhost::RenderSettings cudaHostSettings(cudaStream_t stream) {
    ofxhost::RenderSettings settings;
    settings.gpu.cudaEnabled = true;
    settings.gpu.cudaStream = stream;
    settings.gpu.finishWork = [stream] { cudaStreamSynchronize(stream); };
    return settings;
}

// The same size and the same bit pattern in every value, NaN payloads and the sign of 0 included.
inline bool sameBits(const ofxhost::Frame& a, const ofxhost::Frame& b) {
    return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(float)) == 0;
}
