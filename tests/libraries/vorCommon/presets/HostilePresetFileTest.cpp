// Preset paths that name no regular file (a FIFO, a link to /dev/zero, a folder, dangling and
// looping links) and files far larger than a preset: every read, existence check and write
// returns at once, refuses them and leaves them as they were.

#include "Deadline.h"
#include "HostileEntries.h"
#include "TemporaryFolder.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

class HostilePresetPath : public ::testing::TestWithParam<HostileEntry> {
protected:
    void SetUp() override { makeHostileEntry(GetParam().kind, path); }

    TemporaryFolder folder;
    const std::string path = folder / "look.xml";
};

TEST_P(HostilePresetPath, ReadingIsRefusedAtOnce) {
    auto result = std::make_shared<std::pair<std::error_code, std::string>>();
    const std::string file = path;
    ASSERT_TRUE(finishesWithin(kHangDeadline, [result, file] {
        result->first = VOR::readPresetFile(file, result->second);
    }));
    EXPECT_TRUE(result->first);
    EXPECT_EQ(result->second, "");
}

TEST_P(HostilePresetPath, AWrapperIsRefusedAtOnce) {
    auto refused = std::make_shared<bool>(false);
    const std::string file = path;
    ASSERT_TRUE(finishesWithin(kHangDeadline, [refused, file] {
        try {
            VOR::PresetWrapper(file, VOR::PresetKind::user);
        } catch (const std::runtime_error&) {
            *refused = true;
        }
    }));
    EXPECT_TRUE(*refused);
}

TEST_P(HostilePresetPath, TheOverwriteCheckAnswersAtOnce) {
    auto exists = std::make_shared<bool>(false);
    const std::string file = path;
    ASSERT_TRUE(
        finishesWithin(kHangDeadline, [exists, file] { *exists = VOR::presetFileExists(file); }));
    EXPECT_EQ(*exists, GetParam().kind != HostileKind::danglingLink);
}

// A dangling link names a file that may be made, so a write makes it; every other entry is
// refused and stays as it was.
TEST_P(HostilePresetPath, AWriteIsRefusedAtOnceAndLeavesTheEntry) {
    const fs::file_type before = hostileEntryType(path);
    auto failure = std::make_shared<std::error_code>();
    const std::string file = path;
    ASSERT_TRUE(finishesWithin(kHangDeadline, [failure, file] {
        *failure = VOR::writePresetFile(file, "<SerializableClass/>\n");
    }));
    if (GetParam().kind == HostileKind::danglingLink) {
        EXPECT_FALSE(*failure) << failure->message();
        return;
    }
    EXPECT_TRUE(*failure);
    EXPECT_EQ(hostileEntryType(path), before);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HostilePresetPath, ::testing::ValuesIn(hostileEntries()),
                         [](const ::testing::TestParamInfo<HostileEntry>& info) {
                             return std::string(info.param.label);
                         });

TEST(PresetFileSize, AFileAboveTheLimitIsRefusedAndOneAtTheLimitIsRead) {
    TemporaryFolder folder;
    struct Case {
        const char* what;
        std::uintmax_t size;
        bool refused;
    };
    const Case cases[] = {
        {"at the limit", VOR::kPresetFileSizeLimit, false},
        {"one byte more", VOR::kPresetFileSizeLimit + 1, true},
        {"a gigabyte", std::uintmax_t{1} << 30, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const std::string path = folder / "large.xml";
        std::ofstream(path, std::ios::trunc).close();
        // Sparse: no disk space is taken, yet a read would see every byte.
        fs::resize_file(path, item.size);
        std::string text;
        const std::error_code failure = VOR::readPresetFile(path, text);
        if (item.refused) {
            EXPECT_EQ(failure, std::make_error_code(std::errc::file_too_large));
            EXPECT_TRUE(text.empty());
        } else {
            EXPECT_FALSE(failure);
            EXPECT_EQ(text.size(), item.size);
        }
    }
}

} // namespace
