/*
 * Reads a typed folder name and creates a folder with its parents, using only the file system, and
 * reports failure as a state with a visible error text rather than by throwing.
 */
#include "conversion/OutputFolder.h"

#include "text/Blanks.h"
#include "text/VisibleText.h"

#include <filesystem>
#include <system_error>

namespace pellucor::conversion {

std::string FolderAsNamed(const std::string& folder) {
    std::error_code ec;
    // Passing an error code keeps a failed check from throwing; the path then counts as not a
    // folder.
    if (std::filesystem::is_directory(folder, ec)) return folder;
    return std::string(text::TrimBlanks(folder));
}

FolderResult MakeFolder(const std::string& folder) {
    if (folder.empty()) return {FolderState::Failed, "No folder is named."};
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {FolderState::Existed, {}};
    if (std::filesystem::create_directories(folder, ec) && !ec) return {FolderState::Made, {}};
    // create_directories reports no error for a path that exists as a file.
    const std::string why = ec ? ec.message() : "a file of that name is in the way";
    return {FolderState::Failed, "The folder " + text::VisibleText(folder) + " cannot be made: " + why + "."};
}

}  // namespace pellucor::conversion
