#include "GlobalSettingsModule.h"

namespace VOR {

void GlobalSettingsModule::describe(OFX::ImageEffectDescriptor&) {}

} // namespace VOR
