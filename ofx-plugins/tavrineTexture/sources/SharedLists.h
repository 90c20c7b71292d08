#pragma once

#include <array>

namespace VOR {

// Resolution factor of each table entry of the resolution choice: "720p", "HD / 2K",
// "UHD / 4K", "Ultra High Res (8K)".
inline constexpr std::array<float, 4> resolutionFactors = {0.667f, 1.0f, 2.0f, 4.0f};

// Output aspect ratio of each table entry of the region-of-interest choice (its options 1 to 8).
inline constexpr std::array<float, 8> aspectRatios = {1.33f, 1.66f, 1.78f, 1.85f,
                                                      2.0f,  2.35f, 2.39f, 2.4f};

// Option texts of the camera colour-space choice; the option index plus 1 is the colour-space
// code that the colour transforms decode and encode. Stored projects keep the index, so the
// order never changes.
inline constexpr std::array<const char*, 7> cameraColorSpaces = {
    "Resolve | DaVinci Intermediate / DaVinci Wide Gamut",
    "ARRI | LogC3 / Wide Gamut 3",
    "ARRI | LogC4 / Wide Gamut 4",
    "RED | Log3G10 / REDWideGamutRGB",
    "SONY | SLog3 / SGamut3.Cine",
    "PANASONIC | V-Log / V-Gamut",
    "BLACKMAGIC | BM Gen.5 Film curve / BM Wide Gamut RGB",
};

} // namespace VOR
