#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Colour matrices are row-major and act on column vectors: out[i] = sum over j of M[i][j] * in[j].
// RGB-to-XYZ matrices of the camera gamuts are the normalised primary matrices derived from the
// published chromaticities; every XYZ_2_ matrix is the inverse of its partner.
static __constant__ const float ID_MAT[3][3] = {
    {1.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 1.0f},
};

// Bradford cone response.
static __constant__ const float XYZ_2_LMS_MAT[3][3] = {
    {0.8951f, 0.2664f, -0.1614f},
    {-0.7502f, 1.7135f, 0.0367f},
    {0.0389f, -0.0685f, 1.0296f},
};
static __constant__ const float LMS_2_XYZ_MAT[3][3] = {
    {0.986992896f, -0.147054255f, 0.159962654f},
    {0.432305276f, 0.518360257f, 0.049291227f},
    {-0.00852866471f, 0.0400428213f, 0.968486667f},
};

// Bradford adaptation between D65 (0.3127, 0.3290) and the ACES white.
static __constant__ const float D65_2_ACESD60_CAT[3][3] = {
    {1.01303494f, 0.00610525766f, -0.0149709433f},
    {0.00769822998f, 0.998163342f, -0.00503203832f},
    {-0.00284131733f, 0.00468515651f, 0.924506128f},
};
static __constant__ const float ACESD60_2_D65_CAT[3][3] = {
    {0.987223983f, -0.00611322839f, 0.0159532875f},
    {-0.00759837171f, 1.00186145f, 0.00533003593f},
    {0.00307257706f, -0.0050959615f, 1.08168066f},
};

// Bradford adaptation between the daylight white (0.312720269, 0.329125285) and the ACES white.
static __constant__ const float D65CIE_2_ACESD60_CAT[3][3] = {
    {1.01314354f, 0.00618067198f, -0.0148674073f},
    {0.00782625098f, 0.998012364f, -0.0050068819f},
    {-0.00280823838f, 0.00462178141f, 0.92526263f},
};
static __constant__ const float ACESD60_2_D65CIE_CAT[3][3] = {
    {0.987118602f, -0.00618650625f, 0.0158278514f},
    {-0.00772560062f, 1.00201488f, 0.0052980748f},
    {0.00303456606f, -0.00502394373f, 1.08079576f},
};

// ITU-R BT.709 / sRGB primaries, D65.
static __constant__ const float sRGB_2_XYZ_MAT[3][3] = {
    {0.412390798f, 0.357584327f, 0.180480793f},
    {0.212639004f, 0.715168655f, 0.0721923187f},
    {0.0193308182f, 0.119194783f, 0.950532138f},
};
static __constant__ const float XYZ_2_sRGB_MAT[3][3] = {
    {3.2409699f, -1.5373832f, -0.498610765f},
    {-0.969243646f, 1.8759675f, 0.0415550582f},
    {0.0556300804f, -0.203976959f, 1.05697155f},
};

// ACES AP1 primaries, ACES white.
static __constant__ const float AP1_2_XYZ_MAT[3][3] = {
    {0.662454188f, 0.134004205f, 0.156187683f},
    {0.272228718f, 0.674081743f, 0.0536895171f},
    {-0.00557464967f, 0.0040607336f, 1.01033914f},
};
static __constant__ const float XYZ_2_AP1_MAT[3][3] = {
    {1.6410234f, -0.324803293f, -0.236424699f},
    {-0.663662851f, 1.61533165f, 0.0167563483f},
    {0.0117218941f, -0.00828444213f, 0.988394856f},
};

// ACES AP0 primaries, ACES white.
static __constant__ const float XYZ_2_AP0_MAT[3][3] = {
    {1.04981101f, 0.0f, -9.74845389e-05f},
    {-0.495903015f, 1.37331307f, 0.0982400328f},
    {0.0f, 0.0f, 0.991252005f},
};

// Between AP0 and AP1 as published with ACEScg.
static __constant__ const float AP0_2_AP1_MAT[3][3] = {
    {1.4514393161f, -0.2365107469f, -0.2149285693f},
    {-0.0765537734f, 1.1762296998f, -0.0996759264f},
    {0.0083161484f, -0.0060324498f, 0.9977163014f},
};
static __constant__ const float AP1_2_AP0_MAT[3][3] = {
    {0.6954522414f, 0.1406786965f, 0.1638690622f},
    {0.0447945634f, 0.8596711185f, 0.0955343182f},
    {-0.0055258826f, 0.0040252103f, 1.0015006723f},
};

// ARRI Wide Gamut 3, D65.
static __constant__ const float ARRIWIDEGAMUT3_2_XYZ_MAT[3][3] = {
    {0.638007641f, 0.214703858f, 0.09774445f},
    {0.291953772f, 0.823841035f, -0.115794823f},
    {0.00279827905f, -0.0670342371f, 1.15329373f},
};
static __constant__ const float XYZ_2_ARRIWIDEGAMUT3_MAT[3][3] = {
    {1.7890656f, -0.482533872f, -0.20007579f},
    {-0.63984865f, 1.39639997f, 0.194432288f},
    {-0.0415315442f, 0.0823353752f, 0.878868461f},
};

// ARRI Wide Gamut 4, D65.
static __constant__ const float ARRIWIDEGAMUT4_2_XYZ_MAT[3][3] = {
    {0.704858303f, 0.129760295f, 0.115837313f},
    {0.254524171f, 0.781477749f, -0.0360019095f},
    {0.0f, 0.0f, 1.0890578f},
};
static __constant__ const float XYZ_2_ARRIWIDEGAMUT4_MAT[3][3] = {
    {1.50921547f, -0.250597358f, -0.16881147f},
    {-0.491545439f, 1.36124551f, 0.0972829387f},
    {0.0f, 0.0f, 0.918224931f},
};

// REDWideGamutRGB, D65.
static __constant__ const float REDWIDEGAMUT_2_XYZ_MAT[3][3] = {
    {0.735275269f, 0.068609409f, 0.146571264f},
    {0.286694109f, 0.842979133f, -0.129673228f},
    {-0.07968086f, -0.347343206f, 1.51608181f},
};
static __constant__ const float XYZ_2_REDWIDEGAMUT_MAT[3][3] = {
    {1.41280651f, -0.177523196f, -0.151770726f},
    {-0.486203283f, 1.29069638f, 0.157400608f},
    {-0.0371390097f, 0.286375999f, 0.687679768f},
};

// Sony S-Gamut3.Cine, D65.
static __constant__ const float SGAMUT3CINE_2_XYZ_MAT[3][3] = {
    {0.5990839f, 0.248925522f, 0.102446489f},
    {0.215075821f, 0.885068476f, -0.100144319f},
    {-0.0320658498f, -0.0276583899f, 1.14878201f},
};
static __constant__ const float XYZ_2_SGAMUT3CINE_MAT[3][3] = {
    {1.84677899f, -0.525986135f, -0.210545212f},
    {-0.444153249f, 1.25944293f, 0.149399966f},
    {0.0408554226f, 0.0156408902f, 0.868207276f},
};

// Panasonic V-Gamut, D65.
static __constant__ const float VGAMUT_2_XYZ_MAT[3][3] = {
    {0.679644465f, 0.152211413f, 0.118600048f},
    {0.260685563f, 0.774894476f, -0.0355800129f},
    {-0.00931019802f, -0.00461246725f, 1.10298038f},
};
static __constant__ const float XYZ_2_VGAMUT_MAT[3][3] = {
    {1.58901179f, -0.313204497f, -0.180964857f},
    {-0.534052908f, 1.39601147f, 0.102457672f},
    {0.011179449f, 0.00319412816f, 0.90553534f},
};

// Blackmagic Wide Gamut Generation 5, its own D65 (0.3127170, 0.3290312).
static __constant__ const float BMWIDEGAMUT_2_XYZ_MAT[3][3] = {
    {0.606530368f, 0.220408097f, 0.123479001f},
    {0.267989397f, 0.832730889f, -0.100720286f},
    {-0.0294421669f, -0.0866106078f, 1.20486081f},
};
static __constant__ const float XYZ_2_BMWIDEGAMUT_MAT[3][3] = {
    {1.86638236f, -0.518397331f, -0.234609812f},
    {-0.600342512f, 1.37814891f, 0.176731825f},
    {0.00245199376f, 0.0863996744f, 0.836942732f},
};

// The ACES white as XYZ with Y = 1.
static __constant__ const float ACESD60_XYZ[3] = {0.952646077f, 1.0f, 1.00882518f};

// D65 (6500 K) in mired.
static __constant__ const float D65_MD = 153.846161f;

// ACES Reference Gamut Compression: per-channel distance limits, thresholds and power.
static __constant__ const float LIM_CYAN = 1.147f;
static __constant__ const float LIM_MAGENTA = 1.264f;
static __constant__ const float LIM_YELLOW = 1.312f;
static __constant__ const float THR_CYAN = 0.815f;
static __constant__ const float THR_MAGENTA = 0.803f;
static __constant__ const float THR_YELLOW = 0.880f;
static __constant__ const float PWR = 1.2f;

// DaVinci Wide Gamut, D65, as published by Blackmagic Design (DaVinci Resolve 17 Wide Gamut
// Intermediate); the green primary is x 0.1682, the value the published matrices are made from.
static __constant__ const float DAVINCIWIDEGAMUT_2_XYZ_MAT[3][3] = {
    {0.70062239f, 0.14877482f, 0.10105872f},
    {0.27411851f, 0.87363190f, -0.14775041f},
    {-0.09896291f, -0.13789533f, 1.32591599f},
};
static __constant__ const float XYZ_2_DAVINCIWIDEGAMUT_MAT[3][3] = {
    {1.51667204f, -0.28147805f, -0.14696363f},
    {-0.46491710f, 1.25142378f, 0.17488461f},
    {0.06484905f, 0.10913934f, 0.76141462f},
};
