// Names as people see them: what could split a line, drive a terminal or break a UTF-8 reader
// is shown as an escape; everything else stays exactly as it was.
#include "text/VisibleText.h"

#include <gtest/gtest.h>

namespace pellucor::text {
namespace {

TEST(VisibleText, ShowsWhatANameCouldDoAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string text, shown;
    } cases[] = {
        {"ordinary", "/in/Clip 01.avi", "/in/Clip 01.avi"},
        {"letters of other scripts", "/in/Grüße – 東京 🎥.avi", "/in/Grüße – 東京 🎥.avi"},
        {"carriage return and line feed", "evil\r\nFinish: [00:00:00]\r\nfake.avi",
         "evil\\r\\nFinish: [00:00:00]\\r\\nfake.avi"},
        {"tab", "a\tb", "a\\tb"},
        {"escape sequences", "\x1b[2J\x1b]0;title\x07.avi", "\\x1b[2J\\x1b]0;title\\x07.avi"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"C1 controls",
         "a\xc2\x85"
         "b\xc2\x9b"
         "c",
         "a\\u0085b\\u009bc"},
        {"line and paragraph separators",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         "a\\u2028b\\u2029"},
        {"direction overrides and embeddings", "clip\xe2\x80\xaetxt.exe\xe2\x80\xac\xe2\x80\xaa",
         "clip\\u202etxt.exe\\u202c\\u202a"},
        {"direction isolates",
         "a\xe2\x81\xa6"
         "b\xe2\x81\xa9",
         "a\\u2066b\\u2069"},
        {"marks that are not controls stay",
         "a\xe2\x80\x8f"
         "b",
         "a\xe2\x80\x8f"
         "b"},
        {"a backslash", "back\\slash\\n", "back\\\\slash\\\\n"},
        {"bytes that are not UTF-8", "bad\xff\xfe.avi", "bad\\xFF\\xFE.avi"},
        {"a sequence cut short", "cut\xe6\x9d", "cut\\xE6\\x9D"},
        {"an overlong form", "slash\xc0\xaf", "slash\\xC0\\xAF"},
        {"a surrogate", "half\xed\xa0\x80", "half\\xED\\xA0\\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleText(c.text), c.shown) << c.name;
        // A name read back out of a log is the file's own name again.
        EXPECT_EQ(FromVisibleText(c.shown), c.text) << c.name;
    }
}

}  // namespace
}  // namespace pellucor::text
