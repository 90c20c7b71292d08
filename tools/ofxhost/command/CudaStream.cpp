#include "CudaStream.h"

#include "gpuRuntime/cudaRuntime.h"

#include <string>

namespace ofxhost::command {

namespace {

GpuError runtimeFailure(const std::string& what, cudaError_t error) {
    return GpuError(what + ": " + cudaGetErrorName(error) + " (" + cudaGetErrorString(error) + ")");
}

} // namespace

CudaStream::CudaStream() {
    cudaStream_t stream = nullptr;
    cudaError_t error = cudaStreamCreate(&stream);
    if (error != cudaSuccess) {
        throw runtimeFailure("cannot create a CUDA stream", error);
    }
    stream_ = stream;
}

CudaStream::~CudaStream() {
    cudaStreamDestroy(static_cast<cudaStream_t>(stream_));
}

void* CudaStream::handle() const {
    return stream_;
}

void CudaStream::synchronize() {
    cudaError_t error = cudaStreamSynchronize(static_cast<cudaStream_t>(stream_));
    if (error != cudaSuccess) {
        throw runtimeFailure("the CUDA stream failed", error);
    }
}

} // namespace ofxhost::command
