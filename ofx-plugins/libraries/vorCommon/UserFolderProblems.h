#pragma once

#include <optional>
#include <string>

namespace VOR {

// Makes the folder when it is missing (one level, as createDirectory does). Nothing when the
// path names a folder afterwards; otherwise the folder and why it cannot be used, in plain words
// for the user, such as "/home/a/.local/share/ZOV/Morvelane/log/ is a file, not a folder".
std::optional<std::string> makeUserFolder(const std::string& folder);

} // namespace VOR
