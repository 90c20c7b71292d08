#pragma once

#include <ofxCore.h>

#include <filesystem>

namespace ofxhost {

// The exports a host looks up in a plug-in binary; setHost may be absent.
struct BundleExports {
    int (*getNumberOfPlugins)() = nullptr;
    OfxPlugin* (*getPlugin)(int) = nullptr;
    OfxStatus (*setHost)(const OfxHost*) = nullptr;
};

// The binary of an OpenFX bundle, open for as long as this object lives.
class BundleBinary {
public:
    // Opens <bundle>/Contents/Linux-x86-64/<Name>.ofx; throws HostError naming what is wrong.
    explicit BundleBinary(const std::filesystem::path& bundlePath);
    ~BundleBinary();

    BundleBinary(const BundleBinary&) = delete;
    BundleBinary& operator=(const BundleBinary&) = delete;

    // The binary of a bundle "<dir>/<Name>.ofx.bundle" for this platform.
    static std::filesystem::path binaryPath(const std::filesystem::path& bundlePath);

    const BundleExports& exports() const { return exports_; }

private:
    void* library_ = nullptr;
    BundleExports exports_;
};

} // namespace ofxhost
