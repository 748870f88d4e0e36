// Files from a watched folder that strangers write into: only what lies inside the folder once
// every link is resolved is taken, and then exactly the file that was checked is opened.
#include "fixtures/TempDir.h"
#include "platform/ContainedFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace pellucor::platform {
namespace {

namespace fs = std::filesystem;

// Stats the path with links followed and returns its device and inode pair, which is the identity
// a checked file carries, so the two can be compared directly.
FileIdentity identityOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Builds one tree with every kind of link next to plain files, then runs each case through
// resolveInside: an accepted path must come back fully resolved with the identity of its target,
// and a refused one must come back empty with the expected reason.
TEST(ContainedFile, OnlyWhatEndsInsideTheFolderIsTaken) {
    fixtures::TempDir dir;
    for (auto d : {"in/sub", "elsewhere"}) fs::create_directories(dir / d);
    for (auto f : {"in/clip.avi", "in/sub/deep.avi", "elsewhere/secret.avi"}) std::ofstream(dir / f) << "video";
    fs::create_symlink(dir / "in/sub/deep.avi", dir / "in/link inside.avi");
    // A relative target is read from the link's own folder, so "../elsewhere/secret.avi" from
    // inside "in" names dir/elsewhere/secret.avi, which is outside the watched folder.
    fs::create_symlink("../elsewhere/secret.avi", dir / "in/link outside.avi");
    fs::create_directory_symlink(dir / "elsewhere", dir / "in/folder link");
    fs::create_symlink(dir / "in/gone.avi", dir / "in/dangling.avi");
    // A link to the watched folder itself: the case that uses it expects the result under "in", so
    // the folder argument is resolved as well before the containment test.
    fs::create_directory_symlink(dir / "in", dir / "in by link");
    struct Case {
        const char* name;
        fs::path path, folder;
        // Path of the expected target below dir. The identity check stats this same path.
        const char* resolved;  // relative to dir; nullptr: refused
        const char* why;
    } cases[] = {
        {"a file", dir / "in/clip.avi", dir / "in", "in/clip.avi", ""},
        {"a file below", dir / "in/sub/deep.avi", dir / "in", "in/sub/deep.avi", ""},
        {"a link to a file inside", dir / "in/link inside.avi", dir / "in", "in/sub/deep.avi", ""},
        {"the folder given through a link", dir / "in by link/clip.avi", dir / "in by link", "in/clip.avi", ""},
        {"a link leading out", dir / "in/link outside.avi", dir / "in", nullptr, "it leads outside the watched folder"},
        {"a file in a linked folder outside", dir / "in/folder link/secret.avi", dir / "in", nullptr,
         "it leads outside the watched folder"},
        {"a link leading nowhere", dir / "in/dangling.avi", dir / "in", nullptr, "No such file or directory"},
        {"a folder", dir / "in/sub", dir / "in", nullptr, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda gives an ASSERT failure a scope to return from, so the remaining cases still
        // run.
        [&] {  // an ASSERT ends this case only
            std::string why;
            const std::optional<CheckedFile> checked = resolveInside(c.path.string(), c.folder.string(), why);
            if (!c.resolved) {
                EXPECT_FALSE(checked) << c.name;
                EXPECT_EQ(why, c.why) << c.name;
                return;
            }
            ASSERT_TRUE(checked) << c.name << ": " << why;
            EXPECT_EQ(checked->path, (dir / c.resolved).string()) << c.name;
            EXPECT_EQ(checked->identity, identityOf(dir / c.resolved)) << c.name;
        }();
    }
}

// Between the check and the opening a stranger may replace the file, or put a link in its place.
TEST(ContainedFile, OnlyTheCheckedFileIsOpened) {
    fixtures::TempDir dir;
    fs::create_directories(dir / "in");
    std::ofstream(dir / "in/clip.avi") << "video";
    std::ofstream(dir / "secret.avi") << "secret";
    std::string why;
    const std::optional<CheckedFile> checked =
        resolveInside((dir / "in/clip.avi").string(), (dir / "in").string(), why);
    ASSERT_TRUE(checked) << why;
    // Unchanged since the check, so the identity still matches and the open succeeds.
    EXPECT_TRUE(openChecked(checked->path, checked->identity, why).valid()) << why;

    std::ofstream(dir / "in/other.avi") << "another";
    // Renaming a new file over the name keeps the path but changes the inode, so the stored
    // identity no longer matches.
    fs::rename(dir / "in/other.avi", dir / "in/clip.avi");
    EXPECT_FALSE(openChecked(checked->path, checked->identity, why).valid());
    EXPECT_EQ(why, "it was replaced by another file after it was checked");

    fs::remove(dir / "in/clip.avi");
    // Now the name is a link to a file outside the folder. The open must refuse it rather than
    // follow it.
    fs::create_symlink(dir / "secret.avi", dir / "in/clip.avi");
    EXPECT_FALSE(openChecked(checked->path, checked->identity, why).valid());
    EXPECT_EQ(why, "it was replaced by a link after it was checked");
}

}  // namespace
}  // namespace pellucor::platform
