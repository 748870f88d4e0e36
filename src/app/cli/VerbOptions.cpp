/*
 * Wraps one QCommandLineParser for one verb. flag() and value() declare options, keep each one
 * beside its default text in options_ and defaults_, and return a reference for later lookups.
 * parse() passes the byte arguments through as Latin-1, prints the help built from those
 * declarations, and refuses an option value that is itself an option. After it, text(), count()
 * and positional() give values back as bytes. Every refusal goes through usageError, which prints
 * the reason and the verb's usage lines and returns the usage exit code.
 */
#include "app/cli/VerbOptions.h"

#include "app/cli/Cli.h"
#include "text/IntegerText.h"
#include "text/VisibleText.h"

#include <sstream>

namespace pellucor::cli {

namespace {

// The arguments are bytes (a file's name need not be UTF-8): each byte goes through the parser as
// the character of that number and comes back as the byte it was, whatever it is.
QString fromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
std::string toBytes(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

std::string UsageLines(const std::string& verb) {
    std::string text;
    // Every table entry with this name adds its lines, each split at newlines; a name not in the
    // table gives an empty string.
    for (const Verb& v : verbs()) {
        if (verb != v.name) continue;
        std::istringstream lines(v.usage);
        for (std::string line; std::getline(lines, line);) text += "usage: pellucor-cli " + line + "\n";
    }
    return text;
}

VerbOptions::VerbOptions(const std::string& verb) : verb_(verb) {
    // "-help" is read as --help, not as -h -e -l -p. Options after a positional argument still
    // count as options, so "language --desktop" and "watch ... --subdir" parse alike wherever they
    // stand.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    options_.reserve(32);  // references handed out stay valid
    // Declared first, so --help lists itself first.
    flag("help", "this help");
}

const QCommandLineOption& VerbOptions::flag(const QString& name, const QString& help) {
    // Only help gets a short name, -h; every other flag has its long name alone.
    options_.emplace_back(name == "help" ? QStringList{"h", "help"} : QStringList{name}, help);
    // An empty default keeps defaults_ parallel to options_, so the help finds each option's
    // default at the same index.
    defaults_.emplace_back();
    parser_.addOption(options_.back());
    return options_.back();
}

const QCommandLineOption& VerbOptions::value(const QString& name, const QString& valueName, const QString& help,
                                             const QString& defaultText) {
    options_.emplace_back(QStringList{name}, help, valueName);
    defaults_.push_back(defaultText.toStdString());
    parser_.addOption(options_.back());
    return options_.back();
}

std::optional<int> VerbOptions::parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    QStringList arguments{"pellucor-cli"};
    for (const std::string& a : args) arguments << fromBytes(a);
    // Unlike process(), parse() does not end the program on an error. The message names the first
    // unknown option when there is one and is the parser's own text otherwise.
    if (!parser_.parse(arguments)) {
        const QStringList unknown = parser_.unknownOptionNames();
        const std::string why = unknown.isEmpty() ? parser_.errorText().toStdString()
                                                  : "unknown option '--" + toBytes(unknown.first()) + "'";
        return usageError(why, err);
    }
    // Help is answered before the value checks below, so --help shows the help even beside an
    // option given no proper value.
    if (parser_.isSet("help")) {
        out << UsageLines(verb_) << "\n";
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const QCommandLineOption& o = options_[i];
            std::string names;
            for (const QString& n : o.names())
                names += (names.empty() ? "" : ", ") + std::string(n.size() == 1 ? "-" : "--") + n.toStdString();
            if (!o.valueName().isEmpty()) names += " " + o.valueName().toStdString();
            out << "  " << names << "\n      " << o.description().toStdString();
            // Flags never have a default, and a value option shows one only when it was declared
            // with one.
            if (!defaults_[i].empty()) out << " (default: " << defaults_[i] << ")";
            out << "\n";
        }
        if (!helpEnd_.empty()) out << helpEnd_ << "\n";
        return kExitOk;
    }
    // "--output --dry-run": a value that is itself an option was surely not meant as the value.
    for (const QCommandLineOption& o : options_) {
        if (o.valueName().isEmpty() || !parser_.isSet(o)) continue;
        const std::string value = text(o);
        // The rfind test is a prefix test for "--". For watch, "--in --subdir" gives "--in needs
        // DIR, not the option '--subdir'", and an empty value gives "--in needs DIR".
        if (value.rfind("--", 0) == 0 || value.empty()) {
            return usageError("--" + o.names().first().toStdString() + " needs " + o.valueName().toStdString() +
                                  (value.empty() ? std::string() : ", not the option '" + value + "'"),
                              err);
        }
    }
    return std::nullopt;
}

std::string VerbOptions::text(const QCommandLineOption& option) const { return toBytes(parser_.value(option)); }

std::optional<int> VerbOptions::count(const QCommandLineOption& option, int fallback, const std::string& unit,
                                      std::ostream& err) const {
    // The fallback is returned unchecked, so it may be below 1: watch passes 0 for --poll, a value
    // the user cannot give.
    if (!isSet(option)) return fallback;
    const std::string given = text(option);
    const std::optional<std::int32_t> number = text::ParseInt32(given);
    // "0", "-3" and anything that is not a number all fall through to the error.
    if (number && *number >= 1) return *number;
    usageError("'" + given + "' is not a number of " + unit, err);
    return std::nullopt;
}

std::vector<std::string> VerbOptions::positional() const {
    std::vector<std::string> out;
    for (const QString& p : parser_.positionalArguments()) out.push_back(toBytes(p));
    return out;
}

int VerbOptions::usageError(const std::string& why, std::ostream& err) const {
    err << "pellucor-cli: " << text::VisibleText(why) << "\n" << UsageLines(verb_);
    return kExitUsage;
}

}  // namespace pellucor::cli
