#pragma once

// Runs one host action for one factory. May raise: the entry point turns exceptions into
// statuses.

#include "ofxsPluginFactory.h"

namespace OFX {
namespace Private {

OfxStatus dispatchAction(PluginFactory& factory, const char* action, const void* handle,
                         OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs);

} // namespace Private
} // namespace OFX
