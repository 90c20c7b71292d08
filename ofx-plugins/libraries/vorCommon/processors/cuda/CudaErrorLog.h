#pragma once

#include "gpuRuntime/cudaRuntime.h"

#include <string>

// Writes a failed CUDA status to the log at error level with the call site; status 0 writes
// nothing. Rendering goes on either way.
void checkCudaError(cudaError_t status, const char* file, int line);

// Checks a runtime status, or the launch error state, at the line where it is written.
#define MORVELANE_CHECK_CUDA(status) checkCudaError((status), __FILE__, __LINE__)

// The text after the last '/' or '\', or the whole text when it has neither.
std::string sourceBaseName(const std::string& path);

// "CUDA [<time>]: <code> <name> > <description>\nIn file <base name> on line <line>.\n"
std::string cudaErrorMessage(cudaError_t status, const std::string& timeText,
                             const std::string& file, int line);
