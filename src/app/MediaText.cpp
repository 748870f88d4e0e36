/*
 * Turns engine::MediaFacts into display text. Small formatters for single facts feed MakeUpText's
 * one-line summary and MediaRows' label and value pairs, and DurationText serves both. Labels and
 * fixed words come from the string table through Entry, while numbers, codecs, languages and
 * titles go in as the facts hold them.
 */
#include "app/MediaText.h"

#include "app/StringEntry.h"

#include <cmath>

namespace pellucor::app {
namespace {

using lang::Message;

QString sizeText(const engine::MediaFacts& f) { return QStringLiteral("%1x%2").arg(f.width).arg(f.height); }

QString shapeText(const engine::MediaFacts& f) {
    // A shape of small numbers as it is named (4:3, 16:9), any other as a ratio to one (2.35:1).
    if (f.shapeHeight <= 0) return {};
    // Heights up to 16 print both numbers. A taller one, such as 235 by 100, gives 235 / 100 =
    // 2.35 with two decimals, so "2.35:1".
    if (f.shapeHeight <= 16) return QStringLiteral("%1:%2").arg(f.shapeWidth).arg(f.shapeHeight);
    return QStringLiteral("%1:1").arg(static_cast<double>(f.shapeWidth) / f.shapeHeight, 0, 'f', 2);
}

QString rateText(const engine::MediaFacts& f) {
    const double rate = static_cast<double>(f.rateNum) / f.rateDen;
    // Rates within 0.005 of a whole number print without decimals, others with three: 25/1 gives
    // "25", 30000/1001 gives "29.970 (30000/1001)". The fraction is added whenever the denominator
    // is not 1.
    QString text = QString::number(rate, 'f', std::abs(rate - std::round(rate)) < 0.005 ? 0 : 3);
    if (f.rateDen != 1) text += QStringLiteral(" (%1/%2)").arg(f.rateNum).arg(f.rateDen);
    return text;
}

QString scanText(const engine::MediaFacts& f) {
    using Scan = engine::PictureSteps::Scan;
    // An undetermined scan wins over whatever the scan field holds.
    if (f.scanUndetermined) return Entry(Message::MediaScanUndetermined);
    switch (f.scan) {
    case Scan::Unknown: return Entry(Message::MediaScanUnknown);
    case Scan::Progressive: return Entry(Message::ScanProgressive);
    case Scan::TopFieldFirst: return Entry(Message::ScanTopFirst);
    case Scan::BottomFieldFirst: return Entry(Message::ScanBottomFirst);
    }
    // Reached only for a value outside the enumerators, which gives an empty value.
    return {};
}

QString trackText(const engine::SoundTrack& t) {
    QStringList parts{QString::fromStdString(t.codec)};
    // A track that cannot be decoded shows only its codec, language and title, without rate or
    // channels.
    if (t.fate != engine::SoundTrack::Fate::NotDecodable) {
        parts << QStringLiteral("%1 Hz").arg(t.sampleRate);
        parts << (t.channels == 1   ? Entry(Message::MediaMono)
                  : t.channels == 2 ? Entry(Message::MediaStereo)
                                    : Entry(Message::MediaChannels, {QString::number(t.channels)}));
    }
    if (!t.language.empty()) parts << Entry(Message::MediaLanguage, {QString::fromStdString(t.language)});
    if (!t.title.empty()) parts << QStringLiteral("\u201C%1\u201D").arg(QString::fromStdString(t.title));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString DurationText(double seconds) {
    if (seconds <= 0) return {};
    // The length is first rounded to whole seconds, so 89.6 gives "1:30". 5400 gives h 1, m 30, s
    // 0, and minutes are padded to two digits only when there is an hour part, so "1:30:00".
    const long long whole = std::llround(seconds);
    const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    const QString ms =
        QStringLiteral("%1:%2").arg(m, h > 0 ? 2 : 1, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QStringLiteral("%1:%2").arg(h).arg(ms) : ms;
}

QString MakeUpText(const engine::MediaFacts& facts) {
    QStringList parts;
    if (const QString d = DurationText(facts.seconds); !d.isEmpty()) parts << d;
    if (facts.width > 0) parts << sizeText(facts);
    const auto tracks = static_cast<int>(facts.sound.size());
    // The sound part is always present, even with no tracks.
    parts << (tracks == 0   ? Entry(Message::MediaNoSound)
              : tracks == 1 ? Entry(Message::MediaOneTrack)
                            : Entry(Message::MediaTracks, {QString::number(tracks)}));
    return parts.join(QStringLiteral(", "));
}

std::vector<std::pair<QString, QString>> MediaRows(const engine::MediaFacts& facts) {
    std::vector<std::pair<QString, QString>> rows;
    if (const QString d = DurationText(facts.seconds); !d.isEmpty())
        rows.emplace_back(Entry(Message::MediaDuration), d);
    // Picture rows appear only for a file with a picture, and frame rate only when both its parts
    // are positive, which keeps rateText from dividing by zero.
    if (facts.width > 0) {
        rows.emplace_back(Entry(Message::MediaPicture),
                          Entry(Message::MediaPictureSize,
                                {QString::number(facts.width), QString::number(facts.height), shapeText(facts)}));
        if (facts.rateNum > 0 && facts.rateDen > 0) rows.emplace_back(Entry(Message::MediaFrameRate), rateText(facts));
        rows.emplace_back(Entry(Message::MediaScan), scanText(facts));
    }
    // No tracks give one Sound row; otherwise each track gets its own row, numbered from 1.
    if (facts.sound.empty()) rows.emplace_back(Entry(Message::MediaSound), Entry(Message::MediaNoSound));
    for (std::size_t i = 0; i < facts.sound.size(); ++i)
        rows.emplace_back(Entry(Message::MediaSoundTrack, {QString::number(i + 1)}), trackText(facts.sound[i]));
    return rows;
}

}  // namespace pellucor::app
