#include "channelFormat.h"

namespace gpuRuntime {

bool elementFormat(const cudaChannelFormatDesc& desc, ElementFormat& format) {
    const int bits[4] = {desc.x, desc.y, desc.z, desc.w};
    int channels = 0;
    while (channels < 4 && bits[channels] != 0) {
        ++channels;
    }
    for (int c = channels; c < 4; ++c) {
        if (bits[c] != 0) {
            return false;
        }
    }
    if (channels == 0 || channels == 3) {
        return false;
    }
    for (int c = 1; c < channels; ++c) {
        if (bits[c] != bits[0]) {
            return false;
        }
    }
    bool widthAllowed = false;
    switch (desc.f) {
    case cudaChannelFormatKindSigned:
    case cudaChannelFormatKindUnsigned:
        widthAllowed = bits[0] == 8 || bits[0] == 16 || bits[0] == 32;
        break;
    case cudaChannelFormatKindFloat:
        widthAllowed = bits[0] == 16 || bits[0] == 32;
        break;
    case cudaChannelFormatKindNone:
        break;
    }
    if (!widthAllowed) {
        return false;
    }
    format = ElementFormat{desc.f, channels, bits[0] / 8};
    return true;
}

} // namespace gpuRuntime

extern "C" cudaChannelFormatDesc cudaCreateChannelDesc(int x, int y, int z, int w,
                                                       cudaChannelFormatKind f) noexcept {
    return cudaChannelFormatDesc{x, y, z, w, f};
}
