#pragma once
// Appending lines to a file so that what was appended survives a crash right after.
#include <string>

namespace pellucor::platform {

// Appends one record, which ends with a line feed, to the file at path, then flushes it to disk.
// A file made here is 0600, readable by group or others only where they may read its folder
// (less the umask). Never waits for another process. Raises std::system_error with the path in
// its text on any failure: ELOOP when the path is a symbolic link (never followed), ENOTSUP when
// it is something other than a regular file (a FIFO, a device).
//
// Nothing the file holds is ever taken away. When it does not end with a line feed (the start
// of a record a killed process left, or a last line written by hand or by another tool without
// its line break), the new record starts on a fresh line: "\r\n" goes first, or "\n" alone when
// the file ends with a carriage return. A torn record thus stays as an incomplete line of its
// own, followed by whole ones. Appenders take an flock on the file meanwhile when they can, so a
// record another process is still writing is never taken for a torn one; when someone else keeps
// the lock, the record goes in whole without it (one write with O_APPEND).
void appendRecordDurably(const std::string& path, const std::string& record);

}  // namespace pellucor::platform
