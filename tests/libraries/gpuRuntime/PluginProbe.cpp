#include "TestKernels.h"

// A stand-in for the plug-in: a module loaded at run time that works on the streams and memory of
// the program that loaded it.

extern "C" __attribute__((visibility("default"))) cudaError_t
probeQueryStream(cudaStream_t stream) {
    return cudaStreamQuery(stream);
}

extern "C" __attribute__((visibility("default"))) cudaError_t
probeLaunchStep(cudaStream_t stream, float* value, float step) {
    cudaGetLastError();
    launchAffineStep(stream, value, step);
    return cudaGetLastError();
}
