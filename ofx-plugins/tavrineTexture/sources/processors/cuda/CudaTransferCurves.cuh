#pragma once

#include "gpuRuntime/cudaRuntime.h"

// The camera transfer curves, each as a decode (camera code value to scene-linear) and an encode
// (the reverse). Every comparison is per channel and written so that a NaN takes the logarithmic
// or power branch; a negative linear value always takes the linear segment of an encode, so no
// logarithm of a negative number is taken there.

// Logarithms and exponentials through the GPU's base-2 intrinsics.
__device__ __forceinline__ float fastLog10(float v) {
    return __log2f(v) * 0.30103001f;
}
__device__ __forceinline__ float fastExp10(float v) {
    return exp2f(v * 3.32192809f);
}
__device__ __forceinline__ float fastLn(float v) {
    return __log2f(v) * 0.693147182f;
}
__device__ __forceinline__ float fastExp(float v) {
    return exp2f(v * 1.44269502f);
}

// DaVinci Intermediate.
constexpr float kDiA = 0.0075f;
constexpr float kDiB = 7.0f;
constexpr float kDiC = 0.07329248f;
constexpr float kDiM = 10.44426855f;
constexpr float kDiLinearCut = 0.00262409f;
constexpr float kDiLogCut = 0.02740668f;

__device__ __forceinline__ float daVinciIntermediateToLin(float c) {
    if (c <= kDiLogCut) {
        return c / kDiM;
    }
    return exp2f(c / kDiC - kDiB) - kDiA;
}

__device__ __forceinline__ float linToDaVinciIntermediate(float l) {
    if (l <= kDiLinearCut) {
        return l * kDiM;
    }
    return kDiC * (__log2f(l + kDiA) + kDiB);
}

// ARRI LogC3 at EI 800.
constexpr float kLogC3Cut = 0.010591f;
constexpr float kLogC3A = 5.555556f;
constexpr float kLogC3B = 0.052272f;
constexpr float kLogC3C = 0.24719f;
constexpr float kLogC3D = 0.385537f;
constexpr float kLogC3E = 5.367655f;
constexpr float kLogC3F = 0.092809f;
constexpr float kLogC3CodeCut = kLogC3E * kLogC3Cut + kLogC3F;

__device__ __forceinline__ float logC3ToLin(float c) {
    if (c <= kLogC3CodeCut) {
        return (c - kLogC3F) / kLogC3E;
    }
    return (fastExp10((c - kLogC3D) / kLogC3C) - kLogC3B) / kLogC3A;
}

__device__ __forceinline__ float linToLogC3(float l) {
    if (l <= kLogC3Cut) {
        return kLogC3E * l + kLogC3F;
    }
    return kLogC3C * fastLog10(kLogC3A * l + kLogC3B) + kLogC3D;
}

// ARRI LogC4: A = (2^18 - 16) / 117.45, B = (1023 - 95) / 1023, C = 95 / 1023,
// S = 7 ln 2 2^(7 - 14 C / B) / (A B), T = (2^(6 - 14 C / B) - 64) / A.
constexpr float kLogC4A = (262144.0f - 16.0f) / 117.45f;
constexpr float kLogC4B = (1023.0f - 95.0f) / 1023.0f;
constexpr float kLogC4C = 95.0f / 1023.0f;
constexpr float kLogC4S = 0.113597208610589f;
constexpr float kLogC4T = -0.0180569961199113f;

__device__ __forceinline__ float logC4ToLin(float c) {
    if (c <= 0.0f) {
        return c * kLogC4S + kLogC4T;
    }
    return (exp2f(14.0f * (c - kLogC4C) / kLogC4B + 6.0f) - 64.0f) / kLogC4A;
}

__device__ __forceinline__ float linToLogC4(float l) {
    if (l <= kLogC4T) {
        return (l - kLogC4T) / kLogC4S;
    }
    return ((__log2f(kLogC4A * l + 64.0f) - 6.0f) / 14.0f) * kLogC4B + kLogC4C;
}

// RED Log3G10 (IPP2).
constexpr float kLog3G10A = 0.224282f;
constexpr float kLog3G10B = 155.975327f;
constexpr float kLog3G10Offset = 0.01f;
constexpr float kLog3G10Slope = 15.1927f;

__device__ __forceinline__ float log3G10ToLin(float c) {
    const float shifted =
        c <= 0.0f ? c / kLog3G10Slope : (fastExp10(c / kLog3G10A) - 1.0f) / kLog3G10B;
    return shifted - kLog3G10Offset;
}

__device__ __forceinline__ float linToLog3G10(float l) {
    const float shifted = l + kLog3G10Offset;
    if (l <= -kLog3G10Offset) {
        return shifted * kLog3G10Slope;
    }
    return kLog3G10A * fastLog10(shifted * kLog3G10B + 1.0f);
}

// Sony S-Log3.
constexpr float kSLog3CodeBreak = 171.2102946929f;
constexpr float kSLog3LinearCut = 0.01125f;

__device__ __forceinline__ float sLog3ToLin(float c) {
    if (c < kSLog3CodeBreak / 1023.0f) {
        return (1023.0f * c - 95.0f) * kSLog3LinearCut / (kSLog3CodeBreak - 95.0f);
    }
    return fastExp10((1023.0f * c - 420.0f) / 261.5f) * 0.19f - 0.01f;
}

__device__ __forceinline__ float linToSLog3(float l) {
    if (l < kSLog3LinearCut) {
        return ((kSLog3CodeBreak - 95.0f) * l / kSLog3LinearCut + 95.0f) / 1023.0f;
    }
    return (420.0f + 261.5f * fastLog10((l + 0.01f) / 0.19f)) / 1023.0f;
}

// Panasonic V-Log.
constexpr float kVLogLinearCut = 0.01f;
constexpr float kVLogCodeCut = 0.181f;
constexpr float kVLogB = 0.00873f;
constexpr float kVLogC = 0.241514f;
constexpr float kVLogD = 0.598206f;

__device__ __forceinline__ float vLogToLin(float c) {
    if (c < kVLogCodeCut) {
        return (c - 0.125f) / 5.6f;
    }
    return fastExp10((c - kVLogD) / kVLogC) - kVLogB;
}

__device__ __forceinline__ float linToVLog(float l) {
    if (l < kVLogLinearCut) {
        return 5.6f * l + 0.125f;
    }
    return kVLogC * fastLog10(l + kVLogB) + kVLogD;
}

// Blackmagic Film Generation 5.
constexpr float kBmdA = 0.0869287625f;
constexpr float kBmdB = 0.00549407257f;
constexpr float kBmdC = 0.530013323f;
constexpr float kBmdD = 8.28360558f;
constexpr float kBmdE = 0.0924657509f;
constexpr float kBmdLinearCut = 0.005f;
constexpr float kBmdCodeCut = kBmdD * kBmdLinearCut + kBmdE;

__device__ __forceinline__ float bmdFilmGen5ToLin(float c) {
    if (c < kBmdCodeCut) {
        return (c - kBmdE) / kBmdD;
    }
    return fastExp((c - kBmdC) / kBmdA) - kBmdB;
}

__device__ __forceinline__ float linToBmdFilmGen5(float l) {
    if (l < kBmdLinearCut) {
        return kBmdD * l + kBmdE;
    }
    return kBmdA * fastLn(l + kBmdB) + kBmdC;
}
