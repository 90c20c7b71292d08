#include "DiffusionModule.h"

namespace VOR {

void DiffusionModule::describe(OFX::ImageEffectDescriptor&, OFX::GroupParamDescriptor*) {}

} // namespace VOR
