#include "runtimeSettings.h"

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

struct DeviceMemory {
    std::mutex mutex;
    std::size_t size = startingDeviceMemory();
    std::size_t inUse = 0;
    std::size_t peak = 0;
    // Allocations to let through before the injected failure; none pending when negative.
    long long allocationsBeforeFailure = -1;
};

DeviceMemory& deviceMemory() {
    static DeviceMemory* const memory = new DeviceMemory;
    return *memory;
}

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

std::atomic<bool> cpuForms{true};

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

std::size_t deviceMemorySize() noexcept {
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.size;
}

bool reserveDeviceMemory(std::size_t bytes) noexcept {
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    if (memory.allocationsBeforeFailure >= 0 && memory.allocationsBeforeFailure-- == 0) {
        return false;
    }
    if (memory.inUse > memory.size || bytes > memory.size - memory.inUse) {
        return false;
    }
    memory.inUse += bytes;
    memory.peak = memory.inUse > memory.peak ? memory.inUse : memory.peak;
    return true;
}

void returnDeviceMemory(std::size_t bytes) noexcept {
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    memory.inUse -= bytes;
}

bool strictAsynchrony() noexcept {
    return strict.load(std::memory_order_acquire);
}

void setCpuFormsEnabled(bool on) noexcept {
    cpuForms.store(on, std::memory_order_relaxed);
}

bool cpuFormsEnabled() noexcept {
    return cpuForms.load(std::memory_order_relaxed);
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
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    memory.size = bytes;
}

std::size_t deviceMemoryInUse() noexcept {
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.inUse;
}

std::size_t deviceMemoryPeak() noexcept {
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.peak;
}

void resetDeviceMemoryPeak() noexcept {
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    memory.peak = memory.inUse;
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
    DeviceMemory& memory = deviceMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    memory.allocationsBeforeFailure = allocationsToSkip;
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
