#pragma once
// How a path's file name and extension are read, the same way everywhere: the file list's rule,
// the output name, the job's choice of writer and the hot directory's filter. Paths are UTF-8
// or raw bytes; only '/', '.' and ASCII letters are looked at.
#include <string>
#include <string_view>

namespace pellucor::text {

// Everything after the last '/' (the whole text when there is none).
std::string_view FileNamePart(std::string_view path);

// The file name's text from its last dot on: ".avi" for "clip.avi" and for ".avi" itself, "."
// for "clip.", empty for a name without a dot.
std::string_view ExtensionOf(std::string_view path);

// ExtensionOf with blanks and control characters trimmed off both ends and ASCII letters
// lowered: what extensions are compared by.
std::string LowerExtensionOf(std::string_view path);

// Whether a file is one a filter of extensions takes (the file list's ".avi", the hot
// directory's): LowerExtensionOf the path is not empty and occurs in the lower-cased filter. So
// with ".avi" the extensions ".avi", ".AVI", ".av", ".a" and a bare "." pass, ".avi2" and none
// do not. An empty filter takes every file.
bool PassesExtensionFilter(std::string_view path, std::string_view filter);

// folder with a '/' appended, unless it is empty (stays empty) or already ends with '/'.
std::string AddTrailingSlash(std::string_view folder);

// A name (or a relative path) inside folder: AddTrailingSlash(folder) + name.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace pellucor::text
