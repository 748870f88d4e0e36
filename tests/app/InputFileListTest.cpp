// The input file list on a real QTreeWidget: rows, sizes read off the main thread and handed
// back through the scheduler, duplicates, sorting, removal by picture.
#include "app/InputFileList.h"

#include "app/FileListRules.h"
#include "app/Pictures.h"
#include "fixtures/AviFixture.h"
#include "fixtures/SoundTracksFixture.h"
#include "fixtures/TempDir.h"
#include "lang/StringTable.h"
#include "ManualScheduler.h"
#include "QtEnvironment.h"

#include <QTreeWidget>

#include <fstream>

#include <gtest/gtest.h>

namespace pellucor::app {
namespace {

// Builds an InputFileList over a bare five-column QTreeWidget and a ManualScheduler, so results
// the list's background size reader hands back only land when a test calls runPosted. Files are
// written into a temporary directory, and settleSizes first waits for the reader and then runs
// what it posted, the order every size or make-up check needs. The tests cover row contents,
// chunked delivery, results for rows or a list that are gone, the Information column, duplicate
// names, sorting by header, and removal by picture or selection.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

class InputFileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five columns as in the main window's list, the last one holding the taken mark.
        view.setColumnCount(5);
        list = std::make_unique<InputFileList>(&view, scheduler);
    }

    QString file(const std::string& name, std::size_t bytes) {
        // Binary mode keeps the file exactly the given number of bytes.
        std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'v');
        return QString::fromStdString((dir / name).string());
    }
    // Lets the size reader finish and hands its results to the list.
    void settleSizes() {
        // Waiting first makes sure all results are posted before runPosted hands them to the list.
        list->waitForSizeReader();
        scheduler.runPosted();
    }
    QStringList captions() const {
        QStringList out;
        for (int i = 0; i < list->rowCount(); ++i) out << list->caption(i);
        return out;
    }

    fixtures::TempDir dir;
    pellucor::test::ManualScheduler scheduler;
    QTreeWidget view;
    // Declared last so it is destroyed first, before the view, scheduler and directory it uses.
    std::unique_ptr<InputFileList> list;
};

TEST_F(InputFileListTest, ARowHoldsNamePathWaitingPictureAndItsSizeOnceRead) {
    const QString path = file("clip.avi", 1536000);
    list->AddFileItem(path);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->caption(0), "clip.avi");
    EXPECT_EQ(list->fullPath(0), path);
    EXPECT_EQ(list->infoText(0), "");
    EXPECT_FALSE(list->taken(0));
    // Every new row starts with the waiting picture.
    EXPECT_EQ(list->picture(0), PicWaiting);
    EXPECT_FALSE(view.topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(list->sizeText(0), "") << "the size arrives through the scheduler, not at once";
    settleSizes();
    // The tests' numbers fit whole kilobytes plus one: 1,536,000 bytes are 1,500 KB, shown as
    // 1,501.
    EXPECT_EQ(DigitsValue(list->sizeText(0)), 1501);
}

TEST_F(InputFileListTest, EmptyPathsAddNothingAndMissingFilesShowOneKilobyte) {
    // Empty and blank paths are dropped, while a path to a missing file still gets a row.
    list->AddFileList({"", "   ", "/nowhere/gone.avi"});
    ASSERT_EQ(list->rowCount(), 1);
    settleSizes();
    // A missing file counts as zero bytes, which the plus-one rule shows as one kilobyte.
    EXPECT_EQ(list->sizeText(0), FormatSizeKB(0));
}

TEST_F(InputFileListTest, SizesOfThousandsOfRowsArriveInChunksAndAllLand) {
    QStringList paths;
    for (int i = 0; i < 3000; ++i)
        paths << file("f" + std::to_string(i) + ".avi", static_cast<std::size_t>(i % 7) * 1024);
    list->AddFileList(paths);
    EXPECT_EQ(list->rowCount(), 3000);
    list->waitForSizeReader();
    // runPosted returns how many posted tasks it ran.
    EXPECT_GT(scheduler.runPosted(), 1) << "results are handed over in several chunks";
    // ASSERT stops at the first wrong row instead of reporting thousands.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(list->sizeText(i), FormatSizeKB((i % 7) * 1024)) << "row " << i;
}

TEST_F(InputFileListTest, ResultsForRowsRemovedMeanwhileAreDropped) {
    list->AddFileList({file("a.avi", 10), file("b.avi", 5000)});
    list->waitForSizeReader();
    // The row is deleted after the reader has finished but before its results run, so the second
    // file is now row 0.
    delete view.takeTopLevelItem(0);
    scheduler.runPosted();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->sizeText(0), FormatSizeKB(5000));
}

TEST_F(InputFileListTest, ResultsPostedAfterTheListIsGoneDoNothing) {
    list->AddFileList({file("a.avi", 10)});
    list->waitForSizeReader();
    // Destroying the list leaves its two posted tasks in the scheduler.
    list.reset();
    EXPECT_EQ(scheduler.runPosted(), 2);  // the size and the make-up: each runs, finds the list gone
}

// The Information column shows, once read, the make-up a profile is picked by; a file that is no
// media says so; a run that cleared the column before the make-up arrived keeps it clear.
TEST_F(InputFileListTest, TheInformationColumnShowsEachFilesMakeUpOnceRead) {
    // The message texts are set so the information column can be compared; they are cleared at the
    // end for the other tests.
    lang::StringTable[static_cast<int>(lang::Message::MediaOneTrack)] = "1 sound track";
    lang::StringTable[static_cast<int>(lang::Message::MediaTracks)] = "%1 sound tracks";
    lang::StringTable[static_cast<int>(lang::Message::MediaNoSound)] = "no sound";
    lang::StringTable[static_cast<int>(lang::Message::MediaNotReadable)] = "not readable as a video: %1";
    const QString two =
        QString::fromStdString(fixtures::writeSoundTracks(dir / "two.avi", fixtures::filmAndCommentary(1)));
    // A silent clip of 75 seconds at 64x48 is expected as "1:15, 64x48, no sound".
    fixtures::AviSpec silent;
    silent.audio = fixtures::AviSpec::Audio::None;
    silent.seconds = 75;
    silent.width = 64;
    silent.height = 48;
    silent.fpsNum = 1;
    const QString quiet = QString::fromStdString(fixtures::writeAvi(dir / "quiet.avi", silent));
    // The two-track file appears twice, at rows 0 and 3.
    list->AddFileList({two, quiet, file("notes.avi", 3000), two});
    EXPECT_EQ(list->infoText(0), "") << "the make-up arrives through the scheduler, not at once";
    list->setInfoText(3, QString());  // a run started before it arrived
    settleSizes();
    EXPECT_EQ(list->infoText(0), "0:01, 160x120, 2 sound tracks");
    EXPECT_EQ(list->infoText(1), "1:15, 64x48, no sound");
    // A text file named .avi cannot be read as video; the reason follows the colon.
    EXPECT_TRUE(list->infoText(2).startsWith("not readable as a video: ")) << list->infoText(2).toStdString();
    // Row 3 was cleared before its make-up arrived, so it stays empty.
    EXPECT_EQ(list->infoText(3), "");
    for (auto& entry : lang::StringTable) entry.clear();
}

TEST_F(InputFileListTest, DuplicateNamesKeepTheUpperRow) {
    const QString first = QStringLiteral("/a/clip.avi");
    // Names compare without case: CLIP.avi, the second clip.avi and Other.AVI are duplicates of
    // earlier rows.
    list->AddFileList({first, "/b/other.avi", "/c/CLIP.avi", "/a/clip.avi", "/d/Other.AVI"});
    list->RemoveDuplicateNames();
    EXPECT_EQ(captions(), (QStringList{"clip.avi", "other.avi"}));
    EXPECT_EQ(list->fullPath(0), first);
}

TEST_F(InputFileListTest, HeaderClicksSortByTheColumnAndFlipTheDirection) {
    // By the plus-one rule 10,239 bytes show 10 KB, 1,047,552 bytes 1,024 KB and 9,215 bytes 9 KB.
    list->AddFileList({file("b.avi", 10 * 1024 - 1), file("c.avi", 1023 * 1024), file("a.avi", 9 * 1024 - 1)});
    settleSizes();  // 10 KB, 1,024 KB, 9 KB
    list->SortByColumn(InputFileList::ColSize);
    // As text, "1,024" would sort first; numeric order puts it last.
    EXPECT_EQ(captions(), (QStringList{"a.avi", "b.avi", "c.avi"})) << "9 KB, 10 KB, 1,024 KB: numeric";
    // The first click sorts ascending and marks the column with PicSortDown.
    EXPECT_EQ(list->headerPicture(InputFileList::ColSize), PicSortDown);
    EXPECT_TRUE(list->sortFlag());

    list->SortByColumn(InputFileList::ColSize);
    EXPECT_EQ(captions(), (QStringList{"c.avi", "b.avi", "a.avi"}));
    EXPECT_EQ(list->headerPicture(InputFileList::ColSize), PicSortUp);

    // One direction flag for all columns: the next column starts where the last one left off.
    list->SortByColumn(InputFileList::ColName);
    EXPECT_EQ(captions(), (QStringList{"a.avi", "b.avi", "c.avi"}));
    // -1 means the column that lost the sort shows no picture.
    EXPECT_EQ(list->headerPicture(InputFileList::ColSize), -1);
    EXPECT_EQ(list->headerPicture(InputFileList::ColName), PicSortDown);
    EXPECT_EQ(list->sortColumn(), InputFileList::ColName);
}

TEST_F(InputFileListTest, SortingKeepsSelectionMarksAndPictures) {
    list->AddFileList({"/x/b.avi", "/x/a.avi", "/x/c.avi"});
    // The marks go on b.avi, row 0, which sorting moves to row 1.
    list->setPicture(0, PicConverted);
    list->setTaken(0, true);
    list->item(0)->setSelected(true);
    list->SortByColumn(InputFileList::ColName);
    ASSERT_EQ(captions(), (QStringList{"a.avi", "b.avi", "c.avi"}));
    EXPECT_EQ(list->picture(1), PicConverted);
    EXPECT_TRUE(list->taken(1));
    EXPECT_EQ(list->selectedCount(), 1);
    EXPECT_EQ(list->firstSelectedRow(), 1);
}

TEST_F(InputFileListTest, RemovingByPictureTakesExactlyThoseRows) {
    const struct {
        const char* name;
        std::vector<int> pictures;
        int removed;
        QStringList left;
    } cases[] = {
        {"failed among others", {PicWaiting, PicFailed, PicConverted, PicFailed}, PicFailed, {"0.avi", "2.avi"}},
        {"succeeded", {PicConverted, PicFailed, PicConverted}, PicConverted, {"1.avi"}},
        {"none to remove", {PicWaiting, PicConverted}, PicFailed, {"0.avi", "1.avi"}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty list, with rows named by their index.
        list->Clear();
        for (std::size_t i = 0; i < c.pictures.size(); ++i) list->AddFileItem(QStringLiteral("/x/%1.avi").arg(i));
        for (std::size_t i = 0; i < c.pictures.size(); ++i) list->setPicture(static_cast<int>(i), c.pictures[i]);
        list->RemoveRowsWithPicture(c.removed);
        EXPECT_EQ(captions(), c.left) << c.name;
    }
}

TEST_F(InputFileListTest, LargeRemovalsKeepTheRightRowsInOrderWithTheirSelection) {
    // Past a handful of rows the list removes in one pass; the outcome must be the same.
    QStringList paths;
    for (int i = 0; i < 60; ++i) paths << QStringLiteral("/x/%1.avi").arg(i);
    // Each /y name matches one of the first 40 /x names without case.
    for (int i = 0; i < 40; ++i) paths << QStringLiteral("/y/%1.AVI").arg(i);  // 40 duplicates
    list->AddFileList(paths);
    list->item(5)->setSelected(true);
    // Row 70 is /y/10.AVI, which the duplicate removal drops.
    list->item(70)->setSelected(true);  // a duplicate, going away
    list->RemoveDuplicateNames();
    ASSERT_EQ(list->rowCount(), 60);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(list->caption(i), QStringLiteral("%1.avi").arg(i)) << "row " << i;
    EXPECT_EQ(list->selectedCount(), 1);
    EXPECT_EQ(list->firstSelectedRow(), 5);

    // Marking every even row leaves the odd ones, 1.avi to 59.avi.
    for (int i = 0; i < 60; i += 2) list->setPicture(i, PicFailed);
    list->RemoveRowsWithPicture(PicFailed);
    ASSERT_EQ(list->rowCount(), 30);
    EXPECT_EQ(list->caption(0), "1.avi");
    EXPECT_EQ(list->caption(29), "59.avi");
    // 5.avi was row 5 and is now row 2, after 1.avi and 3.avi.
    EXPECT_EQ(list->firstSelectedRow(), 2) << "5.avi, still selected";

    // Rows 0 to 24 hold 1.avi to 49.avi; removing them leaves 51.avi to 59.avi.
    for (int i = 0; i < 25; ++i) list->item(i)->setSelected(true);
    list->RemoveSelectedRows();
    EXPECT_EQ(captions(), (QStringList{"51.avi", "53.avi", "55.avi", "57.avi", "59.avi"}));
    EXPECT_EQ(list->selectedCount(), 0);
}

TEST_F(InputFileListTest, TheFirstSelectedRowIsTheTopmost) {
    list->AddFileList({"/x/a.avi", "/x/b.avi", "/x/c.avi"});
    EXPECT_EQ(list->firstSelectedRow(), -1);
    list->item(2)->setSelected(true);
    list->item(1)->setSelected(true);
    // Row 2 was selected first, yet the topmost selected row is reported.
    EXPECT_EQ(list->firstSelectedRow(), 1);
    list->RemoveSelectedRows();
    EXPECT_EQ(captions(), (QStringList{"a.avi"}));
}

}  // namespace
}  // namespace pellucor::app
