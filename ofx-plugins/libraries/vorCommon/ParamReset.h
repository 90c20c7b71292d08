#pragma once

#include "vorCommon/ParamEntry.h"

namespace VOR {

// Sets a string, integer, double, boolean or choice parameter back to its OfxParamPropDefault;
// parameters of any other type keep their value.
void resetParamToDefault(const ParamEntry& entry);

} // namespace VOR
