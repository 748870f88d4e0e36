/*
 * Builds the text of the memo and day-log lines, tells a line's kind by its tag, names the day's
 * log file and appends records to it. Every name or engine text placed in a line passes through
 * text::VisibleText first. LogAndTell ties these together: it joins a job's lines into one record
 * with LogRecord and appends it through AppendToDayLog, which turns any write failure into
 * returned text, and only then hands each line to the caller's tell.
 */
#include "conversion/ConversionLog.h"

#include "conversion/OutputName.h"
#include "platform/DurableAppend.h"
#include "text/FileNameText.h"
#include "text/VisibleText.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pellucor::conversion {

std::string LongTimeText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // %X is the locale's time representation, which carries seconds.
    const std::size_t n = std::strftime(text, sizeof text, "%X", &local);
    return n ? std::string(text, n) : std::string();
}

std::string MemoLoadLine(const std::string& time, const std::string& sourceName) {
    return "[" + time + "]Load: " + text::VisibleText(sourceName) + " [Success]";
}

std::string MemoConvertLine(const std::string& time, const std::string& outputName) {
    return "[" + time + "]Convert to: " + text::VisibleText(outputName) + " [Success]";
}

namespace {
// The builders and KindOfLine share these two prefixes, so any line made by ErrorLine or
// WarningLine is always recognised by its start.
constexpr std::string_view kErrorTag = "[Error message]: ";
constexpr std::string_view kWarningTag = "[Warning]: ";
}  // namespace

std::string ErrorLine(const std::string& errorText) { return std::string(kErrorTag) + text::VisibleText(errorText); }

// A line with neither prefix is Other: the Load, Convert, Save, Start and Finish lines.
LineKind KindOfLine(std::string_view line) {
    if (line.starts_with(kErrorTag)) return LineKind::Error;
    if (line.starts_with(kWarningTag)) return LineKind::Warning;
    return LineKind::Other;
}

// Parts come in a fixed order: pictures, sound, early end, read error, undecodable streams, each
// made visible as well, since read errors and stream names come from the engine. With pictures 1,
// no sound packets and 0.004 s of silence, "a.avi" gives "[Warning]: a.avi: 1 damaged picture left
// out". The silence is skipped because it is below 0.01 s, which %.2f would show as "0.00 s". With
// no parts at all, the line ends at the colon.
std::string WarningLine(const std::string& source, const engine::InputDamage& damage) {
    auto seconds = [](double s) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f s", s);
        return std::string(text);
    };
    auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::vector<std::string> parts;
    if (damage.pictures > 0)
        parts.push_back(count(damage.pictures, "damaged picture", "damaged pictures") + " left out");
    // Silence that stands in for damaged packets is told with them; only silence without damaged
    // packets gets a part of its own.
    if (damage.soundPackets > 0)
        parts.push_back(count(damage.soundPackets, "damaged sound packet", "damaged sound packets") + " replaced by " +
                        seconds(damage.silenceSeconds) + " of silence");
    else if (damage.silenceSeconds >= 0.01)
        parts.push_back(seconds(damage.silenceSeconds) + " of missing sound replaced by silence");
    if (damage.endsEarly())
        parts.push_back("the file ends at " + seconds(damage.readSeconds) + " of its " +
                        seconds(damage.declaredSeconds));
    if (!damage.readError.empty()) parts.push_back("reading stopped early: " + damage.readError);
    for (const std::string& stream : damage.streamsLeftOut)
        parts.push_back(stream + " cannot be decoded and is left out");
    std::string text = std::string(kWarningTag) + text::VisibleText(source) + ":";
    // The first part follows the colon after a space, and each later part after ", ".
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : " ") + text::VisibleText(parts[i]);
    return text;
}

std::string LoadLine(const std::string& source) { return "Load: " + text::VisibleText(source) + " [Success]"; }

std::string SaveLine(const std::string& destination) {
    return "Save to: " + text::VisibleText(destination) + " [Success]";
}

std::string LogDay(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char day[32];
    // %y gives a two-digit year, so file names sort by date within a century.
    std::strftime(day, sizeof day, "%y-%m-%d", &local);
    return day;
}

std::string LogFilePath(const std::string& logDir, std::time_t when) {
    return text::JoinPath(logDir, LogDay(when) + ".log");
}

void AppendLogLine(const std::string& line, const std::string& file) {
    // Appending in place gives the same content as rewriting the whole file without copying
    // the day's log for every line; a line torn by a crash stays, and this one starts below it.
    try {
        platform::appendRecordDurably(file, line + "\r\n");
    } catch (const std::system_error& e) {
        // ELOOP and ENOTSUP get their own wording; any other code uses the system's message.
        // Either way the caller sees a runtime_error naming the file.
        const int code = e.code().value();
        const std::string why = code == ELOOP     ? "it is a symbolic link, and a log is never written through one"
                                : code == ENOTSUP ? "it is not a regular file"
                                                  : e.code().message();
        throw std::runtime_error("Cannot write the log file " + file + ": " + why);
    }
}

// The separator goes only between lines: {"a","b"} gives "a\r\nb", and AppendLogLine adds the
// final CR LF.
std::string LogRecord(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

std::string AppendToDayLog(const std::string& line, const std::string& logDir) {
    try {
        // The time is read once, so a whole record goes to a single day's file even when it is
        // written at midnight.
        AppendLogLine(line, LogFilePath(logDir, std::time(nullptr)));
        return {};
    } catch (const std::exception& e) {
        return text::VisibleText(e.what());
    }
}

std::string LogAndTell(const std::vector<std::string>& lines, const std::string& logDir,
                       const std::function<void(const std::string&)>& tell) {
    // No lines: the log file is not touched and tell is not called.
    if (lines.empty()) return {};
    const std::string why = AppendToDayLog(LogRecord(lines), logDir);
    // tell still gets every line when the log could not be written; the reason is returned for the
    // caller to report.
    if (tell)
        for (const std::string& line : lines) tell(line);
    return why;
}

}  // namespace pellucor::conversion
