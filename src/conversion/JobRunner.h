#pragma once
// One conversion from start to end, told the same way by the batch run, the hot directory and a
// farm worker: the job built and started (a profile that cannot be built fails it with its error
// line, and no event of the component follows), the Load line once the component has read the
// source as media, and the lines that close it: how it ended, and what of a damaged source could
// not be read.
//
// The batch's memo names files and stamps its Load and Convert lines; the day log gives full
// paths between a Start and a Finish stamp. The mode keeps its own bookkeeping (rows, the table of
// watched files, the queue) and forwards the component's events here; lines go out through
// `write`, a block of one job's lines at a time. Main thread only, like the component's events.
//
// One job's lines stay together. While jobs run one at a time each line goes out as it happens;
// when several may run at once (holdLines), a job's lines are held and go out as one block at its
// end, so the lines of two files never mix.
#include "engine/VideoEditTypes.h"
#include "platform/ContainedFile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {
class TcdSettings;
namespace engine {
class VideoEdit;
}
}  // namespace pellucor

namespace pellucor::conversion {

enum class JobLog { Memo, DayLog };

class JobRunner {
public:
    using Write = std::function<void(const std::vector<std::string>& lines)>;
    JobRunner(JobLog style, Write write);

    // From the next job on: hold its lines until it ends (several jobs may run at once), or write
    // each as it comes.
    void holdLines(bool hold) { hold_ = hold; }

    // Opens the job's lines (the day log's "Start: [t]"), builds the job for source and output
    // from profile and starts edit. False when the job could not be built: its error line is
    // written and the component reports nothing. checked: a source from a folder strangers may
    // write to, checked to lie inside it; the engine then opens exactly that file, and the lines
    // still name source.
    bool start(engine::VideoEdit& edit, const TcdSettings& profile, const std::string& source,
               const std::string& output, const platform::CheckedFile* checked = nullptr);
    // An error line for a job that is not started at all (its Start line written first).
    void refuse(const std::string& why);

    // The component's events for this job.
    void started();                        // the Load line
    void failed(const std::string& text);  // the error line, which ends the job's lines
    // The lines that close a job that ran through, after those held so far (which are then no
    // longer held): what was found of the source's picture and done about it (PictureText), a
    // line per sound track left out (SoundText), the memo's "[t]Convert to: name [Success]", the
    // day log's "Save to: path [Success]" and "Finish: [t]", and before Finish the warning line
    // of a damaged source.
    // Returned rather than written: the hot directory closes every report of the file with them,
    // a worker writes them once as one record.
    std::vector<std::string> closingLines(const engine::InputDamage& damage, const engine::PictureSteps& picture,
                                          const std::vector<engine::SoundTrack>& sound);
    // Writes what is held, as one block: the end of a job that failed, was stopped or was handed
    // on without closing lines.
    void release();

    const std::string& source() const { return source_; }
    const std::string& output() const { return output_; }

private:
    void put(const std::string& line);

    JobLog style_;
    Write write_;
    bool hold_ = false;
    std::vector<std::string> held_;
    std::string source_, output_;
};

}  // namespace pellucor::conversion
