/*
 * Derives output paths from source paths by working on their names. It gives a bare name with the
 * format's extension, a path relative to a base folder, and the two combined to mirror an input
 * tree below an output folder.
 */
#include "conversion/OutputName.h"

#include "conversion/OutputFolder.h"
#include "text/FileNameText.h"

namespace pellucor::conversion {

std::string FileNameOf(const std::string& path) { return std::string(text::FileNamePart(path)); }

std::string BuildOutputName(const std::string& source, OutputFormat format) {
    const std::string_view name = text::FileNamePart(source);
    return std::string(name.substr(0, name.size() - text::ExtensionOf(name).size())) + Traits(format).extension;
}

std::string RelativeFileName(const std::string& path, const std::string& base) {
    const std::string prefix = text::AddTrailingSlash(FolderAsNamed(base));
    // An empty prefix is never matched and falls back to the bare file name.
    if (!prefix.empty() && path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    return FileNameOf(path);
}

std::string MirroredOutput(const std::string& source, const std::string& inDir, const std::string& outDir,
                           OutputFormat format) {
    const std::string relative = RelativeFileName(source, inDir);
    // For source "/in/sub/a.avi" and inDir "/in", relative is "sub/a.avi", folders is "sub/" and
    // the result joins outDir with "sub/" plus the renamed file.
    const std::string folders = relative.substr(0, relative.size() - text::FileNamePart(relative).size());
    return text::JoinPath(outDir, folders + BuildOutputName(relative, format));
}

}  // namespace pellucor::conversion
