#pragma once
// Making a folder the user named for outputs or logs when it does not exist yet: the default
// output folder (documents/Tamrix free Pellucor) before the first conversion, a hot directory's
// output or log folder typed in by hand. Any thread; touches only the file system.
#include <string>

namespace pellucor::conversion {

enum class FolderState { Existed, Made, Failed };

struct FolderResult {
    FolderState state = FolderState::Failed;
    std::string error;  // why it could not be made (Failed), in visible text
};

// A folder the user named, as it is meant: as given when it exists (on Linux a name may begin or
// end with a blank), else without the blanks around it, which a name typed by hand often carries
// by mistake.
std::string FolderAsNamed(const std::string& folder);

// Makes folder with every missing parent. An empty text, and a path that names a file, fail.
FolderResult MakeFolder(const std::string& folder);

}  // namespace pellucor::conversion
