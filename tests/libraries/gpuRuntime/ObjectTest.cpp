/*
 * Tests texture and surface objects made over CUDA arrays. It checks which descriptors are
 * accepted and which error each refusal returns, and that destroy takes only live handles of its
 * own kind. It also checks that a new object in a reused slot is resolved afresh, and that objects
 * keep working after their array is freed. The helpers build an array resource, a clamped linear
 * sampler and a self-freeing 4×4 array. createTexture and createSurface destroy whatever they
 * make, so each case table holds bare error codes, evaluated while the table is built and checked
 * afterwards with their labels.
 */
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The descriptor is value-initialised, so every field but the type and the array is zero. A null
// or bogus array is passed through unchanged, which the refusal cases rely on.
cudaResourceDesc arrayResource(cudaArray_t array) {
    cudaResourceDesc resource{};
    resource.resType = cudaResourceTypeArray;
    resource.res.array.array = array;
    return resource;
}

// Clamp on both axes, linear filtering, texels returned as stored, and coordinates in [0, 1].
// Cases copy this and change one field.
cudaTextureDesc clampedLinear() {
    cudaTextureDesc sampling{};
    sampling.addressMode[0] = cudaAddressModeClamp;
    sampling.addressMode[1] = cudaAddressModeClamp;
    sampling.filterMode = cudaFilterModeLinear;
    sampling.readMode = cudaReadModeElementType;
    sampling.normalizedCoords = 1;
    return sampling;
}

// Owns one 4×4 array for a test's length. The allocation is checked with EXPECT, so a failure is
// reported while array_ stays null. Copying is deleted so no two owners free the same array.
class OwnedArray {
public:
    OwnedArray(cudaChannelFormatDesc format, unsigned int flags) {
        EXPECT_EQ(cudaMallocArray(&array_, &format, 4, 4, flags), cudaSuccess);
    }
    ~OwnedArray() { cudaFreeArray(array_); }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    cudaArray_t get() const { return array_; }

private:
    cudaArray_t array_ = nullptr;
};

struct ObjectCase {
    const char* what;
    cudaError_t result;
    cudaError_t expected;
};

// Returns only the error code. Any texture made is destroyed at once, so successful cases leak
// nothing and each case starts from the same set of live objects.
cudaError_t createTexture(const cudaResourceDesc& resource, const cudaTextureDesc& sampling) {
    cudaTextureObject_t texture = 0;
    const cudaError_t error = cudaCreateTextureObject(&texture, &resource, &sampling, nullptr);
    if (error == cudaSuccess) {
        cudaDestroyTextureObject(texture);
    }
    return error;
}

TEST(TextureObjects, RefusesWhatCannotBeSampled) {
    // The float array also allows surface stores, which does not stop it being sampled. The byte
    // array serves the integer-filter case.
    OwnedArray floats(cudaCreateChannelDesc<float4>(), cudaArraySurfaceLoadStore);
    OwnedArray bytes(cudaCreateChannelDesc<uchar4>(), 0);
    const cudaResourceDesc floatResource = arrayResource(floats.get());
    const cudaTextureDesc linear = clampedLinear();
    // Its address stands in for a foreign handle. The check at the end shows the runtime never
    // wrote through it.
    int notAnArray = 0;

    cudaTextureDesc normalizedRead = linear;
    normalizedRead.readMode = cudaReadModeNormalizedFloat;
    cudaTextureDesc border = linear;
    border.addressMode[0] = cudaAddressModeBorder;
    cudaTextureDesc unnormalizedWrap = linear;
    unnormalizedWrap.normalizedCoords = 0;
    unnormalizedWrap.addressMode[0] = cudaAddressModeWrap;
    cudaResourceDesc linearMemory{};
    linearMemory.resType = cudaResourceTypeLinear;
    cudaTextureObject_t texture = 0;

    // Each case differs from the accepted first one in a single respect. Linear filtering of byte
    // texels and normalised reads of float texels are refused with distinct errors, and linear
    // memory and border addressing are not supported. Wrap with unnormalised coordinates is
    // accepted.
    const ObjectCase cases[] = {
        {"float texels, linear filter", createTexture(floatResource, linear), cudaSuccess},
        {"no object to fill", cudaCreateTextureObject(nullptr, &floatResource, &linear, nullptr),
         cudaErrorInvalidValue},
        {"no sampling", cudaCreateTextureObject(&texture, &floatResource, nullptr, nullptr),
         cudaErrorInvalidValue},
        {"null array", createTexture(arrayResource(nullptr), linear), cudaErrorInvalidValue},
        {"not an array",
         createTexture(arrayResource(reinterpret_cast<cudaArray_t>(&notAnArray)), linear),
         cudaErrorInvalidResourceHandle},
        {"linear filter on integers", createTexture(arrayResource(bytes.get()), linear),
         cudaErrorInvalidFilterSetting},
        {"normalised read of floats", createTexture(floatResource, normalizedRead),
         cudaErrorInvalidNormSetting},
        {"linear memory", createTexture(linearMemory, linear), cudaErrorNotSupported},
        {"border addressing", createTexture(floatResource, border), cudaErrorNotSupported},
        {"wrap without normalised coordinates is clamp",
         createTexture(floatResource, unnormalizedWrap), cudaSuccess},
    };
    for (const ObjectCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(notAnArray, 0);
}

// Same pattern as createTexture: returns the error and destroys any surface made.
cudaError_t createSurface(const cudaResourceDesc& resource) {
    cudaSurfaceObject_t surface = 0;
    const cudaError_t error = cudaCreateSurfaceObject(&surface, &resource);
    if (error == cudaSuccess) {
        cudaDestroySurfaceObject(surface);
    }
    return error;
}

TEST(SurfaceObjects, NeedAnArrayMadeForSurfaceStores) {
    OwnedArray storable(cudaCreateChannelDesc<float4>(), cudaArraySurfaceLoadStore);
    // Same format, but without cudaArraySurfaceLoadStore. Only the storable array takes a surface,
    // and linear memory is refused here with InvalidValue rather than the NotSupported that
    // textures give.
    OwnedArray textureOnly(cudaCreateChannelDesc<float4>(), cudaArrayDefault);
    int notAnArray = 0;
    cudaResourceDesc linearMemory{};
    linearMemory.resType = cudaResourceTypeLinear;
    const ObjectCase cases[] = {
        {"storable array", createSurface(arrayResource(storable.get())), cudaSuccess},
        {"array without surface stores", createSurface(arrayResource(textureOnly.get())),
         cudaErrorInvalidValue},
        {"null array", createSurface(arrayResource(nullptr)), cudaErrorInvalidValue},
        {"not an array", createSurface(arrayResource(reinterpret_cast<cudaArray_t>(&notAnArray))),
         cudaErrorInvalidResourceHandle},
        {"linear memory", createSurface(linearMemory), cudaErrorInvalidValue},
    };
    for (const ObjectCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
}

TEST(RuntimeObjects, DestroyRefusesHandlesThatAreNotLive) {
    // Supplies a live texture and a live surface for the cross-kind cases, and the array for the
    // extra texture made below.
    TestImage image(2, 2, 4, cudaFilterModeLinear, std::vector<float>(16, 1.0f));
    cudaTextureObject_t texture = 0;
    const cudaResourceDesc resource = arrayResource(image.array());
    const cudaTextureDesc sampling = clampedLinear();
    ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &sampling, nullptr), cudaSuccess);
    // Destroyed here so its handle can be offered again as a dead one.
    ASSERT_EQ(cudaDestroyTextureObject(texture), cudaSuccess);

    // Destroy accepts only a live handle of its own kind. Zero, an arbitrary number, an already
    // destroyed handle and a live handle of the other kind are all refused with InvalidValue.
    const ObjectCase cases[] = {
        {"texture 0", cudaDestroyTextureObject(0), cudaErrorInvalidValue},
        {"made-up texture", cudaDestroyTextureObject(0x1234567890ull), cudaErrorInvalidValue},
        {"destroyed texture", cudaDestroyTextureObject(texture), cudaErrorInvalidValue},
        {"surface as texture", cudaDestroyTextureObject(image.surface()), cudaErrorInvalidValue},
        {"texture as surface", cudaDestroySurfaceObject(image.texture()), cudaErrorInvalidValue},
        {"surface 0", cudaDestroySurfaceObject(0), cudaErrorInvalidValue},
    };
    for (const ObjectCase& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
}

// Samples once at (0.5, 0.5) and returns the x channel. Synchronizing first makes the result ready
// to download; EXPECT is used rather than ASSERT because the function returns a value.
float fetchCentreOfOnePixel(cudaTextureObject_t texture) {
    DeviceBuffer<float2> coords(1);
    coords.upload({make_float2(0.5f, 0.5f)});
    DeviceBuffer<float4> sampled(1);
    launchSampleTexture1(texture, coords.get(), sampled.get(), 1, nullptr);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    return sampled.download()[0].x;
}

// Kernels keep the views of the objects they resolved; a new object made in the slot of a
// destroyed one must be seen as itself.
TEST(RuntimeObjects, AnObjectInTheSlotOfADestroyedOneIsSampledAsItself) {
    // The first image's objects are destroyed when the inner block ends. The second image may then
    // take the freed slot, yet its handle must differ and its sample must read 2, not the 1 of a
    // kept view.
    cudaTextureObject_t destroyed = 0;
    {
        const TestImage first(1, 1, 1, cudaFilterModePoint, {1.0f});
        destroyed = first.texture();
        EXPECT_EQ(fetchCentreOfOnePixel(first.texture()), 1.0f);
    }
    const TestImage second(1, 1, 1, cudaFilterModePoint, {2.0f});
    EXPECT_NE(second.texture(), destroyed);
    EXPECT_EQ(fetchCentreOfOnePixel(second.texture()), 2.0f);
}

TEST(RuntimeObjects, ADestroyedTexturesHandleFailsLaunchesAfterItsSlotIsReused) {
    // The body runs in a process of its own, and what it reports is matched against the expected
    // text. The old handle, used after its slot is reused, must make the synchronize return
    // cudaErrorIllegalAddress instead of sampling the second image.
    expectInFreshProcess(
        [] {
            cudaTextureObject_t destroyed = 0;
            {
                const TestImage first(1, 1, 1, cudaFilterModePoint, {1.0f});
                destroyed = first.texture();
                fetchCentreOfOnePixel(first.texture());
            }
            const TestImage second(1, 1, 1, cudaFilterModePoint, {2.0f});
            fetchCentreOfOnePixel(second.texture());
            DeviceBuffer<float2> coords(1);
            coords.upload({make_float2(0.5f, 0.5f)});
            DeviceBuffer<float4> sampled(1);
            launchSampleTexture1(destroyed, coords.get(), sampled.get(), 1, nullptr);
            report("synchronize", cudaDeviceSynchronize());
        },
        "synchronize=cudaErrorIllegalAddress");
}

// Freeing an array under live objects is a fault of the caller; on this backend the objects keep
// the texels alive, so kernels using them never touch freed memory. (Strict asynchrony faults
// them instead: see strictAsynchronyTest.)
TEST(RuntimeObjects, ObjectsOutlivingTheirArrayStaySafe) {
    // Turns strict asynchrony off for this test's length, so the objects of the freed array stay
    // usable rather than faulting.
    const StrictAsynchrony lenient(false);
    const cudaChannelFormatDesc format = cudaCreateChannelDesc<float4>();
    cudaArray_t array = nullptr;
    ASSERT_EQ(cudaMallocArray(&array, &format, 2, 2, cudaArraySurfaceLoadStore), cudaSuccess);
    const cudaResourceDesc resource = arrayResource(array);
    const cudaTextureDesc sampling = clampedLinear();
    cudaTextureObject_t texture = 0;
    cudaSurfaceObject_t surface = 0;
    ASSERT_EQ(cudaCreateTextureObject(&texture, &resource, &sampling, nullptr), cudaSuccess);
    ASSERT_EQ(cudaCreateSurfaceObject(&surface, &resource), cudaSuccess);
    // The array is freed while both objects are live. Everything after this reaches the texels
    // only through the objects.
    ASSERT_EQ(cudaFreeArray(array), cudaSuccess);

    DeviceBuffer<float2> coords(1);
    coords.upload({make_float2(0.5f, 0.5f)});
    DeviceBuffer<int2> position(1);
    // With x in bytes, as CUDA surface stores take it, 16 over 16-byte float4 texels is column 1.
    // The store therefore lands inside the 2×2 array and the trap boundary mode has nothing to
    // trap.
    position.upload({make_int2(16, 1)});
    DeviceBuffer<float4> values(1);
    values.upload({make_float4(1.0f, 2.0f, 3.0f, 4.0f)});
    launchSurfaceWrite(surface, position.get(), values.get(), 1, cudaBoundaryModeTrap, nullptr);
    DeviceBuffer<float4> sampled(1);
    launchSampleTexture4(texture, coords.get(), sampled.get(), 1, nullptr);
    // Both the store and the sample must finish without fault, and both objects must still destroy
    // normally.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    EXPECT_EQ(cudaDestroyTextureObject(texture), cudaSuccess);
    EXPECT_EQ(cudaDestroySurfaceObject(surface), cudaSuccess);
}

} // namespace
