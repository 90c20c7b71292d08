#include "blockScheduler.h"

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#else
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#endif

namespace gpuRuntime {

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
            runRange(begin, std::min(begin + chunk, blockCount));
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
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, blockCount),
                      [&runRange](const tbb::blocked_range<std::uint64_t>& range) {
                          runRange(range.begin(), range.end());
                      });
}

#endif

} // namespace gpuRuntime
