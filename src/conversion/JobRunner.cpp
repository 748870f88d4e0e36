/*
 * Tells one conversion's lines. start opens them and builds the job through StartJob, started adds
 * the Load line, and the job then ends either through failed or through closingLines. Every line
 * passes through put, which writes it at once or keeps it in held_ while holding; release sends
 * what is held as one block. Memo style names files and stamps its lines; DayLog style uses full
 * paths between Start and Finish.
 */
#include "conversion/JobRunner.h"
#include "conversion/PictureText.h"
#include "conversion/SoundText.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "conversion/StartJob.h"

#include <ctime>
#include <exception>

namespace pellucor::conversion {

namespace {
std::string now() { return LongTimeText(std::time(nullptr)); }
}  // namespace

JobRunner::JobRunner(JobLog style, Write write) : style_(style), write_(std::move(write)) {}

void JobRunner::put(const std::string& line) {
    if (hold_)
        held_.push_back(line);
    else
        write_({line});
}

void JobRunner::release() {
    std::vector<std::string> lines;
    lines.swap(held_);
    // Nothing is written when nothing is held, so a second release in a row writes nothing.
    if (!lines.empty()) write_(lines);
}

bool JobRunner::start(engine::VideoEdit& edit, const TcdSettings& profile, const std::string& source,
                      const std::string& output, const platform::CheckedFile* checked) {
    release();  // an earlier job that ended without closing its lines
    source_ = source;
    output_ = output;
    if (style_ == JobLog::DayLog) put("Start: [" + now() + "]");
    try {
        if (checked)
            StartJob(edit, profile, checked->path, output, checked->identity);
        else
            StartJob(edit, profile, source, output);
        return true;
    } catch (const std::exception& e) {
        failed(e.what());
        return false;
    }
}

void JobRunner::refuse(const std::string& why) {
    release();
    if (style_ == JobLog::DayLog) put("Start: [" + now() + "]");
    failed(why);
}

void JobRunner::started() {
    put(style_ == JobLog::Memo ? MemoLoadLine(now(), FileNameOf(source_)) : LoadLine(source_));
}

void JobRunner::failed(const std::string& text) {
    put(ErrorLine(text));
    // Releasing here sends the error line out with the job's earlier held lines as one block.
    release();
}

std::vector<std::string> JobRunner::closingLines(const engine::InputDamage& damage, const engine::PictureSteps& picture,
                                                 const std::vector<engine::SoundTrack>& sound) {
    const bool memo = style_ == JobLog::Memo;
    std::vector<std::string> lines;
    // The held lines start the result and held_ is left empty, so they are returned rather than
    // written.
    lines.swap(held_);
    // PictureLine may return an empty string, and then no picture line is added.
    if (std::string line = PictureLine(memo ? FileNameOf(source_) : source_, picture); !line.empty())
        lines.push_back(std::move(line));
    for (std::string& line : SoundLines(memo ? FileNameOf(source_) : source_, sound, false))
        lines.push_back(std::move(line));
    lines.push_back(memo ? MemoConvertLine(now(), FileNameOf(output_)) : SaveLine(output_));
    if (damage.any()) lines.push_back(WarningLine(memo ? FileNameOf(source_) : source_, damage));
    if (!memo) lines.push_back("Finish: [" + now() + "]");
    return lines;
}

}  // namespace pellucor::conversion
