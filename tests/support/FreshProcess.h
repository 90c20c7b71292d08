#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace freshProcess {

// Runs `check` in a new run of this test program that holds only the current test; that run must
// end with `check` returning true and with its standard error matching `expectedOutput`.
inline void expect(const std::function<bool()>& check, const std::string& expectedOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool passed = check();
            std::fflush(nullptr);
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), expectedOutput);
}

} // namespace freshProcess

// A device fault is sticky for the whole process, as on a GPU, so tests that fault the device on
// purpose do it out of the way of the tests after them, in a fresh process.

// `check` returns true there and writes what went wrong to standard error, which the failure shows.
inline void expectInFreshProcess(const std::function<bool()>& check) {
    freshProcess::expect(check, "");
}

// `scenario` writes what it observes to standard error, which must match `expected`.
inline void expectInFreshProcess(const std::function<void()>& scenario,
                                 const std::string& expected) {
    freshProcess::expect(
        [&scenario] {
            scenario();
            return true;
        },
        expected);
}
