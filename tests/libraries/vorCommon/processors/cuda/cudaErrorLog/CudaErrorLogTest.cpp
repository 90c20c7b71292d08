/*
 * Checks the CUDA error log. sourceBaseName keeps the text after the last slash or backslash.
 * cudaErrorMessage builds an entry from a status, a time text and a call site. checkCudaError logs
 * that entry only for a failing status. LogCapture collects the log, and each newText call here
 * sees only what was written since the call before it. cudaErrorMessage is given a fixed time so
 * its text can be compared whole, while entries from checkCudaError carry the current time and are
 * matched with a pattern.
 */
#include "LogCapture.h"

#include "vorCommon/processors/cuda/CudaErrorLog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

namespace {

struct BaseNameCase {
    const char* path;
    const char* baseName;
};

void PrintTo(const BaseNameCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class SourceBaseName : public ::testing::TestWithParam<BaseNameCase> {};

// Either separator counts, so mixed paths end in the same name; a trailing separator or an empty
// path leaves an empty name.
TEST_P(SourceBaseName, IsTheTextAfterTheLastSeparator) {
    EXPECT_EQ(sourceBaseName(GetParam().path), GetParam().baseName);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SourceBaseName,
    ::testing::Values(BaseNameCase{"C:\\build\\morvelane\\CudaKernel.cu", "CudaKernel.cu"},
                      BaseNameCase{"/home/build/morvelane/CudaKernel.cu", "CudaKernel.cu"},
                      BaseNameCase{"CudaKernel.cu", "CudaKernel.cu"},
                      BaseNameCase{"src/cuda\\CudaKernel.cu", "CudaKernel.cu"},
                      BaseNameCase{"src\\cuda/CudaKernel.cu", "CudaKernel.cu"},
                      BaseNameCase{"folder/", ""}, BaseNameCase{"", ""}));

// An entry reads: the time in brackets, the status number and name, ">" and the runtime's
// description, then the file's base name and the line on a second line.
TEST(CudaErrorMessage, NamesTheStatusAndTheCallSite) {
    EXPECT_EQ(cudaErrorMessage(cudaErrorInvalidValue, "Wed Jul 30 10:30:45 2025",
                               "C:\\build\\CudaKernel.cu", 123),
              "CUDA [Wed Jul 30 10:30:45 2025]: 1 cudaErrorInvalidValue > invalid argument\n"
              "In file CudaKernel.cu on line 123.\n");
    EXPECT_EQ(cudaErrorMessage(cudaErrorIllegalAddress, "Thu Jan  1 00:00:00 1970",
                               "/src/CudaHelperStruct_GaussianFilter.cu", 7),
              "CUDA [Thu Jan  1 00:00:00 1970]: 700 cudaErrorIllegalAddress > an illegal memory "
              "access was encountered\nIn file CudaHelperStruct_GaussianFilter.cu on line 7.\n");
}

TEST(CheckCudaError, SuccessWritesNothing) {
    LogCapture log;
    checkCudaError(cudaSuccess, "CudaKernel.cu", 10);
    EXPECT_EQ(log.newText(), "");
}

// An error line with the ctime text, the call-site line, and the empty line the message's own
// line break leaves behind.
std::regex errorEntry(const std::string& code, const std::string& file, int line) {
    // The code and file texts go into the pattern as they are, so callers escape their dots.
    return std::regex(R"(\[error\] CUDA \[[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] )"
                      R"([0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\]: )" +
                      code + "\nIn file " + file + " on line " + std::to_string(line) + "\\.\n\n");
}

TEST(CheckCudaError, WindowsAndUnixPathsGiveTheSameEntry) {
    LogCapture log;
    checkCudaError(cudaErrorInvalidValue, "C:\\build\\sources\\CudaKernel.cu", 42);
    EXPECT_TRUE(
        std::regex_match(log.newText(), errorEntry("1 cudaErrorInvalidValue > invalid argument",
                                                   "CudaKernel\\.cu", 42)));
    checkCudaError(cudaErrorInvalidValue, "/build/sources/CudaKernel.cu", 42);
    EXPECT_TRUE(
        std::regex_match(log.newText(), errorEntry("1 cudaErrorInvalidValue > invalid argument",
                                                   "CudaKernel\\.cu", 42)));
}

TEST(CheckCudaError, TheMacroRecordsItsOwnFileAndLine) {
    LogCapture log;
    // The macro takes __FILE__ and __LINE__ where it is written, on the next line, so the entry
    // names this test file and that line.
    const int line = __LINE__ + 1;
    MORVELANE_CHECK_CUDA(cudaErrorMemoryAllocation);
    EXPECT_TRUE(
        std::regex_match(log.newText(), errorEntry("2 cudaErrorMemoryAllocation > out of memory",
                                                   "CudaErrorLogTest\\.cpp", line)));
}

} // namespace
