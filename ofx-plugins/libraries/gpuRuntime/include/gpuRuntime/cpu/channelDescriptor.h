#pragma once

// cudaCreateChannelDesc<T>(): the channel format of an element type, as CUDA describes it.

#include "gpuRuntime/cpu/runtimeTypes.h"
#include "gpuRuntime/cpu/vectorTypes.h"

namespace gpuRuntime::detail {

template <class Scalar> struct ScalarFormat {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindNone;
};
template <> struct ScalarFormat<signed char> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindSigned;
};
template <> struct ScalarFormat<char> {
    static constexpr cudaChannelFormatKind kind =
        static_cast<char>(-1) < 0 ? cudaChannelFormatKindSigned : cudaChannelFormatKindUnsigned;
};
template <> struct ScalarFormat<unsigned char> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindUnsigned;
};
template <> struct ScalarFormat<short> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindSigned;
};
template <> struct ScalarFormat<unsigned short> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindUnsigned;
};
template <> struct ScalarFormat<int> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindSigned;
};
template <> struct ScalarFormat<unsigned int> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindUnsigned;
};
template <> struct ScalarFormat<float> {
    static constexpr cudaChannelFormatKind kind = cudaChannelFormatKindFloat;
};

// Scalar type and channel count of an element type; a scalar is its own single channel.
template <class T> struct ElementShape {
    using Scalar = T;
    static constexpr int channels = 1;
};
template <class T, int Channels> struct VectorShape {
    using Scalar = T;
    static constexpr int channels = Channels;
};
#define MORVELANE_ELEMENT_SHAPES(base, name)                                                       \
    template <> struct ElementShape<name##1> : VectorShape<base, 1> {};                            \
    template <> struct ElementShape<name##2> : VectorShape<base, 2> {};                            \
    template <> struct ElementShape<name##4> : VectorShape<base, 4> {};
MORVELANE_ELEMENT_SHAPES(signed char, char)
MORVELANE_ELEMENT_SHAPES(unsigned char, uchar)
MORVELANE_ELEMENT_SHAPES(short, short)
MORVELANE_ELEMENT_SHAPES(unsigned short, ushort)
MORVELANE_ELEMENT_SHAPES(int, int)
MORVELANE_ELEMENT_SHAPES(unsigned int, uint)
MORVELANE_ELEMENT_SHAPES(float, float)
#undef MORVELANE_ELEMENT_SHAPES

} // namespace gpuRuntime::detail

// Types CUDA has no format for give the empty format of kind none.
template <class T> inline cudaChannelFormatDesc cudaCreateChannelDesc() noexcept {
    using Shape = gpuRuntime::detail::ElementShape<T>;
    constexpr cudaChannelFormatKind kind =
        gpuRuntime::detail::ScalarFormat<typename Shape::Scalar>::kind;
    if (kind == cudaChannelFormatKindNone) {
        return {0, 0, 0, 0, cudaChannelFormatKindNone};
    }
    constexpr int bits = static_cast<int>(sizeof(typename Shape::Scalar)) * 8;
    return {bits, Shape::channels > 1 ? bits : 0, Shape::channels > 2 ? bits : 0,
            Shape::channels > 3 ? bits : 0, kind};
}
