#pragma once

#include <string>

// Texts of the log header; each is empty when the system does not tell.

// "\t\t" + the system name and version, for example "\t\tLinux 6.1.0-18-amd64".
std::string hostOperatingSystemText();

// The processor's brand string as CPUID gives it, leading blanks kept.
std::string hostProcessorText();

// Total physical memory in whole MiB + " MB".
std::string hostMemoryText();
