#pragma once

#include <filesystem>
#include <string>

// UTF-8 text to the path type of the system's file calls, and back.
std::filesystem::path nativePath(const std::string& utf8Path);
std::string utf8PathText(const std::filesystem::path& path);
