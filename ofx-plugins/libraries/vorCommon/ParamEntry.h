#pragma once

#include "ofxsParam.h"

namespace VOR {

// One entry of a parameter registry, keyed by the parameter's full name.
struct ParamEntry {
    // Fetched from the instance's parameter set, which owns it.
    OFX::Param* param = nullptr;
    // Stored in and restored from presets; a user change marks the preset "custom".
    bool presetMember = false;
    // Its enabled state follows the module's enabled switch.
    bool followsEnabled = false;
    // The module's reset button sets it back to its default.
    bool resetOnTrigger = false;
    // In the effect's own registry, false skips its change handling.
    bool evaluateOnChange = false;
};

} // namespace VOR
