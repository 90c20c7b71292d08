#pragma once

#include <string>

// Creates one folder level. True when created; false, with a platformTrace line, when it already
// existed. Any other failure (such as a missing parent) throws std::filesystem::filesystem_error.
bool createDirectory(const std::string& path);

// Asks the desktop to open a file or folder with its default application.
// True when the request was accepted. Never throws.
bool openInShell(const std::string& path);

// Moves a file to a new name that must be free. A taken target is never replaced and nothing is
// copied: both files stay as they were and the result is false. Another process that has the
// source open keeps writing into it under its new name, so none of its lines are lost.
bool moveFileAside(const std::string& sourcePath, const std::string& targetPath);
