#pragma once

#include <string>

// Creates one folder level. True when created; false, with a trace line, when it already
// existed. Any other failure (such as a missing parent) throws std::filesystem::filesystem_error.
bool createDirectory(const std::string& path);

// Asks the desktop to open a file or folder with its default application.
// True when the request was accepted. Never throws.
bool openInShell(const std::string& path);

// Moves a file to a new name. When the target already exists, the source's contents are
// appended to it instead, so neither file's contents are lost. True when the source's contents
// now live in the target.
bool moveFileAside(const std::string& sourcePath, const std::string& targetPath);
