// The file list as the window drives it: Add, Add Folder, drops on any page, Remove with its
// count question, Clear, removal of failed and succeeded rows, header sorting, the Example link
// and the actions that follow the list.
#include "FormFixture.h"
#include "OpenedUrls.h"
#include "QtEnvironment.h"

#include "app/Pictures.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMenu>
#include <QTest>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidget>

namespace pellucor::app {
namespace {

// Registers the Qt environment with gtest during static initialisation, so it is in place before
// any test in this binary runs; the pointer is kept only so that the call happens.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

// Each test starts with the window built, shown and moved on by actNext, so the file list and its
// actions are live; the base fixture's SetUp must run first because it creates the settings module
// and the dialog script that open() relies on.
class FormFiles : public test::FormFixture {
public:
    void SetUp() override {
        FormFixture::SetUp();
        open();
        trigger("actNext");  // the Convert page
    }
    // Drops urls on widget as a file manager would.
    void drop(QWidget* widget, const QList<QUrl>& urls) {
        // The events only point at mime, so it must outlive both sendEvent calls; it does, because
        // sendEvent delivers synchronously.
        QMimeData mime;
        mime.setUrls(urls);
        // Aims at the widget's centre: a 200 by 100 viewport gets (100, 50); the enter event takes
        // an integer point, hence toPoint.
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        // Enter goes first and then the drop, the order a real drag delivers them in.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &dropEvent);
    }
    QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }
    void select(std::initializer_list<int> rows) {
        // Clears first because setSelected only adds, so rows left out of the list end up
        // unselected.
        find<QTreeWidget>("lvFiles")->clearSelection();
        for (int r : rows) list().item(r)->setSelected(true);
    }
    // Checks every list-dependent action against actConvert, and the empty panel against the
    // opposite, then returns actConvert's state so a test states the expected on or off once; a
    // disagreeing action is reported by name and does not stop the test.
    bool listActionsOn() {
        const bool on = action("actConvert")->isEnabled();
        for (const char* name : {"actRemove", "actClear", "actOpenFolder", "mniPopSelectAll", "mniPopRemoveFailed",
                                 "mniPopRemoveSucceeded", "mniPopProperties", "mniPopOpen"})
            EXPECT_EQ(action(name)->isEnabled(), on) << name << " disagrees with actConvert";
        // isVisible holds only for a shown window, which open() guarantees.
        EXPECT_EQ(find("pnlempty")->isVisible(), !on) << "the empty-list panel shows exactly when the list is empty";
        return on;
    }
};

TEST_F(FormFiles, AddTakesTheChosenAviFilesInOrderWithoutDuplicates) {
    EXPECT_FALSE(listActionsOn());
    // file() writes an empty file into the temporary folder and returns its path; the upper-case
    // extension and the .mpg file test the filter.
    const QString b = file("b.avi"), a = file("a.AVI"), m = file("movie.mpg");
    std::filesystem::create_directory(dir / "other");
    // A second file in another folder whose name differs from b.avi only in case; the expected
    // captions below list it nowhere.
    std::ofstream(dir / "other" / "B.avi") << "";
    script->chooseFiles({b, m, a, QString::fromStdString((dir / "other" / "B.avi").string())});
    trigger("actadd");
    ASSERT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->shown()[0].kind, Dialogs::Kind::OpenFiles);
    EXPECT_EQ(script->shown()[0].text, "AVI Files(*.avi)");
    // The chosen order with rejected entries skipped: b, m, a and other/B give b.avi then a.AVI.
    EXPECT_EQ(captions(), (QStringList{"b.avi", "a.AVI"}));
    EXPECT_TRUE(listActionsOn());
    EXPECT_TRUE(action("mniSelectAll")->isEnabled());
    EXPECT_TRUE(action("mniConvert")->isEnabled());

    // The same path again through the menu entry leaves both rows as they were.
    script->chooseFiles({b});  // the same file again
    trigger("mniAdd");
    EXPECT_EQ(captions(), (QStringList{"b.avi", "a.AVI"}));
}

// A restart (after choosing a language) opens the list's files again, in the list's order, and
// nothing the list no longer holds.
TEST_F(FormFiles, ARestartOpensTheListsFilesAgain) {
    // listedFiles is what a restart opens again, in row order.
    EXPECT_TRUE(form->listedFiles().empty());
    // The apostrophe and quotes check that such names come back byte for byte, since the
    // expectation compares exact strings.
    const QString b = file("b.avi"), a = file("a one's \"x\".avi"), c = file("c.avi");
    script->chooseFiles({b, a, c});
    trigger("actadd");
    ASSERT_EQ(list().rowCount(), 3);
    EXPECT_EQ(form->listedFiles(), (std::vector<std::string>{b.toStdString(), a.toStdString(), c.toStdString()}));

    select({2});
    // Queues a Yes for the removal question; without it Remove would change nothing.
    script->answerYes(true);
    trigger("mniRemove");
    ASSERT_EQ(list().rowCount(), 2);
    // The removed third file is no longer among the files a restart opens.
    EXPECT_EQ(form->listedFiles(), (std::vector<std::string>{b.toStdString(), a.toStdString()}));
}

TEST_F(FormFiles, CancellingAddLeavesTheEmptyPanelShowing) {
    trigger("actadd");  // no files queued: the dialog is cancelled
    EXPECT_EQ(list().rowCount(), 0);
    // With nothing added, all list actions stay off and the empty panel stays visible.
    EXPECT_FALSE(listActionsOn());
}

TEST_F(FormFiles, AddFolderTakesTheFolderItselfButNoSubFolders) {
    // Only clip.avi is expected: notes.txt fails the extension check and sub/deep.avi sits one
    // level down.
    std::filesystem::create_directories(dir / "in" / "sub");
    std::ofstream(dir / "in" / "clip.avi") << "";
    std::ofstream(dir / "in" / "notes.txt") << "";
    std::ofstream(dir / "in" / "sub" / "deep.avi") << "";
    script->chooseFolder(QString::fromStdString((dir / "in").string()));
    trigger("actAddFolder");
    ASSERT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->shown()[0].kind, Dialogs::Kind::Folder);
    // The title is the fixture's text for entry 12.
    EXPECT_EQ(script->shown()[0].title, "entry 12");
    EXPECT_EQ(captions(), QStringList{"clip.avi"});
    EXPECT_TRUE(listActionsOn());

    // nullopt queues a cancelled folder dialog, which must leave the list unchanged.
    script->chooseFolder(std::nullopt);
    trigger("actAddFolder");
    EXPECT_EQ(captions(), QStringList{"clip.avi"});
}

TEST_F(FormFiles, DropsOnAnyPageAddOnlyExistingAviFiles) {
    const QString a = file("a.avi"), m = file("m.mpg");
    // A folder whose name ends in .avi shows that the extension alone does not admit a path; a +
    // "x" names a file that does not exist.
    std::filesystem::create_directory(dir / "folder.avi");
    const QString folder = QString::fromStdString((dir / "folder.avi").string());
    // Drops go to the viewport because a scroll area hands drag and mouse events to it, not to the
    // tree widget itself.
    drop(find<QTreeWidget>("lvFiles")->viewport(), {url(a), url(m), url(folder), url(a + "x")});
    EXPECT_EQ(captions(), QStringList{"a.avi"});
    EXPECT_TRUE(listActionsOn());

    // On the Hot Directory page, over an edit that would otherwise take text drops.
    trigger("actHotDir");
    // b.avi is new and appended; a.avi is already listed and is skipped.
    drop(find("edtindir"), {url(file("b.avi")), url(a)});
    EXPECT_EQ(captions(), (QStringList{"a.avi", "b.avi"}));
    // The edit stays empty, so the drop was taken as files and not as text.
    EXPECT_TRUE(find<QLineEdit>("edtindir")->text().isEmpty());
    EXPECT_FALSE(action("mniConvert")->isEnabled()) << "a drop does not switch on Convert outside batch mode";
    EXPECT_FALSE(action("mniRemove")->isEnabled());
}

TEST_F(FormFiles, RemoveAsksWithTheCountAndDeletesExactlyTheSelectedRows) {
    // AddFileList fills rows without the window's refresh, so UpdateListActions is called to
    // switch on the actions that trigger() requires.
    list().AddFileList({"/x/0.avi", "/x/1.avi", "/x/2.avi", "/x/3.avi"});
    form->UpdateListActions();
    select({0, 2, 3});
    script->answerYes(false);
    trigger("actRemove");
    ASSERT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->shown()[0].kind, Dialogs::Kind::Question);
    // The fixture's entry 13 text followed by the count of selected rows, 3 here.
    EXPECT_EQ(script->shown()[0].text, "entry 13 3 items");
    EXPECT_EQ(script->shown()[0].title, "Tamrix free Pellucor");
    EXPECT_EQ(list().rowCount(), 4) << "No deletes nothing";

    script->answerYes(true);
    trigger("mniRemove");
    // The selection of rows 0, 2 and 3 survives the declined question, so Yes removes those three
    // and leaves 1.avi.
    EXPECT_EQ(captions(), QStringList{"1.avi"});

    find<QTreeWidget>("lvFiles")->clearSelection();
    script->clearShown();
    // actRemove stays on, because one row is still listed; only the missing selection suppresses
    // the question.
    trigger("actRemove");
    EXPECT_TRUE(script->shown().empty()) << "nothing selected: no question";
    EXPECT_EQ(list().rowCount(), 1);
}

TEST_F(FormFiles, ClearAsksAndTakesTheSortPictureAwayEitherWay) {
    list().AddFileList({"/x/a.avi", "/x/b.avi"});
    form->UpdateListActions();
    // Emitting the header signal directly stands in for a click; a first click on column 0 shows
    // the downward sort picture.
    find<QTreeWidget>("lvFiles")->header()->sectionClicked(0);
    ASSERT_EQ(list().headerPicture(0), PicSortDown);
    script->answerYes(false);
    trigger("actClear");
    EXPECT_EQ(script->shown().back().text, "entry 14");
    EXPECT_EQ(list().rowCount(), 2);
    // -1 means no picture: even a declined Clear removes the sort mark.
    EXPECT_EQ(list().headerPicture(0), -1);

    script->answerYes(true);
    trigger("mniClear");
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_FALSE(listActionsOn());
    // No queued answer is left over, so both Clear triggers asked their question.
    EXPECT_EQ(script->unanswered(), 0);
}

TEST_F(FormFiles, RemoveFailedAndSucceededItemsWithoutAsking) {
    list().AddFileList({"/x/0.avi", "/x/1.avi", "/x/2.avi", "/x/3.avi", "/x/4.avi"});
    // Rows 1 and 3 failed, rows 0 and 4 converted, row 2 is still waiting.
    const int pictures[] = {PicConverted, PicFailed, PicWaiting, PicFailed, PicConverted};
    for (int i = 0; i < 5; ++i) list().setPicture(i, pictures[i]);
    form->UpdateListActions();
    trigger("mniPopRemoveFailed");
    EXPECT_EQ(captions(), (QStringList{"0.avi", "2.avi", "4.avi"}));
    trigger("mniPopRemoveFailed");
    EXPECT_EQ(captions(), (QStringList{"0.avi", "2.avi", "4.avi"})) << "no failed rows: no change";
    trigger("mniPopRemoveSucceeded");
    EXPECT_EQ(captions(), QStringList{"2.avi"});
    // Neither removal shows any dialog.
    EXPECT_TRUE(script->shown().empty());
}

TEST_F(FormFiles, HeaderClicksSortBySizeNumerically) {
    // Sizes of 1047552, 9215 and 10239 bytes: sorted as text they would run ten, big, nine; sorted
    // as numbers they run nine, ten, big.
    list().AddFileList({file("big.avi", 1023 * 1024), file("nine.avi", 9 * 1024 - 1), file("ten.avi", 10 * 1024 - 1)});
    // Waits for the background size reader and runs what it posted, so every row has its size
    // before the sort.
    settleSizes();
    auto* header = find<QTreeWidget>("lvFiles")->header();
    header->sectionClicked(2);
    EXPECT_EQ(captions(), (QStringList{"nine.avi", "ten.avi", "big.avi"}));
    // A second click on the same column reverses the order and flips the picture to the upward
    // one.
    header->sectionClicked(2);
    EXPECT_EQ(captions(), (QStringList{"big.avi", "ten.avi", "nine.avi"}));
    EXPECT_EQ(list().headerPicture(2), PicSortUp);
}

TEST_F(FormFiles, SelectAllSelectsEveryRow) {
    list().AddFileList({"/x/a.avi", "/x/b.avi", "/x/c.avi"});
    form->UpdateListActions();
    // Both refreshes are needed: trigger() asserts that each Select All entry is enabled.
    form->UpdateMenuStates();
    trigger("mniSelectAll");
    EXPECT_EQ(list().selectedCount(), 3);
    find<QTreeWidget>("lvFiles")->clearSelection();
    trigger("mniPopSelectAll");
    EXPECT_EQ(list().selectedCount(), 3);
}

TEST_F(FormFiles, TheExampleLinkAddsTheSampleBesideTheProgram) {
    // The label's clicked is invoked through the meta-object, the same path a real click's signal
    // takes.
    QMetaObject::invokeMethod(find("lblExample"), "clicked");
    ASSERT_EQ(list().rowCount(), 1);
    EXPECT_EQ(list().fullPath(0).toStdString(), platform::dataFilePath("Example.avi").string());
    EXPECT_EQ(list().caption(0), "Example.avi");
    EXPECT_TRUE(listActionsOn());
    EXPECT_TRUE(action("mniSelectAll")->isEnabled());
    QMetaObject::invokeMethod(find("lblExample"), "clicked");
    // The sample's path is already listed, so the second click is skipped as a duplicate.
    EXPECT_EQ(list().rowCount(), 1) << "a second click adds no duplicate";
}

// Properties open our own window, which shows what a profile is picked by; a file that is no
// media says so there once it has been read.
TEST_F(FormFiles, PropertiesOpenOurOwnWindow) {
    // 2048 bytes of a repeated letter: a file with a size but no readable media.
    list().AddFileItem(file("clip.avi", 2048));
    form->UpdateListActions();
    select({0});
    trigger("mniPopProperties");
    QWidget* dialog = form->findChild<QWidget*>(QStringLiteral("PropertiesDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblName"))->text(), "clip.avi");
    // Accepts the size with or without a group separator, since the separator depends on the
    // locale.
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("lblSize"))->text().contains(QStringLiteral("2,048")) ||
                dialog->findChild<QLabel*>(QStringLiteral("lblSize"))->text().contains(QStringLiteral("2048")));
    // Gives the message a known text so the wait below can recognise it; TearDown clears the table
    // again.
    lang::StringTable[static_cast<int>(lang::Message::MediaNotReadable)] = "not readable as a video: %1";
    auto* pending = dialog->findChild<QLabel*>(QStringLiteral("lblMediaPending"));
    ASSERT_NE(pending, nullptr);
    // The media is read asynchronously, so events are processed in 50 ms slices until the message
    // shows or 60 seconds pass.
    QDeadlineTimer limit(std::chrono::seconds(60));
    while (!pending->text().startsWith("not readable as a video: ") && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(pending->text().startsWith("not readable as a video: ")) << pending->text().toStdString();
}

using pellucor::test::OpenedUrls;

TEST_F(FormFiles, OpenAndOpenFolderUseTheFirstSelectedRow) {
    // Points the session bus at a socket that does not exist, so Open Folder cannot reach a file
    // manager over D-Bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");  // no file manager anywhere
    OpenedUrls opened;
    const QString a = file("a.avi"), b = file("b.avi");
    list().AddFileList({a, b});
    form->UpdateListActions();
    // Rows selected as 1 then 0, yet Open opens a.avi: the first selected row is the topmost one,
    // not the one selected first.
    select({1, 0});
    trigger("mniPopOpen");
    ASSERT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(a)});
    trigger("mniPopOpenFolder");  // no file manager answers: the folder opens
    // Lets any queued work finish before the opened URLs are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.urls.size(), 2);
    // The folder opened is the temporary folder holding the files.
    EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(QString::fromStdString(dir.path().string())));
    find<QTreeWidget>("lvFiles")->clearSelection();
    trigger("mniPopOpen");
    EXPECT_EQ(opened.urls.size(), 2) << "nothing selected: nothing opened";
}

TEST_F(FormFiles, AClickIntoTheListRefreshesWhatDependsOnIt) {
    list().AddFileList({"/x/a.avi"});  // rows that came without a refresh
    ASSERT_FALSE(action("actConvert")->isEnabled());
    // A click into the viewport, below the only row, is enough to refresh the actions.
    QTest::mouseClick(find<QTreeWidget>("lvFiles")->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
    EXPECT_TRUE(listActionsOn());
}

TEST_F(FormFiles, TheListsPopupMenuOpensOnRequest) {
    auto* lv = find<QTreeWidget>("lvFiles");
    // Emitting the signal stands in for a right-click on the list.
    emit lv->customContextMenuRequested(QPoint(10, 10));
    auto* pmFiles = find<QMenu>("pmFiles");
    EXPECT_TRUE(pmFiles->isVisible());
    QStringList entries;
    for (QAction* a : pmFiles->actions()) entries << a->objectName();
    EXPECT_TRUE(entries.contains("mniPopRemoveFailed") && entries.contains("mniPopProperties") &&
                entries.contains("mniPopOpenFolder"));
    // Hides the popup so it does not outlive the test.
    pmFiles->hide();
}

}  // namespace
}  // namespace pellucor::app
