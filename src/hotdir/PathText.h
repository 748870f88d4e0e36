#pragma once
// The monitor's own text rule on paths. Paths are byte strings; '/' is the separator; only ASCII
// letters are ever lowered. Trimming, trailing slashes and the extension filter are text/'s
// (Blanks.h, FileNameText.h), shared with every other layer.
#include <string>
#include <string_view>

namespace pellucor::hotdir {

// text without leading and trailing blanks and control characters (every byte up to 32), with
// A to Z lowered; every other byte, UTF-8 sequences included, is left as it is.
std::string LowerTrim(std::string_view text);

}  // namespace pellucor::hotdir
