// Refusals set the calling thread's last error, as in CUDA, and many tests here provoke them on
// purpose. Each test starts without one, whatever ran before it.

#include "gpuRuntime/cudaRuntime.h"

#include <gtest/gtest.h>

namespace {

class LastErrorReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { cudaGetLastError(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LastErrorReset);
    return true;
}();

} // namespace
