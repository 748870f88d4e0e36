/*
 * Checks a job taken from the queue before it runs. It checks the field count, that every field is
 * a known plain field or a prefixed profile value, that the plain fields have their expected
 * shapes and relative paths, and that each profile value is one the editor could store and the
 * settings accept. Profile values are written into the given settings as they are checked, and the
 * output's extension is checked last against the format those settings then select. Each check
 * returns a sentence naming the first problem, or an empty string when there is none.
 */
#include "farm/JobCheck.h"

#include "conversion/OutputName.h"
#include "editor/ProfilePage.h"
#include "farm/JobFields.h"
#include "farm/JobPaths.h"
#include "settings/cdSettings.h"
#include "text/FileNameText.h"
#include "text/VisibleText.h"

#include <set>

namespace pellucor::farm {

namespace {

constexpr std::size_t kMostFields = 200;
constexpr std::size_t kLongestValue = 64;  // the longest list entry of the editor is 40

std::string valueProblem(const std::string& name, const std::string& value) {
    // Length is checked first, so an oversized value never reaches the editor's check or a
    // message.
    if (value.size() > kLongestValue) return name + " is longer than " + std::to_string(kLongestValue) + " bytes";
    // The editor's rows say what each value may be; a new format's rows bring their values.
    if (!editor::EditorCouldStore(name, value))
        return name + " '" + text::VisibleText(value) + "' is outside what the editor allows";
    return {};
}

// This stops at the first problem, leaving the settings with whatever values were applied before
// it.
std::string profileProblem(const QueuedJob& job, TcdSettings& settings) {
    const std::string prefix = kProfilePrefix;
    for (const auto& [field, value] : job.fields) {
        // Fields without the profile prefix are plain fields, checked separately.
        if (field.rfind(prefix, 0) != 0) continue;
        const std::string name = field.substr(prefix.size());
        if (!IsJobProfileValue(settings, name)) return "'" + text::VisibleText(name) + "' is no profile value";
        if (std::string why = valueProblem(name, value); !why.empty()) return why;
        try {
            settings.setPropertyText(*settings.FindPublishedProperty(name), value);
        } catch (const PropertyValueError& e) {
            return e.what();
        }
    }
    return {};
}

// Only characters of `allowed`, between 1 and `longest` of them.
bool madeOf(const std::string& text, std::string_view allowed, std::size_t longest) {
    return !text.empty() && text.size() <= longest && text.find_first_not_of(allowed) == std::string::npos;
}

constexpr std::string_view kDigits = "0123456789";

// Digits only, no sign, 1 to 19 of them.
bool isWhole(const std::string& text) { return madeOf(text, kDigits, 19); }
bool isTime(const std::string& text) {  // seconds.nanoseconds
    const auto dot = text.find('.');
    // Exactly nine digits follow the dot: "12.000000500" fits, while "12.5" does not.
    return dot != std::string::npos && isWhole(text.substr(0, dot)) && text.size() - dot - 1 == 9 &&
           madeOf(text.substr(dot + 1), kDigits, 9);
}
// Lower-case hexadecimal only, 1 to 64 characters.
bool isToken(const std::string& text) { return madeOf(text, "0123456789abcdef", 64); }

std::string plainFieldProblem(const QueuedJob& job) {
    static const std::set<std::string> kPlain{"path", "size",   "modified", "queued",
                                              "tree", "output", "request",  "deliveries"};
    for (const auto& [name, value] : job.fields) {
        if (name.size() > kLongestValue)
            return "a field's name is longer than " + std::to_string(kLongestValue) + " bytes";
        // Any name outside the plain set and without the profile prefix is refused, so a misspelt
        // field cannot pass unseen.
        if (name.rfind(kProfilePrefix, 0) != 0 && !kPlain.count(name))
            return "'" + text::VisibleText(name) + "' is no job field";
    }
    const std::pair<const char*, bool (*)(const std::string&)> formats[] = {
        {"size", isWhole}, {"modified", isTime}, {"queued", isWhole}, {"tree", isToken}};
    // These four must be present and well formed; madeOf refuses empty text, so an empty value
    // fails.
    for (const auto& [name, fits] : formats)
        if (!fits(job.field(name))) return std::string("the job's ") + name + " is not valid";
    // deliveries is optional and is checked only when present.
    if (job.fields.count("deliveries") && !isWhole(job.field("deliveries"))) return "the job's deliveries is not valid";
    for (const char* name : {"path", "output"})
        if (std::string why = RelativePathProblem(job.field(name)); !why.empty())
            return std::string("the job's ") + name + ": " + why;
    if (!text::PassesExtensionFilter(job.field("path"), ".avi")) return "the job's file is not an .avi file";
    return {};
}

}  // namespace

std::string CheckJob(const QueuedJob& job, TcdSettings& settings) {
    if (job.fields.size() > kMostFields) return "the job has more than " + std::to_string(kMostFields) + " fields";
    if (std::string why = plainFieldProblem(job); !why.empty()) return why;
    if (std::string why = profileProblem(job, settings); !why.empty()) return why;
    // The format is read from the settings after profileProblem has applied the job's values, so
    // the output is checked against the job's own format; this order must stay.
    const std::string extension = Traits(CurrentFormat(settings)).extension;
    if (text::ExtensionOf(job.field("output")) != extension) return "the job's output is not a " + extension + " file";
    return {};
}

}  // namespace pellucor::farm
