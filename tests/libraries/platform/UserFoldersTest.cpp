/*
 * Sets the process environment for each case and checks where getUserDataFolder and
 * getUserProfileFolder point. An absolute XDG_DATA_HOME comes first. Otherwise the result is an
 * absolute HOME plus .local/share, both ending in the fixed subfolder and a slash. A relative or
 * empty value is passed over, and the result is empty when neither variable helps.
 */
#include "ScopedEnvironment.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An empty optional means the variable is unset, which differs from the empty string that the
// homeEmpty case sets.
struct UserDataFolderCase {
    const char* label;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const UserDataFolderCase& c, std::ostream* out) {
    *out << c.label;
}

class UserDataFolderTest : public ::testing::TestWithParam<UserDataFolderCase> {};

// Both variables are set in every case, so a value from the machine running the tests cannot leak
// into the result.
TEST_P(UserDataFolderTest, FollowsXdgDataHomeThenHome) {
    const UserDataFolderCase& c = GetParam();
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", c.xdgDataHome);
    environment.set("HOME", c.home);
    EXPECT_EQ(getUserDataFolder(), c.expected);
}

// The trailing-slash case shows that the separator is not doubled. The last case shows that an
// absolute XDG_DATA_HOME is used even when HOME is relative.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserDataFolderTest,
    ::testing::Values(
        UserDataFolderCase{"xdgDataHome", "/data/alice", "/home/alice", "/data/alice/ZOV/"},
        UserDataFolderCase{"xdgDataHomeWithTrailingSlash", "/data/alice/", "/home/alice",
                           "/data/alice/ZOV/"},
        UserDataFolderCase{"xdgDataHomeUnset", std::nullopt, "/home/alice",
                           "/home/alice/.local/share/ZOV/"},
        UserDataFolderCase{"xdgDataHomeEmpty", "", "/home/alice", "/home/alice/.local/share/ZOV/"},
        UserDataFolderCase{"xdgDataHomeRelative", "data", "/home/alice",
                           "/home/alice/.local/share/ZOV/"},
        UserDataFolderCase{"nonAsciiHome", std::nullopt, "/home/Zo\xc3\xab",
                           "/home/Zo\xc3\xab/.local/share/ZOV/"},
        UserDataFolderCase{"noFolderKnown", std::nullopt, std::nullopt, ""},
        UserDataFolderCase{"homeEmpty", std::nullopt, "", ""},
        UserDataFolderCase{"homeRelative", std::nullopt, "alice", ""},
        UserDataFolderCase{"homeDotRelative", std::nullopt, "./home/alice", ""},
        UserDataFolderCase{"xdgDataHomeAndHomeRelative", "data", "home/alice", ""},
        UserDataFolderCase{"xdgDataHomeAbsoluteHomeRelative", "/data/alice", "alice",
                           "/data/alice/ZOV/"}),
    [](const ::testing::TestParamInfo<UserDataFolderCase>& info) { return info.param.label; });

// A relative HOME names no folder of the user's, only one under the host's working folder.
TEST(UserProfileFolderTest, IsAnAbsoluteHomeOrEmpty) {
    ScopedEnvironment environment;
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"/home/alice", "/home/alice"},
        {std::nullopt, ""},
        {"", ""},
        {"alice", ""},
        {"./alice", ""},
        {"~/alice", ""},
    };
    // The one ScopedEnvironment is reused for every case, and each set replaces the value the
    // previous case left.
    for (const auto& [home, expected] : cases) {
        environment.set("HOME", home);
        // An unset HOME is shown as "(unset)" in the failure message, so it can be told apart from
        // an empty one.
        EXPECT_EQ(getUserProfileFolder(), expected) << home.value_or("(unset)");
    }
}

} // namespace
