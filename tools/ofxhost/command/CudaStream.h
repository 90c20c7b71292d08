#pragma once

#include <stdexcept>

namespace ofxhost::command {

class GpuError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stream of the GPU runtime layer for the renders of one command; the plug-in queues its work
// on it. Throws GpuError when the runtime refuses.
class CudaStream {
public:
    CudaStream();
    ~CudaStream();

    CudaStream(const CudaStream&) = delete;
    CudaStream& operator=(const CudaStream&) = delete;

    // The cudaStream_t as the render arguments carry it.
    void* handle() const;
    // Waits for everything queued on the stream.
    void synchronize();

private:
    void* stream_ = nullptr;
};

} // namespace ofxhost::command
