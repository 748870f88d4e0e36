#pragma once
// A folder of one's own in the system's temporary folder, for files a job writes and reads back
// (an encoder's first-pass statistics): made with a name no one else has, open to its owner
// only, and removed with everything in it when the object goes. Two jobs at once, in one process
// or several, each have their own.
#include <filesystem>
#include <string>

namespace pellucor::platform {

class PrivateFolder {
public:
    // Makes "<temporary folder>/<prefix>XXXXXX". Throws std::runtime_error with the system's
    // reason when it cannot.
    explicit PrivateFolder(const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace pellucor::platform
