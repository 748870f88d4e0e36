// Making the folder the outputs or the logs go to: what exists stays, what is missing is made
// with its parents, and what cannot be made says why.
#include "conversion/OutputFolder.h"
#include "fixtures/TempDir.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace pellucor::conversion {
namespace {

namespace fs = std::filesystem;

TEST(OutputFolder, MakesWhatIsMissingAndSaysWhyWhenItCannot) {
    fixtures::TempDir dir;
    fs::create_directories(dir / "there");
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        const char* name;
        std::string folder;
        FolderState state;
        bool isFolderAfter;
    } cases[] = {
        {"an existing folder", (dir / "there").string(), FolderState::Existed, true},
        {"a missing folder with missing parents", (dir / "Documents" / "Tamrix free Pellucor").string(),
         FolderState::Made, true},
        {"a file in the way", (dir / "a-file").string(), FolderState::Failed, false},
        {"below a file", (dir / "a-file" / "out").string(), FolderState::Failed, false},
        {"no name", "", FolderState::Failed, false},
    };
    for (const Case& c : cases) {
        const FolderResult result = MakeFolder(c.folder);
        EXPECT_EQ(result.state, c.state) << c.name;
        EXPECT_EQ(result.error.empty(), c.state != FolderState::Failed) << c.name << ": " << result.error;
        std::error_code ec;
        EXPECT_EQ(fs::is_directory(c.folder, ec), c.isFolderAfter) << c.name;
        if (c.state == FolderState::Failed && !c.folder.empty()) {
            EXPECT_NE(result.error.find(c.folder), std::string::npos) << c.name << ": " << result.error;
        }
    }
}

}  // namespace
}  // namespace pellucor::conversion
