#pragma once

#include <string>

namespace VOR {

// The file name of a preset path: the text after its last separator, without the ".xml" that
// ends it. Only the first ".xml" counts, so "a.xml.xml" keeps its whole name.
std::string presetFileTitle(const std::string& path);

// What a preset choice holds for a preset file: the path of a factory preset (inside the bundle)
// or of a user preset (inside the user folder), "custom" for any other file.
std::string presetChoiceValue(const std::string& path, const std::string& bundlePath,
                              const std::string& userFolder);

// "[ZOV] ", "[User] " or "[Ext] " followed by the file title.
std::string presetDisplayLabel(const std::string& path, const std::string& bundlePath,
                               const std::string& userFolder);

} // namespace VOR
