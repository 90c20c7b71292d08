#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "ofxhost/RenderTypes.h"

// Render settings of a CUDA host: the effect renders on the given stream of the GPU runtime, and
// the host waits for that stream once the render action returns.
inline ofxhost::RenderSettings cudaHostSettings(cudaStream_t stream) {
    ofxhost::RenderSettings settings;
    settings.gpu.cudaEnabled = true;
    settings.gpu.cudaStream = stream;
    settings.gpu.finishWork = [stream] { cudaStreamSynchronize(stream); };
    return settings;
}
