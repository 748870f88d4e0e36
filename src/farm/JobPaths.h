#pragma once
// The two paths a job names, relative to the shared folders: the source inside the input folder
// and the output inside the output folder. A job comes from the queue, where anyone who may write
// to it can put anything: a path must stay inside its folder, written plainly and with every link
// on its way resolved, before any file is read or any folder made.
#include <optional>
#include <string>

namespace pellucor::farm {

// Longest path and name a job may carry (Linux's PATH_MAX and NAME_MAX).
inline constexpr std::size_t kLongestPath = 4096;
inline constexpr std::size_t kLongestName = 255;

// "" when relative is a plain relative path (steps that are names, not ".", ".." or empty, no
// NUL byte, within the lengths above), else what is wrong with it.
std::string RelativePathProblem(const std::string& relative);

// The output file for relative inside outDir, the folders on its way made: nullopt, with `why`,
// when the path is not plain or a folder on its way leads outside outDir.
std::optional<std::string> OutputInside(const std::string& outDir, const std::string& relative, std::string& why);

}  // namespace pellucor::farm
