// The test-only variant that the CUDA-path tests render through describes the shipped effect
// and, on top of it, CUDA rendering and CUDA streams; nothing else differs, and the shipped CPU
// bundle renders host-memory images through the same pipeline to the same values.

#include "HostRender.h"
#include "gpuRuntime/cudaRuntime.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Plugin.h"

#include <ofxGPURender.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

// Every effect property as text, by name, apart from the bundle's own path.
std::map<std::string, std::string> effectDeclarations(const ofxhost::PropertySet& properties) {
    std::map<std::string, std::string> declared;
    for (const ofxhost::Property* property : properties.properties()) {
        // The two bundles lie in different folders, so their file paths always differ and are left
        // out of the comparison.
        if (property->name() == kOfxPluginPropFilePath) {
            continue;
        }
        std::string text;
        // Each value is followed by a semicolon, so an integer property holding 1 and 0 becomes
        // "1;0;"; values of any other kind add nothing.
        for (const ofxhost::PropertyValue& value : property->values()) {
            if (const std::string* string = std::get_if<std::string>(&value)) {
                text += *string + ";";
            } else if (const int* integer = std::get_if<int>(&value)) {
                text += std::to_string(*integer) + ";";
            } else if (const double* number = std::get_if<double>(&value)) {
                text += std::to_string(*number) + ";";
            }
        }
        declared[property->name()] = text;
    }
    return declared;
}

TEST(CudaOnCpuVariant, DeclaresCudaWhereTheShippedBundleDoesNotAndNothingElse) {
    ofxhost::Host shippedHost;
    ofxhost::Host variantHost;
    const ofxhost::PropertySet& shipped =
        shippedHost.loadBundle(MORVELANE_BUNDLE).plugin().descriptor().properties();
    const ofxhost::PropertySet& variant =
        variantHost.loadBundle(CUDA_ON_CPU_BUNDLE).plugin().descriptor().properties();

    for (const char* name :
         {kOfxImageEffectPropCudaRenderSupported, kOfxImageEffectPropCudaStreamSupported}) {
        // Both properties are read as strings, which these two checks take to be "false" and
        // "true".
        EXPECT_EQ(shipped.getString(name), "false") << name;
        EXPECT_EQ(variant.getString(name), "true") << name;
    }
    std::map<std::string, std::string> expected = effectDeclarations(shipped);
    // "true;" is the text form of a single string value; with these two entries overwritten, the
    // two maps must then be equal, so any other difference in what the variant declares fails.
    expected[kOfxImageEffectPropCudaRenderSupported] = "true;";
    expected[kOfxImageEffectPropCudaStreamSupported] = "true;";
    EXPECT_EQ(effectDeclarations(variant), expected);
}

// Shadows, mid-greys, values above 1 and a negative, as ACEScct code values; odd size.
ofxhost::Frame chart() {
    ofxhost::Frame frame(37, 21);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            float* pixel = frame.pixel(x, y);
            // Red runs from -0.05 at x = 0 to about 1.215 at x = 36, so the frame holds both a
            // negative and values above 1.
            pixel[0] = -0.05f + 1.3f * static_cast<float>(x) / frame.width;
            pixel[1] = 0.41f + 0.02f * static_cast<float>(y % 5);
            pixel[2] = static_cast<float>((x * 7 + y * 3) % 11) / 10.0f;
            pixel[3] = 1.0f;
        }
    }
    return frame;
}

// Each call builds its own Host, so the two renders share no loaded plug-in or instance.
ofxhost::Frame renderLook(const char* bundle, const ofxhost::RenderSettings& settings) {
    ofxhost::Host host;
    ofxhost::Instance& instance =
        host.loadBundle(bundle).plugin().createInstance(kOfxImageEffectContextFilter);
    for (const char* module : {"freqSep", "halation", "diffusion", "grain"}) {
        instance.setValue(std::string(module) + "_enabled", true);
    }
    ofxhost::FrameRequest request;
    // Both renders use the same time and the same chart, leaving the bundle and the render
    // settings as the only differences.
    request.time = 3.0;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = chart();
    return instance.renderFrame(request, settings).output;
}

TEST(CudaOnCpuVariant, TheShippedBundleRendersHostMemoryAsTheCudaPathRendersOnAStream) {
    // Empty settings render from host memory, as a CPU host would.
    const ofxhost::Frame hostMemory = renderLook(MORVELANE_BUNDLE, {});

    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    const ofxhost::Frame cudaPath = renderLook(CUDA_ON_CPU_BUNDLE, cudaHostSettings(stream));
    // The stream is destroyed only after renderLook has returned its output.
    cudaStreamDestroy(stream);

    ASSERT_EQ(hostMemory.pixels.size(), cudaPath.pixels.size());
    // The comparison is bitwise, so even a NaN or a signed zero would have to match exactly.
    ASSERT_EQ(std::memcmp(hostMemory.pixels.data(), cudaPath.pixels.data(),
                          hostMemory.pixels.size() * sizeof(float)),
              0);
    const ofxhost::Frame source = chart();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        ASSERT_TRUE(std::isfinite(hostMemory.pixels[i])) << "value " << i;
        // Of the 37 × 21 × 4 = 3108 values, alpha included, more than 1554 must differ from the
        // source.
        changed += hostMemory.pixels[i] != source.pixels[i] ? 1 : 0;
    }
    EXPECT_GT(changed, source.pixels.size() / 2) << "the look modules changed the frame";
}

} // namespace
