#include "platform/SystemInfo.h"

#include "Cpuid.h"

#include <cstring>

namespace {

constexpr std::uint32_t kHighestExtendedLeafQuery = 0x80000000;
constexpr std::uint32_t kFirstBrandLeaf = 0x80000002;
constexpr std::uint32_t kLastBrandLeaf = 0x80000004;

} // namespace

std::string hostProcessorText() {
    const std::uint32_t highestLeaf = cpuid(kHighestExtendedLeafQuery).eax;
    if (highestLeaf < kHighestExtendedLeafQuery) {
        return {};
    }
    // 48 bytes of brand string; the zeroed rest ends a string that fills all three leaves.
    char brand[64] = {};
    for (std::uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf && leaf <= highestLeaf;
         ++leaf) {
        const CpuidRegisters registers = cpuid(leaf);
        std::memcpy(brand + 16 * (leaf - kFirstBrandLeaf), &registers, sizeof registers);
    }
    return brand;
}
