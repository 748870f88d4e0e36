// The six profile lists of the format pages: their items, choosing a preset (always the current
// format's list, whichever list was clicked), the custom item, and restoring and storing the
// selections.
#include "FormFixture.h"
#include "QtEnvironment.h"

#include "app/FormatPages.h"
#include "app/ProfileLists.h"
#include "editor/PageLists.h"
#include "settings/Presets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace pellucor::app {
namespace {

// The same registration as in the other test files of this binary.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

// Maps a format's index to the object name of its preset combo box.
const char* listOf(int format) { return Traits(*FormatAt(format)).presetList; }

class FormPresets : public test::FormFixture {
public:
    // What the user's choice of item in list does.
    void choose(const char* listName, int item) {
        // setCurrentIndex alone does not emit activated, which Qt reserves for user interaction,
        // so the signal is emitted by hand.
        auto* list = find<QComboBox>(listName);
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
    // The menu entry's name is "mniFormat" plus the format's caption; trigger() fails if it is
    // missing or off.
    void goToFormat(int format) { trigger((std::string("mniFormat") + Traits(*FormatAt(format)).caption).c_str()); }
};

TEST_F(FormPresets, ListsOfferThePresetsAndTheCustomItemLastAndCannotBeTypedIn) {
    open();
    const struct {
        const char* list;
        int count;
        const char* third;
        const char* last;
    } expected[] = {
        {"cbbmpeg", 9, "DVD NTSC compatible(MPEG2, 4000kbps, 29.97fps, 720*480)", "[Custom MPEG]"},
        {"cbbmp4profile", 9, "MPEG-4 iPod - Normal Quality(MPEG-4, 24fps, 320*240 iPod Standard)", "[Custom MP4]"},
        {"cbbwmvprofile", 7, "Microsoft Zune - VBR Quality (320*240, near 512kbps, VBR)", "[Custom WMV]"},
        {"cbbflvprofile", 5, "Video: FLV, 256kbps; Audio: MP3, 64kbps", "[Custom FLV]"},
        {"cbbmovprofile", 7, "Quick Time - Highest Available Quality (MPEG4; MP3 112kbps)", "[Custom MOV]"},
        {"cbbMP3profile", 5, "Nomal Quality -MP3:44100 Hz, Stereo, 16bit", "[Custom MP3]"},
    };
    // Each count includes the custom item, which must be last; itemText(2) is the third item.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.list);
        // An ASSERT inside the lambda returns only from the lambda, so the remaining lists are
        // still checked.
        [&] {  // an ASSERT ends this case only
            auto* list = find<QComboBox>(e.list);
            ASSERT_EQ(list->count(), e.count) << e.list;
            EXPECT_EQ(list->itemText(2).toStdString(), e.third) << e.list;
            EXPECT_EQ(list->itemText(e.count - 1).toStdString(), e.last) << e.list;
            EXPECT_FALSE(list->isEditable()) << e.list;
        }();
    }
}

TEST_F(FormPresets, ChoosingAPresetWritesItsValuesAndTheCustomItemWritesNothing) {
    open();
    trigger("actNext");
    // Index 3 of the MPEG list, whose values the six expectations spell out.
    choose("cbbmpeg", 3);  // DVD PAL
    EXPECT_EQ(AppSettings->MPEGFrameSize, "720*576");
    EXPECT_EQ(AppSettings->MPEGTragetBitrate, "4000");
    EXPECT_EQ(AppSettings->MPEGFrameRate, "25");
    EXPECT_EQ(AppSettings->MPEGCompression, "MPEG2");
    EXPECT_EQ(AppSettings->MPEGAudioFrequency, "48000");
    EXPECT_EQ(AppSettings->MPEGAudioCodec, "MP2");

    // Index 8 is the last of nine items, the custom one, which writes no values but is still
    // stored as the selection.
    choose("cbbmpeg", 8);  // [Custom MPEG]: the DVD PAL values stay
    EXPECT_EQ(AppSettings->MPEGFrameSize, "720*576");
    EXPECT_EQ(AppSettings->MPEGTragetBitrate, "4000");
    EXPECT_EQ(AppSettings->MPEGCbbIdx, 8) << "the stored selection follows the user's choice";
}

TEST_F(FormPresets, TheCurrentFormatsListIsAppliedWhicheverListWasClicked) {
    open();
    trigger("actNext");
    goToFormat(IndexOf(OutputFormat::WMV));
    // setCurrentIndex without activated selects the item without applying it.
    find<QComboBox>("cbbwmvprofile")->setCurrentIndex(1);  // Zune 2nd gen, 640*480 at 30 fps
    const std::string mp4Before = AppSettings->MP4FrameSize;
    // Activating the MP4 list applies the current format's list instead, WMV's item 1.
    choose("cbbmp4profile", 2);  // a click on another format's list
    EXPECT_EQ(AppSettings->WMVFrameSize, "640*480");
    EXPECT_EQ(AppSettings->WMVFramerate, "30");
    EXPECT_EQ(AppSettings->G_WMVAudioCodec, "Windows Media Audio 9.2");
    EXPECT_EQ(AppSettings->MP4FrameSize, mp4Before) << "the clicked list's own format is untouched";
}

TEST_F(FormPresets, ApplyProfilePresetMatchesThePresetTablesForEveryItemOfEveryFormat) {
    open();
    trigger("actNext");
    // Covers every format and every item up to and including PresetCount, the index of the custom
    // item.
    for (int format = 0; format < kOutputFormatCount; ++format) {
        SCOPED_TRACE(::testing::Message() << "format " << format);
        [&] {  // an ASSERT ends this case only
            goToFormat(format);
            for (int item = 0; item <= PresetCount(*FormatAt(format)); ++item) {
                // The expected settings are a copy of the current ones with the preset applied and
                // its selection stored, as the window should do.
                TcdSettings expected;
                expected.Assign(*AppSettings);
                expected.AutoLoad = false;  // a copy for comparing: never saved anywhere
                ApplyPreset(expected, *FormatAt(format), item);
                PresetSelection(expected, *FormatAt(format)) = item;
                choose(listOf(format), item);
                // Skips the first four published properties, which name the settings object rather
                // than hold values.
                for (int p = 4; p < AppSettings->PublishedPropertyCount(); ++p) {  // past Name ... RegistryKey
                    ASSERT_EQ(AppSettings->propertyText(p), expected.propertyText(p))
                        << listOf(format) << " item " << item << ", property " << AppSettings->PublishedPropertyName(p);
                }
            }
        }();
    }
}

TEST_F(FormPresets, ShowingTheWindowRestoresTheStoredSelectionsWithoutApplyingThem) {
    const struct {
        OutputFormat format;
        int stored, shown;
    } selections[] = {{OutputFormat::MPEG, 3, 3}, {OutputFormat::MP4, 99, -1}, {OutputFormat::WMV, -1, -1},
                      {OutputFormat::FLV, 4, 4},  {OutputFormat::MOV, 5, 5},   {OutputFormat::MP3, 1, 1}};
    // 99 is past every list's end and -1 is no item; both are expected to show as -1, no
    // selection.
    for (const auto& s : selections) PresetSelection(*AppSettings, s.format) = s.stored;
    TfrmPellucor& f = open();
    for (const auto& s : selections) {
        const char* list = Traits(s.format).presetList;
        EXPECT_EQ(find<QComboBox>(list)->currentIndex(), s.shown) << list;
    }
    // The frame size keeps its value from before open(), so only the selection was restored.
    EXPECT_EQ(AppSettings->MPEGFrameSize, "Original") << "restoring applies no preset";

    // The user chooses another item; back from the tray the list shows that item, whose values
    // the profile holds, and Convert stores that one.
    trigger("actNext");
    // Item 2 of the MPEG list is the NTSC DVD preset, hence the 720*480 frame size expected below.
    choose("cbbmpeg", 2);
    // Hiding and showing again runs the show handling once more, which restores the selection from
    // the stored 2.
    f.hide();
    f.show();
    EXPECT_EQ(find<QComboBox>("cbbmpeg")->currentIndex(), 2);
    EXPECT_EQ(AppSettings->MPEGCbbIdx, 2);
    EXPECT_EQ(AppSettings->MPEGFrameSize, "720*480");
}

TEST_F(FormPresets, StoringTheSelectionsWritesEveryListAndMinusOneForNone) {
    TfrmPellucor& f = open();
    find<QComboBox>("cbbmpeg")->setCurrentIndex(7);
    find<QComboBox>("cbbmp4profile")->setCurrentIndex(-1);
    find<QComboBox>("cbbMP3profile")->setCurrentIndex(4);
    f.StorePresetSelections();
    EXPECT_EQ(AppSettings->MPEGCbbIdx, 7);
    EXPECT_EQ(AppSettings->MP4CbbIdx, -1);
    EXPECT_EQ(AppSettings->MP3CbbIdx, 4);
    // The WMV list was not touched, and its current index 0 is stored as it stands.
    EXPECT_EQ(AppSettings->WMVCbbIdx, 0);
}

TEST_F(FormPresets, NoSelectionAppliesNothing) {
    // Out of range, so the list shows no selection after open().
    AppSettings->MPEGCbbIdx = 99;
    TfrmPellucor& f = open();
    AppSettings->MPEGFrameSize = "kept";
    // With no selected item, applying the preset leaves the frame size set above.
    f.ApplyProfilePreset();
    EXPECT_EQ(AppSettings->MPEGFrameSize, "kept");
}

TEST_F(FormPresets, EditOpensTheEditorForTheCurrentFormatAfterApplyingItsPreset) {
    open();
    trigger("actNext");
    goToFormat(IndexOf(OutputFormat::MOV));
    find<QComboBox>("cbbmovprofile")->setCurrentIndex(3);  // 176*144
    // A value no preset holds, so the check can see the preset applied again when the editor
    // opens.
    AppSettings->MOVFrameSize = "edited";
    QString caption;
    std::string frameSizeWhileOpen;
    // The click below does not return while the modal editor is open, so the checks are queued to
    // run inside its event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        frameSizeWhileOpen = AppSettings->MOVFrameSize;
        dialog->close();
    });
    find<QAbstractButton>("btnmovedit")->click();  // every format page's Edit... runs actEdit
    EXPECT_EQ(caption, "Edit MOV Profiles");
    EXPECT_EQ(frameSizeWhileOpen, "176*144") << "the selected preset is applied before the editor shows";
    EXPECT_EQ(find<QComboBox>("cbbmovprofile")->currentIndex(), 3) << "the selection stays";
}

TEST_F(FormPresets, EditOnEveryFormatShowsOnlyThatFormatsPageWithItsSelectedPresetApplied) {
    open();
    trigger("actNext");
    for (int format = 0; format < kOutputFormatCount; ++format) {
        SCOPED_TRACE(::testing::Message() << "format " << format);
        [&] {  // an ASSERT ends this case only
            const std::string page(editor::PageName(format));
            goToFormat(format);
            // Item 1 is selected without activated, so it is not yet applied.
            find<QComboBox>(listOf(format))->setCurrentIndex(1);  // selected, not yet applied
            TcdSettings expected;
            expected.Assign(*AppSettings);
            expected.AutoLoad = false;  // a scratch copy: never saved
            ApplyPreset(expected, *FormatAt(format), 1);
            // Counts the properties item 1 would change; with none, the later comparison could not
            // tell applied from not applied.
            int changes = 0;  // the preset must change something, or applying it would go unseen
            for (int p = 4; p < expected.PublishedPropertyCount(); ++p)
                changes += AppSettings->propertyText(p) != expected.propertyText(p);
            ASSERT_GT(changes, 0) << page;

            QString caption;
            QStringList visiblePages;
            std::vector<std::string> differences;
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                caption = dialog->windowTitle();
                for (int other = 0; other < kOutputFormatCount; ++other) {
                    const QString name = QString::fromStdString(std::string(editor::PageName(other)));
                    // Collects every format page that is visible, so the check can require exactly
                    // one.
                    if (auto* w = dialog->findChild<QWidget*>(name); w && w->isVisible()) visiblePages << name;
                }
                for (int p = 4; p < expected.PublishedPropertyCount(); ++p)  // past Name, Tag, AutoLoad, RegistryKey
                    if (AppSettings->propertyText(p) != expected.propertyText(p))
                        differences.emplace_back(expected.PublishedPropertyName(p));
                dialog->close();
            });
            find<QAbstractButton>(WidgetNamesOf(*FormatAt(format)).editButton)->click();
            EXPECT_EQ(caption.toStdString(), editor::EditCaption(format)) << page;
            EXPECT_EQ(visiblePages, QStringList{QString::fromStdString(page)}) << page;
            // gtest evaluates the streamed message only on failure, so front() is reached only
            // when there is a difference.
            EXPECT_TRUE(differences.empty()) << page << ": " << differences.front();
        }();
    }
}

// What the list shows is what is converted: after OK with values other than the preset's, the
// custom item is selected and stored, and opening the editor again shows the edited values.
TEST_F(FormPresets, OkWithChangedValuesSelectsTheCustomItemAndTheEditorKeepsThem) {
    open();
    trigger("actNext");
    goToFormat(IndexOf(OutputFormat::MP4));
    // A preset of an average bit rate, and one of constant quality: the custom page shows the
    // bit rate, and that is what its profile converts with.
    for (int preset : {1, 4}) {
        SCOPED_TRACE(::testing::Message() << "preset " << preset);
        choose("cbbmp4profile", preset);
        const std::string presetRate = AppSettings->MP4TragetBitrate;
        QString chosen;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* rates = dialog->findChild<QComboBox*>("cbbmp4vediobitrate");
            ASSERT_NE(rates, nullptr);
            // Picks item 0 unless it equals the preset's rate, then item 1, so the chosen rate
            // always differs from the preset's.
            const int other = rates->itemText(0).toStdString() == presetRate ? 1 : 0;
            rates->setCurrentIndex(other);
            chosen = rates->currentText();
            dialog->findChild<QAbstractButton*>("btnOK")->click();
        });
        find<QAbstractButton>("btnmp4edit")->click();
        ASSERT_FALSE(chosen.isEmpty());
        // The custom item's index equals the number of presets, since it follows them all.
        const int custom = PresetCount(OutputFormat::MP4);
        EXPECT_EQ(AppSettings->MP4TragetBitrate, chosen.toStdString());
        // Even after the constant-quality preset the profile converts at the page's average bit
        // rate.
        EXPECT_EQ(AppSettings->MP4RateControl, kAverageBitrate) << "the page's bit rate is what is converted";
        EXPECT_EQ(find<QComboBox>("cbbmp4profile")->currentIndex(), custom);
        EXPECT_EQ(PresetSelection(*AppSettings, OutputFormat::MP4), custom) << "the custom item stays chosen";

        QString shownAgain;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shownAgain = dialog->findChild<QComboBox*>("cbbmp4vediobitrate")->currentText();
            dialog->close();
        });
        // Reopening must show the edited rate, not the preset's.
        find<QAbstractButton>("btnmp4edit")->click();
        EXPECT_EQ(shownAgain.toStdString(), chosen.toStdString()) << "reopening the editor keeps the edited values";
        EXPECT_EQ(AppSettings->MP4TragetBitrate, chosen.toStdString());
    }
}

TEST_F(FormPresets, OkWithThePresetsOwnValuesOrCancelKeepsThePresetSelected) {
    open();
    trigger("actNext");
    for (int format = 0; format < kOutputFormatCount; ++format) {
        SCOPED_TRACE(::testing::Message() << "format " << format);
        goToFormat(format);
        choose(listOf(format), 1);
        // Each format's editor is opened twice, closed once with OK and once with Cancel.
        for (const char* button : {"btnOK", "btnCancel"}) {
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                dialog->findChild<QAbstractButton*>(button)->click();
            });
            find<QAbstractButton>(WidgetNamesOf(*FormatAt(format)).editButton)->click();
            // OK with the preset's own values and Cancel both leave item 1 selected.
            EXPECT_EQ(find<QComboBox>(listOf(format))->currentIndex(), 1) << button;
        }
    }
}

}  // namespace
}  // namespace pellucor::app
