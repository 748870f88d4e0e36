#pragma once
// The lines the program writes about its conversions: the batch memo lines and the daily log
// file of the hot directory, with its name and the append that keeps every written line.
#include "engine/VideoEditTypes.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor::conversion {

// The current time in the locale's long time format (with seconds), e.g. "14:03:27".
std::string LongTimeText(std::time_t when);

// Every line is one line whatever the names and texts in it hold: they are written as
// text::VisibleText makes them (control characters, backslashes and bytes that are not UTF-8 as
// escapes), so a file's name can never split a line or forge another.

// Memo lines of a batch run.
std::string MemoLoadLine(const std::string& time, const std::string& sourceName);     // [t]Load: x [Success]
std::string MemoConvertLine(const std::string& time, const std::string& outputName);  // [t]Convert to: x [Success]
std::string ErrorLine(const std::string& errorText);                                  // [Error message]: text

// After the success line of a conversion that ran through a damaged or cut source, in the memo
// and the day log alike: what was left out and how much of the declared length was converted.
// "[Warning]: clip.avi: 3 damaged pictures left out, 2 damaged sound packets replaced by 0.05 s
// of silence, the file ends at 0.87 s of its 10.00 s, reading stopped early: <why>, the sound
// (codec tag 0x7A7A) cannot be decoded and is left out"
std::string WarningLine(const std::string& source, const engine::InputDamage& damage);

// What a line of the memo or the day log is, for a reader that marks errors and warnings.
enum class LineKind { Other, Error, Warning };
LineKind KindOfLine(std::string_view line);

// Log file lines of the hot directory, with full paths.
std::string LoadLine(const std::string& source);       // Load: path [Success]
std::string SaveLine(const std::string& destination);  // Save to: path [Success]

// The local date of when as the day log names it: "yy-mm-dd". A day's counts and its log file
// begin and end together.
std::string LogDay(std::time_t when);
// The day's log file: AddTrailingSlash(logDir) + "yy-mm-dd.log" for the local date of when.
std::string LogFilePath(const std::string& logDir, std::time_t when);

// Appends one line (ended by CR LF) to file, creating it when missing. The line is written and
// flushed to disk before returning, so a crash keeps every line written before it; the start of
// a line a crash cut short stays as a line of its own. Raises std::runtime_error naming the
// file when it cannot be written.
void AppendLogLine(const std::string& line, const std::string& file);

// Lines as one record of a log: joined by CR LF (AppendLogLine ends the last), written at once so
// that no other writer's line comes between them.
std::string LogRecord(const std::vector<std::string>& lines);

// Appends the line (or a record of lines) to today's log file in logDir. Returns "" or, when it
// could not be written, why, in visible text (names in it may be strangers'): a log that cannot
// be written must not stop the conversions, so the caller tells the user and goes on.
std::string AppendToDayLog(const std::string& line, const std::string& logDir);

// Writes lines to today's log in logDir as one record, then hands each to tell (a terminal, the
// window), when set. The log comes first: a line anyone was told is in the log, and whoever acts
// on it (a person, a script, another process) never finds its writer still inside the log's
// lock. Returns what AppendToDayLog returns; nothing is written for no lines.
std::string LogAndTell(const std::vector<std::string>& lines, const std::string& logDir,
                       const std::function<void(const std::string&)>& tell);

}  // namespace pellucor::conversion
