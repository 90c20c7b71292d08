#include "gpuRuntime/cpu/runtimeControl.h"

#include <gtest/gtest.h>

namespace {

// Every test of a program that links this runs with the runtime as loose as a GPU: copies on the
// legacy stream that land late for other streams, frees that do not wait for queued work.
class StrictAsynchrony : public ::testing::Environment {
public:
    void SetUp() override { gpuRuntime::setStrictAsynchrony(true); }
    void TearDown() override { gpuRuntime::setStrictAsynchrony(false); }
};

const ::testing::Environment* const strictAsynchrony =
    ::testing::AddGlobalTestEnvironment(new StrictAsynchrony);

} // namespace
