#include "Cpuid.h"

#include <cpuid.h>

CpuidRegisters cpuid(std::uint32_t leaf) {
    CpuidRegisters registers{};
    __cpuid(leaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return registers;
}
