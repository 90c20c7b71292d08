#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <thread>

// Runs the operation on a thread of its own and waits for it at most the deadline, so that a test
// of an operation that could hang fails instead of hanging the run. A thread that is still stuck
// is left behind, so the operation should hold copies of what it uses; one that works on a
// test's host instance cannot, and after such a failure the rest of that run is not to be
// trusted.
template <class Operation>
bool finishesWithin(std::chrono::milliseconds deadline, Operation operation) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, operation]() mutable {
        operation();
        done->set_value();
    }).detach();
    return finished.wait_for(deadline) == std::future_status::ready;
}

// Long enough for a slow machine, short enough that a hang is seen at once.
inline constexpr std::chrono::milliseconds kHangDeadline{5000};
