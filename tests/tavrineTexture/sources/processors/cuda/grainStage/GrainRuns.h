#pragma once

#include "GpuTestImages.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "processors/cuda/GrainRandoms.h"

#include <array>

// Grain settings as the module gives them with every parameter at its default ("35mm A"), in a
// record whose other modules are switched off.
VOR::MorvelaneModulesSettings grainOnlySettings();

// The grain kernels on host pixels, run to completion on the default stream.

// The three two-channel noise layers of a width x height grain-size field, pixel by pixel.
std::array<HostImage, 3> grainFieldNoise(int width, int height, const VOR::GrainRandoms& randoms);

// The kept parts of the two softened grain images of a width x height frame with the settings'
// grain size and softness.
std::array<HostImage, 2> runGrainImages(int width, int height, const VOR::GrainRandoms& randoms,
                                        const VOR::MorvelaneModulesSettings& settings);

// The final kernel on a working image in ACEScct, a one-channel edge mask and the two grain images,
// all of the working image's size and taken as they are (resampled by 1); returns the working
// image it leaves.
HostImage runGrainExec(const HostImage& working, const HostImage& edges, const HostImage& regular,
                       const HostImage& large, const VOR::MorvelaneModulesSettings& settings);
// The same with the output transform done in the kernel: returns the destination frame it writes
// for the source frame `source`.
HostImage runGrainExecToFrame(const HostImage& working, const HostImage& edges,
                              const HostImage& regular, const HostImage& large,
                              const VOR::MorvelaneModulesSettings& settings,
                              const HostImage& source);

// A stream of the GPU runtime made once per test process: render contexts stay cached under its
// handle, which a destroyed stream could hand to the next one.
cudaStream_t grainTestStream();

// The source frame (ACEScct, four channels) through runCudaPipeline on the test stream, waited
// for: the destination frame, and the working image the grain stage leaves when it does not write
// the frame itself (the stage run once more on the stream's context, whose working image still
// holds the grain's input).
struct GrainRender {
    HostImage working;
    HostImage output;
};
GrainRender renderWithGrain(const HostImage& source, const VOR::MorvelaneModulesSettings& settings);

// An ACEScct frame with a smooth spread of colours from shadows to highlights.
HostImage acescctFrame(int width, int height, float alpha = 1.0f);

// grainOnlySettings with the largest amount in every zone.
VOR::MorvelaneModulesSettings strongGrainSettings();

// Strong grain shown on the solid grey display: a uniform base, no edge factor.
VOR::MorvelaneModulesSettings greyDisplaySettings();

// The grain of a width x height frame rendered on the grey display, as ACEScct offsets from the
// grey.
HostImage grainOnGrey(const VOR::MorvelaneModulesSettings& settings, int width = 64,
                      int height = 64);
