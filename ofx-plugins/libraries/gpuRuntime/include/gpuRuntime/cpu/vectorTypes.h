#pragma once

// CUDA's built-in vector types with CUDA's sizes and alignments, their make_ functions, and
// dim3.

#define MORVELANE_VECTOR_TYPES(base, name, align2, align4)                                         \
    struct name##1 {                                                                               \
        base x;                                                                                    \
    };                                                                                             \
    struct alignas(align2) name##2 {                                                               \
        base x, y;                                                                                 \
    };                                                                                             \
    struct name##3 {                                                                               \
        base x, y, z;                                                                              \
    };                                                                                             \
    struct alignas(align4) name##4 {                                                               \
        base x, y, z, w;                                                                           \
    };                                                                                             \
    inline constexpr name##1 make_##name##1(base x) {                                              \
        return {x};                                                                                \
    }                                                                                              \
    inline constexpr name##2 make_##name##2(base x, base y) {                                      \
        return {x, y};                                                                             \
    }                                                                                              \
    inline constexpr name##3 make_##name##3(base x, base y, base z) {                              \
        return {x, y, z};                                                                          \
    }                                                                                              \
    inline constexpr name##4 make_##name##4(base x, base y, base z, base w) {                      \
        return {x, y, z, w};                                                                       \
    }

MORVELANE_VECTOR_TYPES(signed char, char, 2, 4)
MORVELANE_VECTOR_TYPES(unsigned char, uchar, 2, 4)
MORVELANE_VECTOR_TYPES(short, short, 4, 8)
MORVELANE_VECTOR_TYPES(unsigned short, ushort, 4, 8)
MORVELANE_VECTOR_TYPES(int, int, 8, 16)
MORVELANE_VECTOR_TYPES(unsigned int, uint, 8, 16)
MORVELANE_VECTOR_TYPES(float, float, 8, 16)

#undef MORVELANE_VECTOR_TYPES

struct dim3 {
    unsigned int x, y, z;
    constexpr dim3(unsigned int vx = 1, unsigned int vy = 1, unsigned int vz = 1)
        : x(vx), y(vy), z(vz) {}
    constexpr dim3(uint3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator uint3() const { return uint3{x, y, z}; }
};
