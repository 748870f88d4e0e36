#pragma once
// A line of the batch memo or of the day log as the window shows it. The lines are written in
// fixed words, which the log file keeps (a record that the program reads back and scripts
// read, whatever language a window has); the window shows those words in its language: "Load:
// clip.avi [Success]" becomes "Geladen: clip.avi [Erfolg]". Names, times and the engine's texts
// in a line stay as they are. Lines of other shapes (the Picture line, written in the language's
// words already) are shown as they are. Main thread only, like the string table.
#include <QString>

#include <string>

namespace pellucor::app {

QString ShownLogLine(const std::string& line);

}  // namespace pellucor::app
