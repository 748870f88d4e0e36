#include "app/LogLineText.h"

#include "app/StringEntry.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace pellucor::app {
namespace {

// The shapes of the lines conversion/ConversionLog and the batch driver write, in their fixed
// words, each with the entry that gives the language's words; %1, %2 are what the line carries.
struct Shape {
    const char* written;
    lang::Message shown;
};

constexpr std::array kShapes{
    Shape{"Task begin", lang::Message::LogTaskBegin},
    Shape{"Task End", lang::Message::LogTaskEnd},
    Shape{"[%1]Load: %2 [Success]", lang::Message::LogMemoLoad},
    Shape{"[%1]Convert to: %2 [Success]", lang::Message::LogMemoSave},
    Shape{"[Error message]: %1", lang::Message::LogError},
    Shape{"[Warning]: %1", lang::Message::LogWarning},
    Shape{"Start: [%1]", lang::Message::LogStart},
    Shape{"Load: %1 [Success]", lang::Message::LogLoad},
    Shape{"Save to: %1 [Success]", lang::Message::LogSave},
    Shape{"Finish: [%1]", lang::Message::LogFinish},
};

// The shape as a pattern that takes the line apart: its words literally, each %n a group (the
// last one greedy, so a name holding the closing words of the line stays whole).
QRegularExpression patternOf(const char* written) {
    const QString shape = QString::fromLatin1(written);
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    const QStringList words = shape.split(placeholder);
    QString pattern = QStringLiteral("^");
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0) pattern += i + 1 == words.size() ? QStringLiteral("(.*)") : QStringLiteral("(.*?)");
        pattern += QRegularExpression::escape(words[i]);
    }
    return QRegularExpression(pattern + QLatin1Char('$'));
}

}  // namespace

QString ShownLogLine(const std::string& line) {
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> all;
        for (const Shape& shape : kShapes) all.push_back(patternOf(shape.written));
        return all;
    }();
    const QString text = QString::fromStdString(line);
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        const QRegularExpressionMatch match = patterns[i].match(text);
        if (!match.hasMatch()) continue;
        if (lang::Text(kShapes[i].shown).empty()) return text;  // a file without the entry: as written
        return Entry(kShapes[i].shown, {match.captured(1), match.captured(2)});
    }
    return text;
}

}  // namespace pellucor::app
