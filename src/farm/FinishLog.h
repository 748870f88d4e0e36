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

namespace pellucor::farm {

// The record for a converted job, and where it goes: today's log in logDir and its size now.
// warning: the line that says what the job could not read of a damaged source, or empty.
FinishRecord NewFinishRecord(const std::string& logDir, const std::string& output, const std::string& warning = {});

// Writes the record unless the log holds it already; true when it wrote it. Throws
// std::runtime_error naming the file when the log cannot be read or written.
bool WriteFinishOnce(const std::string& logDir, const FinishRecord& record);

}  // namespace pellucor::farm
