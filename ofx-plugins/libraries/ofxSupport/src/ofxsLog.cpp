#include "ofxsLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace OFX {
namespace Log {

namespace {

std::mutex gLogMutex;
std::string gFileName;
std::FILE* gFile = nullptr;

} // namespace

void setFileName(const std::string& path) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gFileName = path;
}

bool open() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (!gFile && !gFileName.empty()) {
        gFile = std::fopen(gFileName.c_str(), "a");
    }
    return gFile != nullptr;
}

void close() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gFile) {
        std::fclose(gFile);
        gFile = nullptr;
    }
}

void print(const char* format, ...) {
    if (!format) {
        return;
    }
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (!gFile) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(gFile, format, args);
    va_end(args);
    std::fputc('\n', gFile);
    std::fflush(gFile);
}

} // namespace Log
} // namespace OFX
