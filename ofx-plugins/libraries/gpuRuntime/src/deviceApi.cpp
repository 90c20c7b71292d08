#include "apiCall.h"
#include "deviceProperties.h"
#include "runtimeSettings.h"

namespace {

bool attributeValue(int device, cudaDeviceAttr attr, int& value) {
    cudaDeviceProp prop = gpuRuntime::deviceProperties();
    gpuRuntime::computeCapability(device, prop.major, prop.minor);
    switch (attr) {
    case cudaDevAttrMaxThreadsPerBlock:
        value = prop.maxThreadsPerBlock;
        return true;
    case cudaDevAttrMaxBlockDimX:
    case cudaDevAttrMaxBlockDimY:
    case cudaDevAttrMaxBlockDimZ:
        value = prop.maxThreadsDim[attr - cudaDevAttrMaxBlockDimX];
        return true;
    case cudaDevAttrMaxGridDimX:
    case cudaDevAttrMaxGridDimY:
    case cudaDevAttrMaxGridDimZ:
        value = prop.maxGridSize[attr - cudaDevAttrMaxGridDimX];
        return true;
    case cudaDevAttrMaxSharedMemoryPerBlock:
        value = static_cast<int>(prop.sharedMemPerBlock);
        return true;
    case cudaDevAttrTotalConstantMemory:
        value = static_cast<int>(prop.totalConstMem);
        return true;
    case cudaDevAttrWarpSize:
        value = prop.warpSize;
        return true;
    case cudaDevAttrClockRate:
        value = gpuRuntime::deviceClockRateKHz();
        return true;
    case cudaDevAttrMultiProcessorCount:
        value = prop.multiProcessorCount;
        return true;
    case cudaDevAttrIntegrated:
        value = prop.integrated;
        return true;
    case cudaDevAttrCanMapHostMemory:
        value = prop.canMapHostMemory;
        return true;
    case cudaDevAttrMaxTexture1DWidth:
        value = prop.maxTexture1D;
        return true;
    case cudaDevAttrMaxTexture2DWidth:
    case cudaDevAttrMaxTexture2DHeight:
        value = prop.maxTexture2D[attr - cudaDevAttrMaxTexture2DWidth];
        return true;
    case cudaDevAttrGlobalMemoryBusWidth:
        value = prop.memoryBusWidth;
        return true;
    case cudaDevAttrL2CacheSize:
        value = prop.l2CacheSize;
        return true;
    case cudaDevAttrUnifiedAddressing:
        value = prop.unifiedAddressing;
        return true;
    case cudaDevAttrMaxSurface1DWidth:
        value = prop.maxSurface1D;
        return true;
    case cudaDevAttrMaxSurface2DWidth:
    case cudaDevAttrMaxSurface2DHeight:
        value = prop.maxSurface2D[attr - cudaDevAttrMaxSurface2DWidth];
        return true;
    case cudaDevAttrComputeCapabilityMajor:
        value = prop.major;
        return true;
    case cudaDevAttrComputeCapabilityMinor:
        value = prop.minor;
        return true;
    }
    return false;
}

} // namespace

extern "C" {

cudaError_t cudaGetDeviceCount(int* count) noexcept {
    return gpuRuntime::apiCall([&] {
        if (count == nullptr) {
            return cudaErrorInvalidValue;
        }
        *count = 0;
        while (gpuRuntime::isDevice(*count)) {
            ++*count;
        }
        return cudaSuccess;
    });
}

cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device) noexcept {
    return gpuRuntime::apiCall([&] {
        if (prop == nullptr) {
            return cudaErrorInvalidValue;
        }
        if (!gpuRuntime::isDevice(device)) {
            return cudaErrorInvalidDevice;
        }
        *prop = gpuRuntime::deviceProperties();
        prop->totalGlobalMem = gpuRuntime::deviceMemorySize(device);
        gpuRuntime::computeCapability(device, prop->major, prop->minor);
        return cudaSuccess;
    });
}

cudaError_t cudaGetDeviceProperties_v2(cudaDeviceProp* prop, int device) noexcept {
    return cudaGetDeviceProperties(prop, device);
}

cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attr, int device) noexcept {
    return gpuRuntime::apiCall([&] {
        if (value == nullptr) {
            return cudaErrorInvalidValue;
        }
        if (!gpuRuntime::isDevice(device)) {
            return cudaErrorInvalidDevice;
        }
        return attributeValue(device, attr, *value) ? cudaSuccess : cudaErrorInvalidValue;
    });
}

cudaError_t cudaSetDevice(int device) noexcept {
    return gpuRuntime::apiCall(
        [&] { return gpuRuntime::selectDevice(device) ? cudaSuccess : cudaErrorInvalidDevice; });
}

cudaError_t cudaGetDevice(int* device) noexcept {
    return gpuRuntime::apiCall([&] {
        if (device == nullptr) {
            return cudaErrorInvalidValue;
        }
        *device = gpuRuntime::currentDevice();
        return cudaSuccess;
    });
}

cudaError_t cudaDriverGetVersion(int* driverVersion) noexcept {
    return gpuRuntime::apiCall([&] {
        if (driverVersion == nullptr) {
            return cudaErrorInvalidValue;
        }
        *driverVersion = gpuRuntime::driverVersion();
        return cudaSuccess;
    });
}

cudaError_t cudaRuntimeGetVersion(int* runtimeVersion) noexcept {
    return gpuRuntime::apiCall([&] {
        if (runtimeVersion == nullptr) {
            return cudaErrorInvalidValue;
        }
        *runtimeVersion = gpuRuntime::runtimeVersion;
        return cudaSuccess;
    });
}

} // extern "C"
