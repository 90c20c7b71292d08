// A bundle of several effects that are no float RGBA filters: pixel depths the plug-in picks,
// more input clips than "Source", spatial defaults in normalised coordinates.

#include "HostTestSupport.h"
#include "MultiPlugins.h"

#include "ofxhost/Errors.h"

#include <ofxImageEffect.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ofxhost::testing {
namespace {

// Hostile values: below 0, above 1, NaN and infinities, on an odd size.
Frame hostileFrame(int width, int height) {
    const float specials[] = {-0.25f,
                              1.5f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              0.5f,
                              0.0f,
                              1.0f};
    Frame frame(width, height);
    for (std::size_t index = 0; index < frame.pixels.size(); ++index) {
        // Every fifth component takes the next of the eight specials in turn: index 0 gives -0.25,
        // 5 gives 1.5, 10 gives NaN, 35 gives 1.0, and 40 starts over at -0.25. The others spread
        // from -0.2 to about 1.115 as (index % 97) / 73 - 0.2, narrowed to float.
        frame.pixels[index] =
            index % 5 == 0 ? specials[index / 5 % 8] : static_cast<float>(index % 97) / 73.0 - 0.2;
    }
    return frame;
}

// What an integer image of `top` levels holds for a float: clamped to 0..1 (NaN to 0), rounded.
double quantized(float value, double top) {
    // `value > 0.0f` is false for NaN and for negatives, and both give 0; +infinity is capped at
    // 1. With top 255, 1.5 gives 255 and 0.5 gives round(127.5) = 128.
    double clamped = value > 0.0f ? std::min(static_cast<double>(value), 1.0) : 0.0;
    return std::round(clamped * top);
}

TEST(MultiBundle, EveryPluginOfTheBundleIsListedAndReachable) {
    Host host;
    Bundle& bundle = host.loadBundle(multiBundle());
    const std::vector<std::string> expected = {multi::kInvertByte, multi::kInvertShort,
                                               multi::kInvertHalf, multi::kMix, multi::kSpot};
    std::vector<std::string> listed;
    for (const auto& plugin : bundle.plugins()) {
        listed.push_back(plugin->identifier());
    }
    // Comparing the vectors checks order too, so the plug-ins must be listed in the order
    // expected.
    EXPECT_EQ(listed, expected);
    for (const std::string& identifier : expected) {
        EXPECT_EQ(bundle.plugin(identifier).identifier(), identifier);
    }
    try {
        bundle.plugin("test.morvelane.none");
        ADD_FAILURE() << "an unknown identifier was found";
    } catch (const HostError& error) {
        // An unknown identifier throws HostError, and its message must contain kSpot, an
        // identifier the bundle does hold.
        EXPECT_NE(std::string(error.what()).find(multi::kSpot), std::string::npos) << error.what();
    }
}

TEST(MultiBundle, APluginWithoutFloatGetsImagesOfTheDepthItDeclares) {
    const struct {
        const char* identifier;
        const char* depth;
        double top;
    } cases[] = {
        {multi::kInvertByte, kOfxBitDepthByte, 255.0},
        {multi::kInvertShort, kOfxBitDepthShort, 65535.0},
    };
    Frame source = hostileFrame(7, 3);
    for (const auto& test : cases) {
        // Each case gets a fresh host and bundle, so one depth's instance cannot affect the
        // other's.
        Host host;
        Instance& instance = host.loadBundle(multiBundle())
                                 .plugin(test.identifier)
                                 .createInstance(kOfxImageEffectContextFilter);
        EXPECT_EQ(instance.pixelDepth(), test.depth);
        for (const auto& clip : instance.effect().clips()) {
            // Every clip of the instance, not just the output, must carry the chosen depth.
            EXPECT_EQ(clip->properties().getString(kOfxImageEffectPropPixelDepth), test.depth)
                << clip->name();
        }
        RenderedFrame rendered = instance.renderFrame(sourceRequest(source));
        ASSERT_EQ(rendered.output.pixels.size(), source.pixels.size());
        for (std::size_t index = 0; index < source.pixels.size(); ++index) {
            double level = quantized(source.pixels[index], test.top);
            // Component 3 of each RGBA pixel is alpha and keeps its level; colour becomes top
            // minus level. In bytes, 0.5 gives level 128, which inverts to 127, read back as
            // 127/255.
            double inverted = index % 4 == 3 ? level : test.top - level;
            EXPECT_EQ(rendered.output.pixels[index], static_cast<float>(inverted / test.top))
                << test.identifier << " component " << index << " from " << source.pixels[index];
        }
    }
}

TEST(MultiBundle, APluginWithNoDepthOfTheHostsIsRefusedWithAMessage) {
    Host host;
    Plugin& plugin = host.loadBundle(multiBundle()).plugin(multi::kInvertHalf);
    try {
        plugin.createInstance(kOfxImageEffectContextFilter);
        ADD_FAILURE() << "an instance was made";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("pixel depths"), std::string::npos)
            << error.what();
    }
    // The refusal leaves no instance behind and causes no render action.
    EXPECT_TRUE(plugin.instances().empty());
    EXPECT_TRUE(actionsNamed(host.journal(), kOfxImageEffectActionRender).empty());
}

class MixInstance : public ::testing::Test {
protected:
    MixInstance()
        : instance_(host_.loadBundle(multiBundle())
                        .plugin(multi::kMix)
                        .createInstance(kOfxImageEffectContextGeneral)) {}

    // Only the inputs are filled in; every other field of the request keeps its default.
    static FrameRequest request(const std::map<std::string, Frame>& inputs) {
        FrameRequest request;
        request.inputs = inputs;
        return request;
    }

    Host host_;
    Instance& instance_;
};

TEST_F(MixInstance, EveryNamedClipIsFedItsOwnImage) {
    Frame source = rampFrame(5, 3);
    Frame other = hostileFrame(5, 3);
    Frame matte = rampFrame(5, 3);
    for (float& value : matte.pixels) {
        // Scaling by -2 gives a matte that is negative everywhere the ramp is not zero.
        value *= -2.0f;
    }
    struct Case {
        const char* name;
        bool withMatte;
    };
    // Both passes use the same instance, so the second pass also checks that the matte is
    // disconnected again once it is left out.
    for (const Case& test : {Case{"with the optional matte", true}, Case{"without it", false}}) {
        std::map<std::string, Frame> inputs = {{kOfxImageEffectSimpleSourceClipName, source},
                                               {multi::kOtherClip, other}};
        if (test.withMatte) {
            inputs[multi::kMatteClip] = matte;
        }
        RenderedFrame rendered = instance_.renderFrame(request(inputs));
        ASSERT_EQ(rendered.output.pixels.size(), source.pixels.size());
        for (std::size_t index = 0; index < source.pixels.size(); ++index) {
            float difference = source.pixels[index] - other.pixels[index];
            float expected = test.withMatte ? difference * matte.pixels[index] : difference;
            // The NaN specials in "other" make some expected components NaN, and NaN never equals
            // itself, so only NaN-ness is compared there.
            EXPECT_EQ(std::isnan(rendered.output.pixels[index]), std::isnan(expected));
            if (!std::isnan(expected)) {
                EXPECT_EQ(rendered.output.pixels[index], expected)
                    << test.name << " component " << index;
            }
        }
        const PropertySet& matteClip = instance_.effect().findClip(multi::kMatteClip)->properties();
        // The matte clip reports itself connected only in the pass that fed it an image.
        EXPECT_EQ(matteClip.getInt(kOfxImageClipPropConnected), test.withMatte ? 1 : 0);
    }
}

TEST(MultiBundle, NormalisedSpatialDefaultsBecomeCanonicalByTheProjectSize) {
    const struct {
        double width;
        double height;
    } projects[] = {{200.0, 100.0}, {1.0, 1.0}, {1921.0, 817.0}};
    for (const auto& size : projects) {
        Host host;
        ProjectSettings project;
        project.width = size.width;
        project.height = size.height;
        Instance& instance = host.loadBundle(multiBundle())
                                 .plugin(multi::kSpot)
                                 .createInstance(kOfxImageEffectContextFilter, project);
        // A normalised centre of (0.5, 0.25) scales by the project size; for 200x100 it becomes
        // (100, 25), and the width of 0.1 becomes 20.
        EXPECT_EQ(instance.value("center"), ParamValue({0.5 * size.width, 0.25 * size.height}));
        EXPECT_EQ(instance.value("width"), ParamValue(0.1 * size.width));
        // A plain double is no coordinate, and a canonical default is already one.
        EXPECT_EQ(instance.value("plain"), ParamValue({0.5, 0.5}));
        EXPECT_EQ(instance.value("anchor"), ParamValue({10.0, 20.0}));
        // The declared default property itself is rewritten in canonical coordinates, not just the
        // starting value.
        EXPECT_EQ(instance.param("center").properties().getDoubles(kOfxParamPropDefault),
                  (std::vector<double>{0.5 * size.width, 0.25 * size.height}));
    }
}

} // namespace
} // namespace ofxhost::testing
