#pragma once

// Holds a stream at a known point: a queued kernel that waits until the test opens the gate,
// then writes a value. Lets tests observe work that has been queued but has not run.

#include "gpuRuntime/cudaRuntime.h"

#include <atomic>

class StreamGate {
public:
    StreamGate() = default;
    // Opens the gate, so no test can leave a stream waiting forever.
    ~StreamGate() { open(); }
    StreamGate(const StreamGate&) = delete;
    StreamGate& operator=(const StreamGate&) = delete;

    // Queues on the stream a kernel that waits for the gate, then sets *target = value.
    void hold(cudaStream_t stream, float* target, float value);
    void open() { open_.store(true, std::memory_order_release); }

private:
    std::atomic<bool> open_{false};
};
