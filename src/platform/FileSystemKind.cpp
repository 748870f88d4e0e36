/*
 * Maps a statfs f_type to the name of a file system that other machines write to, looking each
 * value up in a fixed table of magic numbers; NetworkFileSystemOf asks statfs for a folder and
 * passes its f_type through that lookup.
 */
#include "platform/FileSystemKind.h"

#include <sys/vfs.h>

#include <utility>

namespace pellucor::platform {

std::string NetworkFileSystemName(long type) {
    // The kernel's magic numbers (linux/magic.h and the file systems' own headers).
    static const std::pair<unsigned long, const char*> kinds[] = {
        {0x6969, "nfs"},        {0x517B, "smb"},      {0xFF534D42, "cifs"},  {0xFE534D42, "smb2"}, {0x00C36400, "ceph"},
        {0x5346414F, "afs"},    {0x73757245, "coda"}, {0x564C, "ncp"},       {0x01021997, "9p"},   {0x65735546, "fuse"},
        {0x0BD00BD0, "lustre"}, {0x47504653, "gpfs"}, {0x7461636F, "ocfs2"}, {0x01161970, "gfs2"},
    };
    // The cast to unsigned long lets a large magic such as 0xFF534D42 still match where long is 32
    // bits and statfs hands it back as a negative number.
    for (const auto& [magic, name] : kinds)
        if (static_cast<unsigned long>(type) == magic) return name;
    return {};
}

std::string NetworkFileSystemOf(const std::string& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return {};
    return NetworkFileSystemName(static_cast<long>(info.f_type));
}

}  // namespace pellucor::platform
