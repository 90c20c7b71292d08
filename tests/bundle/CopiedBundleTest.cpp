// The bundle as a user installs it: the folder alone, copied out of the build tree into a host's
// plug-in folder. Every library it needs is in the base system or inside the folder, found
// through $ORIGIN only, and a host that links nothing of the effect's loads and renders it.

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 unless the child was spawned and exited normally, so a failed pipe, a failed
// spawn or a child killed by a signal all read as -1; output holds the child's standard output
// only, since standard error is not redirected.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs a program with exactly the given environment, without a shell, and collects its output.
ProgramRun run(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
    // Without a pipe there is nothing to read from, so the default result, with exitCode -1 and
    // empty output, is returned at once.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The child keeps only the write end, now as its standard output.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : env) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does no PATH search, so arguments[0] must be a path to the program; the child's
    // environment is exactly envp, with nothing inherited.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, or read would never see end of file
    // while the parent itself still holds the pipe open.
    close(pipeEnds[1]);
    ProgramRun result;
    char buffer[4096];
    ssize_t count = 0;
    // Reading to end of file before waitpid keeps a child with a lot of output from blocking on a
    // full pipe.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    // When the spawn failed there is no child to wait for, and exitCode keeps its -1.
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

// An empty result means neither path is executable; SetUp asserts it is not empty before any test
// runs readelf.
std::string readelfPath() {
    for (const char* candidate : {"/usr/bin/readelf", "/bin/readelf"}) {
        if (access(candidate, X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

struct DynamicSection {
    std::vector<std::string> needed;
    std::vector<std::string> searchPaths; // RUNPATH and RPATH entries
};

DynamicSection dynamicSection(const fs::path& binary) {
    // LC_ALL=C keeps readelf's labels in the untranslated form that the pattern below expects.
    const ProgramRun listed = run({readelfPath(), "-d", "-W", binary.string()}, {"LC_ALL=C"});
    EXPECT_EQ(listed.exitCode, 0) << binary;
    DynamicSection section;
    // For a line such as "0x0000000000000001 (NEEDED) Shared library: [libc.so.6]" group 1 is
    // NEEDED and group 2 is libc.so.6; a RUNPATH line's bracket gives its whole path list.
    const std::regex entry(R"(\((NEEDED|RUNPATH|RPATH)\)\s+[^\[]*\[([^\]]*)\])");
    std::istringstream lines(listed.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, entry)) {
            continue;
        }
        if (match[1] == "NEEDED") {
            section.needed.push_back(match[2]);
        } else {
            // A list such as "$ORIGIN:/opt/lib" becomes two entries, so each one is checked on its
            // own.
            std::istringstream paths(match[2]);
            std::string path;
            while (std::getline(paths, path, ':')) {
                section.searchPaths.push_back(path);
            }
        }
    }
    return section;
}

bool isElf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    char magic[4] = {};
    stream.read(magic, sizeof magic);
    // A file shorter than four bytes fails the stream check and counts as not ELF.
    return stream && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// One library name per line, blank lines skipped; an unreadable list yields an empty set, which
// the first test catches by requiring libc.so.6.
std::set<std::string> baseLibraries() {
    std::set<std::string> names;
    std::ifstream list(BASE_LIBRARIES);
    std::string name;
    while (std::getline(list, name)) {
        if (!name.empty()) {
            names.insert(name);
        }
    }
    return names;
}

bool isSanitizerRuntime(const std::string& name) {
#ifdef MORVELANE_SANITIZED_BUILD
    // Accepts names such as libasan.so.8 or libubsan.so.1, and only in sanitized builds.
    return std::regex_search(name, std::regex("^lib(a|ub|l|t)san\\.so"));
#else
    (void)name;
    return false;
#endif
}

class CopiedBundle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(readelfPath().empty()) << "readelf (binutils) is needed";
        ASSERT_FALSE(folder.path().empty());
        copy = fs::path(folder.path()) / "Morvelane.ofx.bundle";
        fs::copy(MORVELANE_BUNDLE, copy, fs::copy_options::recursive);
        binaryFolder = copy / "Contents" / "Linux-x86-64";
        ASSERT_TRUE(fs::is_regular_file(binaryFolder / "Morvelane.ofx"));
        // The trailing slash makes the prefix test match the build folder itself rather than a
        // sibling whose name merely begins the same way; rfind with position 0 is a starts-with
        // test.
        const std::string buildTree = fs::canonical(BUILD_TREE).string() + "/";
        ASSERT_NE(fs::canonical(copy).string().rfind(buildTree, 0), 0u)
            << "the copy must lie outside the build tree";
    }

    std::vector<fs::path> elfFiles() const {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy)) {
            if (entry.is_regular_file() && isElf(entry.path())) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    TemporaryFolder folder;
    fs::path copy;
    fs::path binaryFolder;
};

TEST_F(CopiedBundle, NeedsOnlyBaseLibrariesAndItsOwnFilesThroughOrigin) {
    const std::set<std::string> base = baseLibraries();
    ASSERT_TRUE(base.count("libc.so.6"));
    const std::vector<fs::path> files = elfFiles();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        // Every ELF file, the effect's binary and each shipped library, must sit in one folder, so
        // $ORIGIN resolves to the same place for all.
        EXPECT_EQ(file.parent_path(), binaryFolder) << "libraries lie beside the binary";
        const DynamicSection section = dynamicSection(file);
        for (const std::string& needed : section.needed) {
            // A need counts as shipped when a file of that exact name lies beside the file that
            // needs it.
            const bool shipped = fs::is_regular_file(file.parent_path() / needed);
            EXPECT_TRUE(base.count(needed) || shipped || isSanitizerRuntime(needed))
                << file.filename() << " needs " << needed;
        }
        for (const std::string& path : section.searchPaths) {
            // Each search path must be exactly $ORIGIN, with no absolute or build-tree path beside
            // it.
            EXPECT_EQ(path, "$ORIGIN") << file.filename() << " searches " << path;
        }
    }
}

TEST_F(CopiedBundle, TheLoaderBringsNothingOfTheEffectsOwn) {
    // A loader that linked a library the bundle ships could satisfy the effect from its own copy
    // and hide a missing file in the bundle.
    const DynamicSection loader = dynamicSection(BUNDLE_LOADER);
    std::set<std::string> shipped;
    for (const fs::path& file : elfFiles()) {
        shipped.insert(file.filename().string());
    }
    for (const std::string& needed : loader.needed) {
        EXPECT_EQ(shipped.count(needed), 0u) << "the loader links " << needed;
    }
}

TEST_F(CopiedBundle, LoadsAndRendersWithNothingOutsideItButTheBaseSystem) {
    const std::string home = std::getenv("HOME");
    // Only these four variables reach the loader; the empty LD_LIBRARY_PATH leaves no extra search
    // folder.
    const ProgramRun loaded =
        run({BUNDLE_LOADER, copy.string()}, {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
                                             "LD_LIBRARY_PATH=", "PATH=/usr/bin:/bin"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;

    const std::set<std::string> base = baseLibraries();
    const std::string bundleFolder = fs::canonical(binaryFolder).string() + "/";
    std::istringstream lines(loaded.output);
    std::string line;
    std::size_t fromBundle = 0;
    bool rendered = false;
    while (std::getline(lines, line)) {
        if (line.rfind("library ", 0) == 0) {
            // Eight characters is the length of the "library " prefix.
            const fs::path library = line.substr(8);
            const std::string name = library.filename().string();
            std::error_code error;
            const std::string real = fs::canonical(library, error).string();
            // A path that cannot be resolved is not counted as the bundle's and falls through to
            // the base-system check.
            if (!error && real.rfind(bundleFolder, 0) == 0) {
                ++fromBundle;
                continue;
            }
            // linux-vdso is mapped by the kernel and has no file on disk.
            EXPECT_TRUE(base.count(name) || name.rfind("linux-vdso", 0) == 0 ||
                        isSanitizerRuntime(name))
                << "loaded from outside the bundle: " << library;
        } else if (line.rfind("rendered ", 0) == 0) {
            // The loader renders a 33 by 17 frame with four channels, so 2244 values, and every
            // one must be finite.
            constexpr std::size_t kValues = 33 * 17 * 4;
            EXPECT_EQ(line,
                      "rendered " + std::to_string(kValues) + " of " + std::to_string(kValues));
            rendered = true;
        }
    }
    EXPECT_TRUE(rendered) << loaded.output;
    // At least the effect's binary and one library shipped beside it must come from the bundle.
    EXPECT_GE(fromBundle, 2u) << "the effect's binary and the libraries it ships";
}

} // namespace
