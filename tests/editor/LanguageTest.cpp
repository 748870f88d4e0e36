// The profile editor and its language files: the file is applied first thing, the caption set
// on opening wins over it, and the English and German [frmEdit] sections cover every text of
// the dialog while leaving the value lists alone.
#include "EditorForm.h"
#include "QtEnvironment.h"
#include "TextFits.h"

#include "editor/PageLists.h"
#include "editor/ProfilePage.h"
#include "fixtures/TempDir.h"
#include "lang/IniFile.h"
#include "lang/forms/ApplyLanguage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace pellucor::editor {
namespace {

using test::Child;

const std::string kDataDir = PELLUCOR_DATA_DIR;

// A list whose position is stored, the only kind a language file may translate.
bool storesPosition(const std::string& list) {
    for (OutputFormat format : kOutputFormats)
        for (const PageRow& row : PageRows(format))
            if (row.name == list) return row.storesPosition;
    return false;
}

// component -> caption (or a list's entries, "a||b"), from the [frmEdit] section of a language
// file as the dialog reads it.
std::map<std::string, std::string> captionsIn(const std::string& path,
                                              std::map<std::string, std::string>* items = nullptr) {
    const lang::IniFile file{std::filesystem::path(path)};
    EXPECT_TRUE(file.sectionExists("frmEdit")) << path;
    std::map<std::string, std::string> captions;
    for (const std::string& line : file.readSectionValues("frmEdit")) {
        const auto equals = line.find('=');
        const auto dot = line.find('.');
        EXPECT_TRUE(equals != std::string::npos && dot < equals) << path << ": " << line;
        if (equals == std::string::npos || dot > equals) continue;
        const std::string component = line.substr(0, dot), property = line.substr(dot + 1, equals - dot - 1);
        if (property == "Items") {
            EXPECT_TRUE(storesPosition(component)) << path << " translates a list of stored texts: " << line;
            if (items) (*items)[component] = line.substr(equals + 1);
            continue;
        }
        EXPECT_EQ(property, "Caption") << path << ": " << line;
        captions[component] = line.substr(equals + 1);
    }
    return captions;
}

QString textOf(const TfrmEdit& dialog, const std::string& component) {
    if (component == "frmEdit") return dialog.windowTitle();
    if (auto* label = dialog.findChild<QLabel*>(QString::fromStdString(component))) return label->text();
    return Child<QPushButton>(dialog, component).text();
}

// Every label and button of the dialog, by name.
std::set<std::string> textComponents(const TfrmEdit& dialog) {
    std::set<std::string> names{"frmEdit"};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) names.insert(label->objectName().toStdString());
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        names.insert(button->objectName().toStdString());
    return names;
}

class EditorLanguage : public ::testing::Test {
protected:
    TcdSettings settings_;
};

TEST_F(EditorLanguage, EnglishSectionIsTheDesign) {
    const auto english = captionsIn(kDataDir + "/English.lng");
    TfrmEdit dialog(settings_, 0, {}, "");
    std::set<std::string> keys;
    for (const auto& [component, text] : english) {
        keys.insert(component);
        EXPECT_EQ(textOf(dialog, component).toStdString(), text) << component;
    }
    EXPECT_EQ(keys, textComponents(dialog));
}

TEST_F(EditorLanguage, GermanTranslatesEveryTextAndShowsTheListsValuesInItsWords) {
    const std::string german = kDataDir + "/German.lng";
    std::map<std::string, std::string> translatedLists;
    const auto captions = captionsIn(german, &translatedLists);
    EXPECT_FALSE(translatedLists.empty()) << "the crop choices are German";
    TfrmEdit dialog(settings_, 2, {}, german);
    std::set<std::string> keys;
    for (const auto& [component, text] : captions) {
        keys.insert(component);
        if (component != "frmEdit") {  // the caption belongs to the opener
            EXPECT_EQ(textOf(dialog, component).toStdString(), text) << component;
        }
    }
    EXPECT_EQ(keys, textComponents(dialog));
    EXPECT_EQ(Child<QLabel>(dialog, "lblmdoe").text(), "Modus:");
    EXPECT_EQ(Child<QPushButton>(dialog, "btnCancel").text(), "Abbrechen");

    for (std::string_view name : AllPageLists()) {
        SCOPED_TRACE(std::string(name));
        [&] {  // an ASSERT ends this case only
            const auto& combo = Child<QComboBox>(dialog, std::string(name));
            ASSERT_EQ(combo.count(), static_cast<int>(PageListItems(name).size())) << name;
            // Each entry keeps the value the settings store; what it shows is the value itself or,
            // where the file names it, the value's German words. The crop choices, stored by
            // position, are German entries of their own.
            const auto translated = translatedLists.find(std::string(name));
            for (int i = 0; i < combo.count(); ++i) {
                const std::string shown = combo.itemText(i).toStdString();
                if (translated != translatedLists.end()) {
                    EXPECT_NE(translated->second.find(shown), std::string::npos) << name << ": " << shown;
                    continue;
                }
                const std::string_view value = PageListItems(name)[static_cast<std::size_t>(i)];
                EXPECT_EQ(combo.itemData(i, kStoredValueRole).toString().toStdString(), value) << name;
                EXPECT_EQ(shown, ShownValue(value, ValueWordsOf(german))) << name;
            }
        }();
    }

    dialog.show();
    const auto& pages = Child<QStackedWidget>(dialog, "pgcedit");
    for (int format = 0; format < kFormatCount; ++format) {
        QLayout* layout = pages.widget(format)->layout();
        layout->invalidate();
        EXPECT_LE(layout->totalMinimumSize().width(), 446) << "German " << PageName(format);
    }
}

TEST_F(EditorLanguage, AppliedFirstAndOverruledByTheCaption) {
    fixtures::TempDir folder;
    const std::string path = (folder / "Test.lng").string();
    std::ofstream(path) << "[frmEdit]\n"
                           ".Caption=Bearbeiten\n"
                           "lblmdoe.Caption=Modus:\n"
                           "cbbMP3BitRate.Items=8||16||24\n";
    QWidget mainWindow;
    test::GlobalsForTest globals(settings_, path);
    QString caption, mode;
    int bitsItems = 0, bitsPosition = 0;
    test::WhenModal([&](TfrmEdit& dialog) {
        caption = dialog.windowTitle();
        mode = Child<QLabel>(dialog, "lblmdoe").text();
        bitsItems = Child<QComboBox>(dialog, "cbbMP3BitRate").count();
        bitsPosition = Child<QComboBox>(dialog, "cbbMP3BitRate").currentIndex();
        dialog.reject();
    });
    RunProfileEditor(&mainWindow, 2, {});
    EXPECT_EQ(caption, "Edit WMV Profiles");
    EXPECT_EQ(mode, "Modus:");
    EXPECT_EQ(bitsItems, 3);
    EXPECT_EQ(bitsPosition, -1) << "a list the file re-filled still starts without selection";
}

// No language cuts a text of the editor, on any of its six pages.
TEST_F(EditorLanguage, EveryShippedLanguageFitsEveryPage) {
    for (const char* file : {"/English.lng", "/German.lng"}) {
        for (int format = 0; format < kFormatCount; ++format) {
            TfrmEdit dialog(settings_, format, {}, kDataDir + file);
            dialog.show();
            QCoreApplication::processEvents();
            for (const std::string& cut : ::pellucor::test::CutTexts(dialog))
                ADD_FAILURE() << file << ", " << PageName(format) << ": " << cut;
        }
    }
}

// The lists show values in the language's words ("1:1" says that it means square pixels) while
// the settings keep the values themselves: a stored profile opens on the entry it held, and OK
// writes back exactly what was stored.
TEST_F(EditorLanguage, ListsShowTheirValuesInWordsAndStoreTheValues) {
    const struct {
        const char* file;
        int format;
        const char* list;
        std::string TcdSettings::*setting;
        const char* value;
        const char* shown;
    } cases[] = {
        {"", 0, "cbbAspectRatio", &TcdSettings::MPEGAspectRatio, "1:1", "1:1 (square pixels)"},
        {"/English.lng", 1, "cbbmp4aspectratio", &TcdSettings::MP4AspectRatio, "1:1", "1:1 (square pixels)"},
        {"/German.lng", 1, "cbbmp4aspectratio", &TcdSettings::MP4AspectRatio, "1:1", "1:1 (quadratische Pixel)"},
        {"/German.lng", 1, "cbbmp4constraint", &TcdSettings::MP4constraint, "At most", "Höchstens"},
        {"/German.lng", 4, "cbbmovframerate", &TcdSettings::MOVFrameRate, "Same as source", "Wie die Quelle"},
        {"/German.lng", 3, "cbbflvframesize", &TcdSettings::FLVFrameSize, "Original", "Originalgröße"},
        {"/English.lng", 0, "cbbAspectRatio", &TcdSettings::MPEGAspectRatio, "4:3", "4:3"},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.file) + " " + c.list;
        settings_.*c.setting = c.value;
        TfrmEdit dialog(settings_, c.format, {}, *c.file ? kDataDir + c.file : std::string());
        dialog.ShowFormatPage(c.format);
        dialog.show();
        const auto& combo = Child<QComboBox>(dialog, c.list);
        EXPECT_EQ(combo.currentText().toStdString(), c.shown) << where;
        settings_.*c.setting = "changed";
        Child<QPushButton>(dialog, "btnOK").click();
        EXPECT_EQ(settings_.*c.setting, c.value) << where << ": the stored value, not the words shown";
    }
}

}  // namespace
}  // namespace pellucor::editor
