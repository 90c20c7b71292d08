#include "GpuMemorySpace.h"

bool deviceMemoryIsHostMemory() {
    return false;
}
