#pragma once

// The element formats a CUDA array can hold: 1, 2 or 4 channels of equal width, 8, 16 or 32-bit
// integers or 16 or 32-bit floats.

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

namespace gpuRuntime {

struct ElementFormat {
    cudaChannelFormatKind kind;
    int channels;
    int bytesPerChannel;

    std::size_t elementBytes() const {
        return static_cast<std::size_t>(channels) * static_cast<std::size_t>(bytesPerChannel);
    }
    bool isFloat32() const { return kind == cudaChannelFormatKindFloat && bytesPerChannel == 4; }
};

// False for a description no CUDA array can hold.
bool elementFormat(const cudaChannelFormatDesc& desc, ElementFormat& format);

} // namespace gpuRuntime
