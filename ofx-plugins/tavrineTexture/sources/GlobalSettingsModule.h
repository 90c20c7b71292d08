#pragma once

#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

namespace VOR {

// The global settings: colour management, resolution factor and region of interest.
class GlobalSettingsModule : public Module {
public:
    static void describe(OFX::ImageEffectDescriptor& desc);
};

} // namespace VOR
