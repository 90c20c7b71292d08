#include "GrainModule.h"

namespace VOR {

void GrainModule::describe(OFX::ImageEffectDescriptor&, OFX::GroupParamDescriptor*) {}

} // namespace VOR
