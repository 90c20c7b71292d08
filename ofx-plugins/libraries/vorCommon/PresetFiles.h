#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace VOR {

// Preset files on disk. Paths are UTF-8 text.

inline constexpr char kPresetExtension[] = ".xml";
// The one filter of the preset file dialogs, with its description.
inline const char* const kPresetFilePatterns[] = {"*.xml"};
inline constexpr char kPresetFileDescription[] = "XML files";

// The names, without the folder, of the folder's entries whose extension (from the last "." of
// the name) is exactly ".xml", sorted by the UTF-16 code units of their paths. Empty when the
// folder does not exist or is not a folder.
std::vector<std::string> listPresetFiles(const std::string& folder);

// The whole file; the empty text when it cannot be opened.
std::string readPresetFile(const std::string& path);

// Replaces the file with one holding the text, written through a text-mode stream (CR LF line
// ends on Windows). The text goes first into the file's name + ".tmp" beside it, which then
// replaces the file, so a write that fails part-way leaves the old file whole; through a link,
// the file it names is replaced. The reason when the file could not be written or replaced,
// the temporary file then removed; empty on success.
std::error_code writePresetFile(const std::string& path, const std::string& text);

// True when the file can be opened for reading.
bool presetFileExists(const std::string& path);

} // namespace VOR
