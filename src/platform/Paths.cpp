/*
 * Finds where things are on this machine: the running program through the /proc/self/exe link, its
 * folder, data files beside it or under share/pellucor, and the user's documents folder. It can
 * also restart the program by exec.
 */
#include "platform/Paths.h"

#include <QStandardPaths>
#include <QString>

#include <system_error>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pellucor::platform {

std::filesystem::path programFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Any error reading the link gives an empty path.
    return ec ? std::filesystem::path() : exe;
}

std::string programDirectory() {
    std::string folder = programFile().parent_path().string();
    // An empty program path gives "/", and "/usr/bin/pellucor" gives "/usr/bin/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::filesystem::path dataFilePath(const std::string& name) {
    const std::filesystem::path beside = std::filesystem::path(programDirectory()) / name;
    std::error_code ec;
    // An error while checking counts as not found.
    if (std::filesystem::exists(beside, ec)) return beside;
    // An installed program keeps its data in <prefix>/share/pellucor beside <prefix>/bin.
    const std::filesystem::path shared =
        std::filesystem::path(programDirectory()).parent_path().parent_path() / "share" / "pellucor" / name;
    // The folder ends in '/', so the first parent_path only drops that slash and the second drops
    // "bin". "/usr/bin/" thus leads to "/usr/share/pellucor/<name>".
    if (std::filesystem::exists(shared, ec)) return shared;
    return beside;
}

std::string documentsFolder() {
    // Trailing slashes are cut below, but a lone "/" keeps its one.
    std::string folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string startAgain(const char* argv0, const std::vector<std::string>& files) {
    // execv wants a mutable array that ends in nullptr; the strings of files outlive the call.
    std::vector<char*> arguments{const_cast<char*>(argv0)};
    for (const std::string& f : files) arguments.push_back(const_cast<char*>(f.c_str()));
    arguments.push_back(nullptr);
    ::execv("/proc/self/exe", arguments.data());
    return std::strerror(errno);
}

}  // namespace pellucor::platform
