/*
 * Pins the settings record's layout at compile time. Any file that includes this header fails to
 * compile if a field changes type or moves, or if a struct changes size or alignment. The offsets
 * are fixed numbers, so every compiler that includes this header is checked against the same
 * table. PIN_FIELD is undefined at the end, so it does not leak into files that include this
 * header.
 */
#pragma once

// The record's layout is a contract between the host code that fills it and the kernels that read
// it by value: every field at the same offset with the same type under every compiler.
#include "MorvelaneModulesSettings.h"

#include <cstddef>
#include <type_traits>

// Two assertions for each field: decltype must name exactly the given type, so a float turned
// double or int fails even at the same offset. offsetof must give the listed byte.
#define PIN_FIELD(Record, field, Type, offset)                                                     \
    static_assert(std::is_same<decltype(VOR::Record::field), Type>::value,                         \
                  #Record "::" #field " has the wrong type");                                      \
    static_assert(offsetof(VOR::Record, field) == (offset), #Record "::" #field " has moved")

// With these sizes, every bool is followed by padding up to the next 4-byte field.
static_assert(sizeof(bool) == 1 && sizeof(int) == 4 && sizeof(float) == 4,
              "the offsets below assume one-byte flags and 32-bit numbers");

// Each sub-record starts where the previous one ends: 0 + 40 = 40, 40 + 80 = 120, 120 + 32 = 152,
// 152 + 40 = 192, 192 + 152 = 344. The trailing bool at 344 takes one byte, and the size is padded
// to 348, the next multiple of the alignment 4.
PIN_FIELD(MorvelaneModulesSettings, globalSettings, VOR::GlobalModuleSettings, 0);
PIN_FIELD(MorvelaneModulesSettings, freqSep, VOR::FreqSepModuleSettings, 40);
PIN_FIELD(MorvelaneModulesSettings, halation, VOR::HalationModuleSettings, 120);
PIN_FIELD(MorvelaneModulesSettings, diffusion, VOR::DiffusionModuleSettings, 152);
PIN_FIELD(MorvelaneModulesSettings, grain, VOR::GrainModuleSettings, 192);
PIN_FIELD(MorvelaneModulesSettings, renderScaleBelowOne, bool, 344);
static_assert(sizeof(VOR::MorvelaneModulesSettings) == 348);
static_assert(alignof(VOR::MorvelaneModulesSettings) == 4);

// The bool at 0 is followed by three bytes of padding, so the int sits at 4. roiShow at 36 ends at
// 37, which rounds up to a size of 40.
PIN_FIELD(GlobalModuleSettings, cmsEnabled, bool, 0);
PIN_FIELD(GlobalModuleSettings, cmsColorSpace, int, 4);
PIN_FIELD(GlobalModuleSettings, rgcEnabled, bool, 8);
PIN_FIELD(GlobalModuleSettings, resolutionFactor, float, 12);
PIN_FIELD(GlobalModuleSettings, roiActive, bool, 16);
PIN_FIELD(GlobalModuleSettings, roiRatio, float, 20);
PIN_FIELD(GlobalModuleSettings, roiZoom, float, 24);
PIN_FIELD(GlobalModuleSettings, roiOffsetWidth, float, 28);
PIN_FIELD(GlobalModuleSettings, roiOffsetHeight, float, 32);
PIN_FIELD(GlobalModuleSettings, roiShow, bool, 36);
static_assert(sizeof(VOR::GlobalModuleSettings) == 40);

// The six gains fill 4 to 27. showZone at 32 pads to 36 for the int. The six blur strengths fill
// 40 to 63. The bool at 64 pads to the float at 68, and lumaBlend at 76 ends the record at 80.
PIN_FIELD(FreqSepModuleSettings, enabled, bool, 0);
PIN_FIELD(FreqSepModuleSettings, gain1_1, float, 4);
PIN_FIELD(FreqSepModuleSettings, gain1_2, float, 8);
PIN_FIELD(FreqSepModuleSettings, gain1_4, float, 12);
PIN_FIELD(FreqSepModuleSettings, gain1_8, float, 16);
PIN_FIELD(FreqSepModuleSettings, gain1_16, float, 20);
PIN_FIELD(FreqSepModuleSettings, gain1_32, float, 24);
PIN_FIELD(FreqSepModuleSettings, threshold, float, 28);
PIN_FIELD(FreqSepModuleSettings, showZone, bool, 32);
PIN_FIELD(FreqSepModuleSettings, showZoneInt, int, 36);
PIN_FIELD(FreqSepModuleSettings, blur1_1, float, 40);
PIN_FIELD(FreqSepModuleSettings, blur1_2, float, 44);
PIN_FIELD(FreqSepModuleSettings, blur1_4, float, 48);
PIN_FIELD(FreqSepModuleSettings, blur1_8, float, 52);
PIN_FIELD(FreqSepModuleSettings, blur1_16, float, 56);
PIN_FIELD(FreqSepModuleSettings, blur1_32, float, 60);
PIN_FIELD(FreqSepModuleSettings, toneSelectBool, bool, 64);
PIN_FIELD(FreqSepModuleSettings, toneSelectVal, float, 68);
PIN_FIELD(FreqSepModuleSettings, toneSelectGamma, float, 72);
PIN_FIELD(FreqSepModuleSettings, lumaBlend, float, 76);
static_assert(sizeof(VOR::FreqSepModuleSettings) == 80);

// showSelection at 24 pads to highlightSeparation at 28, giving 32 bytes.
PIN_FIELD(HalationModuleSettings, enabled, bool, 0);
PIN_FIELD(HalationModuleSettings, spatialStrength, float, 4);
PIN_FIELD(HalationModuleSettings, blend, float, 8);
PIN_FIELD(HalationModuleSettings, deltaSat, float, 12);
PIN_FIELD(HalationModuleSettings, deltaHue, float, 16);
PIN_FIELD(HalationModuleSettings, deltaBrightness, float, 20);
PIN_FIELD(HalationModuleSettings, showSelection, bool, 24);
PIN_FIELD(HalationModuleSettings, highlightSeparation, float, 28);
static_assert(sizeof(VOR::HalationModuleSettings) == 32);

// enhanceEnabled at 24 pads to 28. colorTemp at 36 ends at 40.
PIN_FIELD(DiffusionModuleSettings, enabled, bool, 0);
PIN_FIELD(DiffusionModuleSettings, radius, float, 4);
PIN_FIELD(DiffusionModuleSettings, strength, float, 8);
PIN_FIELD(DiffusionModuleSettings, sigmaRatio, float, 12);
PIN_FIELD(DiffusionModuleSettings, weightRatio, float, 16);
PIN_FIELD(DiffusionModuleSettings, haloVsFlare, float, 20);
PIN_FIELD(DiffusionModuleSettings, enhanceEnabled, bool, 24);
PIN_FIELD(DiffusionModuleSettings, highlightSeparation, float, 28);
PIN_FIELD(DiffusionModuleSettings, saturationBoost, float, 32);
PIN_FIELD(DiffusionModuleSettings, colorTemp, float, 36);
static_assert(sizeof(VOR::DiffusionModuleSettings) == 40);

// All fields are 4 bytes up to visuEnabled at 132, which pads to the int at 136. timeOffset at 148
// ends the record at 152.
PIN_FIELD(GrainModuleSettings, enabled, bool, 0);
PIN_FIELD(GrainModuleSettings, renderTime, float, 4);
PIN_FIELD(GrainModuleSettings, layerBlur1, float, 8);
PIN_FIELD(GrainModuleSettings, layerBlur2, float, 12);
PIN_FIELD(GrainModuleSettings, layerBlur3, float, 16);
PIN_FIELD(GrainModuleSettings, spatialGlobalOffset, float, 20);
PIN_FIELD(GrainModuleSettings, channelMix, float, 24);
PIN_FIELD(GrainModuleSettings, size, float, 28);
PIN_FIELD(GrainModuleSettings, seed, int, 32);
PIN_FIELD(GrainModuleSettings, luma0, float, 36);
PIN_FIELD(GrainModuleSettings, luma1, float, 40);
PIN_FIELD(GrainModuleSettings, luma2, float, 44);
PIN_FIELD(GrainModuleSettings, luma3, float, 48);
PIN_FIELD(GrainModuleSettings, luma4, float, 52);
PIN_FIELD(GrainModuleSettings, edgeBlend, float, 56);
PIN_FIELD(GrainModuleSettings, edgeBlur, float, 60);
PIN_FIELD(GrainModuleSettings, blend, float, 64);
PIN_FIELD(GrainModuleSettings, globalSat, float, 68);
PIN_FIELD(GrainModuleSettings, curatedBlend, float, 72);
PIN_FIELD(GrainModuleSettings, tetraHueR, float, 76);
PIN_FIELD(GrainModuleSettings, tetraHueG, float, 80);
PIN_FIELD(GrainModuleSettings, tetraHueB, float, 84);
PIN_FIELD(GrainModuleSettings, tetraHueC, float, 88);
PIN_FIELD(GrainModuleSettings, tetraHueM, float, 92);
PIN_FIELD(GrainModuleSettings, tetraHueY, float, 96);
PIN_FIELD(GrainModuleSettings, tetraSatR, float, 100);
PIN_FIELD(GrainModuleSettings, tetraSatG, float, 104);
PIN_FIELD(GrainModuleSettings, tetraSatB, float, 108);
PIN_FIELD(GrainModuleSettings, tetraSatC, float, 112);
PIN_FIELD(GrainModuleSettings, tetraSatM, float, 116);
PIN_FIELD(GrainModuleSettings, tetraSatY, float, 120);
PIN_FIELD(GrainModuleSettings, separationStrength, float, 124);
PIN_FIELD(GrainModuleSettings, separationPivot, float, 128);
PIN_FIELD(GrainModuleSettings, visuEnabled, bool, 132);
PIN_FIELD(GrainModuleSettings, visualizeOptions, int, 136);
PIN_FIELD(GrainModuleSettings, visuSolid, float, 140);
PIN_FIELD(GrainModuleSettings, timeStep, int, 144);
PIN_FIELD(GrainModuleSettings, timeOffset, int, 148);
static_assert(sizeof(VOR::GrainModuleSettings) == 152);

// Natural alignment: no packing, so each sub-record aligns like its widest field.
static_assert(alignof(VOR::GlobalModuleSettings) == 4 && alignof(VOR::FreqSepModuleSettings) == 4 &&
              alignof(VOR::HalationModuleSettings) == 4 &&
              alignof(VOR::DiffusionModuleSettings) == 4 && alignof(VOR::GrainModuleSettings) == 4);

// A bitwise copy must be a valid kernel argument.
static_assert(std::is_standard_layout<VOR::MorvelaneModulesSettings>::value);
// Either trait failing would mean a plain byte copy of the record no longer reproduces it,
// whatever the offsets say.
static_assert(std::is_trivially_copyable<VOR::MorvelaneModulesSettings>::value);

#undef PIN_FIELD
