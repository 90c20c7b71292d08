#pragma once

#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

namespace VOR {

// The spatial equalizer: frequency-separation gains per band.
class FreqSepModule : public Module {
public:
    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);
};

} // namespace VOR
