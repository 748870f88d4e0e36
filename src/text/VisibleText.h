#pragma once
// File names as text for people: the day log, the memo, message boxes and the terminal.
//
// A file's name comes from whoever made the file; in a watched folder, from strangers. Written
// raw it could split a log line in two (and forge the next one), drive the terminal with escape
// sequences, or break readers that expect UTF-8. VisibleText writes what could do so as escapes
// that show it: control characters (C0, DEL, C1, the Unicode line and paragraph separators, and
// the direction overrides, embeddings and isolates that can make one name read as another) as
// \r, \n, \t, \x1b, \u0085, \u2028, \u202e, a backslash as \\ (so an escape is never ambiguous), and
// bytes that are not UTF-8 as \xFF. Everything else, spaces and letters of any script included,
// stays as it is, so ordinary names read as before.
//
// Only for showing: files are always opened and named by their real bytes (FromVisibleText gives
// them back).
#include <string>
#include <string_view>

namespace pellucor::text {

std::string VisibleText(std::string_view text);

// The text VisibleText was given, from what it made: for reading a name back out of a log the
// program wrote. Anything VisibleText would not have written is kept as it is.
std::string FromVisibleText(std::string_view visible);

}  // namespace pellucor::text
