#include "runtimeSettings.h"

#include "deviceLimits.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace gpuRuntime {
namespace {

// A mid-range card's memory.
constexpr std::size_t defaultDeviceMemory = std::size_t{8} << 30;

std::size_t startingDeviceMemory() {
    const char* mebibytes = std::getenv("MORVELANE_DEVICE_MEMORY_MIB");
    if (mebibytes == nullptr || *mebibytes == '\0') {
        return defaultDeviceMemory;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(mebibytes, &end, 10);
    const bool whole = *end == '\0' && *mebibytes != '-';
    return whole && value > 0 && value < (1ull << 44) ? static_cast<std::size_t>(value) << 20
                                                      : defaultDeviceMemory;
}

struct Device {
    std::size_t memorySize = startingDeviceMemory();
    std::size_t inUse = 0;
    std::size_t peak = 0;
    int computeMajor = limits::computeMajor;
    int computeMinor = limits::computeMinor;
};

struct Devices {
    std::mutex mutex;
    int count = 1;
    std::array<Device, maxDeviceCount> devices;
    int driverVersion = runtimeVersion;
    // Allocations to let through before the injected failure; none pending when negative.
    long long allocationsBeforeFailure = -1;
};

Devices& devices() {
    static Devices* const table = new Devices;
    return *table;
}

// As in CUDA, each host thread has its own current device, 0 until it sets another.
thread_local int threadDevice = 0;

struct LaunchFailure {
    std::mutex mutex;
    long long launchesBeforeFailure = -1;
    cudaError_t error = cudaSuccess;
};

LaunchFailure& launchFailure() {
    static LaunchFailure* const failure = new LaunchFailure;
    return *failure;
}

// Strict by default: the runtime must not be kinder than a GPU.
std::atomic<bool> strict{true};

struct TrafficRecord {
    std::atomic<bool> counting{false};
    std::mutex mutex;
    std::vector<LaunchTraffic> launches;
};

TrafficRecord& trafficRecord() {
    static TrafficRecord* const record = new TrafficRecord;
    return *record;
}

} // namespace

int currentDevice() noexcept {
    return threadDevice;
}

bool selectDevice(int device) noexcept {
    if (!isDevice(device)) {
        return false;
    }
    threadDevice = device;
    return true;
}

bool isDevice(int device) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    return device >= 0 && device < table.count;
}

std::size_t deviceMemorySize(int device) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.devices[device].memorySize;
}

void computeCapability(int device, int& major, int& minor) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    major = table.devices[device].computeMajor;
    minor = table.devices[device].computeMinor;
}

int driverVersion() noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.driverVersion;
}

bool reserveDeviceMemory(int device, std::size_t bytes) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (table.allocationsBeforeFailure >= 0 && table.allocationsBeforeFailure-- == 0) {
        return false;
    }
    Device& memory = table.devices[device];
    if (memory.inUse > memory.memorySize || bytes > memory.memorySize - memory.inUse) {
        return false;
    }
    memory.inUse += bytes;
    memory.peak = memory.inUse > memory.peak ? memory.inUse : memory.peak;
    return true;
}

void returnDeviceMemory(int device, std::size_t bytes) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.devices[device].inUse -= bytes;
}

bool strictAsynchrony() noexcept {
    return strict.load(std::memory_order_acquire);
}

cudaError_t takeLaunchFailure() noexcept {
    LaunchFailure& failure = launchFailure();
    std::lock_guard<std::mutex> lock(failure.mutex);
    if (failure.launchesBeforeFailure < 0 || failure.launchesBeforeFailure-- != 0) {
        return cudaSuccess;
    }
    return failure.error;
}

bool trafficCounting() noexcept {
    return trafficRecord().counting.load(std::memory_order_acquire);
}

void recordLaunchTraffic(const LaunchTraffic& traffic) {
    TrafficRecord& record = trafficRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.launches.push_back(traffic);
}

void setDeviceMemorySize(std::size_t bytes) noexcept {
    setDeviceMemorySize(threadDevice, bytes);
}

void setDeviceMemorySize(int device, std::size_t bytes) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (device >= 0 && device < maxDeviceCount) {
        table.devices[device].memorySize = bytes;
    }
}

std::size_t deviceMemoryInUse() noexcept {
    return deviceMemoryInUse(threadDevice);
}

std::size_t deviceMemoryInUse(int device) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    return device >= 0 && device < maxDeviceCount ? table.devices[device].inUse : 0;
}

std::size_t deviceMemoryPeak() noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.devices[threadDevice].peak;
}

void resetDeviceMemoryPeak() noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    Device& memory = table.devices[threadDevice];
    memory.peak = memory.inUse;
}

void setDeviceCount(int count) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (count >= 1 && count <= maxDeviceCount) {
        table.count = count;
    }
}

void setComputeCapability(int device, int major, int minor) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (device >= 0 && device < maxDeviceCount) {
        table.devices[device].computeMajor = major;
        table.devices[device].computeMinor = minor;
    }
}

void setDriverVersion(int version) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.driverVersion = version;
}

void resetDevices() noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.count = 1;
    table.driverVersion = runtimeVersion;
    for (int device = 0; device < maxDeviceCount; ++device) {
        Device& entry = table.devices[device];
        entry.computeMajor = limits::computeMajor;
        entry.computeMinor = limits::computeMinor;
        if (device != 0) {
            entry.memorySize = startingDeviceMemory();
        }
    }
    threadDevice = 0;
}

void setStrictAsynchrony(bool on) noexcept {
    strict.store(on, std::memory_order_release);
}

void injectLaunchFailure(unsigned launchesToSkip, cudaError_t error) noexcept {
    LaunchFailure& failure = launchFailure();
    std::lock_guard<std::mutex> lock(failure.mutex);
    failure.launchesBeforeFailure = launchesToSkip;
    failure.error = error;
}

void injectAllocationFailure(unsigned allocationsToSkip) noexcept {
    Devices& table = devices();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.allocationsBeforeFailure = allocationsToSkip;
}

void setTrafficCounting(bool on) noexcept {
    TrafficRecord& record = trafficRecord();
    if (on && !record.counting.load(std::memory_order_acquire)) {
        resetTrafficCounts();
    }
    record.counting.store(on, std::memory_order_release);
}

std::vector<LaunchTraffic> countedLaunches() {
    TrafficRecord& record = trafficRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    return record.launches;
}

void resetTrafficCounts() noexcept {
    TrafficRecord& record = trafficRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.launches.clear();
}

} // namespace gpuRuntime
