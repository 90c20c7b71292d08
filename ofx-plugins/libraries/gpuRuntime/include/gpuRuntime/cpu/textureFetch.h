#pragma once

// tex2D for kernels compiled as C++: CUDA's texture fetch of 32-bit float textures with point or
// linear filtering and clamp addressing. Linear filtering holds each weight in 9-bit fixed point
// with 8 fractional bits, as the GPU's texture unit does, and leaves out texels of zero weight,
// so a fetch at a texel centre returns that texel exactly.

#include "gpuRuntime/cpu/channelDescriptor.h"
#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/objectViews.h"

#include <cstring>
#include <type_traits>

namespace gpuRuntime::detail {

// Beyond an edge every position reads the edge texel, so positions are first brought within two
// texels of the image, where the integer conversions below are exact. NaN reads as 0.
inline float nearImage(float position, int size) {
    if (!(position >= -2.0f)) {
        return position != position ? 0.0f : -2.0f;
    }
    const float limit = static_cast<float>(size) + 2.0f;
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

inline float fromChannels(const float* c, float*) {
    return c[0];
}
inline float1 fromChannels(const float* c, float1*) {
    return {c[0]};
}
inline float2 fromChannels(const float* c, float2*) {
    return {c[0], c[1]};
}
inline float4 fromChannels(const float* c, float4*) {
    return {c[0], c[1], c[2], c[3]};
}

inline void addWeighted(float& sum, float value, float weight) {
    sum += weight * value;
}
inline void addWeighted(float1& sum, float1 value, float weight) {
    sum.x += weight * value.x;
}
inline void addWeighted(float2& sum, float2 value, float weight) {
    sum.x += weight * value.x;
    sum.y += weight * value.y;
}
inline void addWeighted(float4& sum, float4 value, float weight) {
    sum.x += weight * value.x;
    sum.y += weight * value.y;
    sum.z += weight * value.z;
    sum.w += weight * value.w;
}

// Channels the texture has and T lacks are dropped; channels T has and the texture lacks are 0.
template <class T> T loadTexel(const TextureView& view, int x, int y) {
    const unsigned char* texel = view.texels + static_cast<std::size_t>(y) * view.rowBytes +
                                 static_cast<std::size_t>(x) * view.channels * sizeof(float);
    float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (view.channels == ElementShape<T>::channels) {
        std::memcpy(channels, texel, sizeof(T));
    } else {
        std::memcpy(channels, texel, static_cast<std::size_t>(view.channels) * sizeof(float));
    }
    return fromChannels(channels, static_cast<T*>(nullptr));
}

// Where a coordinate falls along one axis of a texture: the texel at or before it, and the weight
// of the texel after it in 1/256 steps (always 0 with point filtering).
struct AxisPosition {
    int index;
    int nextSteps;
};

inline AxisPosition axisPosition(const TextureView& view, float coordinate, int size) {
    float position =
        nearImage(view.normalizedCoords ? coordinate * static_cast<float>(size) : coordinate, size);
    if (view.filterMode == cudaFilterModePoint) {
        return {floorToInt(position), 0};
    }
    position -= 0.5f;
    const int index = floorToInt(position);
    const int steps = fixedPointSteps(position - static_cast<float>(index));
    // A full step lands on the next texel.
    return steps == 256 ? AxisPosition{index + 1, 0} : AxisPosition{index, steps};
}

template <class T>
__attribute__((always_inline)) inline T filterTexels(const TextureView& view, AxisPosition x,
                                                     AxisPosition y) {
    const int x0 = clampIndex(x.index, view.width);
    const int y0 = clampIndex(y.index, view.height);
    if (x.nextSteps == 0 && y.nextSteps == 0) {
        return loadTexel<T>(view, x0, y0);
    }
    const int x1 = clampIndex(x.index + 1, view.width);
    const int y1 = clampIndex(y.index + 1, view.height);
    const float a = static_cast<float>(x.nextSteps) / 256.0f;
    const float b = static_cast<float>(y.nextSteps) / 256.0f;
    T sum{};
    addWeighted(sum, loadTexel<T>(view, x0, y0), (1.0f - a) * (1.0f - b));
    if (x.nextSteps != 0) {
        addWeighted(sum, loadTexel<T>(view, x1, y0), a * (1.0f - b));
    }
    if (y.nextSteps != 0) {
        addWeighted(sum, loadTexel<T>(view, x0, y1), (1.0f - a) * b);
    }
    if (x.nextSteps != 0 && y.nextSteps != 0) {
        addWeighted(sum, loadTexel<T>(view, x1, y1), a * b);
    }
    return sum;
}

template <class T> T sampleTexture(const TextureView& view, float x, float y) {
    static_assert(std::is_same_v<typename ElementShape<T>::Scalar, float>,
                  "the CPU backend samples 32-bit float textures");
    return filterTexels<T>(view, axisPosition(view, x, view.width),
                           axisPosition(view, y, view.height));
}

// A GPU fetching through an unknown handle faults; here the launch fails the same way.
inline const TextureView* resolveTextureOrFault(cudaTextureObject_t texture) noexcept {
    const TextureView* view = bridge::resolveTexture(texture);
    if (view == nullptr) {
        raiseDeviceFault(cudaErrorIllegalAddress);
    }
    return view;
}

} // namespace gpuRuntime::detail

template <class T> inline T tex2D(cudaTextureObject_t texObject, float x, float y) {
    const gpuRuntime::TextureView* view = gpuRuntime::detail::resolveTextureOrFault(texObject);
    return view != nullptr ? gpuRuntime::detail::sampleTexture<T>(*view, x, y) : T{};
}
