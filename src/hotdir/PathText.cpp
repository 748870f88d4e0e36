/*
 * Trims blanks and control bytes from a text, then lowers its ASCII letters.
 */
#include "hotdir/PathText.h"

#include "text/AsciiCase.h"
#include "text/Blanks.h"

namespace pellucor::hotdir {

std::string LowerTrim(std::string_view text) { return text::AsciiLower(text::TrimBlanks(text)); }

}  // namespace pellucor::hotdir
