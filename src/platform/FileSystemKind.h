#pragma once
// Which kind of file system a folder is on, where that changes what the program can rely on:
// inotify reports only the changes made through this machine's kernel, so on a file system that
// other machines write to (NFS, SMB, ...) their new files go unseen.
#include <string>

namespace pellucor::platform {

// The file system's name ("nfs", "cifs", ...) when f_type (statfs) is one that other machines
// write to, else "".
std::string NetworkFileSystemName(long type);

// NetworkFileSystemName of the file system folder is on; "" also when it cannot be asked.
std::string NetworkFileSystemOf(const std::string& folder);

}  // namespace pellucor::platform
