#pragma once
// Naming of conversion outputs.
#include "settings/OutputFormats.h"

#include <string>

namespace pellucor::conversion {

// The file name of source without its folder and extension (everything before the last dot of
// the name; a name without a dot stays whole), followed by the format's extension.
std::string BuildOutputName(const std::string& source, OutputFormat format);

// path relative to base when path lies inside base (exact comparison: Linux names keep their
// case), else the bare file name of path. base is the folder FolderAsNamed finds.
std::string RelativeFileName(const std::string& path, const std::string& base);

// The output of a file in a mirrored tree: its path below inDir (with its folders), renamed for
// format, below outDir (an empty outDir gives the path relative to the output tree).
std::string MirroredOutput(const std::string& source, const std::string& inDir, const std::string& outDir,
                           OutputFormat format);

// The file-name part of a path (everything after the last '/').
std::string FileNameOf(const std::string& path);

}  // namespace pellucor::conversion
