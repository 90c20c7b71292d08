#pragma once

// The colours of eight neighbouring pixels for the CPU forms, a lane per pixel and a Floats8 per
// channel (gpuRuntime/cpu/laneMath.h), and the colour functions that take them where the
// one-colour function is not written for lanes.

#include "CudaColorHelpers.cuh"
#include "gpuRuntime/cudaRuntime.h"

struct RgbLanes {
    gpuRuntime::Floats8 x;
    gpuRuntime::Floats8 y;
    gpuRuntime::Floats8 z;
};

// The colours colourAt(0) ... colourAt(7) in lanes.
template <class ColourAt> GPU_RUNTIME_LANE_INLINE RgbLanes rgbLanes(const ColourAt& colourAt) {
    RgbLanes lanes;
    for (int lane = 0; lane < gpuRuntime::kFloats8Lanes; ++lane) {
        const float3 colour = colourAt(lane);
        lanes.x[lane] = colour.x;
        lanes.y[lane] = colour.y;
        lanes.z[lane] = colour.z;
    }
    return lanes;
}

GPU_RUNTIME_LANE_INLINE float3 rgbOfLane(const RgbLanes& lanes, int lane) {
    return make_float3(lanes.x[lane], lanes.y[lane], lanes.z[lane]);
}

// The ACEScct curves channel by channel, as for a float3.
GPU_RUNTIME_LANE_INLINE RgbLanes acescctToLin(const RgbLanes& c) {
    return {acescctToLin(c.x), acescctToLin(c.y), acescctToLin(c.z)};
}

GPU_RUNTIME_LANE_INLINE RgbLanes linToAcescct(const RgbLanes& l) {
    return {linToAcescct(l.x), linToAcescct(l.y), linToAcescct(l.z)};
}
