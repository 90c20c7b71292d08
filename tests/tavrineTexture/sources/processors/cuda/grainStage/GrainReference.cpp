/*
 * A double-precision model of the grain, used to check the single-precision kernels value by
 * value. referenceGrainNoise turns a frame's twelve draws and a pixel index into six normal values
 * through the hash and Box–Muller. referenceGrainPixel then takes the two resampled grain images
 * and the working pixel, and walks the whole chain. It picks the base colour and weights the grain
 * by luma zone, edge and size blend. It couples the channels, applies the curated tetrahedral mix
 * and the Lab saturation, and adds the result in ACEScct. The colour helpers (HSP, AP1 to XYZ,
 * L*a*b*) feed both the curated corners and the visualisations.
 */
#include "GrainReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;

// CIE constants of the effect's L*a*b*, relative to the ACES white.
const double kEpsilon = 0.008856;
// kKappa * kEpsilon ≈ 8.0 is the L* below which the inverse takes the linear branch.
const double kKappa = 903.3;
// The ACES white as XYZ with Y = 1: X = x / y and Z = (1 - x - y) / y, from the chromaticity
// (0.32168, 0.33767).
const Rgb kAcesWhite{0.32168 / 0.33767, 1.0, (1.0 - 0.32168 - 0.33767) / 0.33767};

// The hash reads the float's bit pattern, not its value. memcpy copies the bits without changing
// them.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The product is rounded to float before hashing, so it hashes the same word that a
// single-precision product would. Its low 23 bits over 2^23 give a uniform value in [0, 1) in
// steps of 2^-23. For example, 0x400000 gives 0.5.
double uniformFromHash(float draw, float salt) {
    const float product = draw * salt;
    const std::uint32_t mantissa = referenceJenkinsHash(bitsOf(product)) & 0x007FFFFFu;
    return static_cast<double>(mantissa) / 8388608.0;
}

// This is the cosine branch of Box–Muller. A u1 of exactly 0 would make log return -infinity, so
// it is replaced by 0.0001, which caps the magnitude near sqrt(-2 ln 1e-4) ≈ 4.29.
double gaussianOf(double u1, double u2) {
    const double u = u1 == 0.0 ? 0.0001 : u1;
    return std::cos(2.0 * kPi * u2) * std::sqrt(-2.0 * std::log(u));
}

Rgb add(const Rgb& a, const Rgb& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Rgb scale(const Rgb& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}

Rgb sub(const Rgb& a, const Rgb& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Black + the three steps from black to white along the cube edges that the channel order takes:
// min to white, the secondary of the two largest channels, the primary of the largest.
Rgb tetrahedralMix(const Rgb& c, const Rgb& red, const Rgb& green, const Rgb& blue, const Rgb& cyan,
                   const Rgb& magenta, const Rgb& yellow) {
    // Example (0.8, 0.5, 0.2) takes the r ≥ g ≥ b branch and gives red * 0.3 + yellow * 0.3 +
    // white * 0.2. With pure corners that is (0.8, 0.5, 0.2) again. At ties the weight of the
    // differing corner is 0, so the choice of branch doesn't matter.
    const double r = c[0];
    const double g = c[1];
    const double b = c[2];
    const Rgb white{1.0, 1.0, 1.0};
    const Rgb* primary;
    const Rgb* secondary;
    double largest;
    double middle;
    double smallest;
    if (r >= g && g >= b) {
        primary = &red, secondary = &yellow, largest = r, middle = g, smallest = b;
    } else if (r >= b && b >= g) {
        primary = &red, secondary = &magenta, largest = r, middle = b, smallest = g;
    } else if (b >= r && r >= g) {
        primary = &blue, secondary = &magenta, largest = b, middle = r, smallest = g;
    } else if (b >= g && g >= r) {
        primary = &blue, secondary = &cyan, largest = b, middle = g, smallest = r;
    } else if (g >= b && b >= r) {
        primary = &green, secondary = &cyan, largest = g, middle = b, smallest = r;
    } else {
        primary = &green, secondary = &yellow, largest = g, middle = r, smallest = b;
    }
    return add(add(scale(*primary, largest - middle), scale(*secondary, middle - smallest)),
               scale(white, smallest));
}

Rgb grey(double v) {
    return {v, v, v};
}

double lumaOf(const Rgb& c) {
    // Rec. 709 luma weights, applied to the linear base colour.
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

Rgb coupled(const Rgba& g, double d) {
    // Only the first three channels are read. At d = 0 the channels are unchanged. At d = 1 each
    // becomes the sum of all three, so they are equal.
    return {g[0] + d * (g[1] + g[2]), g[1] + d * (g[0] + g[2]), g[2] + d * (g[0] + g[1])};
}

Rgb curated(const Rgb& grain, const VOR::GrainModuleSettings& s) {
    // Each corner's brightness is the square root of its HSP weight. For red, hue 1.0 falls in the
    // last sixth with f = 0, and saturation 1 gives (1, 0, 0). The other corners likewise come out
    // pure, up to rounding, when their hue offset is 0 and saturation is 1, and the mix then
    // returns the grain itself.
    const Rgb red = referenceHspToRgb(1.0 + s.tetraHueR, s.tetraSatR, std::sqrt(0.299));
    const Rgb green = referenceHspToRgb(1.0 / 3.0 + s.tetraHueG, s.tetraSatG, std::sqrt(0.587));
    const Rgb blue = referenceHspToRgb(2.0 / 3.0 + s.tetraHueB, s.tetraSatB, std::sqrt(0.114));
    const Rgb cyan = referenceHspToRgb(0.5 + s.tetraHueC, s.tetraSatC, std::sqrt(0.701));
    const Rgb magenta = referenceHspToRgb(5.0 / 6.0 + s.tetraHueM, s.tetraSatM, std::sqrt(0.413));
    const Rgb yellow = referenceHspToRgb(1.0 / 6.0 + s.tetraHueY, s.tetraSatY, std::sqrt(0.886));
    const Rgb mix = tetrahedralMix(grain, red, green, blue, cyan, magenta, yellow);
    // Blend 0 returns the grain untouched and blend 1 the full mix. Values between interpolate
    // linearly.
    return add(grain, scale(sub(mix, grain), s.curatedBlend));
}

Rgb perChannel(const Rgb& c, double (*f)(double)) {
    return {f(c[0]), f(c[1]), f(c[2])};
}

Rgb saturated(const Rgb& code, double saturation) {
    // The grain offset is treated as an ACEScct code and taken through linear AP1 and XYZ to Lab.
    // Only a* and b* are scaled. With saturation 0 the XYZ becomes proportional to the white,
    // which the AP1 matrix maps back to equal channels.
    const Matrix3 toXyz = referenceAp1ToXyz();
    Rgb lab = referenceLabFromXyz(matrixTimes(toXyz, perChannel(code, referenceAcescctToLin)));
    lab[1] *= saturation;
    lab[2] *= saturation;
    return perChannel(matrixTimes(inverse(toXyz), referenceXyzFromLab(lab)), referenceLinToAcescct);
}

Rgb baseColor(const GrainPixelInputs& in, const VOR::GrainModuleSettings& grain) {
    const Rgb image{in.image[0], in.image[1], in.image[2]};
    // With visualisation off, the working pixel is the base. Otherwise mode 0 is a solid grey,
    // mode 1 a gradient and mode 2 a hue disc using visuSolid as the hue. Any other mode falls
    // back to the image.
    if (!grain.visuEnabled) {
        return image;
    }
    switch (grain.visualizeOptions) {
    case 0:
        return grey(referenceAcescctToLin(grain.visuSolid));
    case 1:
        return grey(referenceAcescctToLin(referenceGradientCode(in.x, in.width)));
    case 2:
        return referenceFadingHueColor(in.x, in.y, in.width, in.height, grain.visuSolid);
    default:
        return image;
    }
}

} // namespace

std::uint32_t referenceJenkinsHash(std::uint32_t v) {
    // All arithmetic wraps modulo 2^32. The test file works 1 through to 307143837 by hand.
    std::uint32_t h = v;
    h += h << 10;
    h ^= h >> 6;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

std::array<double, 6> referenceGrainNoise(const float (&draws)[12], int x, int y, int width) {
    // The index is formed in long long, so y * width + x can't overflow int before it is converted
    // to float. The salt is 4 * index + 1.
    const float salt =
        static_cast<float>(4 * (static_cast<long long>(y) * width + static_cast<long long>(x)) + 1);
    double u[12];
    for (int k = 0; k < 12; ++k) {
        u[k] = uniformFromHash(draws[k], salt);
    }
    // Layer k's first value pairs uniforms 2k-2 and 2k-1, and its second pairs 2k+4 and 2k+5. For
    // example, layer 2 reads u2, u3 and u8, u9.
    return {gaussianOf(u[0], u[1]), gaussianOf(u[6], u[7]), gaussianOf(u[2], u[3]),
            gaussianOf(u[8], u[9]), gaussianOf(u[4], u[5]), gaussianOf(u[10], u[11])};
}

double referenceZoneAmount(double luma, const VOR::GrainModuleSettings& grain) {
    // Each stop is 4 times the one before, from 0.045 on. The amount falls to 0 at 11.52, and a
    // NaN or brighter luma gives 0.
    const double stops[] = {0.0, 0.045, 0.18, 0.72, 2.88, 11.52};
    const double amounts[] = {grain.luma0, grain.luma1, grain.luma2, grain.luma3, grain.luma4, 0.0};
    if (std::isnan(luma) || luma >= stops[5]) {
        return 0.0;
    }
    int segment = 0;
    // The loop stops at segment 4, so a luma below 0 stays in segment 0 and extrapolates from
    // luma0 with a negative t.
    while (segment < 4 && luma >= stops[segment + 1]) {
        ++segment;
    }
    // Example: luma 0.45 is in segment 2, with t = 0.27 / 0.54 = 0.5, so it gets the midpoint of
    // luma2 and luma3.
    const double t = (luma - stops[segment]) / (stops[segment + 1] - stops[segment]);
    return amounts[segment] + t * (amounts[segment + 1] - amounts[segment]);
}

// An edge that is not a number counts as a full edge.
double referenceEdgeFactor(double edge, double edgeBlend) {
    // The edge is raised to the power 1/0.7 with its sign kept. For example, 0.5 gives about
    // 0.372, so blend 1 leaves a factor of 0.628. m is capped at 1, so the factor never drops
    // below 1 - edgeBlend before the max.
    double m = edge == 0.0 ? 0.0 : std::copysign(std::pow(std::fabs(edge), 1.0 / 0.7), edge);
    if (std::isnan(m)) {
        m = 1.0;
    }
    return std::max(0.0, 1.0 - edgeBlend * std::min(m, 1.0));
}

double referenceSizeBlend(double luma, double pivot) {
    double q;
    // A pivot of 0 turns the ramp into a step at luma 0.
    if (pivot == 0.0) {
        q = luma >= 0.0 ? 1.0 : 0.0;
    } else {
        // The ramp runs from luma = 0.2 pivot (q = 0) to 1.6 pivot (q = 1). At luma = pivot, q ≈
        // 0.571, and the smoothstep gives about 0.606.
        q = std::clamp((luma / (2.0 * pivot) - 0.1) / 0.7, 0.0, 1.0);
    }
    return q * q * (3.0 - 2.0 * q);
}

// The HSP model (weights 0.299, 0.587, 0.114): in each sixth of the hue circle the largest, middle
// and smallest channels are fixed; the middle lies at fraction f between the other two, and the
// smallest is (1 - s) times the largest. Solving the brightness equation for the largest channel.
Rgb referenceHspToRgb(double hue, double saturation, double brightness) {
    const double weights[3] = {0.299, 0.587, 0.114};
    // Per sextant: channel indices of largest, middle, smallest, and f from the hue.
    struct Sextant {
        int largest, middle, smallest;
    };
    const Sextant sextants[6] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};
    // The boundaries are rounded to float, as the single-precision side sees them. Any hue from
    // 5/6 up, including 1.0 and above, stays in the last sixth, since the hue is never wrapped.
    int index = 5;
    for (int k = 0; k < 5; ++k) {
        if (hue < static_cast<double>(static_cast<float>((k + 1) / 6.0))) {
            index = k;
            break;
        }
    }
    const double start = index / 6.0;
    // Rising sixths move the middle channel up from the smallest, falling ones down.
    const double f = index % 2 == 0 ? 6.0 * (hue - start) : 6.0 * (start + 1.0 / 6.0 - hue);
    const Sextant& order = sextants[index];
    const double ratio = 1.0 - saturation; // smallest / largest
    // middle = smallest + f (largest - smallest) = largest (ratio + f (1 - ratio))
    const double middleRatio = ratio + f * (1.0 - ratio);
    // Example: hue 0.1 and saturation 0.5 give f = 0.6, a ratio of 0.5 and a middleRatio of 0.8.
    // So largest = brightness / sqrt(0.299 + 0.587 × 0.64 + 0.114 × 0.25) ≈ brightness / 0.8386.
    const double largest =
        brightness /
        std::sqrt(weights[order.largest] + weights[order.middle] * middleRatio * middleRatio +
                  weights[order.smallest] * ratio * ratio);
    Rgb rgb{};
    rgb[order.largest] = largest;
    rgb[order.middle] = largest * middleRatio;
    rgb[order.smallest] = largest * ratio;
    return rgb;
}

Matrix3 referenceAp1ToXyz() {
    // These are the AP1 primaries' xy chromaticities. Each column below is the XYZ of one primary
    // at Y = 1.
    const double primaries[3][2] = {{0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}};
    Matrix3 columns{};
    for (int p = 0; p < 3; ++p) {
        const double x = primaries[p][0];
        const double y = primaries[p][1];
        columns[0][p] = x / y;
        columns[1][p] = 1.0;
        columns[2][p] = (1.0 - x - y) / y;
    }
    // The scales solve columns × scales = white, so the finished matrix maps (1, 1, 1) to the ACES
    // white.
    const Rgb scales = matrixTimes(inverse(columns), kAcesWhite);
    Matrix3 m{};
    for (int row = 0; row < 3; ++row) {
        for (int p = 0; p < 3; ++p) {
            m[row][p] = columns[row][p] * scales[p];
        }
    }
    return m;
}

Rgb referenceLabFromXyz(const Rgb& xyz) {
    // The cube root is used above epsilon and the linear segment below it, so very dark values
    // stay finite and continuous.
    auto f = [](double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; };
    const double fx = f(xyz[0] / kAcesWhite[0]);
    const double fy = f(xyz[1] / kAcesWhite[1]);
    const double fz = f(xyz[2] / kAcesWhite[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Rgb referenceXyzFromLab(const Rgb& lab) {
    const double fy = (lab[0] + 16.0) / 116.0;
    const double fx = fy + lab[1] / 500.0;
    const double fz = fy - lab[2] / 200.0;
    auto inverseF = [](double t) {
        const double cube = t * t * t;
        return cube > kEpsilon ? cube : (116.0 * t - 16.0) / kKappa;
    };
    // L* up to about 8 lies on the linear segment, so Y is inverted from L* directly there.
    const double y = lab[0] > kKappa * kEpsilon ? fy * fy * fy : lab[0] / kKappa;
    return {inverseF(fx) * kAcesWhite[0], y * kAcesWhite[1], inverseF(fz) * kAcesWhite[2]};
}

double referenceGradientCode(int x, int width) {
    // The middle ninth of the frame is flat at 0.414. Left of it the code ramps from 0 at x = 0.
    // Right of it, x × 0.414 / b climbs above 0.414. For width 9: a = 4, b = 5, x = 2 gives 0.207
    // and x = 8 gives about 0.662.
    const long long a = 4LL * width / 9;
    const long long b = 5LL * width / 9;
    double code = 0.414;
    if (x < a) {
        code = x * 0.414 / static_cast<double>(a);
    }
    if (x > b) {
        code = x * 0.414 / static_cast<double>(b);
    }
    return code;
}

Rgb referenceFadingHueColor(int x, int y, int width, int height, double hue) {
    const Matrix3 toXyz = referenceAp1ToXyz();
    // This is the L* of an ACEScct 0.414 grey, so the disc keeps one lightness everywhere.
    const double lightness =
        referenceLabFromXyz(matrixTimes(toXyz, grey(referenceAcescctToLin(0.414))))[0];
    const double r =
        std::hypot(static_cast<double>(x) / width - 0.5, static_cast<double>(y) / height - 0.5);
    // The radius is measured in coordinates normalised to the frame. The chroma is 22 out to 0.2
    // and fades by smoothstep to 0 at 0.5. For example, r = 0.35 gives q = 0.5, so the chroma is
    // 11.
    const double q = std::clamp((r - 0.2) / 0.3, 0.0, 1.0);
    const double chroma = 22.0 - 22.0 * q * q * (3.0 - 2.0 * q);
    const Rgb lab{lightness, chroma * std::cos(2.0 * kPi * hue),
                  chroma * std::sin(2.0 * kPi * hue)};
    return matrixTimes(inverse(toXyz), referenceXyzFromLab(lab));
}

Rgba referenceGrainPixel(const GrainPixelInputs& in, const VOR::GrainModuleSettings& grain) {
    const Rgb base = baseColor(in, grain);
    const double luma = lumaOf(base);
    const double edgeFactor = referenceEdgeFactor(in.edge, grain.edgeBlend);
    // Mode 3 shows the edge factor itself as a grey (0.484 times the factor) and keeps the image's
    // alpha.
    if (grain.visuEnabled && grain.visualizeOptions == 3) {
        const double shade = 0.484 * edgeFactor;
        return {shade, shade, shade, in.image[3]};
    }
    // The edge factor is dropped while a visualisation is on, so the grain shows over the test
    // pattern unattenuated.
    const double amount =
        grain.blend * referenceZoneAmount(luma, grain) * (grain.visuEnabled ? 1.0 : edgeFactor);
    const Rgb regular = scale(coupled(in.regular, grain.channelMix), amount);
    const Rgb large = scale(coupled(in.large, grain.channelMix), amount);
    // A size blend of 1 (bright) keeps only the regular grain, and 0 (dark) only the large grain.
    const Rgb sized =
        add(large, scale(sub(regular, large), referenceSizeBlend(luma, grain.separationPivot)));
    const Rgb grainCode = saturated(curated(sized, grain), grain.globalSat);
    const Rgb baseCode = perChannel(base, referenceLinToAcescct);
    // The grain is added in ACEScct to the base's code, and the alpha is set to 1.
    return {baseCode[0] + grainCode[0], baseCode[1] + grainCode[1], baseCode[2] + grainCode[2],
            1.0};
}
