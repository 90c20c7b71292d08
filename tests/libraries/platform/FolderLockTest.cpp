#include "TemporaryFolder.h"
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A second lock on the same folder waits for the first; with a short timeout it gives up and
// says so instead of waiting on.
TEST(FolderLock, ASecondLockWaitsForTheFirstOrGivesUpAtItsTimeout) {
    TemporaryFolder folder;
    auto first = std::make_unique<FolderLock>(folder.path(), 1000);
    ASSERT_TRUE(first->held());

    const Clock::time_point start = Clock::now();
    const FolderLock impatient(folder.path(), 50);
    EXPECT_FALSE(impatient.held());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));

    std::thread release([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.reset();
    });
    const FolderLock patient(folder.path(), 10000);
    const Clock::duration waited = Clock::now() - start;
    release.join();
    EXPECT_TRUE(patient.held());
    EXPECT_GE(waited, std::chrono::milliseconds(150));
}

TEST(FolderLock, AMissingFolderIsNotLockedAndDoesNotWait) {
    TemporaryFolder folder;
    const Clock::time_point start = Clock::now();
    const FolderLock lock(folder / "missing", 10000);
    EXPECT_FALSE(lock.held());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

} // namespace
