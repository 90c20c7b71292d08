#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"

// One launch of a colour transform on host pixels, run to completion on the default stream. The
// launch error it reports (cudaSuccess when none) goes to `launchError` when given.

// k_initModule: the source frame into a working image in ACEScct, or in linear values.
HostImage runInitModule(const HostImage& source, const VOR::MorvelaneModulesSettings& settings,
                        cudaError_t* launchError = nullptr);
HostImage runInitModuleLinear(const HostImage& source,
                              const VOR::MorvelaneModulesSettings& settings);

// k_outModule: a working image and the source frame into the destination frame.
HostImage runOutModule(const HostImage& working, const HostImage& source,
                       const VOR::MorvelaneModulesSettings& settings,
                       cudaError_t* launchError = nullptr);

// k_linearization or k_logarization of a working image, in place.
HostImage runLinearization(const HostImage& working);
HostImage runLogarization(const HostImage& working);

// Colour management on with the given camera code.
VOR::MorvelaneModulesSettings colourManaged(int code, bool gamutCompression);

// A region of interest with the borders shown or not.
VOR::MorvelaneModulesSettings regionOfInterest(float ratio, float zoom, float offsetWidth,
                                               float offsetHeight, bool showBorders);
