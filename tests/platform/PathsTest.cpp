// Where the program, its data files and the user's documents are.
#include "platform/Paths.h"
#include "ScopedEnv.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace pellucor::platform;
using pellucor::fixtures::writeFile;

namespace {

// Removes a file (and the folders made for it) at the end of a test, whatever happens.
struct RemoveLater {
    // Paths are removed from last to first, so a file pushed after its folder goes before that
    // folder. A folder that still holds something else, or a path never created, fails quietly
    // into ec.
    std::vector<std::filesystem::path> paths;
    ~RemoveLater() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing during a failed test.
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) std::filesystem::remove(*it, ec);
    }
};

TEST(Paths, TheProgramIsTheRunningFile) {
    // On Linux, /proc/self/exe links to the file the process was started from.
    EXPECT_EQ(programFile(), std::filesystem::read_symlink("/proc/self/exe"));
    // programDirectory() returns a string ending in a slash, unlike parent_path().
    EXPECT_EQ(programDirectory(), programFile().parent_path().string() + "/");
}

TEST(Paths, DataFilesBesideTheProgramComeBeforeTheSharedFolder) {
    // The process id keeps parallel runs apart and makes it unlikely that a file of this name
    // already exists.
    const std::string name = "pellucor-paths-test-" + std::to_string(::getpid()) + ".lng";
    const std::filesystem::path beside = std::filesystem::path(programDirectory()) / name;
    const std::filesystem::path shareDir = programFile().parent_path().parent_path() / "share" / "pellucor";
    const std::filesystem::path shared = shareDir / name;
    RemoveLater cleanup;
    // A folder is queued only if this test is about to create it, and parents before children, so
    // the reverse removal empties each folder before removing it.
    if (!std::filesystem::exists(shareDir.parent_path())) cleanup.paths.push_back(shareDir.parent_path());
    if (!std::filesystem::exists(shareDir)) cleanup.paths.push_back(shareDir);
    cleanup.paths.push_back(shared);
    cleanup.paths.push_back(beside);

    // With neither file present, the lookup still returns a path, and it is the one beside the
    // program.
    EXPECT_EQ(dataFilePath(name), beside) << "neither exists: the program folder's path";
    writeFile(shared, "shared");
    EXPECT_EQ(dataFilePath(name), shared);
    writeFile(beside, "beside");
    // Once both files exist, the file beside the program wins over the shared one.
    EXPECT_EQ(dataFilePath(name), beside);
}

TEST(Paths, DocumentsFollowTheXdgUserDirs) {
    pellucor::fixtures::TempDir home;
    const pellucor::test::ScopedEnv homeVariable("HOME", home.path().string());
    const pellucor::test::ScopedEnv configVariable("XDG_CONFIG_HOME", (home / "cfg").string());
    // The $HOME in the file is expanded from the HOME variable set above, so the result lands
    // inside the temporary home.
    writeFile(home / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere/\"\n");
    std::filesystem::create_directories(home / "Papiere");
    const std::string documents = documentsFolder();
    EXPECT_EQ(documents, (home / "Papiere").string()) << "no trailing slash";
}

}  // namespace
