#pragma once

// What a kernel sees of its launch on the CPU backend: the built-in index variables, held per
// executing CPU thread, and the worker state of the launch that the CPU thread is running.

#include "gpuRuntime/cpu/objectViews.h"
#include "gpuRuntime/cpu/resolvedObjects.h"
#include "gpuRuntime/cpu/runtimeTypes.h"
#include "gpuRuntime/cpu/stagedTiles.h"
#include "gpuRuntime/cpu/vectorTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Kernels read these on every thread. In a plug-in loaded with dlopen the default TLS model would
// call __tls_get_addr for each read; these few bytes fit the static TLS that glibc keeps for such
// modules.
#define MORVELANE_KERNEL_TLS __attribute__((tls_model("initial-exec")))

inline thread_local uint3 threadIdx MORVELANE_KERNEL_TLS;
inline thread_local uint3 blockIdx MORVELANE_KERNEL_TLS;
inline thread_local dim3 blockDim MORVELANE_KERNEL_TLS;
inline thread_local dim3 gridDim MORVELANE_KERNEL_TLS;

namespace gpuRuntime::detail {

// One kernel launch as its blocks see it; the runtime owns it while the launch runs.
struct KernelLaunchState {
    dim3 grid;
    dim3 block;
    std::size_t sharedBytes = 0;
    // The first device-side fault of the launch, cudaSuccess while there is none.
    std::atomic<int> fault{cudaSuccess};

    // Traffic counting (gpuRuntime/cpu/runtimeControl.h), set before the launch runs.
    bool countTraffic = false;
    std::atomic<std::uint64_t> textureBytesFetched{0};
    std::atomic<std::uint64_t> surfaceBytesRead{0};
    std::atomic<std::uint64_t> surfaceBytesWritten{0};
    // The textures the launch sampled and the surfaces it read, each once; kernels use a few.
    static constexpr int trackedObjects = 8;
    std::atomic<const TextureView*> sampledTextures[trackedObjects] = {};
    std::atomic<const SurfaceView*> readSurfaces[trackedObjects] = {};

    template <class View>
    static void noteObject(std::atomic<const View*> (&slots)[trackedObjects],
                           const View* view) noexcept {
        for (std::atomic<const View*>& slot : slots) {
            const View* held = nullptr;
            if (slot.compare_exchange_strong(held, view, std::memory_order_relaxed) ||
                held == view) {
                return;
            }
        }
    }
};

// Bytes one CPU thread has counted in its range of blocks, added to the launch at its end.
struct WorkerTraffic {
    std::uint64_t textureBytesFetched = 0;
    std::uint64_t surfaceBytesRead = 0;
    std::uint64_t surfaceBytesWritten = 0;
};

// What one CPU thread keeps while it runs a range of blocks of a launch. Texture and surface
// objects cannot be destroyed while a launch runs (destruction waits for the launches running),
// so a handle resolved once stays valid for the whole range.
struct LaunchWorker {
    LaunchWorker(KernelLaunchState& state, StagedTiles& threadTiles)
        : launch(state), tiles(threadTiles), counting(state.countTraffic) {}
    ~LaunchWorker() {
        if (counting) {
            launch.textureBytesFetched.fetch_add(traffic.textureBytesFetched,
                                                 std::memory_order_relaxed);
            launch.surfaceBytesRead.fetch_add(traffic.surfaceBytesRead, std::memory_order_relaxed);
            launch.surfaceBytesWritten.fetch_add(traffic.surfaceBytesWritten,
                                                 std::memory_order_relaxed);
        }
    }
    LaunchWorker(const LaunchWorker&) = delete;
    LaunchWorker& operator=(const LaunchWorker&) = delete;

    KernelLaunchState& launch;
    StagedTiles& tiles;
    // The stamp of the running block in `tiles`.
    unsigned long long block = 0;
    ResolvedObjects<TextureView> textures;
    ResolvedObjects<SurfaceView> surfaces;
    const bool counting;
    WorkerTraffic traffic;
    // The surface this thread last noted as read, which spares most notes.
    const SurfaceView* lastReadSurface = nullptr;
};

inline thread_local LaunchWorker* currentWorker MORVELANE_KERNEL_TLS = nullptr;

// Barriers the current thread has passed; every thread of a block must pass the same number.
inline thread_local unsigned long long barriersPassed MORVELANE_KERNEL_TLS = 0;

// Tiles the current thread has staged in its block: the number of its next stage.
inline thread_local unsigned long long stagesPassed MORVELANE_KERNEL_TLS = 0;

// Records a fault of the running kernel; the first one of a launch wins. Outside a launch there
// is nothing to fail.
inline void raiseDeviceFault(cudaError_t error) noexcept {
    if (currentWorker != nullptr) {
        int expected = cudaSuccess;
        currentWorker->launch.fault.compare_exchange_strong(expected, error,
                                                            std::memory_order_relaxed);
    }
}

// Counts bytes of the running launch's traffic when counting is on.
inline void countTraffic(std::uint64_t WorkerTraffic::*field, std::size_t bytes) noexcept {
    LaunchWorker* worker = currentWorker;
    if (worker != nullptr && worker->counting) {
        worker->traffic.*field += bytes;
    }
}

} // namespace gpuRuntime::detail

// The threads of a block run one after another, so there is nothing to wait for: the barrier is
// only counted, to catch threads that would leave a GPU block waiting.
inline void __syncthreads() noexcept {
    ++gpuRuntime::detail::barriersPassed;
}
