#include "FreqSepModule.h"

namespace VOR {

void FreqSepModule::describe(OFX::ImageEffectDescriptor&, OFX::GroupParamDescriptor*) {}

} // namespace VOR
