#pragma once
// One verb's command line, declared once: each option with the text that explains it and its
// default, read by QCommandLineParser. The verb's --help is made from the same declarations, so
// what it says and what is taken never drift apart.
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pellucor::cli {

// The verb's usage lines from the verb table, each as "usage: pellucor-cli <form>".
std::string UsageLines(const std::string& verb);

class VerbOptions {
public:
    // verb: its name in the verb table (Cli.cpp), whose usage lines the help and errors show.
    explicit VerbOptions(const std::string& verb);

    // An option without a value (a switch).
    const QCommandLineOption& flag(const QString& name, const QString& help);
    // An option that takes a value; its help says the default when there is one.
    const QCommandLineOption& value(const QString& name, const QString& valueName, const QString& help,
                                    const QString& defaultText = {});

    // A paragraph the help ends with (what the exit status says).
    void helpEnd(const std::string& text) { helpEnd_ = text; }

    // Reads the verb's arguments: nothing when the verb goes on, else the exit code it ends with.
    // --help or -h before "--" prints the help on out (0). A usage error (unknown option, missing
    // value, an option's value that is itself an option) prints why and the usage on err (2).
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    bool isSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
    std::string text(const QCommandLineOption& option) const;  // the value's bytes as given
    // The option's whole number, at least 1 (`fallback` when it was not given); nothing, and a
    // usage error said on err ("'x' is not a number of <unit>"), for anything else.
    std::optional<int> count(const QCommandLineOption& option, int fallback, const std::string& unit,
                             std::ostream& err) const;
    std::vector<std::string> positional() const;

    // "pellucor-cli: <why>" and the usage on err; returns the usage exit code, for checks a verb
    // makes itself after parse().
    int usageError(const std::string& why, std::ostream& err) const;

private:
    std::string verb_;
    QCommandLineParser parser_;
    std::vector<QCommandLineOption> options_;  // in declaration order, for the help
    std::vector<std::string> defaults_;
    std::string helpEnd_;
};

}  // namespace pellucor::cli
