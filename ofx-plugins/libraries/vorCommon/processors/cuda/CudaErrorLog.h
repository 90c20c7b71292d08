#pragma once

#include "gpuRuntime/cudaRuntime.h"

#include <string>

// Writes a failed CUDA status to the log at error level with the call site; status 0 writes
// nothing. While a frame's failures are gathered on this thread, only the frame's first failure
// is written and every failure is counted. Returns whether the status is a success.
bool checkCudaError(cudaError_t status, const char* file, int line);

// The CUDA failures of one frame on the calling thread, from construction to destruction, so
// that the frame can report them: the log gets one line, for the first failure and its call
// site. Only one is open per thread at a time.
class CudaFrameFailures {
public:
    CudaFrameFailures();
    ~CudaFrameFailures();
    CudaFrameFailures(const CudaFrameFailures&) = delete;
    CudaFrameFailures& operator=(const CudaFrameFailures&) = delete;

    bool any() const { return count_ != 0; }
    // An allocation was refused for want of memory.
    bool outOfMemory() const { return outOfMemory_; }
    cudaError_t first() const { return first_; }

    // Counts a failure; returns whether it is the frame's first.
    bool record(cudaError_t status);
    // The frame tries its work again: failures are counted afresh, and the line already written
    // stays the frame's one line.
    void retry();

private:
    unsigned count_ = 0;
    bool written_ = false;
    bool outOfMemory_ = false;
    cudaError_t first_ = cudaSuccess;
};

// Checks a runtime status, or the launch error state, at the line where it is written.
#define MORVELANE_CHECK_CUDA(status) checkCudaError((status), __FILE__, __LINE__)

// The text after the last '/' or '\', or the whole text when it has neither.
std::string sourceBaseName(const std::string& path);

// "CUDA [<time>]: <code> <name> > <description>\nIn file <base name> on line <line>.\n"
std::string cudaErrorMessage(cudaError_t status, const std::string& timeText,
                             const std::string& file, int line);
