#pragma once

// One thread that runs the work queued on a stream, in queue order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace gpuRuntime {

using StreamTask = std::function<void()>;

class StreamWorker {
public:
    StreamWorker();
    // Finishes the queued work first.
    ~StreamWorker();

    StreamWorker(const StreamWorker&) = delete;
    StreamWorker& operator=(const StreamWorker&) = delete;

    void enqueue(StreamTask task);
    // Returns once every task queued before the call has run.
    void waitIdle();
    bool isIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable workQueued_;
    std::condition_variable idle_;
    std::deque<StreamTask> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace gpuRuntime
