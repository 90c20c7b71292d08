#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

#include <mutex>
#include <unordered_map>

// The process-wide cache of render contexts, one per CUDA stream. It only grows: a context is
// added by the first frame of its stream and never removed, and the map is node-based, so a
// context found under the lock stays where it is after the lock is released.
extern std::unordered_map<cudaStream_t, CudaRenderContext> renderContexts;
// Held only while a stream is looked up and while a new context is built and added.
extern std::mutex renderContextsMutex;

struct StreamRenderContext {
    CudaRenderContext& context;
    // Built by this call, for this frame; nothing to compare it with.
    bool isNew;
};

StreamRenderContext renderContextOf(cudaStream_t stream, int width, int height,
                                    const VOR::MorvelaneModulesSettings& settings);
