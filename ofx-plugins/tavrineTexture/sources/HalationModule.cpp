#include "HalationModule.h"

namespace VOR {

void HalationModule::describe(OFX::ImageEffectDescriptor&, OFX::GroupParamDescriptor*) {}

} // namespace VOR
