// The profile editor as a form: its make-up from the .ui file, opening through the main
// window's entry point, and the wiring of its handlers to the page rules.
#include "EditorForm.h"
#include "PageTables.h"
#include "QtEnvironment.h"

#include "editor/PageLists.h"
#include "editor/UfrmEdit.h"
#include "settings/Presets.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace pellucor::editor {
namespace {

using test::Child;
using test::Choose;
using test::PageTables;

// Reads the stored-value role, which is what the settings hold, not the shown text.
std::vector<std::string> itemsOf(const QComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemData(i, kStoredValueRole).toString().toStdString());
    return items;
}

class FrmEdit : public ::testing::Test {
protected:
    // A dialog built the way the entry point builds it, without the modal loop.
    std::unique_ptr<TfrmEdit> open(int format, std::function<void()> preset = {},
                                   const std::string& languageFile = "") {
        // Built as the entry point builds it, with settings_, the format, the preset and the
        // language file. ShowFormatPage picks the page, and show lays the dialog out so that
        // geometry can be read.
        auto dialog = std::make_unique<TfrmEdit>(settings_, format, preset, languageFile);
        dialog->ShowFormatPage(format);
        dialog->show();
        return dialog;
    }

    // Every dialog a test opens writes to this settings_, so the test can read what OK stored.
    TcdSettings settings_;
};

// The dialog is fixed in size, with one stacked page per format named PageName and titled with
// that format's caption. It has no tab bar, so pages change only through code.
TEST_F(FrmEdit, IsAFixedDialogOfAPagePerFormatAndAButtonPanel) {
    TfrmEdit dialog(settings_, 0, {}, "");
    EXPECT_EQ(dialog.objectName(), "frmEdit");
    EXPECT_EQ(dialog.windowTitle(), "Edit");
    // Fixed, 514 high, and 446 wide or as much wider as its widest page needs.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.minimumHeight(), 514);
    EXPECT_GE(dialog.minimumWidth(), 446);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);

    const auto& pages = Child<QStackedWidget>(dialog, "pgcedit");
    ASSERT_EQ(pages.count(), kFormatCount);
    for (int format = 0; format < kFormatCount; ++format) {
        EXPECT_EQ(pages.widget(format)->objectName().toStdString(), PageName(format));
        EXPECT_EQ(pages.widget(format)->windowTitle(), Traits(*FormatAt(format)).caption);
    }
    EXPECT_TRUE(dialog.findChildren<QTabBar*>().isEmpty());

    // Shown before reading geometry, so the panel and buttons have their final sizes.
    dialog.show();
    const auto& panel = Child<QWidget>(dialog, "pnl1");
    const auto& ok = Child<QPushButton>(dialog, "btnOK");
    const auto& cancel = Child<QPushButton>(dialog, "btnCancel");
    EXPECT_EQ(panel.height(), 48);
    // The panel's bottom row is the dialog's last row, so it sits flush with the bottom edge.
    EXPECT_EQ(panel.geometry().bottom(), dialog.height() - 1);
    EXPECT_EQ(ok.text(), "OK");
    EXPECT_EQ(cancel.text(), "Cancel");
    EXPECT_EQ(ok.size(), QSize(82, 34));
    EXPECT_EQ(cancel.size(), QSize(82, 34));
    EXPECT_TRUE(ok.isDefault());
    EXPECT_LT(ok.x(), cancel.x());
}

// Every list named in AllPageLists holds that list's values in order, cannot be edited, and starts
// with nothing selected.
TEST_F(FrmEdit, ListsHoldThePageListsAndStartWithoutSelection) {
    TfrmEdit dialog(settings_, 0, {}, "");
    std::set<std::string> expected;
    for (std::string_view name : AllPageLists()) {
        expected.insert(std::string(name));
        const auto& combo = Child<QComboBox>(dialog, std::string(name));
        const ValueList items = PageListItems(name);
        EXPECT_EQ(itemsOf(combo), std::vector<std::string>(items.begin(), items.end())) << name;
        EXPECT_FALSE(combo.isEditable()) << name;
        EXPECT_EQ(combo.currentIndex(), -1) << name;
    }
    std::set<std::string> actual;
    for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) actual.insert(combo->objectName().toStdString());
    // The set of all combo names must equal the set of page lists, so the dialog holds no extra
    // list.
    EXPECT_EQ(actual, expected);
}

TEST_F(FrmEdit, PagesCarryTheirLabelsHeadingsAndHiddenSizeFields) {
    TfrmEdit dialog(settings_, 0, {}, "");
    for (const test::PageTable& table : PageTables()) {
        const auto& page = Child<QWidget>(dialog, table.page);
        for (const auto& [name, text] : table.labels) {
            const auto& label = Child<QLabel>(page, name);
            EXPECT_EQ(label.text().toStdString(), text) << table.page << ' ' << name;
            const bool heading = text == "Image" || text == "Video" || text == "Audio";
            // Only the headings "Image", "Video" and "Audio" are 12 point; every other label is
            // 10.
            EXPECT_EQ(label.font().pointSize(), heading ? 12 : 10) << name;
        }
        for (const std::string& control : table.tabOrder) {
            Child<QWidget>(page, control);  // every control lives on its own page
            // Line edits whose names start with "edt" must be hidden, except those containing
            // "eak" (the two peak fields).
            if (control.rfind("edt", 0) == 0 && control.find("eak") == std::string::npos) {
                EXPECT_TRUE(Child<QLineEdit>(page, control).isHidden()) << control;
            }
        }
    }
}

// Each label stands by its control, as the user reads the page, and names it for the keyboard:
// a row put on the wrong line or column, or a label tied to another control, shows here.
TEST_F(FrmEdit, LabelsStandByTheirControls) {
    for (const test::PageTable& table : PageTables()) {
        // Opened on the table's own format, so that page is shown and its geometry is real.
        auto dialog = open(table.format);
        for (const test::Tie& tie : table.ties) {
            const auto& label = Child<QLabel>(*dialog, tie.label);
            const auto& control = Child<QWidget>(*dialog, tie.control);
            const QRect l = label.geometry(), c = control.geometry();
            const std::string what = std::string(table.page) + " " + tie.label + " by " + tie.control;
            // A label placed to the right of its control is not required to be that control's
            // buddy.
            if (tie.side != test::Side::Right) {
                EXPECT_EQ(label.buddy(), &control) << what;
            }
            if (control.isHidden()) continue;  // a WMV format list of another codec has no place yet
            // level means the two rectangles overlap vertically; aligned means they overlap
            // horizontally.
            const bool level = l.top() < c.bottom() && c.top() < l.bottom();
            const bool aligned = l.left() < c.right() && c.left() < l.right();
            switch (tie.side) {
            case test::Side::Left: EXPECT_TRUE(level && l.right() < c.left()) << what; break;
            case test::Side::Above:
                // A label above its control must sit within one control height of it.
                EXPECT_TRUE(aligned && l.bottom() < c.top() && c.top() - l.bottom() < c.height()) << what;
                break;
            case test::Side::Right: EXPECT_TRUE(level && c.right() < l.left()) << what; break;
            }
        }
    }
}

// Walks the focus chain from the page's first control and collects only that page's controls. It
// stops when it is back at the start or has as many as the table lists, and the order collected
// must equal the table's.
TEST_F(FrmEdit, TabOrderFollowsThePageTables) {
    TfrmEdit dialog(settings_, 0, {}, "");
    for (const test::PageTable& table : PageTables()) {
        const std::set<std::string> own(table.tabOrder.begin(), table.tabOrder.end());
        std::vector<std::string> chain;
        QWidget* first = &Child<QWidget>(dialog, table.tabOrder.front());
        QWidget* at = first;
        do {
            if (own.count(at->objectName().toStdString())) chain.push_back(at->objectName().toStdString());
            at = at->nextInFocusChain();
        } while (at != first && chain.size() < own.size());
        EXPECT_EQ(chain, table.tabOrder) << table.page;
    }
}

TEST_F(FrmEdit, EveryPageFitsTheFixedDialog) {
    TfrmEdit dialog(settings_, 0, {}, "");
    dialog.show();
    const auto& pages = Child<QStackedWidget>(dialog, "pgcedit");
    for (int format = 0; format < kFormatCount; ++format) {
        QLayout* layout = pages.widget(format)->layout();
        // The layout is invalidated so that the minimum size is worked out again rather than read
        // from a cache.
        layout->invalidate();
        const QSize needed = layout->totalMinimumSize();
        EXPECT_LE(needed.width(), 446) << PageName(format);
        // A page has the dialog's 514 height minus the 48 of the button panel.
        EXPECT_LE(needed.height(), 514 - 48) << PageName(format);
    }
}

// Nothing on a page is cut: every list is wide enough for its longest entry and every label for
// its text ("Same as source", not "Same as sc").
TEST_F(FrmEdit, ListsAndLabelsShowTheirWholeTexts) {
    // The empty name gives the built-in texts; the English and German files come next. Visible
    // lists and labels without word wrap must be at least as wide as their size hints.
    for (const std::string language : {"", PELLUCOR_DATA_DIR "/English.lng", PELLUCOR_DATA_DIR "/German.lng"}) {
        for (int format = 0; format < kFormatCount; ++format) {
            auto dialog = open(format, {}, language);
            const QWidget* page = Child<QStackedWidget>(*dialog, "pgcedit").currentWidget();
            const std::string where = language + " " + PageName(format) + " ";
            for (const QComboBox* list : page->findChildren<QComboBox*>()) {
                if (list->isVisible()) {
                    EXPECT_GE(list->width(), list->sizeHint().width()) << where << list->objectName().toStdString();
                }
            }
            for (const QLabel* label : page->findChildren<QLabel*>()) {
                if (label->isVisible() && !label->wordWrap()) {
                    EXPECT_GE(label->width(), label->sizeHint().width())
                        << where << label->objectName().toStdString() << " '" << label->text().toStdString() << "'";
                }
            }
        }
    }
}

// Through the main window's entry point: caption and page by format, the preset applied before
// the page is filled, only that page filled, and the dialog gone afterwards.
TEST_F(FrmEdit, OpensEachFormatOnItsOwnPage) {
    // Each format with a preset whose value differs from the default, so the page shows it
    // only if the preset was written before the page was filled.
    struct Case {
        int format;
        int presetItem;
        const char* list;
        const char* shown;
    };
    const Case cases[] = {
        {0, 3, "cbbFrameSize", "720*576"},      // DVD PAL
        {1, 2, "cbbmp4constraint", "iPod"},     // iPod
        {2, 1, "cbbwmvframesize", "640*480"},   // Zune (2Gen)
        {3, 3, "cbbflvfrequency", "11025"},     // FLV 128kbps
        {4, 1, "cbbmovaudiocodec", "MP3"},      // Optimal Quality
        {5, 1, "cbbMP3SampleRate", "48000"},    // For Media Play
        {6, 2, "cbbwebmframesize", "640*360"},  // VP9 360p, on the page built from its rows
    };
    // The main window gets a known geometry so that the dialog's centring over it can be measured.
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 700, 560);
    mainWindow.show();
    for (const Case& c : cases) {
        TcdSettings settings;
        // Each case points AppSettings at its own settings, so the preset writes where the page
        // reads.
        test::GlobalsForTest globals(settings, "");
        int presets = 0;
        bool looked = false;
        // Posted before RunProfileEditor and run once its modal loop handles events.
        test::WhenModal([&](TfrmEdit& dialog) {
            looked = true;
            EXPECT_EQ(dialog.windowTitle().toStdString(), EditCaption(c.format));
            EXPECT_EQ(dialog.parentWidget(), &mainWindow);
            const QPoint offCentre = dialog.frameGeometry().center() - mainWindow.frameGeometry().center();
            // Centred if the two centres differ by no more than 2 pixels in total.
            EXPECT_LE(offCentre.manhattanLength(), 2) << "centred over the main window";
            const auto& pages = Child<QStackedWidget>(dialog, "pgcedit");
            EXPECT_EQ(pages.currentWidget()->objectName().toStdString(), PageName(c.format));
            for (int other = 0; other < kFormatCount; ++other)
                EXPECT_EQ(pages.widget(other)->isVisible(), other == c.format) << other;
            EXPECT_EQ(Child<QComboBox>(dialog, c.list).currentText(), c.shown) << c.format;
            // Only the current page is filled.
            const QWidget* current = pages.currentWidget();
            // A list outside the current page still has index -1, which shows that page was not
            // filled.
            for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) {
                if (!current->isAncestorOf(combo)) {
                    EXPECT_EQ(combo->currentIndex(), -1) << combo->objectName().toStdString();
                }
            }
            Child<QPushButton>(dialog, "btnCancel").click();
        });
        // The preset lambda counts its calls; it must run exactly once per opening.
        const int result = RunProfileEditor(&mainWindow, c.format, [&] {
            ++presets;
            ApplyPreset(settings, *FormatAt(c.format), c.presetItem);
        });
        EXPECT_TRUE(looked) << c.format;
        EXPECT_EQ(presets, 1) << c.format;
        EXPECT_EQ(result, QDialog::Rejected) << c.format;
        // After return, no editor is left as a child of the main window.
        EXPECT_TRUE(mainWindow.findChildren<TfrmEdit*>().isEmpty()) << "released " << c.format;
    }
}

// OK through the entry point stores the chosen audio bit rate, and the page's width reads "640".
TEST_F(FrmEdit, OkThroughTheEntryPointWritesThePage) {
    QWidget mainWindow;
    test::GlobalsForTest globals(settings_, "");
    test::WhenModal([](TfrmEdit& dialog) {
        Choose(dialog, "cbbmp4audiobitrate", "96");
        Child<QPushButton>(dialog, "btnOK").click();
    });
    EXPECT_EQ(RunProfileEditor(&mainWindow, 1, {}), QDialog::Accepted);
    EXPECT_EQ(settings_.MP4AudioBitrate, "96");
    EXPECT_EQ(settings_.MP4Width, "640");
}

// Each audio codec has its own format list. Choosing the third codec shows list 3 and hides lists
// 1 and 2. List 3 shows its first entry even though 4 was stored, and nothing is written until OK.
TEST_F(FrmEdit, WmvCodecChangeAndOk) {
    settings_.WMVAudioFormat1 = 2;
    settings_.WMVAudioFormat2 = 5;
    settings_.WMVAudioFormat3 = 4;
    auto dialog = open(2);
    EXPECT_TRUE(Child<QComboBox>(*dialog, "cbbWMVFormat2").isVisible());

    Choose(*dialog, "cbbaudioCodec", "Windows Media Audio 10 Professional");
    const auto& formats3 = Child<QComboBox>(*dialog, "cbbWMVFormat3");
    EXPECT_TRUE(formats3.isVisible());
    EXPECT_FALSE(Child<QComboBox>(*dialog, "cbbWMVFormat1").isVisible());
    EXPECT_FALSE(Child<QComboBox>(*dialog, "cbbWMVFormat2").isVisible());
    EXPECT_EQ(formats3.currentText(), " 32 kbps, 32 kHz, 2 channel 16 bit CBR");
    EXPECT_EQ(settings_.WMVAudioCodec, 1) << "a codec change alone writes nothing";

    Child<QPushButton>(*dialog, "btnOK").click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // OK stores codec 2 and format 0 for list 3, leaves the other lists' stored formats alone, and
    // writes the shown codec and format texts to the G_ fields.
    EXPECT_EQ(settings_.WMVAudioCodec, 2);
    EXPECT_EQ(settings_.WMVAudioFormat3, 0);
    EXPECT_EQ(settings_.WMVAudioFormat1, 2);
    EXPECT_EQ(settings_.WMVAudioFormat2, 5);
    EXPECT_EQ(settings_.G_WMVAudioCodec, "Windows Media Audio 10 Professional");
    EXPECT_EQ(settings_.G_WMVAudioFormat, " 32 kbps, 32 kHz, 2 channel 16 bit CBR");
    EXPECT_EQ(settings_.G_WMVVedioCodec, "Windows Media Video 9");
    EXPECT_EQ(settings_.WMVWidth, "320");
}

TEST_F(FrmEdit, WmvFormatListsShareOnePlace) {
    auto dialog = open(2);
    QRect places[3];
    const char* codecs[] = {"Windows Media Audio Voice 9", "Windows Media Audio 9.2",
                            "Windows Media Audio 10 Professional"};
    for (int codec = 0; codec < 3; ++codec) {
        Choose(*dialog, "cbbaudioCodec", codecs[codec]);
        QWidget& list = Child<QWidget>(*dialog, "cbbWMVFormat" + std::to_string(codec + 1));
        // Layouts are activated after each show and hide, so the geometry read is current.
        dialog->layout()->activate();
        list.parentWidget()->layout()->activate();
        places[codec] = list.geometry();
    }
    EXPECT_EQ(places[0].topLeft(), places[1].topLeft());
    EXPECT_EQ(places[0].topLeft(), places[2].topLeft());
}

// A mode choice is stored at once, but a frame size choice is not. The peak field is enabled only
// for VBR(Peak) and keeps its text while disabled.
TEST_F(FrmEdit, ModeChangeIsStoredAtOnceAndSurvivesCancel) {
    settings_.WMVVedioMode = 2;
    settings_.WMVPeakBitrate = "6000";
    settings_.WMVFrameSize = "640*480";
    auto dialog = open(2);
    auto& peak = Child<QLineEdit>(*dialog, "edtPeakbitrate");
    EXPECT_TRUE(peak.isEnabled());
    EXPECT_EQ(peak.text(), "6000");

    Choose(*dialog, "cbbwmvframesize", "320*240");
    Choose(*dialog, "cbbwmvmode", "VBR");
    EXPECT_EQ(settings_.WMVVedioMode, 1);
    EXPECT_FALSE(peak.isEnabled());
    EXPECT_EQ(peak.text(), "6000");
    Choose(*dialog, "cbbwmvmode", "VBR(Peak)");
    EXPECT_TRUE(peak.isEnabled());
    Choose(*dialog, "cbbwmvmode", "VBR");

    Child<QPushButton>(*dialog, "btnCancel").click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // After Cancel the mode stays VBR and the frame size text stays "640*480".
    EXPECT_EQ(settings_.WMVVedioMode, 1);
    EXPECT_EQ(settings_.WMVFrameSize, "640*480");
    EXPECT_EQ(settings_.WMVWidth, "320");
}

// Esc on a list and closing the window both reject the dialog, and the frame size choice made
// before is not written.
TEST_F(FrmEdit, EscapeAndCloseWriteNothing) {
    for (const char* how : {"Esc", "close"}) {
        settings_.MPEGFrameSize = "Original";
        settings_.MPEGWidth = "0";
        auto dialog = open(0);
        Choose(*dialog, "cbbFrameSize", "720*576");
        if (std::string(how) == "Esc")
            QTest::keyClick(&Child<QComboBox>(*dialog, "cbbFrameSize"), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible()) << how;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << how;
        EXPECT_EQ(settings_.MPEGFrameSize, "Original") << how;
        EXPECT_EQ(settings_.MPEGWidth, "0") << how;
    }
}

// Return in a list or in the audio peak field accepts the dialog like OK; the 720*576 choice
// stores height "576".
TEST_F(FrmEdit, EnterActsAsOkFromAListOrAField) {
    for (const char* focus : {"cbbwmvframesize", "edtauPeakbitrate"}) {
        settings_.WMVFrameSize = "320*240";
        auto dialog = open(2);
        Choose(*dialog, "cbbwmvframesize", "720*576");
        QTest::keyClick(&Child<QWidget>(*dialog, focus), Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << focus;
        EXPECT_EQ(settings_.WMVFrameSize, "720*576") << focus;
        EXPECT_EQ(settings_.WMVHeight, "576") << focus;
    }
}

// Both peak fields are filtered for typing and pasting, and OK stores the digits that remain.
TEST_F(FrmEdit, PeakFieldsTakeDigitsOnly) {
    settings_.WMVPeakBitrate = "";
    settings_.WMVAudioPeakBitrate = "";
    settings_.WMVVedioMode = 2;
    auto dialog = open(2);
    for (const char* field : {"edtPeakbitrate", "edtauPeakbitrate"}) {
        auto& edit = Child<QLineEdit>(*dialog, field);
        QTest::keyClicks(&edit, "12a3.");
        EXPECT_EQ(edit.text(), "123") << field;
        QGuiApplication::clipboard()->setText("4 kbps");
        edit.paste();
        EXPECT_EQ(edit.text(), "1234") << field;
    }
    Child<QPushButton>(*dialog, "btnOK").click();
    EXPECT_EQ(settings_.WMVPeakBitrate, "1234");
    EXPECT_EQ(settings_.WMVAudioPeakBitrate, "1234");
}

// The crop choice of every page that has one: OK stores it, the next opening shows it.
TEST_F(FrmEdit, CropChoiceIsStoredAndReadBack) {
    // Each page's crop list is named "cbb" + the format name + "crop". "Off" stores kKeepBlackBars
    // and "Automatic" stores 0, and the next opening shows the stored choice.
    int pages = 0;
    for (OutputFormat format : kOutputFormats) {
        const auto& standard = Traits(format).standard;
        if (!standard) continue;
        ++pages;
        const std::string list = "cbb" + std::string(Traits(format).name) + "crop";
        for (const auto& [entry, stored] : {std::pair{"Off", kKeepBlackBars}, std::pair{"Automatic", 0}}) {
            auto dialog = open(IndexOf(format));
            Choose(*dialog, list, entry);
            Child<QPushButton>(*dialog, "btnOK").click();
            EXPECT_EQ(settings_.*standard->cropBlackBars, stored) << list;
            auto again = open(IndexOf(format));
            EXPECT_EQ(Child<QComboBox>(*again, list).currentText().toStdString(), entry) << list;
        }
    }
    EXPECT_GE(pages, 5) << "MPEG, MP4, FLV, MOV and WebM keep the source's shape with Original";
}

// A Stereo choice left by Cancel must not reappear: the next opening is a new dialog filled from
// the settings, which still say Mono.
TEST_F(FrmEdit, EachOpeningIsANewDialog) {
    QWidget mainWindow;
    test::GlobalsForTest globals(settings_, "");
    settings_.MP3Channels = "Mono";
    test::WhenModal([](TfrmEdit& dialog) {
        Choose(dialog, "cbbMP3Channels", "Stereo");
        Child<QPushButton>(dialog, "btnCancel").click();
    });
    RunProfileEditor(&mainWindow, 5, {});
    std::string shown;
    test::WhenModal([&](TfrmEdit& dialog) {
        shown = Child<QComboBox>(dialog, "cbbMP3Channels").currentText().toStdString();
        dialog.reject();
    });
    RunProfileEditor(&mainWindow, 5, {});
    EXPECT_EQ(shown, "Mono");
}

}  // namespace
}  // namespace pellucor::editor
