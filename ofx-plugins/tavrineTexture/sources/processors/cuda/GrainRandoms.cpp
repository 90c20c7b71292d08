/*
 * Turns a frame's grain settings into one 32-bit seed word and the uniform draws that word gives.
 * drawGrainRandoms reseeds the context's generator on every call, so its results depend on the
 * seed word alone, not on what earlier frames drew.
 */
#include "GrainRandoms.h"

#include <cmath>
#include <cstddef>

namespace VOR {

std::uint32_t grainTimeWord(float renderTime) {
    constexpr float kInt64Range = 0x1p63f;
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(std::fabs(renderTime) < kInt64Range)) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(renderTime));
}

std::uint32_t grainSeedWord(const VOR::GrainModuleSettings& grain) {
    const std::uint32_t step = grain.timeStep < 1 ? 1u : static_cast<std::uint32_t>(grain.timeStep);
    const std::uint32_t shiftedTime =
        grainTimeWord(grain.renderTime) + static_cast<std::uint32_t>(grain.timeOffset);
    // Example: time 10, offset 2, step 4, seed 7 gives 12 / 4 + 7 = 10; every sum wraps modulo
    // 2^32.
    return shiftedTime / step + static_cast<std::uint32_t>(grain.seed);
}

GrainRandoms drawGrainRandoms(CudaRenderContext& context, std::uint32_t seedWord) {
    context.grainGenerator.seed(seedWord);
    GrainRandoms randoms{};
    for (std::size_t k = 0; k < context.grainRandoms.size(); ++k) {
        context.grainRandoms[k] = context.grainDistribution(context.grainGenerator);
        randoms.values[k] = context.grainRandoms[k];
    }
    return randoms;
}

} // namespace VOR
