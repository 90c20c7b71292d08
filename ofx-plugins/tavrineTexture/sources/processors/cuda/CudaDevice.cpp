#include "CudaDevice.h"

#include "gpuRuntime/backend.h"

#include <cstring>
#include <sstream>

namespace VOR {

namespace {

struct Architecture {
    int major;
    int minor;
    bool machineCode;
    bool ptx;
};

// "75-real" is machine code, "120-virtual" PTX, a bare "86" both.
bool parseArchitecture(const std::string& entry, Architecture& architecture) {
    const std::size_t dash = entry.find('-');
    const std::string number = entry.substr(0, dash);
    if (number.size() < 2 || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int value = std::stoi(number);
    const std::string kind = dash == std::string::npos ? "" : entry.substr(dash + 1);
    architecture = {value / 10, value % 10, kind != "virtual", kind != "real"};
    return true;
}

std::string versionText(int version) {
    return std::to_string(version / 1000) + "." + std::to_string(version % 1000 / 10);
}

// "7.5, 8.0, ... and, through PTX, 12.0 or newer".
std::string architecturesText(const std::string& architectures) {
    std::istringstream entries(architectures);
    std::string machineCode;
    std::string ptx;
    for (std::string entry; entries >> entry;) {
        Architecture architecture{};
        if (!parseArchitecture(entry, architecture)) {
            continue;
        }
        const std::string version =
            std::to_string(architecture.major) + "." + std::to_string(architecture.minor);
        if (architecture.machineCode) {
            machineCode += (machineCode.empty() ? "" : ", ") + version;
        }
        if (architecture.ptx && ptx.empty()) {
            ptx = version;
        }
    }
    return ptx.empty() ? machineCode : machineCode + " and, through PTX, " + ptx + " or newer";
}

std::string deviceName(int device) {
    cudaDeviceProp properties;
    std::memset(&properties, 0, sizeof(properties));
    if (cudaGetDeviceProperties_v2(&properties, device) != cudaSuccess) {
        cudaGetLastError();
    }
    return std::string(properties.name, strnlen(properties.name, sizeof(properties.name)));
}

} // namespace

int streamDevice(cudaStream_t stream, const void* image) {
    int device = 0;
#if !defined(CUDART_VERSION) || CUDART_VERSION >= 12080
    if (cudaStreamGetDevice(stream, &device) == cudaSuccess) {
        return device;
    }
    cudaGetLastError();
#else
    static_cast<void>(stream);
#endif
    cudaPointerAttributes attributes{};
    if (cudaPointerGetAttributes(&attributes, image) == cudaSuccess &&
        attributes.type == cudaMemoryTypeDevice) {
        return attributes.device;
    }
    cudaGetLastError();
    return currentDevice();
}

ScopedDevice::ScopedDevice(int device) : hostDevice_(currentDevice()) {
    if (device != hostDevice_) {
        switched_ = cudaSetDevice(device) == cudaSuccess;
        if (!switched_) {
            cudaGetLastError();
        }
    }
}

ScopedDevice::~ScopedDevice() {
    if (switched_ && cudaSetDevice(hostDevice_) != cudaSuccess) {
        cudaGetLastError();
    }
}

bool architecturesRun(const std::string& architectures, int major, int minor) {
    std::istringstream entries(architectures);
    for (std::string entry; entries >> entry;) {
        Architecture built{};
        if (!parseArchitecture(entry, built)) {
            continue;
        }
        const bool machineCodeRuns =
            built.machineCode && built.major == major && built.minor <= minor;
        const bool ptxRuns =
            built.ptx && (built.major < major || (built.major == major && built.minor <= minor));
        if (machineCodeRuns || ptxRuns) {
            return true;
        }
    }
    return false;
}

std::string cudaDeviceProblem(int device) {
    int runtime = 0;
    int driver = 0;
    if (cudaRuntimeGetVersion(&runtime) != cudaSuccess ||
        cudaDriverGetVersion(&driver) != cudaSuccess) {
        cudaGetLastError();
        driver = 0;
    }
    const std::string needed = "; the kernels are built with CUDA " + versionText(runtime) +
                               " and need a driver for CUDA " + versionText(runtime / 1000 * 1000) +
                               " or newer";
    // CUDA reports version 0 without a driver. A driver runs every runtime of its own major
    // version and older ones.
    if (driver == 0) {
        return "no NVIDIA driver answers" + needed;
    }
    if (driver / 1000 < runtime / 1000) {
        return "the NVIDIA driver supports CUDA " + versionText(driver) + needed;
    }
    int major = 0;
    int minor = 0;
    if (cudaDeviceGetAttribute(&major, cudaDevAttrComputeCapabilityMajor, device) != cudaSuccess ||
        cudaDeviceGetAttribute(&minor, cudaDevAttrComputeCapabilityMinor, device) != cudaSuccess) {
        cudaGetLastError();
        return "GPU " + std::to_string(device) + " cannot be asked for its compute capability";
    }
    if (!architecturesRun(MORVELANE_BUNDLE_ARCHITECTURES, major, minor)) {
        return "the GPU \"" + deviceName(device) + "\" (device " + std::to_string(device) +
               ") has compute capability " + std::to_string(major) + "." + std::to_string(minor) +
               "; the kernels need a GPU of compute capability " +
               architecturesText(MORVELANE_BUNDLE_ARCHITECTURES);
    }
    return {};
}

} // namespace VOR
