#include "blockScheduler.h"

#if defined(MORVELANE_GPU_NUMERICS)
#include <xmmintrin.h>
#endif

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#else
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#endif

namespace gpuRuntime {
namespace {

#if defined(MORVELANE_GPU_NUMERICS)

// Flushes denormal results to zero and reads denormal inputs as zero while blocks run, as a GPU's
// single-precision arithmetic does; the thread's own mode comes back afterwards, since the legacy
// stream's blocks also run on the caller's thread.
class GpuFloatingPointMode {
public:
    GpuFloatingPointMode() : saved_(_mm_getcsr()) {
        constexpr unsigned flushToZero = 0x8000;
        constexpr unsigned denormalsAreZero = 0x0040;
        _mm_setcsr(saved_ | flushToZero | denormalsAreZero);
    }
    ~GpuFloatingPointMode() { _mm_setcsr(saved_); }
    GpuFloatingPointMode(const GpuFloatingPointMode&) = delete;
    GpuFloatingPointMode& operator=(const GpuFloatingPointMode&) = delete;

private:
    unsigned saved_;
};

#endif

void runRangeInGpuMode(const std::function<void(std::uint64_t, std::uint64_t)>& runRange,
                       std::uint64_t begin, std::uint64_t end) {
#if defined(MORVELANE_GPU_NUMERICS)
    const GpuFloatingPointMode mode;
#endif
    runRange(begin, end);
}

} // namespace

#if defined(__SANITIZE_THREAD__)

// ThreadSanitizer cannot see the hand-offs inside the uninstrumented oneTBB library, so under it
// the blocks are shared out among plain threads, whose synchronisation it follows.
void runBlocksInParallel(
    std::uint64_t blockCount,
    const std::function<void(std::uint64_t begin, std::uint64_t end)>& runRange) {
    const std::uint64_t threads =
        std::min<std::uint64_t>(std::max(1u, std::thread::hardware_concurrency()), blockCount);
    const std::uint64_t chunk = std::max<std::uint64_t>(1, blockCount / (threads * 8));
    std::atomic<std::uint64_t> next{0};
    const auto work = [&] {
        for (std::uint64_t begin = next.fetch_add(chunk); begin < blockCount;
             begin = next.fetch_add(chunk)) {
            runRangeInGpuMode(runRange, begin, std::min(begin + chunk, blockCount));
        }
    };
    std::vector<std::thread> helpers;
    for (std::uint64_t i = 1; i < threads; ++i) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

#else

void runBlocksInParallel(
    std::uint64_t blockCount,
    const std::function<void(std::uint64_t begin, std::uint64_t end)>& runRange) {
    // About eight ranges per thread: enough to balance the load, and each range long enough for
    // a kernel's native form to work on neighbouring lines together.
    const std::uint64_t threads =
        static_cast<std::uint64_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    const std::uint64_t grain = std::max<std::uint64_t>(1, blockCount / (threads * 8));
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, blockCount, grain),
                      [&runRange](const tbb::blocked_range<std::uint64_t>& range) {
                          runRangeInGpuMode(runRange, range.begin(), range.end());
                      });
}

#endif

} // namespace gpuRuntime
