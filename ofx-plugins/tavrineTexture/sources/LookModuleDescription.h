#pragma once

#include "ofxsImageEffect.h"

#include <string>

namespace VOR {

// The look doubles step by a thousandth in hosts that use the increment for sliders and arrows.
inline constexpr double kLookDoubleIncrement = 0.001;

// How a look module with presets presents itself in the parameter panel.
struct LookModuleTexts {
    // The module name, which begins every parameter name of the module.
    std::string name;
    // Shown beside the module's latest preset.
    std::string label;
    std::string groupLabel;
    std::string groupHint;
    std::string enabledHint;
};

// The parameters every look module with presets shares, ending with the module's own texts: its
// switch starts off and its preset choice reads "module preset". Returns the module group.
OFX::GroupParamDescriptor* addLookModuleCommonParams(OFX::ImageEffectDescriptor& desc,
                                                     OFX::GroupParamDescriptor* presetsGroup,
                                                     const LookModuleTexts& texts);

// A group inside a module's panel.
OFX::GroupParamDescriptor* addPanelGroup(OFX::ImageEffectDescriptor& desc,
                                         OFX::GroupParamDescriptor& parent, const std::string& name,
                                         const std::string& label, const std::string& hint,
                                         bool open);

} // namespace VOR
