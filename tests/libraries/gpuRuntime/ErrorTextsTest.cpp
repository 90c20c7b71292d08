/*
 * Compares the numeric values, names and descriptions of the runtime's error codes with a fixed
 * table, one parameterized case per row, and checks that values outside the table get the same
 * generic text from both the name and the description function.
 */
#include "gpuRuntime/cudaRuntime.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One table row: the enumerator, the integer it must equal, and the texts cudaGetErrorName and
// cudaGetErrorString must return for it.
struct CudaErrorText {
    cudaError_t error;
    int value;
    const char* name;
    const char* description;
};

// Lets googletest label each parameterized case by the code's name instead of dumping the struct's
// bytes.
void PrintTo(const CudaErrorText& text, std::ostream* out) {
    *out << text.name;
}

// The values and texts of NVIDIA's runtime for the codes this runtime returns.
const CudaErrorText cudaErrorTexts[] = {
    {cudaSuccess, 0, "cudaSuccess", "no error"},
    {cudaErrorInvalidValue, 1, "cudaErrorInvalidValue", "invalid argument"},
    {cudaErrorMemoryAllocation, 2, "cudaErrorMemoryAllocation", "out of memory"},
    {cudaErrorInvalidConfiguration, 9, "cudaErrorInvalidConfiguration",
     "invalid configuration argument"},
    {cudaErrorInvalidPitchValue, 12, "cudaErrorInvalidPitchValue", "invalid pitch argument"},
    {cudaErrorInvalidChannelDescriptor, 20, "cudaErrorInvalidChannelDescriptor",
     "invalid channel descriptor"},
    {cudaErrorInvalidMemcpyDirection, 21, "cudaErrorInvalidMemcpyDirection",
     "invalid copy direction for memcpy"},
    {cudaErrorInvalidFilterSetting, 26, "cudaErrorInvalidFilterSetting",
     "linear filtering not supported for non-float type"},
    {cudaErrorInvalidNormSetting, 27, "cudaErrorInvalidNormSetting",
     "read as normalized float not supported for data type"},
    {cudaErrorInvalidDevice, 101, "cudaErrorInvalidDevice", "invalid device ordinal"},
    {cudaErrorInvalidResourceHandle, 400, "cudaErrorInvalidResourceHandle",
     "invalid resource handle"},
    {cudaErrorNotReady, 600, "cudaErrorNotReady", "device not ready"},
    {cudaErrorIllegalAddress, 700, "cudaErrorIllegalAddress",
     "an illegal memory access was encountered"},
    {cudaErrorLaunchFailure, 719, "cudaErrorLaunchFailure", "unspecified launch failure"},
    {cudaErrorNotSupported, 801, "cudaErrorNotSupported", "operation not supported"},
    {cudaErrorUnknown, 999, "cudaErrorUnknown", "unknown error"},
};

class ErrorTexts : public ::testing::TestWithParam<CudaErrorText> {};

TEST_P(ErrorTexts, MatchNvidiaRuntime) {
    const CudaErrorText& expected = GetParam();
    // The enumerator's own value is checked, so a renumbered code fails even when its texts are
    // right.
    EXPECT_EQ(static_cast<int>(expected.error), expected.value);
    EXPECT_STREQ(cudaGetErrorName(expected.error), expected.name);
    EXPECT_STREQ(cudaGetErrorString(expected.error), expected.description);
}

// ValuesIn makes one test instance for each row of the table.
INSTANTIATE_TEST_SUITE_P(CudaCodes, ErrorTexts, ::testing::ValuesIn(cudaErrorTexts));

TEST(ErrorTexts, UnknownCodesAreUnrecognized) {
    // These values fall in gaps between known codes or past the last one; name and description
    // both come back as the same fixed text.
    for (const int value : {5, 46, 1000, 1023}) {
        const auto error = static_cast<cudaError_t>(value);
        EXPECT_STREQ(cudaGetErrorName(error), "unrecognized error code") << value;
        EXPECT_STREQ(cudaGetErrorString(error), "unrecognized error code") << value;
    }
}

} // namespace
