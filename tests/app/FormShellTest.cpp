// The main window as a wizard: its start state, the design texts, navigation between the pages
// with the menu states of each mode, the format pages, the tray and closing.
#include "FormFixture.h"
#include "app/AboutBox.h"
#include "QtEnvironment.h"

#include "app/FormatPages.h"
#include "app/MenuStates.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace pellucor::app {
namespace {

// Drives the main window through the FormFixture: each test gets the form from open(), looks up
// its children and actions by object name, and fires actions with trigger as a user would. The
// tests check the start on the mode page, the fixed window size, the status bar, the design
// captions, the move between the batch and hot-directory pages with the menu states MenuStatesFor
// expects, the format tabs kept in step with AppSettings->PageIndex, the tray icon's life,
// closing, the About and Help boxes, and when a language file is applied. The Qt environment is
// registered globally so gtest sets it up before any test runs.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

using FormShell = test::FormFixture;

TEST_F(FormShell, StartsOnTheModePageWithTheOperationsPanelHidden) {
    TfrmPellucor& f = open();
    // Nothing has been chosen yet, so the form reports the mode page as its mode.
    EXPECT_EQ(f.mode(), TfrmPellucor::ModePage);
    EXPECT_EQ(find<QStackedWidget>("pageConvert")->currentWidget(), find("tsMode"));
    // The operations panel only appears once a mode has been opened, as the navigation test shows.
    EXPECT_FALSE(find("pnloperate")->isVisible());
    EXPECT_EQ(f.windowTitle(), "Tamrix free Pellucor");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Tamrix free Pellucor");
    // Batch is the default choice, which is why a bare Next opens the batch page in the later
    // tests.
    EXPECT_TRUE(find<QAbstractButton>("rbtbatch")->isChecked());
    // isVisibleTo asks about visibility relative to the form, so the answer does not depend on
    // whether the window is on screen.
    EXPECT_FALSE(find("btnStopConvert")->isVisibleTo(&f));
    EXPECT_TRUE(find<QPlainTextEdit>("mmolog")->toPlainText().isEmpty());
    EXPECT_TRUE(find<QPlainTextEdit>("mmolog")->isReadOnly());
    // The list toolbar shows pictures only, and keeps its hints.
    for (const char* name : {"btnAdd", "btnAddFolder", "btnRemove", "btnClear"}) {
        // The four list buttons carry no caption text, so they must keep a tooltip and an icon to
        // be usable.
        EXPECT_TRUE(find<QAbstractButton>(name)->text().isEmpty()) << name;
        EXPECT_FALSE(find<QAbstractButton>(name)->toolTip().isEmpty()) << name;
        EXPECT_FALSE(find<QAbstractButton>(name)->icon().isNull()) << name;
    }
}

TEST_F(FormShell, TheClientAreaKeepsItsDesignSizeWhereTheContentFits) {
    TfrmPellucor& f = open();
    const int menu = f.menuBar()->height();
    // The same checks run before and after Next, because the convert page holds far more widgets
    // than the mode page.
    for (const char* step : {"start", "actNext"}) {
        if (std::string(step) == "actNext") trigger("actNext");
        EXPECT_GE(f.width(), 838) << step;
        // The menu bar's height is subtracted because only the client area below it must reach the
        // design size.
        EXPECT_GE(f.height() - menu, 532) << step;
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        EXPECT_EQ(f.minimumSize(), f.maximumSize()) << step << ": fixed size";
        EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) << step;
        EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << step;
        // A minimum size hint within the fixed size means no layout is squeezed below what its
        // content needs.
        EXPECT_TRUE(f.minimumSizeHint().width() <= f.width() && f.minimumSizeHint().height() <= f.height())
            << step << ": nothing clips";
    }
}

TEST_F(FormShell, StatusBarHasFivePanelsAndAHiddenProgressBarOverTheThird) {
    TfrmPellucor& f = open();
    // Only the first four of the five panels have their widths checked.
    const int widths[] = {200, 200, 200, 10};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.statusPanel(i).width(), widths[i]) << "panel " << i;
    QProgressBar* bar = find<QProgressBar>("FProgressBar");
    EXPECT_EQ(bar, &f.progressBar());
    // The bar sits inside the third panel, index 2, and stays hidden until a conversion shows it.
    EXPECT_EQ(bar->parentWidget(), &f.statusPanel(2));
    EXPECT_FALSE(bar->isVisibleTo(&f));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_TRUE(find<QStatusBar>("stat1")->isAncestorOf(bar));
}

// Texts of the design, looked up by component name as a language file would.
TEST_F(FormShell, CaptionsAndHintsAreThoseOfTheDesign) {
    open();
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"rbtbatch", "&Batch Convert Mode"},
        {"rbrdohotdir", "Hot &Directories Mode"},
        {"lblbatch", "Batch convert AVI files into another format"},
        {"lblhotdir", "Monitor a directory in a server, when someone copies a avi files to the directory, the "
                      "files will be converted to another format and sent to a destination folder automatically"},
        {"lblmodehint", "Choose a mode and press Open Mode to begin, or Exit to leave."},
        {"btnNext", "&Open Mode"},
        {"btn1", "Abou&t"},
        {"btnexit", "&Exit"},
        {"btnAbout", "A&bout"},
        {"btnHelp", "He&lp"},
        {"lblempty", "The list is empty. Please add some AVI file to begin ..."},
        {"lblExample", "Example"},
        {"btnConvert", "Convert"},
        {"btnStopConvert", "Stop Converter"},
        {"btnHotdirectory", "Hot Directories &Mode"},
        {"btnsbtreturn", "Ret&urn to Batch Mode"},
        {"lblmpegprofile", "MPEG Profile:"},
        {"lblmp4profile", "MP4 Profile:"},
        {"lblwmvprofile", "WMV Profile:"},
        {"lblflvprofile", "FLV Profile:"},
        {"lblmovprofile", "MOV Profile:"},
        {"lblmp3profile", "MP3 Profile:"},
        {"btnmpegedit", "Edit..."},
        {"btnmp3edit", "Edit..."},
        {"lbl2", "&Input Directory:"},
        {"lbl4", "&Out Directory:"},
        {"lbl3", "&Log File Path:"},
        {"chksubdir", "Include Sub-Director&y"},
        {"btnselectindir", "Bro&wse.."},
        {"btnopeninputdir", "O&pen Dir"},
        {"btnselectoutdir", "Brows&e.."},
        {"btnopenoutputdir", "Ope&n Dir"},
        {"btnselectlogfile", "Browse&.."},
        {"btnviewlog", "Open &Dir"},
    };
    for (const auto& t : texts) {
        QObject* o = find<QObject>(t.name);
        // A component the form does not have is skipped, not reported, so only texts of existing
        // components are compared.
        if (!o) continue;
        // The text property is read generically, so buttons and labels are looked up by name
        // alone, as a language file addresses them.
        const QString text = o->property("text").toString();
        EXPECT_EQ(text.toStdString(), t.text) << t.name;
    }
    auto* pgc = find<QTabWidget>("pgcConvert");
    // ASSERT stops the test here if the counts differ, because the loop below indexes tabs by
    // IndexOf.
    ASSERT_EQ(pgc->count(), kOutputFormatCount);
    for (OutputFormat format : kOutputFormats) {
        const std::string caption = Traits(format).caption;
        // A format whose caption is, for example, MP4 must have the tab "TO MP4" and the label
        // "MP4 Profile:".
        EXPECT_EQ(pgc->tabText(IndexOf(format)).toStdString(), "TO " + caption);
        EXPECT_EQ(find<QLabel>(WidgetNamesOf(format).label)->text().toStdString(), caption + " Profile:");
        EXPECT_EQ(pgc->widget(IndexOf(format))->objectName(), WidgetNamesOf(format).page);
    }
    EXPECT_EQ(find<QWidget>("grp1")->property("title").toString(), "Hot Directory Setting");
    const char* columns[] = {"Name", "Imformation", "Size", "Full Name"};
    auto* lv = find<QTreeWidget>("lvFiles");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(lv->headerItem()->text(c).toStdString(), columns[c]) << "column " << c;
    // The view has a fifth column holding the taken mark, which must stay hidden.
    EXPECT_TRUE(lv->isColumnHidden(4)) << "the taken mark has no column";
    const struct {
        const char* name;
        const char* text;
    } entries[] = {
        {"mniAdd", "A&dd"},
        {"mniAddFolder", "Add &Folder"},
        {"mniSelectAll", "Select All"},
        {"mniRemove", "&Remove"},
        {"mniClear", "&Clear"},
        {"mniExit", "&Exit"},
        {"mniConvert", "Convert"},
        {"mniStopConvert", "Stop Converter"},
        {"mniHotDir", "Hot Directories &Mode"},
        {"mniReturntoBatchMode", "T&urn to Batch Mode"},
        {"mniShow", "&Show"},
        {"mniTrayAbout", "&About"},
        {"mniClose", "&Close"},
        {"mniPopSelectAll", "Select &All"},
        {"mniPopRemoveFailed", "R&emove Failed Items"},
        {"mniPopRemoveSucceeded", "Re&move Succeeded Items"},
        {"mniPopOpen", "&Open"},
        {"mniPopOpenFolder", "Open Fo&lder"},
        {"mniPopProperties", "Properties"},
    };
    // Menu entries are compared through their actions, whose text is what the menu shows.
    for (const auto& e : entries) EXPECT_EQ(action(e.name)->text().toStdString(), e.text) << e.name;
    EXPECT_EQ(action("mniSelectAll")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_EQ(action("mniRemove")->shortcut(), QKeySequence(QKeySequence::Delete));
    // The format submenu holds one entry for each output format.
    EXPECT_EQ(find<QMenu>("mniformat")->actions().size(), kOutputFormatCount);
}

// The state of the File and Action menus, compared with the table for the mode.
void ExpectMenus(const test::FormFixture& t, int mode, bool hasRows, const std::string& where) {
    // MenuStatesFor takes the mode, 0 for the mode page, 1 for batch and 2 for hot directories,
    // and whether the list has rows.
    const MenuStates s = MenuStatesFor(mode, hasRows);
    // Each row pairs the expected and the actual enabled state, so a failure names the entry and
    // the step; the format submenu's state is read from its menuAction.
    const struct {
        const char* entry;
        bool expected;
        bool actual;
    } rows[] = {
        {"mniAdd", s.add, t.action("mniAdd")->isEnabled()},
        {"mniAddFolder", s.addFolder, t.action("mniAddFolder")->isEnabled()},
        {"mniSelectAll", s.selectAll, t.action("mniSelectAll")->isEnabled()},
        {"mniRemove", s.remove, t.action("mniRemove")->isEnabled()},
        {"mniClear", s.clear, t.action("mniClear")->isEnabled()},
        {"mniformat", s.format, t.find<QMenu>("mniformat")->menuAction()->isEnabled()},
        {"mniConvert", s.convert, t.action("mniConvert")->isEnabled()},
        {"mniStopConvert", s.stopConvert, t.action("mniStopConvert")->isEnabled()},
        {"mniHotDir", s.hotDir, t.action("mniHotDir")->isEnabled()},
        {"mniReturntoBatchMode", s.returnMode, t.action("mniReturntoBatchMode")->isEnabled()},
    };
    for (const auto& r : rows) EXPECT_EQ(r.actual, r.expected) << r.entry << " after " << where;
}

TEST_F(FormShell, NavigationShowsThePagesAndPanelsOfEachModeWithItsMenus) {
    TfrmPellucor& f = open();
    // At the start the form is on the mode page and the list is empty.
    ExpectMenus(*this, 0, false, "start");
    auto* pages = find<QStackedWidget>("pageConvert");
    const struct {
        const char* step;
        const char* action;  // an action, or a menu entry bound to one
        int mode;
        const char* page;
    } steps[] = {
        {"Next with batch checked", "actNext", 1, "tsConvert"},
        {"Hot Directories Mode from the menu", "mniHotDir", 2, "tsHotDirectory"},
        {"Turn to Batch Mode from the menu", "mniReturntoBatchMode", 1, "tsConvert"},
        {"Hot Directories Mode button", "actHotDir", 2, "tsHotDirectory"},
        {"Return to Batch Mode button", "actReturnmode", 1, "tsConvert"},
    };
    // The steps run in order on one form, each starting from the page the previous step left, so
    // the first must be Next from the mode page.
    for (const auto& s : steps) {
        trigger(s.action);
        EXPECT_EQ(f.mode(), s.mode) << s.step;
        EXPECT_EQ(pages->currentWidget(), find(s.page)) << s.step;
        EXPECT_TRUE(find("pnloperate")->isVisible()) << s.step;
        const bool batch = s.mode == 1;
        // Batch mode shows the list panel and the log; hot-directory mode instead shows its run,
        // end, return and minimise buttons.
        EXPECT_EQ(find("Panel1")->isVisible(), batch) << s.step;
        EXPECT_EQ(find("pnllog")->isVisible(), batch) << s.step;
        EXPECT_EQ(find("mmolog")->isVisible(), batch) << s.step;
        for (const char* b : {"btnsbtrun", "btnsbtend", "btnsbtreturn", "btnmin"})
            EXPECT_EQ(find(b)->isVisible(), !batch) << s.step << ": " << b;
        EXPECT_TRUE(find("btnConvert")->isVisible() == batch) << s.step;
        // The stop button stays hidden in both modes, since no conversion is running.
        EXPECT_FALSE(find("btnStopConvert")->isVisible()) << s.step;
        // Once a mode is open, none of these actions leads back to the mode page.
        EXPECT_NE(pages->currentWidget(), find("tsMode")) << s.step << ": no way back to the Mode page";
        // The list stays empty throughout, so the menus are compared for a mode without rows.
        ExpectMenus(*this, s.mode, false, s.step);
    }
}

TEST_F(FormShell, NextWithHotDirectoriesCheckedOpensTheHotDirectoryPage) {
    TfrmPellucor& f = open();
    // click() checks the radio button and emits its signals as a user's click would.
    find<QAbstractButton>("rbrdohotdir")->click();
    trigger("actNext");
    EXPECT_EQ(f.mode(), TfrmPellucor::ModeHotDirectory);
    EXPECT_EQ(find<QStackedWidget>("pageConvert")->currentWidget(), find("tsHotDirectory"));
    // Before monitoring starts only Run is enabled; End and minimise wait for a running monitor.
    EXPECT_TRUE(find("btnsbtrun")->isEnabled());
    EXPECT_FALSE(find("btnsbtend")->isEnabled());
    EXPECT_FALSE(find("btnmin")->isEnabled());
    ExpectMenus(*this, 2, false, "Next with hot directories checked");
}

TEST_F(FormShell, ShowingTheWindowAgainKeepsThePageOfTheMode) {
    TfrmPellucor& f = open();
    trigger("actHotDir");
    // Hiding and showing runs the form's show handling again, which must not reset the page to the
    // mode page.
    f.hide();
    f.show();  // FormShow again, as after a return from the tray
    EXPECT_EQ(find<QStackedWidget>("pageConvert")->currentWidget(), find("tsHotDirectory"));
}

TEST_F(FormShell, FormatPagesAndTheFormatMenuSetTheCurrentFormat) {
    // PageIndex is set before open() so the form takes it up at creation.
    AppSettings->PageIndex = 4;
    TfrmPellucor& f = open();
    auto* pgc = find<QTabWidget>("pgcConvert");
    EXPECT_EQ(f.formatPage(), 4) << "taken from PageIndex at creation";
    EXPECT_EQ(pgc->currentIndex(), 4) << "shown by FormShow";
    trigger("actNext");
    // Changing the tab bar's index is expected to reach the form, which then stores the page in
    // PageIndex.
    pgc->tabBar()->setCurrentIndex(2);  // as the user's click does
    EXPECT_EQ(f.formatPage(), 2);
    EXPECT_EQ(AppSettings->PageIndex, 2);
    for (int i = kOutputFormatCount - 1; i >= 0; --i) {
        // FormatAt(i) gives the format on page i, and its menuEntry names the action that selects
        // it.
        const std::string entry = WidgetNamesOf(*FormatAt(i)).menuEntry.toStdString();
        trigger(entry.c_str());
        EXPECT_EQ(pgc->currentIndex(), i) << entry;
        EXPECT_EQ(f.formatPage(), i) << entry;
        EXPECT_EQ(AppSettings->PageIndex, i) << entry;
    }
}

TEST_F(FormShell, MinimisingGoesToTheTrayAndALeftClickBringsTheWindowBack) {
    TfrmPellucor& f = open();
    // Without this the test form acts as if no tray exists, as the next test relies on.
    f.setTrayAvailable(true);
    trigger("actHotDir");
    // Each way of minimising ends with the window restored, so the second pass starts from a
    // visible window.
    for (const char* how : {"btnmin", "the window's own minimise"}) {
        SCOPED_TRACE(how);
        [&] {  // an ASSERT ends this case only
            if (std::string(how) == "btnmin") {
                f.MinimizeToTray();
            } else {
                f.setWindowState(Qt::WindowMinimized);
                QCoreApplication::processEvents();  // the hiding follows the state change
            }
            EXPECT_FALSE(f.isVisible()) << how;
            // The count is asserted first because findChild below would return null if no icon
            // existed.
            ASSERT_EQ(f.findChildren<QSystemTrayIcon*>().size(), 1) << how << ": exactly one icon";
            QSystemTrayIcon* icon = f.findChild<QSystemTrayIcon*>();
            EXPECT_EQ(icon->toolTip(), "Tamrix free Pellucor");
            EXPECT_EQ(icon->contextMenu(), find<QMenu>("pmTray"));
            f.MinimizeToTray();  // minimising again adds no second icon
            EXPECT_EQ(f.findChildren<QSystemTrayIcon*>().size(), 1) << how;

            emit icon->activated(QSystemTrayIcon::Context);  // the right button only opens pmTray
            EXPECT_FALSE(f.isVisible()) << how;
            emit icon->activated(QSystemTrayIcon::Trigger);  // a left click
            EXPECT_TRUE(f.isVisible()) << how;
            EXPECT_FALSE(f.isMinimized()) << how;
            // Restoring the window takes the icon down again.
            EXPECT_FALSE(f.trayIconShown()) << how;
            // The icon goes through a deferred delete, which only runs when posted DeferredDelete
            // events are sent, so they are flushed before counting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(f.findChildren<QSystemTrayIcon*>().isEmpty()) << how << ": the icon is gone";
            // Leaving and returning through the tray keeps the hot-directory page.
            EXPECT_EQ(find<QStackedWidget>("pageConvert")->currentWidget(), find("tsHotDirectory")) << how;
        }();
    }
}

TEST_F(FormShell, WithoutATrayMinimisingLeavesTheWindowOnTheTaskbar) {
    TfrmPellucor& f = open();
    // No tray is available here, so minimising must not hide the window.
    f.MinimizeToTray();
    EXPECT_FALSE(f.trayIconShown());
    EXPECT_TRUE(f.isVisible()) << "a hidden window without a tray icon could never come back";
}

TEST_F(FormShell, TheTrayMenuShowsAndCloses) {
    TfrmPellucor& f = open();
    f.setTrayAvailable(true);
    auto* pmTray = find<QMenu>("pmTray");
    QStringList entries;
    // Separators are written as "-" so the menu's whole layout is compared in one expectation.
    for (QAction* a : pmTray->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, (QStringList{"&Show", "-", "&About", "-", "&Close"}));

    f.MinimizeToTray();
    // Show from the tray menu restores the window and removes the icon, like a left click.
    trigger("mniShow");
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.trayIconShown());

    // QSignalSpy counts each emission of formClosed from here on.
    QSignalSpy closed(&f, &TfrmPellucor::formClosed);
    f.MinimizeToTray();
    // Close from the tray menu closes the form once and leaves no icon behind.
    trigger("mniClose");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(f.trayIconShown());
}

TEST_F(FormShell, ExitEndsTheProgramFromTheModePageAndTheFileMenu) {
    for (const char* how : {"btnexit", "mniExit"}) {
        // open() is called again for each way, since the previous pass closed the form.
        TfrmPellucor& f = open();
        QSignalSpy closed(&f, &TfrmPellucor::formClosed);
        if (std::string(how) == "btnexit")
            find<QAbstractButton>(how)->click();
        else
            trigger(how);
        EXPECT_EQ(closed.count(), 1) << how;
        EXPECT_FALSE(f.isVisible()) << how;
    }
}

TEST_F(FormShell, AboutAndHelpOpenOurOwnWindows) {
    TfrmPellucor& f = open();
    // btn1 is the About button of the mode page.
    find<QAbstractButton>("btn1")->click();
    auto* about = f.findChild<QWidget*>(QStringLiteral("AboutBox"));
    ASSERT_NE(about, nullptr);
    const QString text = about->findChild<QLabel*>(QStringLiteral("lblAbout"))->text();
    // The About text names the program version, the Qt version in use, its licence and the
    // versions of the codec libraries, matched as major.minor numbers.
    EXPECT_TRUE(text.contains(QStringLiteral(PELLUCOR_VERSION))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(qVersion()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Licen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("FFmpeg \\d+\\.\\d+.*libavcodec \\d+\\.\\d+"))))
        << text.toStdString();
    trigger("mniAbout");
    // Asking for About again while one is open must not create a second box.
    EXPECT_EQ(f.findChildren<QWidget*>(QStringLiteral("AboutBox")).size(), 1) << "one About box at a time";

    trigger("mniHelpTopics");
    auto* help = f.findChild<QWidget*>(QStringLiteral("HelpBox"));
    ASSERT_NE(help, nullptr);
    // A user's manual, not the developers' README: without a language file, the English one.
    const QString shown = help->findChild<QTextEdit*>()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Tamrix free Pellucor: user's manual")))
        << shown.left(200).toStdString();
    // The manual must contain each of these sections.
    for (const char* part :
         {"Batch Convert Mode", "Hot Directories Mode", "Presets and the custom profile", "Command line", "Files"})
        EXPECT_TRUE(shown.contains(QLatin1String(part))) << part;
    // Terms only developers use must not appear in the user's manual.
    for (const char* developers : {"tools/run.sh", "cpack", "ARCHITECTURE.md"})
        EXPECT_FALSE(shown.contains(QLatin1String(developers))) << developers;
    // A language without a manual of its own gets the English one.
    EXPECT_EQ(AboutBox::helpText(QStringLiteral("fr")), AboutBox::helpText(QStringLiteral("en")));
    // German has a manual of its own, so its text differs from the English one.
    EXPECT_NE(AboutBox::helpText(QStringLiteral("de")), AboutBox::helpText(QStringLiteral("en")));
}

TEST_F(FormShell, ALanguageFileReachesTheWindowBeforeItsOwnCaptionIsSet) {
    // The file sets a caption, the form's own caption, an action's caption and a button's hint,
    // all under the form's section.
    std::ofstream(dir / "Test.lng") << "[frmPellucor]\nbtnNext.Caption=Weiter\nfrmPellucor.Caption=Fenster\n"
                                       "actadd.Caption=Hin&zu\nbtnAdd.Hint=Dateien\n";
    // The path is set before open() so the form reads the file while it is built.
    lang::LanguageFile = (dir / "Test.lng").string();
    TfrmPellucor& f = open();
    EXPECT_EQ(find<QAbstractButton>("btnNext")->text(), "Weiter");
    EXPECT_EQ(f.windowTitle(), "Tamrix free Pellucor") << "the form's own caption comes after the file";
    EXPECT_EQ(action("mniAdd")->text(), "Hin&zu") << "a menu entry follows its action";
    EXPECT_EQ(find<QAbstractButton>("btnAdd")->toolTip(), "Dateien");
}

}  // namespace
}  // namespace pellucor::app
