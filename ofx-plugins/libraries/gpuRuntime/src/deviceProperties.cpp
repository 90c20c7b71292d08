#include "deviceProperties.h"

#include "deviceLimits.h"
#include "hostMachine.h"

#include <cstring>
#include <string>

namespace gpuRuntime {
namespace {

cudaDeviceProp describeDevice() {
    cudaDeviceProp prop;
    std::memset(&prop, 0, sizeof prop);
    const std::string name = hostMachine::processorName();
    std::strncpy(prop.name, name.c_str(), sizeof prop.name - 1);
    // totalGlobalMem is the device memory size of the moment, filled in by the query.
    prop.sharedMemPerBlock = limits::sharedMemPerBlock;
    prop.regsPerBlock = limits::regsPerBlock;
    prop.warpSize = limits::warpSize;
    prop.memPitch = limits::memPitch;
    prop.maxThreadsPerBlock = static_cast<int>(limits::maxThreadsPerBlock);
    for (int axis = 0; axis < 3; ++axis) {
        prop.maxThreadsDim[axis] = static_cast<int>(limits::maxBlockDim[axis]);
        prop.maxGridSize[axis] = static_cast<int>(limits::maxGridDim[axis]);
    }
    prop.totalConstMem = limits::totalConstMem;
    prop.major = limits::computeMajor;
    prop.minor = limits::computeMinor;
    prop.textureAlignment = limits::textureAlignment;
    prop.texturePitchAlignment = limits::texturePitchAlignment;
    prop.multiProcessorCount = hostMachine::processorCount();
    // The device works in the host's own memory.
    prop.integrated = 1;
    prop.canMapHostMemory = 1;
    prop.unifiedAddressing = 1;
    prop.maxTexture1D = static_cast<int>(limits::maxTexture1D);
    prop.maxSurface1D = static_cast<int>(limits::maxSurface1D);
    for (int axis = 0; axis < 2; ++axis) {
        prop.maxTexture2D[axis] = static_cast<int>(limits::maxTexture2D[axis]);
        prop.maxSurface2D[axis] = static_cast<int>(limits::maxSurface2D[axis]);
    }
    prop.surfaceAlignment = limits::surfaceAlignment;
    prop.concurrentKernels = 1;
    // One 64-bit memory channel is all the system tells for sure.
    prop.memoryBusWidth = 64;
    prop.l2CacheSize = hostMachine::level2CacheBytes();
    prop.maxThreadsPerMultiProcessor = limits::maxThreadsPerMultiProcessor;
    prop.sharedMemPerMultiprocessor = limits::sharedMemPerMultiprocessor;
    // Launches cannot opt into more shared memory here.
    prop.sharedMemPerBlockOptin = limits::sharedMemPerBlock;
    prop.maxBlocksPerMultiProcessor = limits::maxBlocksPerMultiProcessor;
    return prop;
}

} // namespace

const cudaDeviceProp& deviceProperties() {
    static const cudaDeviceProp properties = describeDevice();
    return properties;
}

int deviceClockRateKHz() {
    static const int clockRate = hostMachine::processorClockKHz();
    return clockRate;
}

} // namespace gpuRuntime
