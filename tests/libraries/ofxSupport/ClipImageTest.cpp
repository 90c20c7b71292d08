// Clips hand out images that the caller owns; every image goes back to the host exactly once,
// also when its properties cannot be read. Images are there while the host renders, so each
// case runs inside the render action.

#include "TestPlugin.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace {

using testplugin::hooks;
using testplugin::LoadedPlugin;
using testplugin::TestEffect;

TEST_F(LoadedPlugin, FetchedImageDescribesTheHostsPixelsAndIsReleasedOnDelete) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    hooks().render = [this](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
        OFX::Clip* source = effect.fetchClip(kOfxImageEffectSimpleSourceClipName);
        // Fetching the same clip twice returns the same pointer.
        EXPECT_EQ(source, effect.fetchClip(kOfxImageEffectSimpleSourceClipName));
        EXPECT_EQ(source->getPixelDepth(), OFX::eBitDepthFloat);
        EXPECT_EQ(source->getPixelComponents(), OFX::ePixelComponentRGBA);
        EXPECT_TRUE(source->isConnected());
        EXPECT_EQ(source->getPixelAspectRatio(), 1.0) << "absent aspect ratio reads as square";

        // The unique_ptr owns the image; resetting it must hand the image back to the host,
        // leaving none live and one released.
        std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(liveImages(), 1);
        EXPECT_EQ(image->getBounds().x2, 4);
        EXPECT_EQ(image->getBounds().y2, 3);
        EXPECT_EQ(image->getRowBytes(), 64);
        EXPECT_EQ(image->getPixelComponentCount(), 4);
        EXPECT_EQ(image->getPreMultiplication(), OFX::eImagePreMultiplied);
        const float* pixel = static_cast<const float*>(image->getPixelAddress(1, 2));
        ASSERT_NE(pixel, nullptr);
        // The test expects each float to hold its own index in the buffer: pixel (1, 2) of a
        // 4-wide RGBA image begins at float (2 * 4 + 1) * 4 = 36.
        EXPECT_EQ(pixel[0], static_cast<float>((2 * 4 + 1) * 4));
        image.reset();
        EXPECT_EQ(liveImages(), 0);
        EXPECT_EQ(releasedImages(), 1);
    };
    EXPECT_EQ(renderFrame(instance), kOfxStatOK);
}

TEST_F(LoadedPlugin, NoImageAtTheTimeIsNullNotAnError) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    hooks().render = [](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
        OFX::Clip* source = effect.fetchClip(kOfxImageEffectSimpleSourceClipName);
        // The host reports this clip's image as missing, which gives a null image while the render
        // still returns kOfxStatOK.
        EXPECT_EQ(source->fetchImage(0.0), nullptr);
    };
    ofxhost::FrameFaults faults;
    faults.missingImages = {kOfxImageEffectSimpleSourceClipName};
    EXPECT_EQ(renderFrame(instance, faults), kOfxStatOK);
}

TEST_F(LoadedPlugin, UnreadableImageIsStillReleased) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    hooks().render = [this](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
        OFX::Clip* output = effect.fetchClip(kOfxImageEffectOutputClipName);
        // With the premultiplication property left out, fetchImage throws, yet the host counts the
        // image as released and none as live.
        EXPECT_THROW(output->fetchImage(0.0), OFX::Exception::PropertyUnknownToHost);
        EXPECT_EQ(liveImages(), 0);
        EXPECT_EQ(releasedImages(), 1);
    };
    ofxhost::FrameFaults faults;
    faults.omittedImageProperties[kOfxImageEffectOutputClipName] = {
        kOfxImageEffectPropPreMultiplication};
    EXPECT_EQ(renderFrame(instance, faults), kOfxStatOK);
}

TEST_F(LoadedPlugin, UnknownClipRaisesTheHostsStatus) {
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    try {
        // No clip of this name was described, so the host's kOfxStatErrUnknown comes back in the
        // exception.
        effect.fetchClip("Matte");
        ADD_FAILURE() << "an unknown clip must raise";
    } catch (const OFX::Exception::Suite& e) {
        EXPECT_EQ(e.status(), kOfxStatErrUnknown);
    }
}

struct AddressCase {
    const char* what;
    OfxRectI bounds;
    int rowBytes;
    int x;
    int y;
    bool inside;
};

// Addresses are checked against an independent offset: (y - y1) * rowBytes + (x - x1) * 16.
TEST_F(LoadedPlugin, PixelAddressesFollowBoundsAndSignedRowBytes) {
    // Worked values: "offset bounds" at (-2, 7) is (7 - 5) * 64 + 0 = 128; "top-down rows" at (3,
    // 2) is 2 * -64 + 3 * 16 = -80, before the base. The INT_MIN and INT_MAX points must give
    // null.
    const AddressCase cases[] = {
        {"origin", {0, 0, 4, 3}, 64, 0, 0, true},
        {"last pixel", {0, 0, 4, 3}, 64, 3, 2, true},
        {"x at x2", {0, 0, 4, 3}, 64, 4, 0, false},
        {"y at y2", {0, 0, 4, 3}, 64, 0, 3, false},
        {"left of x1", {0, 0, 4, 3}, 64, -1, 0, false},
        {"offset bounds", {-2, 5, 2, 8}, 64, -2, 7, true},
        {"below offset bounds", {-2, 5, 2, 8}, 64, 0, 4, false},
        {"padded rows", {0, 0, 4, 3}, 80, 3, 2, true},
        {"top-down rows", {0, 0, 4, 3}, -64, 3, 2, true},
        {"1x1", {7, 7, 8, 8}, 16, 7, 7, true},
        {"INT_MIN", {0, 0, 4, 3}, 64, INT_MIN, INT_MIN, false},
        {"INT_MAX", {0, 0, 4, 3}, 64, INT_MAX, INT_MAX, false},
    };
    ofxhost::Instance& instance = createInstance(describeInContext());
    for (const AddressCase& c : cases) {
        // Capturing c by reference is safe only because renderFrame runs the hook within this
        // iteration.
        hooks().render = [&c](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
            std::unique_ptr<OFX::Image> image(
                effect.fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(0.0));
            ASSERT_NE(image, nullptr) << c.what;
            const char* base = static_cast<const char*>(image->getPixelData());
            const char* address = static_cast<const char*>(image->getPixelAddress(c.x, c.y));
            if (!c.inside) {
                EXPECT_EQ(address, nullptr) << c.what;
                return;
            }
            // Computed in 64 bits so that the products cannot overflow int.
            const std::int64_t expected =
                (static_cast<std::int64_t>(c.y) - c.bounds.y1) * c.rowBytes +
                (static_cast<std::int64_t>(c.x) - c.bounds.x1) * 16;
            EXPECT_EQ(address - base, expected) << c.what;
        };
        ofxhost::FrameFaults faults;
        // Each case overrides only the source clip's bounds and row bytes.
        faults.imageProperties[kOfxImageEffectSimpleSourceClipName] = {
            {kOfxImagePropBounds, {c.bounds.x1, c.bounds.y1, c.bounds.x2, c.bounds.y2}},
            {kOfxImagePropRowBytes, {c.rowBytes}}};
        EXPECT_EQ(renderFrame(instance, faults), kOfxStatOK) << c.what;
    }
}

TEST_F(LoadedPlugin, PixelFormatOfUnknownSizeHasNoAddresses) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    hooks().render = [](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
        std::unique_ptr<OFX::Image> image(
            effect.fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(0.0));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getPixelComponents(), OFX::ePixelComponentCustom);
        EXPECT_EQ(image->getPixelAddress(0, 0), nullptr);
    };
    ofxhost::FrameFaults faults;
    // A component name the support library does not know reads as custom, whose pixel size is
    // unknown, so no address is given.
    faults.imageProperties[kOfxImageEffectSimpleSourceClipName] = {
        {kOfxImageEffectPropComponents, {std::string("OfxImageComponentYUVA")}}};
    EXPECT_EQ(renderFrame(instance, faults), kOfxStatOK);
}

} // namespace
