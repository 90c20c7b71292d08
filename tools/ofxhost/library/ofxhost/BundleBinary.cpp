#include "ofxhost/BundleBinary.h"

#include "ofxhost/Errors.h"

#include <dlfcn.h>

#include <string>

namespace ofxhost {

namespace {

const std::string bundleSuffix = ".ofx.bundle";
// The standard's folder name for this platform's binaries.
const char* const architectureFolder = "Linux-x86-64";

std::string lastLoaderError() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

template <typename Function> Function lookUp(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

std::filesystem::path BundleBinary::binaryPath(const std::filesystem::path& bundlePath) {
    std::string folderName = bundlePath.filename().string();
    if (folderName.size() <= bundleSuffix.size() ||
        folderName.compare(folderName.size() - bundleSuffix.size(), bundleSuffix.size(),
                           bundleSuffix) != 0) {
        throw HostError("'" + bundlePath.string() + "' is not an OpenFX bundle (<Name>" +
                        bundleSuffix + ")");
    }
    std::string name = folderName.substr(0, folderName.size() - bundleSuffix.size());
    return bundlePath / "Contents" / architectureFolder / (name + ".ofx");
}

BundleBinary::BundleBinary(const std::filesystem::path& bundlePath) {
    std::filesystem::path binary = binaryPath(bundlePath);
    std::error_code ignored;
    if (!std::filesystem::is_directory(bundlePath, ignored)) {
        throw HostError("no bundle at '" + bundlePath.string() + "'");
    }
    if (!std::filesystem::is_regular_file(binary, ignored)) {
        throw HostError("bundle '" + bundlePath.string() + "' has no binary " + binary.string());
    }
    library_ = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        throw HostError("cannot load " + binary.string() + ": " + lastLoaderError());
    }
    exports_.getNumberOfPlugins = lookUp<int (*)()>(library_, "OfxGetNumberOfPlugins");
    exports_.getPlugin = lookUp<OfxPlugin* (*)(int)>(library_, "OfxGetPlugin");
    exports_.setHost = lookUp<OfxStatus (*)(const OfxHost*)>(library_, "OfxSetHost");
    if (exports_.getNumberOfPlugins == nullptr || exports_.getPlugin == nullptr) {
        dlclose(library_);
        throw HostError(binary.string() + " does not export OfxGetNumberOfPlugins and "
                                          "OfxGetPlugin");
    }
}

BundleBinary::~BundleBinary() {
    dlclose(library_);
}

} // namespace ofxhost
