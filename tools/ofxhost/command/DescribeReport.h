#pragma once

#include "EffectSummary.h"

#include <ostream>

namespace ofxhost::command {

void printDescriptionText(std::ostream& stream, const EffectSummary& summary);
void printDescriptionJson(std::ostream& stream, const EffectSummary& summary);

} // namespace ofxhost::command
