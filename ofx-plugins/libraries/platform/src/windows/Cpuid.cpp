#include "Cpuid.h"

#include <intrin.h>

CpuidRegisters cpuid(std::uint32_t leaf) {
    int values[4] = {};
    __cpuid(values, static_cast<int>(leaf));
    return {static_cast<std::uint32_t>(values[0]), static_cast<std::uint32_t>(values[1]),
            static_cast<std::uint32_t>(values[2]), static_cast<std::uint32_t>(values[3])};
}
