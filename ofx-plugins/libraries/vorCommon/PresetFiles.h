#pragma once

#include <cstdint>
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

// A real preset is a few kilobytes; anything far beyond is not one, and reading it would cost
// every instance creation its time and memory.
inline constexpr std::uintmax_t kPresetFileSizeLimit = 4 * 1024 * 1024;

// The whole file into text. Only a regular file of at most kPresetFileSizeLimit bytes is read,
// without ever waiting on a FIFO or a device; the reason otherwise, text then empty.
std::error_code readPresetFile(const std::string& path, std::string& text);

// Replaces the file with one holding the text, written in text mode (CR LF line ends on
// Windows). The text goes first into a new file beside it, the first free of name + ".tmp",
// ".tmp1", ..., which then replaces the file, so a write that fails part-way leaves the old file
// whole; the replacement keeps the old file's permissions, and through a link the file it names
// is replaced. A target that is a folder or any other entry but a regular file is refused. The
// reason when the file could not be written or replaced, the temporary file then removed; empty
// on success.
std::error_code writePresetFile(const std::string& path, const std::string& text);

// True when the path names an entry of any kind. Nothing is opened, so a FIFO cannot block.
bool presetFileExists(const std::string& path);

} // namespace VOR
