/*
 * Queues a one-thread kernel that spins on the gate's atomic flag and then stores a value, so a
 * stream stays blocked at that point until open is called.
 */
#include "StreamGate.h"

#include "gpuRuntime/launch.h"

#include <thread>

namespace {

__global__ void k_waitForGate(const std::atomic<bool>* open, float* target, float value) {
    while (!open->load(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    *target = value;
}

} // namespace

void StreamGate::hold(cudaStream_t stream, float* target, float value) {
    gpuLaunch(k_waitForGate, dim3(1), dim3(1), 0, stream, &open_, target, value);
}
