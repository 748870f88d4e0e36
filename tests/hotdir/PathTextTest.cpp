// The monitor's path rule: trimming and ASCII-only lowering.
#include "hotdir/PathText.h"

#include <gtest/gtest.h>

#include <string>

using namespace pellucor::hotdir;

namespace {

struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// The rows pin the rule: blanks and control bytes such as tab, CR, LF and 0x01 go from both ends
// while 0x7F and 0xA0 stay, and only A to Z are lowered, so the UTF-8 bytes of a non-ASCII letter
// pass through.
TEST(PathText, LowerTrim) {
    const TextCase cases[] = {
        {"empty", "", ""},
        {"only blanks and controls", " \t\r\n\x01 ", ""},
        {"trims both ends", "  /Data/In \t", "/data/in"},
        {"inner blanks kept", " My Clips ", "my clips"},
        {"ASCII letters lowered", "ABCXYZ abcxyz 019", "abcxyz abcxyz 019"},
        {"non-ASCII left alone", " \xC3\x84pfel.AVI ", "\xC3\x84pfel.avi"},
        {"byte 0x7F is not a control by this rule",
         "\x7F"
         "A",
         "\x7F"
         "a"},
        {"high bytes not trimmed", "\xA0x\xA0", "\xA0x\xA0"},
    };
    // Streaming the row's name labels any failure with the case that broke.
    for (const auto& c : cases) EXPECT_EQ(LowerTrim(c.input), c.expected) << c.name;
}

}  // namespace
