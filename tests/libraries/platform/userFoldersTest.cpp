/*
 * Checks getUserDataFolder for an XDG_DATA_HOME that is absolute, trailing-slashed, unset, empty
 * or relative, and for an unset or empty HOME. It also checks that getUserProfileFolder returns
 * HOME or an empty string when HOME is unset.
 */
#include "ScopedEnvironment.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An unset variable is std::nullopt, which the cases keep apart from an empty value.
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

// Each case sets both variables, so the result depends only on the table and not on the machine.
TEST_P(UserDataFolderTest, FollowsXdgDataHomeThenHome) {
    const UserDataFolderCase& c = GetParam();
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", c.xdgDataHome);
    environment.set("HOME", c.home);
    EXPECT_EQ(getUserDataFolder(), c.expected);
}

// A relative XDG_DATA_HOME falls back to HOME exactly as an unset or empty one does.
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
        UserDataFolderCase{"homeEmpty", std::nullopt, "", ""}),
    [](const ::testing::TestParamInfo<UserDataFolderCase>& info) { return info.param.label; });

// The second set unsets HOME on the same environment, so the empty result really comes from the
// missing variable.
TEST(UserProfileFolderTest, IsHomeOrEmpty) {
    ScopedEnvironment environment;
    environment.set("HOME", std::string("/home/alice"));
    EXPECT_EQ(getUserProfileFolder(), "/home/alice");
    environment.set("HOME", std::nullopt);
    EXPECT_EQ(getUserProfileFolder(), "");
}

} // namespace
