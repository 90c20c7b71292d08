#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Runs `check` in a new run of this test program that holds only the current test, and expects it
// to return true there. A device fault is sticky for the whole process, as on a GPU, so tests
// that fault the device on purpose do it out of the way of the tests after them. `check` writes
// what went wrong to standard error, which the failure shows.
inline void expectInFreshProcess(const std::function<bool()>& check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool passed = check();
            std::fflush(nullptr);
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
