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

void checkCudaError(cudaError_t status, const char* file, int line) {
    if (status == cudaSuccess) {
        return;
    }
    // A failed check must never take the render down with it.
    try {
        Logger::log(cudaErrorMessage(status, ctimeText(std::time(nullptr)), file ? file : "", line),
                    LogLevel::error, false);
    } catch (...) {
    }
}
