#pragma once

// The support layer's debug log. It writes nowhere unless a file was named with setFileName and
// opened with open(); released plug-ins never open it.

#include <string>

namespace OFX {
namespace Log {

void setFileName(const std::string& path);
bool open();
void close();

// printf-style; each call writes one line. Pass arbitrary text as print("%s", text).
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void print(const char* format, ...);

} // namespace Log
} // namespace OFX
