#pragma once

// tex2D for kernels compiled as C++: CUDA's texture fetch of 32-bit float textures with point or
// linear filtering and clamp addressing. Linear filtering holds each weight in 9-bit fixed point
// with 8 fractional bits, as the GPU's texture unit does, and leaves out texels of zero weight,
// so a fetch at a texel centre returns that texel exactly.

#include "gpuRuntime/cpu/channelDescriptor.h"
#include "gpuRuntime/cpu/objectResolution.h"
#include "gpuRuntime/cpu/objectViews.h"

#include <cstring>
#include <type_traits>

namespace gpuRuntime::detail {

// Beyond an edge every position reads the edge texel, so positions are first brought within two
// texels of the image, where the integer conversions below are exact. NaN reads as 0.
inline float nearImage(float position, float size) {
    if (!(position >= -2.0f)) {
        return position != position ? 0.0f : -2.0f;
    }
    const float limit = size + 2.0f;
    return position > limit ? limit : position;
}

inline int floorToInt(float position) {
    const int truncated = static_cast<int>(position);
    return position < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

inline int clampIndex(int index, int size) {
    return index < 0 ? 0 : (index >= size ? size - 1 : index);
}

// A weight in [0, 1] as the texture unit holds it: a count of 1/256 steps, rounded to nearest.
inline int fixedPointSteps(float fraction) {
    const float scaled = fraction * 256.0f;
    const int whole = static_cast<int>(scaled);
    return scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// The four channels of a texel or of a filtered sample, channels the texture lacks being 0. One
// SSE register: a float4 returned from a call comes back in two, which the caller joins through
// memory at the cost of a failed store forwarding.
typedef float TexelChannels __attribute__((vector_size(4 * sizeof(float))));

// Channels the texture has and T lacks are dropped.
inline float toElement(TexelChannels c, float*) {
    return c[0];
}
inline float1 toElement(TexelChannels c, float1*) {
    return {c[0]};
}
inline float2 toElement(TexelChannels c, float2*) {
    return {c[0], c[1]};
}
inline float4 toElement(TexelChannels c, float4*) {
    float4 element;
    std::memcpy(&element, &c, sizeof element);
    return element;
}
template <class T> T toElement(TexelChannels c) {
    return toElement(c, static_cast<T*>(nullptr));
}

inline TexelChannels loadTexel(const TextureView& view, int x, int y) {
    const unsigned char* texel = view.texels + static_cast<std::size_t>(y) * view.rowBytes +
                                 static_cast<std::size_t>(x) * view.channels * sizeof(float);
    TexelChannels channels = {0.0f, 0.0f, 0.0f, 0.0f};
    if (view.channels == 4) {
        std::memcpy(&channels, texel, sizeof channels);
        return channels;
    }
    float channel;
    std::memcpy(&channel, texel, sizeof channel);
    channels[0] = channel;
    if (view.channels == 2) {
        std::memcpy(&channel, texel + sizeof channel, sizeof channel);
        channels[1] = channel;
    }
    return channels;
}

// The axes of a texture, as TextureView indexes its per-axis values.
constexpr int axisX = 0;
constexpr int axisY = 1;

// The texel a coordinate reads alone, when it lies inside the image: any position with point
// filtering, and with linear filtering a position within 1/512 texel of a texel's centre, where
// the neighbour's weight rounds to 0 or to a full step (the differences below are then exact, so
// the general path would read that texel alone too).
inline bool singleTexel(const TextureView& view, float coordinate, int axis, int& index) {
    constexpr float halfStep = 1.0f / 512.0f;
    const float scaled = coordinate * view.coordinateScale[axis];
    if (!(scaled >= 0.0f && scaled < view.extent[axis])) {
        return false;
    }
    index = static_cast<int>(scaled);
    if (view.filterMode == cudaFilterModePoint) {
        return true;
    }
    const float offset = (scaled - 0.5f) - static_cast<float>(index);
    return offset >= -halfStep && offset < halfStep;
}

// Where a coordinate falls along one axis of a texture: the texel at or before it, and the weight
// of the texel after it in 1/256 steps (always 0 with point filtering).
struct AxisPosition {
    int index;
    int nextSteps;
};

inline AxisPosition filteredPosition(const TextureView& view, float coordinate, int axis) {
    const float position = nearImage(coordinate * view.coordinateScale[axis], view.extent[axis]);
    if (view.filterMode == cudaFilterModePoint) {
        return {floorToInt(position), 0};
    }
    const float texel = position - 0.5f;
    const int index = floorToInt(texel);
    const int steps = fixedPointSteps(texel - static_cast<float>(index));
    // A full step lands on the next texel.
    return steps == 256 ? AxisPosition{index + 1, 0} : AxisPosition{index, steps};
}

// The same position, a single texel found the short way.
inline AxisPosition axisPosition(const TextureView& view, float coordinate, int axis) {
    int single;
    if (singleTexel(view, coordinate, axis, single)) {
        return {single, 0};
    }
    return filteredPosition(view, coordinate, axis);
}

__attribute__((always_inline)) inline TexelChannels filterTexels(const TextureView& view,
                                                                 AxisPosition x, AxisPosition y) {
    const int x0 = clampIndex(x.index, view.width);
    const int y0 = clampIndex(y.index, view.height);
    if (x.nextSteps == 0 && y.nextSteps == 0) {
        return loadTexel(view, x0, y0);
    }
    const int x1 = clampIndex(x.index + 1, view.width);
    const int y1 = clampIndex(y.index + 1, view.height);
    const float a = static_cast<float>(x.nextSteps) / 256.0f;
    const float b = static_cast<float>(y.nextSteps) / 256.0f;
    TexelChannels sum = {0.0f, 0.0f, 0.0f, 0.0f};
    sum += (1.0f - a) * (1.0f - b) * loadTexel(view, x0, y0);
    if (x.nextSteps != 0) {
        sum += a * (1.0f - b) * loadTexel(view, x1, y0);
    }
    if (y.nextSteps != 0) {
        sum += (1.0f - a) * b * loadTexel(view, x0, y1);
    }
    if (x.nextSteps != 0 && y.nextSteps != 0) {
        sum += a * b * loadTexel(view, x1, y1);
    }
    return sum;
}

// Off the texel centres, where the fetch costs more anyway, the kernel calls out.
__attribute__((noinline)) inline TexelChannels filterAt(const TextureView& view, float x, float y) {
    return filterTexels(view, filteredPosition(view, x, axisX), filteredPosition(view, y, axisY));
}

template <class T>
__attribute__((always_inline)) inline T sampleTexture(const TextureView& view, float x, float y) {
    static_assert(std::is_same_v<typename ElementShape<T>::Scalar, float>,
                  "the CPU backend samples 32-bit float textures");
    int column;
    int row;
    if (singleTexel(view, x, axisX, column) && singleTexel(view, y, axisY, row)) {
        return toElement<T>(loadTexel(view, column, row));
    }
    return toElement<T>(filterAt(view, x, y));
}

} // namespace gpuRuntime::detail

template <class T> inline T tex2D(cudaTextureObject_t texObject, float x, float y) {
    const gpuRuntime::TextureView* view = gpuRuntime::detail::resolveTextureOrFault(texObject);
    gpuRuntime::detail::countTraffic(&gpuRuntime::detail::WorkerTraffic::textureBytesFetched,
                                     sizeof(T));
    return view != nullptr ? gpuRuntime::detail::sampleTexture<T>(*view, x, y) : T{};
}
