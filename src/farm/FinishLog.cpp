#include "farm/FinishLog.h"

#include "text/FileNameText.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "platform/SharedLock.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pellucor::farm {

namespace {

constexpr const char* kLockName = ".pellucor-farm.lock";

// What the log holds after offset (a log is a day of lines: a few megabytes at most).
std::string tailOf(const std::string& file, long long offset) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};  // not there yet
    in.seekg(offset);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

FinishRecord NewFinishRecord(const std::string& logDir, const std::vector<std::string>& lines) {
    const std::string file = conversion::LogFilePath(logDir, std::time(nullptr));
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return {conversion::LogRecord(lines), conversion::FileNameOf(file), ec ? 0 : static_cast<long long>(size)};
}

FinishWrite WriteFinishOnce(const std::string& logDir, const FinishRecord& record) {
    // The name comes from the queue: only a day log's name leads into the log folder.
    const std::string& name = record.logName;  // yy-mm-dd.log
    if (name.size() != 12 || name.find_first_not_of("0123456789-") != 8 || name.substr(8) != ".log")
        throw std::runtime_error("The queue names no day log");
    const std::string file = text::JoinPath(logDir, record.logName);
    try {
        const std::optional<platform::SharedLock> lock =
            platform::SharedLock::TryToTake(text::JoinPath(logDir, kLockName));
        if (!lock) return FinishWrite::LockBusy;
        if (tailOf(file, record.offset).find(record.text + "\r\n") != std::string::npos) return FinishWrite::There;
        conversion::AppendLogLine(record.text, file);
        return FinishWrite::Written;
    } catch (const std::system_error& e) {
        throw std::runtime_error("Cannot write the log file " + file + ": " + e.code().message());
    }
}

}  // namespace pellucor::farm
