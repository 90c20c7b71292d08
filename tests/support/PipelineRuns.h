#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "processors/cuda/CudaRenderContext.h"

#include <string>

// A stream of the GPU runtime, non-blocking unless asked otherwise as a host's streams usually
// are, destroyed with its owner after the render contexts have been released.
class OwnedStream {
public:
    explicit OwnedStream(unsigned int flags = cudaStreamNonBlocking);
    ~OwnedStream();
    OwnedStream(const OwnedStream&) = delete;
    OwnedStream& operator=(const OwnedStream&) = delete;

    cudaStream_t get() const { return stream_; }

private:
    cudaStream_t stream_ = nullptr;
};

// Renders the source frame through runCudaPipeline on the stream and waits for it. The upload
// is waited for too, since a copy on the legacy stream is not ordered with a non-blocking stream.
HostImage renderFrame(cudaStream_t stream, const HostImage& source,
                      const VOR::MorvelaneModulesSettings& settings);

// The stream's context in the cache, or null; looked up under the cache's lock.
const VOR::CudaRenderContext* renderContextFor(cudaStream_t stream);

// Sizes, sigmas, scales, cached settings and image identities of a context, one per line, so that
// two snapshots compare as text.
std::string describeContext(const VOR::CudaRenderContext& context);

// Settings with every look module filled in and switched off: the spatial equalizer's blur
// strengths as its parameters give them.
VOR::MorvelaneModulesSettings filledSettings();

// The filled settings with the four look stages switched on.
VOR::MorvelaneModulesSettings everyStageOn();
