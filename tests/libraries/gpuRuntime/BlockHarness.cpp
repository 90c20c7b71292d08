#include "BlockHarness.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(MORVELANE_GPU_NUMERICS)
#include <xmmintrin.h>
#endif

namespace blockHarness {
namespace {

// One thread's turn in the one-at-a-time orders.
class Turn {
public:
    void give() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            given_ = true;
        }
        changed_.notify_one();
    }
    void take() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return given_; });
        given_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool given_ = false;
};

// Sleeps while `word` holds `value`. The futex is only a place to sleep: what a woken thread may
// see comes from the acquire load, so ThreadSanitizer judges the harness by the atomics alone.
void waitWhileEqual(std::atomic<std::uint32_t>& word, std::uint32_t value) {
    static_assert(sizeof(word) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free);
    while (word.load(std::memory_order_acquire) == value) {
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value,
                nullptr, nullptr, 0);
    }
}

void wakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE,
            std::numeric_limits<int>::max(), nullptr, nullptr, 0);
}

// A barrier of a fixed number of threads, from which a thread can drop out for good. Waiting
// threads sleep on the phase rather than on the counting lock: a thread leaving the barrier then
// synchronises only with the arrivals of its phase, not with what faster threads did after it,
// so ThreadSanitizer sees a race that a missing barrier leaves.
class Barrier {
public:
    explicit Barrier(unsigned expected) : expected_(expected) {}

    void arriveAndWait() {
        std::uint32_t phase;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            phase = phase_.load(std::memory_order_relaxed);
            if (++arrived_ == expected_) {
                nextPhase();
                return;
            }
        }
        waitWhileEqual(phase_, phase);
    }

    void arriveAndDrop() {
        std::lock_guard<std::mutex> lock(mutex_);
        --expected_;
        if (arrived_ == expected_ && expected_ != 0) {
            nextPhase();
        }
    }

private:
    void nextPhase() {
        arrived_ = 0;
        phase_.fetch_add(1, std::memory_order_release);
        wakeAll(phase_);
    }

    std::mutex mutex_;
    unsigned expected_;
    unsigned arrived_ = 0;
    std::atomic<std::uint32_t> phase_{0};
};

class Team;

// What a harness thread knows of itself while it runs a GPU thread.
struct ThreadPlace {
    Team* team = nullptr;
    // Its place in the order of turns.
    unsigned position = 0;
};

thread_local ThreadPlace place;

class Team {
public:
    Team(dim3 grid, dim3 block, std::size_t sharedBytes, ThreadOrder order,
         const std::function<void()>& thread)
        : grid_(grid), block_(block), order_(order), thread_(thread),
          size_(block.x * block.y * block.z), memory_(sharedBytes + 16), turns_(new Turn[size_]),
          exited_(size_), barriers_(size_), blockEdge_(size_ + 1) {
        launchState_.grid = grid;
        launchState_.block = block;
        launchState_.sharedBytes = sharedBytes;
    }

    cudaError_t run() {
        std::vector<std::thread> threads;
        threads.reserve(size_);
        for (unsigned rank = 0; rank < size_; ++rank) {
            threads.emplace_back([this, rank] { runThread(rank); });
        }
        const unsigned long long blocks =
            static_cast<unsigned long long>(grid_.x) * grid_.y * grid_.z;
        for (unsigned long long index = 0; index < blocks; ++index) {
            std::memset(memory_.data(), 0xFF, memory_.size());
            for (unsigned i = 0; i < size_; ++i) {
                exited_[i] = false;
                barriers_[i] = 0;
            }
            if (order_ == ThreadOrder::concurrent) {
                barrier_.emplace(size_);
            }
            blockEdge_.arriveAndWait();
            if (order_ != ThreadOrder::concurrent) {
                turns_[0].give();
            }
            blockEdge_.arriveAndWait();
            for (unsigned i = 1; i < size_; ++i) {
                if (barriers_[i] != barriers_[0]) {
                    raiseFault(cudaErrorLaunchFailure);
                }
            }
        }
        finished_ = true;
        blockEdge_.arriveAndWait();
        for (std::thread& thread : threads) {
            thread.join();
        }
        return static_cast<cudaError_t>(launchState_.fault.load());
    }

    void sync() {
        const unsigned position = place.position;
        ++barriers_[position];
        if (order_ == ThreadOrder::concurrent) {
            barrier_->arriveAndWait();
            return;
        }
        passTurn(position);
        turns_[position].take();
    }

    unsigned char* memory() {
        // The shared memory of a block is aligned for any vector type.
        auto address = reinterpret_cast<std::uintptr_t>(memory_.data());
        return memory_.data() + ((16 - address % 16) % 16);
    }

private:
    void raiseFault(cudaError_t error) {
        int expected = cudaSuccess;
        launchState_.fault.compare_exchange_strong(expected, error);
    }

    // Hands the turn to the next thread still running, in turn order; past the last, the next
    // barrier phase begins with the first. Nobody left means the block is done.
    void passTurn(unsigned position) {
        for (unsigned step = 1; step <= size_; ++step) {
            const unsigned next = (position + step) % size_;
            if (!exited_[next]) {
                turns_[next].give();
                return;
            }
        }
    }

    void runThread(unsigned rank) {
#if defined(MORVELANE_GPU_NUMERICS)
        // The arithmetic of the runtime's blocks in this build: flush-to-zero, denormals as zero.
        _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
        const unsigned position = order_ == ThreadOrder::falling ? size_ - 1 - rank : rank;
        place = {this, position};
        gpuRuntime::detail::LaunchWorker worker(launchState_, gpuRuntime::detail::stagedTiles);
        gpuRuntime::detail::currentWorker = &worker;
        ::gridDim = grid_;
        ::blockDim = block_;
        ::threadIdx =
            uint3{rank % block_.x, rank / block_.x % block_.y, rank / block_.x / block_.y};
        unsigned long long index = 0;
        for (;;) {
            blockEdge_.arriveAndWait();
            if (finished_) {
                break;
            }
            ::blockIdx = uint3{static_cast<unsigned>(index % grid_.x),
                               static_cast<unsigned>(index / grid_.x % grid_.y),
                               static_cast<unsigned>(index / grid_.x / grid_.y)};
            ++index;
            worker.block = worker.tiles.beginBlock();
            if (order_ != ThreadOrder::concurrent) {
                turns_[position].take();
            }
            thread_();
            // A thread that has returned no longer takes part in the block's barriers.
            if (order_ == ThreadOrder::concurrent) {
                barrier_->arriveAndDrop();
            } else {
                exited_[position] = true;
                passTurn(position);
            }
            blockEdge_.arriveAndWait();
        }
        gpuRuntime::detail::currentWorker = nullptr;
    }

    const dim3 grid_;
    const dim3 block_;
    const ThreadOrder order_;
    const std::function<void()>& thread_;
    const unsigned size_;
    std::vector<unsigned char> memory_;
    std::unique_ptr<Turn[]> turns_;
    // Written by a thread during its turn, read by the thread it hands the turn to.
    std::vector<char> exited_;
    std::vector<unsigned long long> barriers_;
    std::optional<Barrier> barrier_;
    // The start and the end of each block, which the harness and every thread pass together.
    Barrier blockEdge_;
    bool finished_ = false;
    gpuRuntime::detail::KernelLaunchState launchState_;
};

} // namespace

void Block::sync() {
    place.team->sync();
}

unsigned char* Block::memory() {
    return place.team->memory();
}

cudaError_t runGrid(dim3 grid, dim3 block, std::size_t sharedBytes, ThreadOrder order,
                    const std::function<void()>& thread) {
    // The grid runs as a launch on the legacy stream would: after all work queued before it.
    const cudaError_t before = cudaDeviceSynchronize();
    if (before != cudaSuccess) {
        return before;
    }
    Team team(grid, block, sharedBytes, order, thread);
    return team.run();
}

} // namespace blockHarness
