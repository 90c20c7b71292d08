#pragma once

#include <cstdint>

// EAX, EBX, ECX and EDX of the CPUID instruction for one leaf.
struct CpuidRegisters {
    std::uint32_t eax;
    std::uint32_t ebx;
    std::uint32_t ecx;
    std::uint32_t edx;
};

CpuidRegisters cpuid(std::uint32_t leaf);
