#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path isolatedRoot;
pid_t isolatedRootOwner = 0;

// Death tests leave through exit() before any test teardown runs, so the folder is removed at
// exit; a forked child shares the path and must leave its parent's folder alone.
void removeIsolatedRoot() {
    if (isolatedRootOwner != getpid() || isolatedRoot.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(isolatedRoot, ignored);
}

// Creates a fresh private folder and points HOME and XDG_DATA_HOME into it.
bool createIsolatedHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvelane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    isolatedRoot = pattern;
    isolatedRootOwner = getpid();
    std::atexit(removeIsolatedRoot);
    std::filesystem::create_directories(isolatedRoot / "home");
    std::filesystem::create_directories(isolatedRoot / "data");
    setenv("HOME", (isolatedRoot / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (isolatedRoot / "data").c_str(), 1);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!createIsolatedHome()) {
        std::fprintf(stderr, "cannot create a temporary home folder\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
