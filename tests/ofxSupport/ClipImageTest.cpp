// Clips hand out images that the caller owns; every image goes back to the host exactly once,
// also when its properties cannot be read.

#include "TestPlugin.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace {

using fakehost::Effect;
using testplugin::LoadedPlugin;
using testplugin::TestEffect;

TEST_F(LoadedPlugin, FetchedImageDescribesTheHostsPixelsAndIsReleasedOnDelete) {
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::Clip* source = effect.fetchClip(kOfxImageEffectSimpleSourceClipName);
    EXPECT_EQ(source, effect.fetchClip(kOfxImageEffectSimpleSourceClipName));
    EXPECT_EQ(source->getPixelDepth(), OFX::eBitDepthFloat);
    EXPECT_EQ(source->getPixelComponents(), OFX::ePixelComponentRGBA);
    EXPECT_TRUE(source->isConnected());
    EXPECT_EQ(source->getPixelAspectRatio(), 1.0) << "absent aspect ratio reads as square";

    std::unique_ptr<OFX::Image> image(source->fetchImage(0.0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(host.liveImages, 1);
    EXPECT_EQ(image->getBounds().x2, 4);
    EXPECT_EQ(image->getBounds().y2, 3);
    EXPECT_EQ(image->getRowBytes(), 64);
    EXPECT_EQ(image->getPixelComponentCount(), 4);
    EXPECT_EQ(image->getPreMultiplication(), OFX::eImagePreMultiplied);
    const float* pixel = static_cast<const float*>(image->getPixelAddress(1, 2));
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel[0], static_cast<float>((2 * 4 + 1) * 4));
    image.reset();
    EXPECT_EQ(host.liveImages, 0);
    EXPECT_EQ(host.releasedImages, 1);
}

TEST_F(LoadedPlugin, NoImageAtTheTimeIsNullNotAnError) {
    Effect& instance = createInstance(describeInContext());
    instance.clips.at(kOfxImageEffectSimpleSourceClipName)->hasImage = false;
    OFX::Clip* source = effectOf(instance).fetchClip(kOfxImageEffectSimpleSourceClipName);
    EXPECT_EQ(source->fetchImage(0.0), nullptr);
}

TEST_F(LoadedPlugin, UnreadableImageIsStillReleased) {
    Effect& instance = createInstance(describeInContext());
    instance.clips.at(kOfxImageEffectOutputClipName)
        ->omittedImageProperties.insert(kOfxImageEffectPropPreMultiplication);
    OFX::Clip* output = effectOf(instance).fetchClip(kOfxImageEffectOutputClipName);
    EXPECT_THROW(output->fetchImage(0.0), OFX::Exception::PropertyUnknownToHost);
    EXPECT_EQ(host.liveImages, 0);
    EXPECT_EQ(host.releasedImages, 1);
}

TEST_F(LoadedPlugin, UnknownClipRaisesTheHostsStatus) {
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    try {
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
    for (const AddressCase& c : cases) {
        Effect& instance = createInstance(describeInContext());
        fakehost::Clip& clip = *instance.clips.at(kOfxImageEffectSimpleSourceClipName);
        clip.imageOverrides[kOfxImagePropBounds] = {c.bounds.x1, c.bounds.y1, c.bounds.x2,
                                                    c.bounds.y2};
        clip.imageOverrides[kOfxImagePropRowBytes] = {c.rowBytes};
        std::unique_ptr<OFX::Image> image(
            effectOf(instance).fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(0.0));
        ASSERT_NE(image, nullptr) << c.what;
        const char* base = static_cast<const char*>(image->getPixelData());
        const char* address = static_cast<const char*>(image->getPixelAddress(c.x, c.y));
        if (!c.inside) {
            EXPECT_EQ(address, nullptr) << c.what;
            continue;
        }
        const std::int64_t expected = (static_cast<std::int64_t>(c.y) - c.bounds.y1) * c.rowBytes +
                                      (static_cast<std::int64_t>(c.x) - c.bounds.x1) * 16;
        EXPECT_EQ(address - base, expected) << c.what;
    }
}

TEST_F(LoadedPlugin, PixelFormatOfUnknownSizeHasNoAddresses) {
    Effect& instance = createInstance(describeInContext());
    instance.clips.at(kOfxImageEffectSimpleSourceClipName)
        ->imageOverrides[kOfxImageEffectPropComponents] = {std::string("OfxImageComponentYUVA")};
    std::unique_ptr<OFX::Image> image(
        effectOf(instance).fetchClip(kOfxImageEffectSimpleSourceClipName)->fetchImage(0.0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelComponents(), OFX::ePixelComponentCustom);
    EXPECT_EQ(image->getPixelAddress(0, 0), nullptr);
}

} // namespace
