#pragma once
// What a verb that converts needs around the component: an event loop without a display, the
// scheduler over it, and the component itself, without preview pictures (nobody sees them); and
// the language file's strings, which the log lines it writes speak.
#include "app/QtScheduler.h"
#include "engine/VideoEdit.h"
#include "lang/FindLanguageFile.h"
#include "lang/StringTable.h"

#include <QCoreApplication>

#include <memory>

namespace pellucor::cli {

class Headless {
public:
    Headless() : app_(argc_, argv_), edit(scheduler) {
        edit.Video_Preview_Enabled = false;
        lang::LanguageFile = lang::FindLanguageFile(lang::kLanguageRegistryValue);
        lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, lang::LanguageFile, "Strings");
    }
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    int exec() { return QCoreApplication::exec(); }
    // A further component like `edit`, for a job beside its own.
    std::unique_ptr<engine::VideoEdit> makeComponent() {
        auto made = std::make_unique<engine::VideoEdit>(scheduler);
        made->Video_Preview_Enabled = false;
        return made;
    }

private:
    int argc_ = 1;
    char name_[13] = "pellucor-cli";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;

public:
    app::QtScheduler scheduler;
    engine::VideoEdit edit;
};

}  // namespace pellucor::cli
