// The text rules every layer shares: blanks, trailing separators and joins, extensions and the
// extension filter (the file list's and the monitor's), and whole numbers.
#include "text/Blanks.h"
#include "text/FileNameText.h"
#include "text/IntegerText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace pellucor::text {
namespace {

struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// The cases show that an empty path stays empty rather than becoming the root "/", that a slash is
// added only when the last character is not already one, and that a backslash counts as an
// ordinary character and not as a separator.
TEST(PathRules, AddTrailingSlash) {
    const TextCase cases[] = {
        {"empty stays empty", "", ""},
        {"appended", "/data/in", "/data/in/"},
        {"already there", "/data/in/", "/data/in/"},
        {"root", "/", "/"},
        {"backslash is an ordinary character", "C:\\In", "C:\\In/"},
        {"relative", "in", "in/"},
    };
    // Streaming c.name into the expectation labels a failure with its case, since every case runs
    // inside one loop and one test.
    for (const auto& c : cases) EXPECT_EQ(AddTrailingSlash(c.input), c.expected) << c.name;
}

TEST(PathRules, JoinPath) {
    // A slash is inserted only when the folder lacks one, and an empty folder gives the bare name,
    // not "/a.mp4".
    EXPECT_EQ(JoinPath("/out", "a.mp4"), "/out/a.mp4");
    EXPECT_EQ(JoinPath("/out/", "sub/a.mp4"), "/out/sub/a.mp4");
    EXPECT_EQ(JoinPath("", "a.mp4"), "a.mp4");
}

// Leading and trailing spaces and control bytes such as \x01 are trimmed, but bytes at 0x80 and
// above, like \xA0, are kept.
TEST(Blanks, TrimBlanksKeepsCase) {
    const TextCase cases[] = {
        {"mixed case kept", "  /Data/In  ", "/Data/In"}, {"controls trimmed", "\n/Data\t\x01", "/Data"},
        {"nothing to trim", "/Data", "/Data"},           {"inner blanks kept", " a b ", "a b"},
        {"high bytes kept", "\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.input), c.expected) << c.name;
}

// Only the last path component is searched, so "/in/sub.d/clip" has no extension; trailing blanks
// are trimmed first, and a name ending in a dot yields ".".
TEST(FileNameText, LowerExtensionOf) {
    const TextCase cases[] = {
        {"simple", "/in/clip.avi", ".avi"},
        {"upper case lowered", "/in/clip.AVI", ".avi"},
        {"last dot counts", "/in/clip.avi.tmp", ".tmp"},
        {"no dot", "/in/clip", ""},
        {"dot only in a folder name", "/in/sub.d/clip", ""},
        {"bare dot at the end", "/in/clip.", "."},
        {"hidden file", "/in/.avi", ".avi"},
        {"blanks after it trimmed", "/in/clip.avi \t", ".avi"},
    };
    for (const auto& c : cases) EXPECT_EQ(LowerExtensionOf(c.input), c.expected) << c.name;
}

// One filter for the file list and the monitor: a file one takes, the other takes too.
TEST(FileNameText, ExtensionFilter) {
    struct Case {
        const char* name;
        std::string path;
        std::string filter;
        bool passes;
    };
    // The cases show that a file passes when its lowered extension is a prefix of the lowered
    // filter, so ".av" and "." pass ".avi" but ".avi2" does not; a file with no extension passes
    // only an empty filter.
    const Case cases[] = {
        {"exact", "/in/clip.avi", ".avi", true},
        {"upper case", "/in/clip.AVI", ".avi", true},
        {"prefix of the filter", "/in/clip.av", ".avi", true},
        {"single letter", "/in/clip.a", ".avi", true},
        {"bare dot", "/in/clip.", ".avi", true},
        {"a blank after the extension", "/in/clip.avi ", ".avi", true},
        {"longer than the filter", "/in/clip.avi2", ".avi", false},
        {"other format", "/in/clip.mpg", ".avi", false},
        {"temporary copy", "/in/clip.avi.tmp", ".avi", false},
        {"no extension", "/in/clip", ".avi", false},
        {"dot only in the folder", "/in/x.avi/clip", ".avi", false},
        {"empty filter takes all", "/in/clip", "", true},
        {"filter lowered too", "/in/clip.avi", ".AVI", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PassesExtensionFilter(c.path, c.filter), c.passes) << c.name;
}

TEST(IntegerText, EachReaderSaysWhatItAllows) {
    using Hex = IntegerRules::Hex;
    // plain accepts no surrounding blanks; profile reads hex after "0x" or "$" and allows a sign
    // before "$"; language reads hex only after "0x", with no sign.
    const IntegerRules plain, blanks{.blanksAround = true};
    const IntegerRules profile{.blanksAround = true, .hex = Hex::After0xOrDollarSigned};
    const IntegerRules language{.blanksAround = true, .hex = Hex::After0x};
    struct Case {
        std::string text;
        IntegerRules rules;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1150", plain, 1150},
        {"+5", plain, 5},
        {"-1", plain, -1},
        {"99999999999", plain, 99999999999LL},
        {" 720 ", plain, std::nullopt},
        {" 720 ", blanks, 720},
        {"512 ", profile, 512},
        {"4.0", blanks, std::nullopt},
        {"", blanks, std::nullopt},
        {"12 34", blanks, std::nullopt},
        {"+-5", blanks, std::nullopt},
        {"-", plain, std::nullopt},
        {"0x10", blanks, std::nullopt},
        {"0x10", profile, 16},
        {"$FF", profile, 255},
        {"$FFFFFFFF", profile, -1},
        {"-$1", profile, -1},
        {"$100000000", profile, std::nullopt},
        {"0x", profile, std::nullopt},
        {"0xFFFFFFFF", language, -1},
        {"$1F", language, std::nullopt},
        {"-0x5", language, std::nullopt},
        {"9223372036854775807", plain, 9223372036854775807LL},
        {"9223372036854775808", plain, std::nullopt},
        {"-9223372036854775808", plain, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text, c.rules), c.value) << "'" << c.text << "'";
    // ParseInt32 keeps to the int32 range, so 2147483648 is refused while its negative is the
    // minimum.
    EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(ParseInt32("2147483648"), std::nullopt);
    EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace pellucor::text
