#pragma once

#include <string>

// The file of the loaded library (the plug-in binary) that holds this code, in UTF-8; empty when
// the system does not say.
std::string loadedLibraryPath();
