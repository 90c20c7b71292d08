#pragma once

// What the CPU backend's device is made of: facts about this machine's processor and memory.

#include <cstddef>
#include <string>

namespace gpuRuntime::hostMachine {

// The processor's brand name, or "CPU" when the system does not tell.
std::string processorName();

// Logical processors, at least 1.
int processorCount();

// Peak clock of the first processor in kHz, 0 when unknown.
int processorClockKHz();

std::size_t physicalMemoryBytes();

// Size of the level-2 cache in bytes, 0 when unknown.
int level2CacheBytes();

} // namespace gpuRuntime::hostMachine
