#pragma once

#include "gpuRuntime/cudaRuntime.h"

#include <string>

namespace VOR {

// The device a frame renders on: the one whose work the host's stream queues.

// The device of the stream: asked of the stream where the runtime can tell it (CUDA 12.8 and
// later), otherwise of the image, which the host made on that device; the thread's current
// device when neither tells.
int streamDevice(cudaStream_t stream, const void* image);

// Makes the device current for the scope, and the host's device current again after it.
class ScopedDevice {
public:
    explicit ScopedDevice(int device);
    ~ScopedDevice();
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    int hostDevice_ = 0;
    bool switched_ = false;
};

// Whether the bundle has kernels for a GPU of this compute capability: machine code built for the
// same major version and an equal or lower minor one, or PTX of an equal or lower version, which
// the driver compiles. `architectures` is a CMake architecture list ("75-real 120-virtual").
bool architecturesRun(const std::string& architectures, int major, int minor);

// Why the effect cannot render on the device, in one sentence for the user naming what the
// driver or the device has and what is needed; empty when it can. Checks the driver's CUDA
// version against the runtime's, and the device's compute capability against the architectures
// the bundle embeds.
std::string cudaDeviceProblem(int device);

} // namespace VOR
