#pragma once
// Writing a job's Save to and Finish lines exactly once into the shared day log, whoever writes
// them and however often.
//
// The lines are one record, fixed (with its time) and put into the queue before it is written
// (JobQueue::converted), with the day log's name and its size then. Whoever completes the job,
// the worker that converted it or another that took it over after it fell silent, writes that
// same record under the log folder's lock, and only when the log does not hold it already after
// that size. A worker that was stopped and goes on, or whose reply was late, therefore finds the
// record there and writes nothing.
#include "farm/JobQueue.h"

#include <string>
#include <vector>

namespace pellucor::farm {

// The record of a converted job's closing lines (JobRunner::closingLines), and where it goes:
// today's log in logDir and its size now.
FinishRecord NewFinishRecord(const std::string& logDir, const std::vector<std::string>& lines);

// Writes the record unless the log holds it already. Never waits for the log folder's lock: while
// another holds it, nothing is written and the caller tries again later (a worker must still hear
// a SIGTERM meanwhile). Throws std::runtime_error naming the file when the log cannot be read or
// written.
enum class FinishWrite { Written, There, LockBusy };
FinishWrite WriteFinishOnce(const std::string& logDir, const FinishRecord& record);

}  // namespace pellucor::farm
