// The test-only variant that the CUDA-path tests render through describes the shipped effect
// and, on top of it, CUDA rendering and CUDA streams; nothing else differs.

#include "ofxhost/Host.h"
#include "ofxhost/Plugin.h"

#include <ofxGPURender.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

// Every effect property as text, by name, apart from the bundle's own path.
std::map<std::string, std::string> effectDeclarations(const ofxhost::PropertySet& properties) {
    std::map<std::string, std::string> declared;
    for (const ofxhost::Property* property : properties.properties()) {
        if (property->name() == kOfxPluginPropFilePath) {
            continue;
        }
        std::string text;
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
        EXPECT_EQ(shipped.getString(name), "false") << name;
        EXPECT_EQ(variant.getString(name), "true") << name;
    }
    std::map<std::string, std::string> expected = effectDeclarations(shipped);
    expected[kOfxImageEffectPropCudaRenderSupported] = "true;";
    expected[kOfxImageEffectPropCudaStreamSupported] = "true;";
    EXPECT_EQ(effectDeclarations(variant), expected);
}

} // namespace
