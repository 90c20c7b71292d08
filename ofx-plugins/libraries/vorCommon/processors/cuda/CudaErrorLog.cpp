#include "vorCommon/processors/cuda/CudaErrorLog.h"

#include "platform/LocalTime.h"
#include "vorCommon/Logger.h"

#include <ctime>

std::string sourceBaseName(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string cudaErrorMessage(cudaError_t status, const std::string& timeText,
                             const std::string& file, int line) {
    return "CUDA [" + timeText + "]: " + std::to_string(static_cast<int>(status)) + " " +
           cudaGetErrorName(status) + " > " + cudaGetErrorString(status) + "\nIn file " +
           sourceBaseName(file) + " on line " + std::to_string(line) + ".\n";
}

namespace {

thread_local CudaFrameFailures* openFrame = nullptr;

} // namespace

CudaFrameFailures::CudaFrameFailures() {
    openFrame = this;
}

CudaFrameFailures::~CudaFrameFailures() {
    openFrame = nullptr;
}

bool CudaFrameFailures::record(cudaError_t status) {
    if (status == cudaErrorMemoryAllocation) {
        outOfMemory_ = true;
    }
    if (count_++ != 0 || written_) {
        return false;
    }
    first_ = status;
    return true;
}

void CudaFrameFailures::retry() {
    written_ = written_ || count_ != 0;
    count_ = 0;
    outOfMemory_ = false;
}

bool checkCudaError(cudaError_t status, const char* file, int line) {
    if (status == cudaSuccess) {
        return true;
    }
    if (openFrame != nullptr && !openFrame->record(status)) {
        return false;
    }
    // A failed check must never take the render down with it.
    try {
        Logger::log(cudaErrorMessage(status, ctimeText(std::time(nullptr)), file ? file : "", line),
                    LogLevel::error, false);
    } catch (...) {
    }
    return false;
}
