/*
 * Tests output naming and number parsing. BuildOutputName replaces whatever follows the last dot
 * of the file name with the format's extension. OutputClaims gives each source one output path per
 * run: it numbers later clashes " (2)", " (3)" before the extension, and never hands out a path
 * that is one of the run's reserved sources. StrToInt and StrToFloat are checked for the forms
 * they accept and for their exact error text.
 */
#include "conversion/NumberText.h"
#include "conversion/OutputClaims.h"
#include "conversion/OutputName.h"
#include "fixtures/TempDir.h"
#include "text/FileNameText.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace pellucor::conversion;

// Only the file name's last dot counts, never one in a folder. A leading or bare dot starts the
// extension: "/x/.avi" leaves an empty stem and becomes ".mp4".
TEST(BuildOutputName, NamesTheOutputAfterTheSource) {
    struct Case {
        const char* name;
        std::string source;
        int page;
        std::string expected;
    } cases[] = {
        {"last dot only", "/in/clip.final.avi", 1, "clip.final.mp4"},
        {"no dot keeps whole name", "/in/movie", 4, "movie.mov"},
        {"dot in folder only", "/in.dir/movie", 0, "movie.mpeg"},
        {"wmv", "clip.AVI", 2, "clip.wmv"},
        {"flv", "a.b.c.avi", 3, "a.b.c.flv"},
        {"mp3", "song.avi", 5, "song.mp3"},
        {"webm", "clip.avi", 6, "clip.webm"},
        {"hidden file", "/x/.avi", 1, ".mp4"},
        {"a bare dot is the extension", "/x/clip.", 2, "clip.wmv"},
        {"a hidden file with an extension", "/x/.clip.avi", 3, ".clip.flv"},
    };
    // As the cases show, page indexes 0 to 6 name MPEG, MP4, WMV, FLV, MOV, MP3 and WebM.
    for (const auto& c : cases) EXPECT_EQ(BuildOutputName(c.source, *pellucor::FormatAt(c.page)), c.expected) << c.name;
}

TEST(OutputClaims, ALaterSourceGetsTheFirstFreeNumberedName) {
    // Claims are kept per source, so a source asking again gets its earlier answer. A name already
    // ending in " (2)" gains a second suffix rather than a raised number. Without an extension,
    // the number goes at the end, and the dot in "/o.d" is not mistaken for one.
    OutputClaims claims;
    struct Case {
        const char* source;
        const char* wanted;
        const char* expected;
    } cases[] = {
        {"/x/a.avi", "/o/a.mp4", "/o/a.mp4"},
        {"/x/a.av", "/o/a.mp4", "/o/a (2).mp4"},
        {"/x/a.avi", "/o/a.mp4", "/o/a.mp4"},  // its own earlier output again
        {"/y/a.avi", "/o/a.mp4", "/o/a (3).mp4"},
        {"/x/a.av", "/o/a.mp4", "/o/a (2).mp4"},
        {"/z/a (2).avi", "/o/a (2).mp4", "/o/a (2) (2).mp4"},
        {"/x/movie", "/o.d/movie", "/o.d/movie"},
        {"/y/movie", "/o.d/movie", "/o.d/movie (2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(claims.claim(c.source, c.wanted), c.expected) << c.source;
    // clear forgets every claim, so the run starts over.
    claims.clear();
    EXPECT_EQ(claims.claim("/x/a.av", "/o/a.mp4"), "/o/a.mp4") << "a new run starts with every name free";
}

// A name that is the file of one of the run's sources, under any spelling, is never given.
TEST(OutputClaims, ASourceOfTheRunIsNeverAnOutput) {
    pellucor::fixtures::TempDir dir;
    std::ofstream(dir / "a.avi") << "x";
    std::ofstream(dir / "a.mp4") << "x";
    std::filesystem::create_directories(dir / "sub");
    OutputClaims claims;
    // "sub/../a.mp4" is a different spelling of the same file as dir/a.mp4, yet it still reserves
    // that file.
    claims.reserveSources({(dir / "a.avi").string(), (dir / "sub" / ".." / "a.mp4").string()});
    EXPECT_EQ(claims.claim((dir / "a.avi").string(), (dir / "a.mp4").string()), (dir / "a (2).mp4").string());
    // "./a.mp4" is the reserved source and "(2)" already belongs to a.avi, so "(3)" is given, in
    // the spelling that was asked for.
    EXPECT_EQ(claims.claim((dir / "a.mp4").string(), (dir / "." / "a.mp4").string()),
              (dir / "." / "a (3).mp4").string());
    EXPECT_EQ(claims.claim((dir / "b.avi").string(), (dir / "b.mp4").string()), (dir / "b.mp4").string());
    claims.clear();
    // clear also drops the reserved sources.
    EXPECT_EQ(claims.claim((dir / "a.avi").string(), (dir / "a.mp4").string()), (dir / "a.mp4").string())
        << "a new run has no sources yet";
}

TEST(BuildOutputName, DestinationIsTheSameWithOrWithoutTrailingSlash) {
    using pellucor::text::AddTrailingSlash;
    using pellucor::text::JoinPath;
    // JoinPath adds a separator only when the folder lacks one, and an empty folder leaves the
    // bare name.
    EXPECT_EQ(JoinPath("/out", BuildOutputName("clip.final.avi", pellucor::OutputFormat::MP4)), "/out/clip.final.mp4");
    EXPECT_EQ(JoinPath("/out/", BuildOutputName("clip.final.avi", pellucor::OutputFormat::MP4)), "/out/clip.final.mp4");
    EXPECT_EQ(AddTrailingSlash(""), "");
    EXPECT_EQ(JoinPath("", "a.mp4"), "a.mp4");
}

// Whitespace around the number and a sign are accepted, as are hex forms written with "$" or "0x".
// "$FFFFFFFF" reads as the 32-bit pattern -1, and the sign may come before "$": "\t-$10 " is -16.
// A decimal value beyond int range, or any leftover text, is rejected.
TEST(NumberText, IntegersFollowTheStandardConversion) {
    struct Case {
        std::string text;
        bool ok;
        int value;
    } cases[] = {
        {"720", true, 720},
        {" 42", true, 42},
        {"-1", true, -1},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
        {"42 ", true, 42},  // a stored "512 " is a number for every format alike
        {"\t-$10 ", true, -16},
        {"+-5", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
        } else {
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "'" << c.text << "' was accepted";
            } catch (const ConversionError& e) {
                EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
            }
        }
    }
}

// Both dot and comma work as the decimal mark. Trailing text or a second mark, as in "29.97fps" or
// "1.2.3", raises ConversionError with the exact message checked.
TEST(NumberText, FloatsReadDotOrCommaWhateverTheLocale) {
    EXPECT_DOUBLE_EQ(StrToFloat("29.97"), 29.97);
    EXPECT_DOUBLE_EQ(StrToFloat("29,97"), 29.97);
    EXPECT_DOUBLE_EQ(StrToFloat(" 25 "), 25.0);
    EXPECT_DOUBLE_EQ(StrToFloat("23.979"), 23.979);
    for (const std::string bad : {"", "abc", "29.97fps", "1.2.3"}) {
        try {
            StrToFloat(bad);
            ADD_FAILURE() << "'" << bad << "' was accepted";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + bad + "' is not a valid floating point value");
        }
    }
}
