#include "GpuMemorySpace.h"

bool deviceMemoryIsHostMemory() {
    return true;
}
