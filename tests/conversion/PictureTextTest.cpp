// The log's Picture line in the shipped language files' words, naming its source, for each thing
// a job may have found and done; and nothing where the job had no video, took a progressive
// source as it was, or the language file lacks the words.
#include "conversion/PictureText.h"
#include "lang/StringTable.h"

#include <gtest/gtest.h>

namespace pellucor::conversion {
namespace {

using Steps = engine::PictureSteps;

Steps steps(Steps::Scan scan, Steps::Fields fields) {
    Steps s;
    s.scan = scan;
    s.fields = fields;
    s.width = 640;
    s.height = 480;
    return s;
}

class PictureText : public ::testing::Test {
protected:
    void load(const char* file) {
        lang::StringTable = {};
        lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, std::string(PELLUCOR_DATA_DIR) + "/" + file,
                              "Strings");
    }
    void TearDown() override { lang::StringTable = {}; }
};

TEST_F(PictureText, SaysWhatWasFoundAndDone) {
    load("English.lng");
    Steps dv = steps(Steps::Scan::BottomFieldFirst, Steps::Fields::KeptInterlaced);
    dv.wideDisc = true;
    Steps capture = steps(Steps::Scan::TopFieldFirst, Steps::Fields::Deinterlaced);
    capture.fromPictures = true;
    Steps film = steps(Steps::Scan::Progressive, Steps::Fields::Untouched);
    film.croppedWidth = 640;
    film.croppedHeight = 272;
    Steps mixed = capture;
    mixed.mixed = true;
    Steps still = film;
    still.undetermined = true;
    still.fromPictures = true;
    struct Case {
        Steps steps;
        const char* line;
    } cases[] = {
        {steps(Steps::Scan::BottomFieldFirst, Steps::Fields::Deinterlaced),
         "Picture: a.avi: interlaced, bottom field first: deinterlaced"},
        {dv, "Picture: a.avi: interlaced, bottom field first: kept interlaced; 16:9 kept"},
        {capture, "Picture: a.avi: interlaced, top field first (seen in the pictures): deinterlaced"},
        {mixed, "Picture: a.avi: interlaced, top field first (mixed with progressive pictures): deinterlaced"},
        {film, "Picture: a.avi: progressive; cropped 640x480 to 640x272"},
        {still, "Picture: a.avi: scan undetermined: left as it is; cropped 640x480 to 640x272"},
        {steps(Steps::Scan::Progressive, Steps::Fields::Untouched), ""},  // taken as it is: nothing to say
        {Steps{}, ""},                                                    // no video
    };
    for (const auto& c : cases) EXPECT_EQ(PictureLine("a.avi", c.steps), c.line);
}

TEST_F(PictureText, SpeaksTheLanguageFilesWords) {
    load("German.lng");
    Steps film = steps(Steps::Scan::TopFieldFirst, Steps::Fields::Deinterlaced);
    film.croppedWidth = 640;
    film.croppedHeight = 272;
    EXPECT_EQ(PictureLine("/in/film.avi", film), "Bild: /in/film.avi: interlaced, oberes Halbbild zuerst: in "
                                                 "Vollbilder gewandelt; von 640x480 auf 640x272 beschnitten");
    lang::StringTable = {};  // a language file without the words
    EXPECT_EQ(PictureLine("/in/film.avi", film), "");
}

}  // namespace
}  // namespace pellucor::conversion
