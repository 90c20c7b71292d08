#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "CudaColorConstants.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaTransferCurves.cuh"

// The camera colour-space codes: the option index of the colour-space choice plus 1.
namespace cameraColorSpace {
constexpr int kDaVinciIntermediate = 1;
constexpr int kArriLogC3 = 2;
constexpr int kArriLogC4 = 3;
constexpr int kRedLog3G10 = 4;
constexpr int kSonySLog3 = 5;
constexpr int kPanasonicVLog = 6;
constexpr int kBlackmagicFilmGen5 = 7;
} // namespace cameraColorSpace

__device__ __forceinline__ bool isCameraColorSpace(int code) {
    return code >= cameraColorSpace::kDaVinciIntermediate &&
           code <= cameraColorSpace::kBlackmagicFilmGen5;
}

// The code's transfer curve, camera code value to scene-linear, on each channel.
__device__ __forceinline__ float decodeCamera(int code, float c) {
    switch (code) {
    case cameraColorSpace::kDaVinciIntermediate:
        return daVinciIntermediateToLin(c);
    case cameraColorSpace::kArriLogC3:
        return logC3ToLin(c);
    case cameraColorSpace::kArriLogC4:
        return logC4ToLin(c);
    case cameraColorSpace::kRedLog3G10:
        return log3G10ToLin(c);
    case cameraColorSpace::kSonySLog3:
        return sLog3ToLin(c);
    case cameraColorSpace::kPanasonicVLog:
        return vLogToLin(c);
    case cameraColorSpace::kBlackmagicFilmGen5:
        return bmdFilmGen5ToLin(c);
    default:
        return c;
    }
}

__device__ __forceinline__ float encodeCamera(int code, float l) {
    switch (code) {
    case cameraColorSpace::kDaVinciIntermediate:
        return linToDaVinciIntermediate(l);
    case cameraColorSpace::kArriLogC3:
        return linToLogC3(l);
    case cameraColorSpace::kArriLogC4:
        return linToLogC4(l);
    case cameraColorSpace::kRedLog3G10:
        return linToLog3G10(l);
    case cameraColorSpace::kSonySLog3:
        return linToSLog3(l);
    case cameraColorSpace::kPanasonicVLog:
        return linToVLog(l);
    case cameraColorSpace::kBlackmagicFilmGen5:
        return linToBmdFilmGen5(l);
    default:
        return l;
    }
}

__device__ __forceinline__ float3 decodeCamera(int code, float3 c) {
    return make_float3(decodeCamera(code, c.x), decodeCamera(code, c.y), decodeCamera(code, c.z));
}

__device__ __forceinline__ float3 encodeCamera(int code, float3 l) {
    return make_float3(encodeCamera(code, l.x), encodeCamera(code, l.y), encodeCamera(code, l.z));
}

// Linear camera RGB in the code's primaries to CIE XYZ, D65.
__device__ __forceinline__ float3 cameraToXyz(int code, float3 rgb) {
    switch (code) {
    case cameraColorSpace::kDaVinciIntermediate:
        return applyMatrix(DAVINCIWIDEGAMUT_2_XYZ_MAT, rgb);
    case cameraColorSpace::kArriLogC3:
        return applyMatrix(ARRIWIDEGAMUT3_2_XYZ_MAT, rgb);
    case cameraColorSpace::kArriLogC4:
        return applyMatrix(ARRIWIDEGAMUT4_2_XYZ_MAT, rgb);
    case cameraColorSpace::kRedLog3G10:
        return applyMatrix(REDWIDEGAMUT_2_XYZ_MAT, rgb);
    case cameraColorSpace::kSonySLog3:
        return applyMatrix(SGAMUT3CINE_2_XYZ_MAT, rgb);
    case cameraColorSpace::kPanasonicVLog:
        return applyMatrix(VGAMUT_2_XYZ_MAT, rgb);
    case cameraColorSpace::kBlackmagicFilmGen5:
        return applyMatrix(BMWIDEGAMUT_2_XYZ_MAT, rgb);
    default:
        return rgb;
    }
}

__device__ __forceinline__ float3 xyzToCamera(int code, float3 xyz) {
    switch (code) {
    case cameraColorSpace::kDaVinciIntermediate:
        return applyMatrix(XYZ_2_DAVINCIWIDEGAMUT_MAT, xyz);
    case cameraColorSpace::kArriLogC3:
        return applyMatrix(XYZ_2_ARRIWIDEGAMUT3_MAT, xyz);
    case cameraColorSpace::kArriLogC4:
        return applyMatrix(XYZ_2_ARRIWIDEGAMUT4_MAT, xyz);
    case cameraColorSpace::kRedLog3G10:
        return applyMatrix(XYZ_2_REDWIDEGAMUT_MAT, xyz);
    case cameraColorSpace::kSonySLog3:
        return applyMatrix(XYZ_2_SGAMUT3CINE_MAT, xyz);
    case cameraColorSpace::kPanasonicVLog:
        return applyMatrix(XYZ_2_VGAMUT_MAT, xyz);
    case cameraColorSpace::kBlackmagicFilmGen5:
        return applyMatrix(XYZ_2_BMWIDEGAMUT_MAT, xyz);
    default:
        return xyz;
    }
}
