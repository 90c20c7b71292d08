#pragma once

// Test tooling, not shipped: the Morvelane description under an effect that holds only the four
// look modules and renders, instead of a picture, the frame's settings record: its bytes fill the
// start of the output image's bottom row, which must be at least kRecordPixels wide.

#include "MorvelaneModulesSettings.h"

namespace lookModulesProbe {

inline constexpr int kRecordPixels = static_cast<int>(
    (sizeof(VOR::MorvelaneModulesSettings) + 4 * sizeof(float) - 1) / (4 * sizeof(float)));

// Push buttons that call the grain module's setCuratedColors with choice 0 and choice 1.
inline constexpr char kCurated35mmAButton[] = "probe_curatedColors0";
inline constexpr char kCuratedAdvancedButton[] = "probe_curatedColors1";

// While on, the probe renders the default look of DefaultLook.h instead of the modules' record.
inline constexpr char kRenderDefaultLook[] = "probe_renderDefaultLook";

} // namespace lookModulesProbe
