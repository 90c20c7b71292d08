// Instance creation through the test host: the per-user folders, the log file and its header.

#include "HostLevelTest.h"

#include "ofxhost/Plugin.h"

#include <ctime>
#include <regex>

namespace {

namespace fs = std::filesystem;

// The header's rule line, 66 '=' characters, compared against whole log lines.
const std::string kRule(66, '=');
// The capture is the stamp of a moved-aside log, two six-digit fields joined by a dash; the
// current log's own name never matches, since the stamp is required.
const std::regex kMovedAsideName(R"(ZOV_Morvelane_(\d{6}-\d{6})\.log)");

// Each test gets a fresh fixture, so host and bundle start empty per test.
class InstanceCreation : public HostLevelTest {
protected:
    // Every call adds one more instance to the same loaded plug-in, in the given context.
    ofxhost::Instance& createInstance(const std::string& context = kOfxImageEffectContextFilter) {
        return loadedPlugin().createInstance(context);
    }

    // The bundle is loaded on first use only; later calls, including those after instances exist,
    // reuse it.
    ofxhost::Plugin& loadedPlugin() {
        if (bundle == nullptr) {
            bundle = &host.loadBundle(morvelaneBundle());
        }
        return bundle->plugin();
    }

    // Only regular files count, so the directories made under moved-aside names in the last test
    // are skipped.
    std::vector<fs::path> movedAsideLogs() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(logFolder())) {
            if (entry.is_regular_file() &&
                std::regex_match(entry.path().filename().string(), kMovedAsideName)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // How often any file of the log folder says an instance started logging.
    int loggingStarts() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(logFolder())) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::string text = readFile(entry.path());
            // Searching again from one past each hit counts every occurrence in every regular
            // file, moved-aside ones included, so the count spans the whole history.
            for (auto at = text.find("Logging started"); at != std::string::npos;
                 at = text.find("Logging started", at + 1)) {
                ++count;
            }
        }
        return count;
    }

    ofxhost::Host host;
    ofxhost::Bundle* bundle = nullptr;
};

// Each pass points XDG_DATA_HOME at its own empty folder, so the log read back is the one this
// context's instance made there.
TEST_F(InstanceCreation, FirstInstanceMakesTheUserFoldersAndAFreshLogWithItsHeader) {
    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        const std::string dataFolder = dataHome / context;
        fs::create_directory(dataFolder);
        environment.set("XDG_DATA_HOME", dataFolder);
        const fs::path user = fs::path(dataFolder) / "ZOV/Morvelane";
        createInstance(context);

        for (const char* folder : {"presets", "log"}) {
            EXPECT_TRUE(fs::is_directory(user / folder)) << folder;
        }
        const std::vector<std::string> log = lines(readFile(user / "log/ZOV_Morvelane.log"));
        // At least 16 lines, so the fixed indices below stay in range.
        ASSERT_GE(log.size(), 16u) << context;
        EXPECT_EQ(log[0], kRule) << "no moved-aside file exists yet, which is no failure";
        EXPECT_EQ(log[1], "\t\tMorvelane - Logging started");
        EXPECT_EQ(log[2], kRule);
        EXPECT_EQ(log[3], "> Plugin Version\t\t: 1.0.4") << "while the host sees version 1.0";
        // An rfind from position 0 is a starts-with test; the timestamp itself varies.
        EXPECT_EQ(log[4].rfind("> Timestamp\t\t\t: ", 0), 0u);
        EXPECT_EQ(log[5], "> Host System Info: ");
        // The header must list the same path the descriptor holds as the default of
        // settings_bundleAbsPath, then a blank line, the rule and the first info line.
        const std::string bundlePath = loadedPlugin()
                                           .contextDescriptor(context)
                                           .params()
                                           .find("settings_bundleAbsPath")
                                           ->properties()
                                           .getString(kOfxParamPropDefault);
        const std::string header = readFile(user / "log/ZOV_Morvelane.log");
        EXPECT_NE(header.find("\n\t- Plugin Bundle Path: \n\t\t" + bundlePath + "\n\n" + kRule +
                              "\n[info] Logging start\n"),
                  std::string::npos)
            << header;
    }
    EXPECT_EQ(loadedPlugin().versionMajor(), 1u);
    EXPECT_EQ(loadedPlugin().versionMinor(), 0u);
}

TEST_F(InstanceCreation, FirstInstanceMovesTheEarlierRunsLogAsideUnderItsStamp) {
    fs::create_directories(logFolder());
    // A current log left from an earlier run, which the first instance must move aside.
    std::ofstream(currentLog()) << "[info] earlier run\n";

    // Stamps taken just before and after creation bracket the stamp of the rename.
    const std::string earliest = logStampAt(std::time(nullptr));
    createInstance();
    const std::string latest = logStampAt(std::time(nullptr));

    const std::vector<fs::path> movedAside = movedAsideLogs();
    ASSERT_EQ(movedAside.size(), 1u);
    std::smatch stamp;
    const std::string name = movedAside[0].filename().string();
    ASSERT_TRUE(std::regex_match(name, stamp, kMovedAsideName));
    // Compared as strings against logStampAt values.
    EXPECT_GE(stamp[1].str(), earliest);
    EXPECT_LE(stamp[1].str(), latest);
    EXPECT_EQ(readFile(movedAside[0]), "[info] earlier run\n");
    EXPECT_EQ(lines(readFile(currentLog()))[0], kRule) << "the fresh file begins with the header";
}

// A host that makes an instance per frame: the process keeps one file, and the history stays.
TEST_F(InstanceCreation, LaterInstancesOfTheProcessContinueItsLog) {
    // Five instances in one process: no log is moved aside and each instance adds one start marker
    // to the same file.
    for (int frame = 0; frame < 5; ++frame) {
        createInstance();
    }

    EXPECT_TRUE(movedAsideLogs().empty());
    EXPECT_EQ(loggingStarts(), 5);
}

TEST_F(InstanceCreation, ExistingUserFoldersAreUsedUnchanged) {
    fs::create_directories(userFolder() / "presets");
    fs::create_directories(logFolder());
    std::ofstream(userFolder() / "presets/look.xml") << "kept";

    createInstance();

    EXPECT_EQ(readFile(userFolder() / "presets/look.xml"), "kept");
    EXPECT_TRUE(fs::exists(currentLog()));
}

// A fresh account has a home but no XDG data folder yet.
TEST_F(InstanceCreation, AHomeWithoutADataFolderGetsOnePrivateToTheUser) {
    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", dataHome.path());

    createInstance();

    const fs::path dataFolder = dataHome / ".local/share";
    EXPECT_TRUE(fs::exists(dataFolder / "ZOV/Morvelane/log/ZOV_Morvelane.log"));
    // Masking with perms::all keeps only permission bits, which must be exactly owner read, write
    // and execute.
    EXPECT_EQ(fs::status(dataFolder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The effect works without its log file and user presets (tests/libraries/vorCommon/presets checks
// the message).
TEST_F(InstanceCreation, WithoutAUserDataFolderTheInstanceIsCreatedAndMakesNothing) {
    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", std::nullopt);
    environment.set("PATH", std::nullopt);
    // Checked to prove that, with no HOME, XDG_DATA_HOME or PATH, nothing falls back to the
    // working directory.
    const fs::path relativeFolder = fs::current_path() / "Morvelane";

    EXPECT_NO_THROW(createInstance());
    EXPECT_EQ(loadedPlugin().instances().size(), 1u);
    EXPECT_FALSE(fs::exists(relativeFolder)) << "nothing is made beside the host";
}

// Folders stand for moved-aside names that are taken and cannot be written or deleted.
TEST_F(InstanceCreation, ALogThatCannotBeMovedAsideOrPrunedLosesNothingAndStopsNothing) {
    fs::create_directories(logFolder());
    // One start marker from the earlier run, counted later.
    std::ofstream(currentLog()) << "\t\tMorvelane - Logging started\n";
    const std::time_t now = std::time(nullptr);
    // Every stamp for 30 seconds from now is taken by a non-empty directory, so no rename target
    // the instance can pick is free.
    for (std::time_t second = now; second < now + 30; ++second) {
        const fs::path taken = logFolder() / ("ZOV_Morvelane_" + logStampAt(second) + ".log");
        fs::create_directory(taken);
        std::ofstream(taken / "inside") << "x";
    }

    createInstance();

    ASSERT_TRUE(movedAsideLogs().empty()) << "every moved-aside name was taken";
    // Two markers: the earlier run's line and the new instance's header, both reachable by the
    // non-recursive scan.
    EXPECT_EQ(loggingStarts(), 2) << "the earlier run's lines are still in the log folder";
    const std::string current = readFile(currentLog());
    EXPECT_NE(current.find("[error] Failed to delete old log files\n"), std::string::npos);
    EXPECT_EQ(loadedPlugin().instances().size(), 1u);
}

} // namespace
