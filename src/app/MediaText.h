#pragma once
// What a file holds (engine::ProbeMedia), in the language file's words: the short make-up the
// file list's Information column shows ("0:01:30, 720x576, 2 sound tracks") and the rows of a
// file's Properties (duration, picture size and shape, frame rate, scan, each sound track).
// Main thread (the string table).
#include "engine/MediaProbe.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace pellucor::app {

// "1:02:03" for an hour and more, else "2:03"; "" when the length is not known.
QString DurationText(double seconds);

// The Information column's make-up: duration, picture size, sound tracks (parts not known are
// left out).
QString MakeUpText(const engine::MediaFacts& facts);

// The Properties rows, label and value, in order.
std::vector<std::pair<QString, QString>> MediaRows(const engine::MediaFacts& facts);

}  // namespace pellucor::app
