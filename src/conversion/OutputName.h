#pragma once
// Naming of conversion outputs.
#include "settings/OutputFormats.h"

#include <string>

namespace pellucor::conversion {

// The file name of source without its folder and extension (everything before the last dot of
// the name; a name without a dot stays whole), followed by the format's extension.
std::string BuildOutputName(const std::string& source, OutputFormat format);

// The file-name part of a path (everything after the last '/').
std::string FileNameOf(const std::string& path);

}  // namespace pellucor::conversion
