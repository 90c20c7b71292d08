#include "gpuRuntime/launch.h"

#include "apiCall.h"
#include "blockScheduler.h"
#include "launchLimits.h"
#include "memoryRegistry.h"
#include "runtimeSettings.h"
#include "streamOrder.h"
#include "streamRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace gpuRuntime::bridge {
namespace {

// A pointer argument and the allocation it lay in when the launch was made.
struct MarkedPointer {
    PointerArgument argument;
    AllocationMark mark;
};

// One queued launch; the kernel call is freed with the launch, whether it ran or not.
struct PendingLaunch {
    PendingLaunch(void* call, BlockRunner runner, KernelCallDeleter deleter)
        : kernelCall(call), runBlocks(runner), deleteCall(deleter) {}
    ~PendingLaunch() { deleteCall(kernelCall); }
    PendingLaunch(const PendingLaunch&) = delete;
    PendingLaunch& operator=(const PendingLaunch&) = delete;

    detail::KernelLaunchState state;
    void* kernelCall;
    BlockRunner runBlocks;
    KernelCallDeleter deleteCall;
    const char* kernelName = "";
    // Pointer arguments into device-accessible memory; others are not the runtime's to check.
    std::vector<MarkedPointer> pointers;
};

// CUDA's vector types are aligned to their size up to 16 bytes, other elements to their largest
// power-of-two factor; a GPU faults on an element read or written off that alignment.
bool pointersAligned(const PendingLaunch& launch) {
    return std::all_of(
        launch.pointers.begin(), launch.pointers.end(), [](const MarkedPointer& marked) {
            const std::size_t bytes = marked.argument.elementBytes;
            const std::size_t alignment = std::min<std::size_t>(bytes & (~bytes + 1), 16);
            return reinterpret_cast<std::uintptr_t>(marked.argument.pointer) % alignment == 0;
        });
}

bool pointersStillAllocated(const PendingLaunch& launch) {
    return std::all_of(launch.pointers.begin(), launch.pointers.end(),
                       [](const MarkedPointer& marked) {
                           return isStillAllocated(marked.argument.pointer, marked.mark);
                       });
}

void recordTraffic(const PendingLaunch& launch, std::uint64_t blocks) {
    const detail::KernelLaunchState& state = launch.state;
    LaunchTraffic traffic;
    traffic.kernel = launch.kernelName;
    traffic.threads = blocks * state.block.x * state.block.y * state.block.z;
    traffic.textureBytesFetched = state.textureBytesFetched.load(std::memory_order_relaxed);
    traffic.surfaceBytesRead = state.surfaceBytesRead.load(std::memory_order_relaxed);
    traffic.surfaceBytesWritten = state.surfaceBytesWritten.load(std::memory_order_relaxed);
    for (const std::atomic<const TextureView*>& slot : state.sampledTextures) {
        const TextureView* view = slot.load(std::memory_order_relaxed);
        if (view != nullptr) {
            traffic.textureFootprintBytes +=
                view->rowBytes * static_cast<std::uint64_t>(view->height);
        }
    }
    for (const std::atomic<const SurfaceView*>& slot : state.readSurfaces) {
        const SurfaceView* view = slot.load(std::memory_order_relaxed);
        if (view != nullptr) {
            traffic.surfaceReadFootprintBytes +=
                view->rowBytes * static_cast<std::uint64_t>(view->height);
        }
    }
    for (const MarkedPointer& marked : launch.pointers) {
        const std::uint64_t bytes = std::min<std::uint64_t>(
            marked.mark.bytesToEnd, traffic.threads * marked.argument.elementBytes);
        (marked.argument.readOnly ? traffic.globalBytesRead : traffic.globalBytesWritten) += bytes;
    }
    recordLaunchTraffic(traffic);
}

void runLaunch(PendingLaunch& launch) {
    const RunningWork running;
    // Memory freed since the launch was made is gone on a GPU too.
    if (!pointersStillAllocated(launch)) {
        raiseStickyError(cudaErrorIllegalAddress);
        return;
    }
    if (!pointersAligned(launch)) {
        raiseStickyError(cudaErrorMisalignedAddress);
        return;
    }
    const dim3 grid = launch.state.grid;
    const std::uint64_t blocks = static_cast<std::uint64_t>(grid.x) * grid.y * grid.z;
    runBlocksInParallel(blocks, [&launch](std::uint64_t begin, std::uint64_t end) {
        launch.runBlocks(launch.kernelCall, &launch.state, begin, end);
    });
    const int fault = launch.state.fault.load(std::memory_order_relaxed);
    if (fault != cudaSuccess) {
        raiseStickyError(static_cast<cudaError_t>(fault));
    }
    if (launch.state.countTraffic) {
        recordTraffic(launch, blocks);
    }
}

} // namespace

void launchKernel(dim3 grid, dim3 block, std::size_t sharedBytes, cudaStream_t stream,
                  void* kernelCall, BlockRunner runBlocks, KernelCallDeleter deleteCall,
                  const PointerArgument* pointers, std::size_t pointerCount,
                  const char* kernelName) noexcept {
    std::shared_ptr<PendingLaunch> launch;
    try {
        launch = std::make_shared<PendingLaunch>(kernelCall, runBlocks, deleteCall);
        launch->kernelName = kernelName;
        for (std::size_t i = 0; i < pointerCount; ++i) {
            const AllocationMark mark = markAllocation(pointers[i].pointer);
            if (mark.serial != 0) {
                launch->pointers.push_back({pointers[i], mark});
            }
        }
    } catch (...) {
        if (launch == nullptr) {
            deleteCall(kernelCall);
        }
        recordError(cudaErrorMemoryAllocation);
        return;
    }
    deviceCall([&] {
        const cudaError_t configuration = checkLaunchConfiguration(grid, block, sharedBytes);
        if (configuration != cudaSuccess) {
            return configuration;
        }
        // A stream of another device than the thread's current one is not a handle it can use.
        int streamDeviceIndex = 0;
        if (streamDevice(stream, streamDeviceIndex) && streamDeviceIndex != currentDevice()) {
            return cudaErrorInvalidResourceHandle;
        }
        const cudaError_t injected = takeLaunchFailure();
        if (injected != cudaSuccess) {
            return injected;
        }
        launch->state.grid = grid;
        launch->state.block = block;
        launch->state.sharedBytes = sharedBytes;
        launch->state.countTraffic = trafficCounting();
        return enqueueOnStream(stream, [launch] { runLaunch(*launch); });
    });
}

void recordLaunchError(cudaError_t error) noexcept {
    recordError(error);
}

} // namespace gpuRuntime::bridge
