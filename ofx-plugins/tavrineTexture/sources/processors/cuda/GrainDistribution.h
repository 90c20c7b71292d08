#pragma once

#include <cstdint>

namespace VOR {

// Uniform floats in [0, 1) from 32-bit generator words: the word as the nearest float times 2^-32,
// drawn again when the rounding reaches 1. Written out because the standard distribution's float
// conversion differs between standard libraries, and a frame's grain must not.
class GrainUniformDistribution {
public:
    template <class Generator> float operator()(Generator& generator) const {
        for (;;) {
            const auto word = static_cast<std::uint32_t>(generator());
            const float draw = static_cast<float>(word) * kWordScale;
            if (draw < 1.0f) {
                return draw;
            }
        }
    }

private:
    static constexpr float kWordScale = 0x1p-32f;
};

} // namespace VOR
