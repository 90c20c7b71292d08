#include "gpuRuntime/launch.h"

#include "apiCall.h"
#include "blockScheduler.h"
#include "launchLimits.h"
#include "streamOrder.h"

#include <atomic>
#include <memory>

namespace gpuRuntime::bridge {
namespace {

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
};

void runLaunch(PendingLaunch& launch) {
    const dim3 grid = launch.state.grid;
    const std::uint64_t blocks = static_cast<std::uint64_t>(grid.x) * grid.y * grid.z;
    runBlocksInParallel(blocks, [&launch](std::uint64_t begin, std::uint64_t end) {
        launch.runBlocks(launch.kernelCall, &launch.state, begin, end);
    });
    const int fault = launch.state.fault.load(std::memory_order_relaxed);
    if (fault != cudaSuccess) {
        raiseStickyError(static_cast<cudaError_t>(fault));
    }
}

} // namespace

void launchKernel(dim3 grid, dim3 block, std::size_t sharedBytes, cudaStream_t stream,
                  void* kernelCall, BlockRunner runBlocks, KernelCallDeleter deleteCall) noexcept {
    std::shared_ptr<PendingLaunch> launch;
    try {
        launch = std::make_shared<PendingLaunch>(kernelCall, runBlocks, deleteCall);
    } catch (...) {
        deleteCall(kernelCall);
        recordError(cudaErrorMemoryAllocation);
        return;
    }
    deviceCall([&] {
        const cudaError_t configuration = checkLaunchConfiguration(grid, block, sharedBytes);
        if (configuration != cudaSuccess) {
            return configuration;
        }
        launch->state.grid = grid;
        launch->state.block = block;
        launch->state.sharedBytes = sharedBytes;
        return enqueueOnStream(stream, [launch] { runLaunch(*launch); });
    });
}

void recordLaunchError(cudaError_t error) noexcept {
    recordError(error);
}

} // namespace gpuRuntime::bridge
