#include "conversion/JobRunner.h"

#include "conversion/ConversionLog.h"
#include "conversion/OutputName.h"
#include "conversion/StartJob.h"

#include <ctime>
#include <exception>

namespace pellucor::conversion {

namespace {
std::string now() { return LongTimeText(std::time(nullptr)); }
}  // namespace

JobRunner::JobRunner(JobLog style, std::function<void(const std::string&)> write)
    : style_(style), write_(std::move(write)) {}

bool JobRunner::start(engine::VideoEdit& edit, const TcdSettings& profile, const std::string& source,
                      const std::string& output, const platform::CheckedFile* checked) {
    source_ = source;
    output_ = output;
    if (style_ == JobLog::DayLog) write_("Start: [" + now() + "]");
    try {
        if (checked)
            StartJob(edit, profile, checked->path, output, checked->identity);
        else
            StartJob(edit, profile, source, output);
        return true;
    } catch (const std::exception& e) {
        write_(ErrorLine(e.what()));
        return false;
    }
}

void JobRunner::refuse(const std::string& why) {
    if (style_ == JobLog::DayLog) write_("Start: [" + now() + "]");
    write_(ErrorLine(why));
}

void JobRunner::started() {
    write_(style_ == JobLog::Memo ? MemoLoadLine(now(), FileNameOf(source_)) : LoadLine(source_));
}

void JobRunner::failed(const std::string& text) { write_(ErrorLine(text)); }

std::vector<std::string> JobRunner::closingLines(const engine::InputDamage& damage) const {
    const bool memo = style_ == JobLog::Memo;
    std::vector<std::string> lines{memo ? MemoConvertLine(now(), FileNameOf(output_)) : SaveLine(output_)};
    if (damage.any()) lines.push_back(WarningLine(memo ? FileNameOf(source_) : source_, damage));
    if (!memo) lines.push_back("Finish: [" + now() + "]");
    return lines;
}

}  // namespace pellucor::conversion
