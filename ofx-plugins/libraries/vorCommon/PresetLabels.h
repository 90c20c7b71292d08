#pragma once

#include <string>

namespace VOR {

// What a preset choice holds for a preset file: the path of a factory preset (inside the bundle)
// or of a user preset (inside the user folder), "custom" for any other file.
std::string presetChoiceValue(const std::string& path, const std::string& bundlePath,
                              const std::string& userFolder);

// "[ZOV] ", "[User] " or "[Ext] " followed by the file name without its ".xml" extension.
std::string presetDisplayLabel(const std::string& path, const std::string& bundlePath,
                               const std::string& userFolder);

} // namespace VOR
