// The window in each shipped language as a person meets it on a real X server, at the scaling
// the run gives (CTest runs these tests at 100 % and, with QT_SCALE_FACTOR=1.5, at 150 %): a tour
// of its pages, menus, dialogs, the profile editor's pages and both logs, on which every text is
// in the window's language and none is cut; the status bar shows only panes with something in
// them, each text whole; no two controls that one keyboard press could reach share a mnemonic;
// and the words for a count follow it.
#include "DesktopFixture.h"
#include "QtEnvironment.h"
#include "RealDialogs.h"
#include "ScopedEnv.h"
#include "TextFits.h"

#include "app/AboutBox.h"
#include "app/QtTranslations.h"
#include "app/StringEntry.h"
#include "editor/PageLists.h"
#include "engine/EngineVersion.h"
#include "editor/UfrmEdit.h"
#include "hotdir/HotDirMode.h"
#include "lang/IniFile.h"
#include "settings/OutputFormats.h"
#include "settings/cdSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace pellucor::app {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

const std::string kData = PELLUCOR_SOURCE_DIR "/data/";

// One text the tour met, and where.
struct Met {
    std::string where;
    QString text;
};

// The words of a text, lower-cased: runs of two letters or more.
std::set<QString> WordsOf(const QString& text) {
    std::set<QString> words;
    QString word;
    for (const QChar c : text + QLatin1Char(' ')) {
        if (c.isLetter()) {
            word += c.toLower();
            continue;
        }
        if (word.size() >= 2) words.insert(word);
        word.clear();
    }
    return words;
}

// The words of every value of a language file (its comments are no text the window shows).
std::set<QString> WordsOfFile(const std::string& file) {
    const lang::IniFile ini{std::filesystem::path(file)};
    std::set<QString> words;
    for (const char* section : {"Language", "Strings", "frmPellucor", "frmEdit", "Values"})
        for (const std::string& key : ini.readSection(section))
            for (const QString& w : WordsOf(QString::fromStdString(ini.readString(section, key, "")))) words.insert(w);
    return words;
}

// The mnemonic of a text ("&File" is F, "&&" is no mnemonic), upper-cased; none is null.
QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

class WindowLanguage : public test::DesktopFixture {
public:
    void TearDown() override {
        DesktopFixture::TearDown();
        UseQtTranslations(QString());  // the next test starts in Qt's English
    }

    // A file that is no video: its conversion fails with an error line.
    QString broken(const std::string& name) const { return file(name, 4096); }

    // Every text the visible widgets under root show: captions, tool tips, tabs, list entries,
    // column headers and cells (but the columns of names), log lines.
    void collect(const QWidget& root, const std::string& where) {
        auto put = [&](const QWidget* w, const QString& text) {
            if (!text.trimmed().isEmpty()) met.push_back({where + ", " + w->objectName().toStdString(), text});
        };
        QList<const QWidget*> widgets{&root};
        for (const QWidget* w : root.findChildren<QWidget*>()) widgets << w;
        for (const QWidget* w : widgets) {
            if (!w->isVisible()) continue;
            put(w, w->toolTip());
            if (w->isWindow()) put(w, w->windowTitle());
            if (const auto* b = qobject_cast<const QAbstractButton*>(w)) put(w, b->text());
            // A label that shortens a name to its room has the whole text as its tool tip.
            if (const auto* l = qobject_cast<const QLabel*>(w);
                l && (l->toolTip().isEmpty() || !l->text().contains(QChar(0x2026))))
                put(w, l->textFormat() == Qt::PlainText ? l->text()
                                                        : QTextDocumentFragment::fromHtml(l->text()).toPlainText());
            if (const auto* g = qobject_cast<const QGroupBox*>(w)) put(w, g->title());
            if (const auto* bar = qobject_cast<const QTabBar*>(w))
                for (int i = 0; i < bar->count(); ++i) put(w, bar->tabText(i));
            if (const auto* combo = qobject_cast<const QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i) put(w, combo->itemText(i));
            if (const auto* list = qobject_cast<const QListWidget*>(w))
                for (int i = 0; i < list->count(); ++i) put(w, list->item(i)->text());
            if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
                for (const QString& line : memo->toPlainText().split(QLatin1Char('\n'))) put(w, line);
            if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) {
                for (int c = 0; c < tree->columnCount(); ++c) put(w, tree->headerItem()->text(c));
                // Name and Full Name are the files' own.
                for (int row = 0; row < tree->topLevelItemCount(); ++row)
                    for (int c = 0; c < tree->columnCount(); ++c)
                        if (c != 0 && c != 3) put(w, tree->topLevelItem(row)->text(c));
            }
        }
    }

    // The entries of every menu of the window, the popups and the Language menu included.
    void collectMenus() {
        for (const QMenu* menu : form->findChildren<QMenu*>()) {
            if (!menu->title().isEmpty()) met.push_back({"menu " + menu->objectName().toStdString(), menu->title()});
            for (const QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    met.push_back(
                        {"menu " + menu->objectName().toStdString() + ", " + a->objectName().toStdString(), a->text()});
        }
    }

    // The status bar's panes: each one shown holds something (a text or the run's progress), and
    // its text whole in its room.
    void checkPanes(const std::string& where) {
        for (int i = 0; i < TfrmPellucor::kStatusPanels; ++i) {
            const QLabel& pane = form->statusPanel(i);
            if (!pane.isVisible()) continue;
            const bool progress = form->progressBar().isVisible() && pane.isAncestorOf(&form->progressBar());
            if (pane.text().isEmpty() && !progress)
                faults.push_back(where + ": pane " + std::to_string(i) + " is empty");
            if (pane.text().isEmpty()) continue;
            if (!pane.toolTip().isEmpty() ||
                pane.fontMetrics().horizontalAdvance(pane.text()) > pane.contentsRect().width())
                faults.push_back(where + ": pane " + std::to_string(i) + " shows \"" + pane.text().toStdString() +
                                 "\" of \"" + pane.toolTip().toStdString() + "\"");
        }
    }

    // Everything the window shows at this point of the tour.
    void stop(const std::string& where) {
        QCoreApplication::processEvents();
        collect(*form, where);
        checkPanes(where);
        for (const std::string& c : ::pellucor::test::CutTexts(*form)) faults.push_back(where + ": cut " + c);
    }

    // A person's way through the window in language: every page and format tab, the Add and log
    // folder dialogs, a remove question, the editor's pages, About and Help, the Hot Directory
    // page at work on a good and a broken file, and a batch run of a good and a broken file with
    // Qt's real folder dialog and end message.
    void tour(const std::string& language) {
        met.clear();
        useLanguage(language);
        open();
        stop("the mode page");
        collectMenus();

        trigger("actNext");
        auto* tabs = find<QTabWidget>("pgcConvert");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            stop("the Convert page, tab " + std::to_string(i));
        }
        script->chooseFiles({clip("video1.avi"), broken("video2.avi")});
        trigger("actadd");
        ASSERT_EQ(script->shown().size(), 1u);
        met.push_back({"the Add dialog's filter", script->shown()[0].text});
        list().SelectAll();
        form->UpdateListActions();
        script->answerYes(false);
        trigger("actRemove");
        ASSERT_EQ(script->shown().size(), 2u);
        met.push_back({"the remove question", script->shown()[1].text});

        for (int format = 0; format < kOutputFormatCount; ++format) {
            editor::TfrmEdit dialog(*AppSettings, format, {}, lang::LanguageFile);
            dialog.setWindowTitle(QString::fromStdString(editor::EditCaption(format)));
            dialog.ShowFormatPage(format);
            dialog.show();
            QCoreApplication::processEvents();
            const std::string where = "the editor's page " + editor::PageName(format);
            collect(dialog, where);
            for (const std::string& c : ::pellucor::test::CutTexts(dialog)) faults.push_back(where + ": cut " + c);
        }

        for (const char* box : {"mniAbout", "mniHelpTopics"}) {
            trigger(box);
            auto* shown = form->findChild<AboutBox*>();
            ASSERT_NE(shown, nullptr) << box;
            QCoreApplication::processEvents();
            met.push_back({std::string(box) + " title", shown->windowTitle()});
            if (std::string(box) == "mniAbout") collect(*shown, "the About box");
            delete shown;
        }

        trigger("actHotDir");
        script->chooseFolder(std::nullopt);
        trigger("actSelLogdir");
        ASSERT_EQ(script->shown().size(), 3u);
        met.push_back({"the log folder dialog", script->shown()[2].title});
        // Folders named by numbers, whose names are no words of either language.
        const std::string round = language == "German" ? "2" : "1";
        const auto in = folder(round + "1"), out = folder(round + "2"), logs = folder(round + "3");
        setFolders(in, out, logs);
        find<QToolButton>("btnsbtrun")->click();
        ASSERT_TRUE(form->hotDirMode().Running());
        stop("the Hot Directory page, watching");
        std::filesystem::rename(clip("made-3.avi").toStdString(), in / "video3.avi");
        std::filesystem::rename(broken("made-4.avi").toStdString(), in / "video4.avi");
        ASSERT_TRUE(
            driveUntil([&] { return form->hotDirMode().ProcessedFiles().Count() == 2 && !form->hotDirMode().Busy(); }));
        stop("the Hot Directory page after two files");
        find<QToolButton>("btnsbtend")->click();
        stop("the Hot Directory page, stopped");
        // What the page says while idle names no folder: it has the room to say it whole.
        if (labelText("lblhotstate") != fullText("lblhotstate"))
            faults.push_back("the Hot Directory page, stopped: \"" + fullText("lblhotstate").toStdString() +
                             "\" is cut to \"" + labelText("lblhotstate").toStdString() + "\"");

        trigger("actReturnmode");
        script.reset();  // Qt's own dialogs from here on
        test::RealDialogs dialogs;
        dialogs.press(QMessageBox::No);
        trigger("actConvert");
        ASSERT_TRUE(driveUntil([&] { return dialogs.seen().size() >= 2; }));
        for (const test::RealDialogs::Seen& seen : dialogs.seen()) {
            met.push_back({"a dialog's title", seen.title});
            if (!seen.folderDialog) met.push_back({"a message", seen.text});  // a folder dialog's is a path
            for (const QString& line : seen.details.split(QLatin1Char('\n')))
                met.push_back({"a message's details", line});
            for (const QString& button : seen.buttons) met.push_back({"a dialog's button", button});
        }
        stop("the Convert page after the run");
    }

    std::vector<Met> met;
    std::vector<std::string> faults;
    // A fresh home, as the Convert's folder dialog offers its default folder.
    pellucor::test::ScopedEnv home{"HOME", (dir / "home").string()};
    pellucor::test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "home" / ".config").string()};
    pellucor::test::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder("run").string()};
};

// German shows no English word: a word the English tour met or English.lng holds, which no value
// of German.lng holds, is English left over. Beside German.lng's words only the program's name
// and the test's file names may appear; the temporary folder's path is taken out first, and an
// error line keeps only its own words (what follows is FFmpeg's text, which has no German).
TEST_F(WindowLanguage, TheGermanWindowShowsNoEnglishAndCutsNothing) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        open();
        EXPECT_EQ(form->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()) << "the scale taken";
        form.reset();
    }
    const QString temporary = QString::fromStdString(dir.path().string());
    const QString ffmpeg = QString::fromStdString(engine::FFmpegVersionText());
    auto words = [&](const Met& m, const std::string& language) {
        QString text = m.text;
        text.replace(temporary, QStringLiteral(" "));
        text.replace(ffmpeg, QStringLiteral(" "));  // a version, no words
        text.remove(QLatin1Char('&'));
        const QString errorTag =
            language == "German" ? QStringLiteral("[Fehlermeldung]: ") : QStringLiteral("[Error message]: ");
        if (const qsizetype at = text.indexOf(errorTag); at >= 0) text.truncate(at + errorTag.size());
        return WordsOf(text);
    };

    tour("English");
    ASSERT_FALSE(HasFatalFailure());
    std::set<QString> english = WordsOfFile(kData + "English.lng");
    for (const Met& m : met)
        for (const QString& w : words(m, "English")) english.insert(w);
    form.reset();
    script = std::make_unique<Dialogs::Script>();

    tour("German");
    ASSERT_FALSE(HasFatalFailure());
    std::set<QString> german = WordsOfFile(kData + "German.lng");
    // The program's name, the test's file names, the size column's unit, the sound formats'
    // names, and the languages on offer, each named in its own words.
    for (const char* allowed :
         {"tamrix", "free", "pellucor", "video", "avi", "mpeg", "kb", "pcm", "wav", "ac", "english"})
        german.insert(QString::fromLatin1(allowed));
    std::set<std::string> seen;
    for (const Met& m : met) {
        seen.insert(m.text.toStdString());
        QStringList left;
        for (const QString& w : words(m, "German"))
            if (english.count(w) && !german.count(w)) left << w;
        if (!left.isEmpty())
            ADD_FAILURE() << m.where << ": \"" << m.text.toStdString() << "\" is English ("
                          << left.join(", ").toStdString() << ")";
    }
    // The tour met what it set out to: the window's own words for its lists, logs and dialogs.
    for (const char* expected : {"[Eigenes MPEG]", "Höchstens", "1:1 (quadratische Pixel)", "AVI-Dateien (*.avi)",
                                 "Auftrag beginnt", "Auftrag beendet", "Erledigt", "Modus ö&ffnen"})
        EXPECT_TRUE(seen.count(expected)) << expected;
    bool errorLine = false, loaded = false;
    for (const std::string& text : seen) {
        errorLine |= text.rfind("[Fehlermeldung]: ", 0) == 0;
        loaded |= text.rfind("Geladen: ", 0) == 0;
    }
    EXPECT_TRUE(errorLine) << "an error line of the memo or the day log";
    EXPECT_TRUE(loaded) << "a Load line of the day log";

    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// No two controls that one keyboard press could reach share a mnemonic: the menu bar's menus
// with the controls of the page shown, on each page, and the entries of each menu, in English
// and in German; and the editor's pages.
TEST_F(WindowLanguage, NoTwoControlsShareAMnemonic) {
    for (const char* language : {"English", "German"}) {
        useLanguage(language);
        open();
        for (const char* step : {"start", "actNext", "actHotDir"}) {
            if (std::string(step) != "start") trigger(step);
            QCoreApplication::processEvents();
            std::map<QChar, std::string> keys;
            auto take = [&](const QString& text, const std::string& who) {
                const QChar key = MnemonicOf(text);
                if (key.isNull()) return;
                const auto [it, fresh] = keys.emplace(key, who);
                if (!fresh)
                    ADD_FAILURE() << language << ", " << step << ": Alt+" << QString(key).toStdString() << " is both "
                                  << it->second << " and " << who;
            };
            for (const QAction* a : form->menuBar()->actions()) take(a->text(), "the menu " + a->text().toStdString());
            for (const QWidget* w : form->findChildren<QWidget*>()) {
                if (!w->isVisible() || w->window() != form.get()) continue;
                const std::string who = w->objectName().toStdString();
                if (const auto* b = qobject_cast<const QAbstractButton*>(w)) take(b->text(), who);
                if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) take(l->text(), who);
                if (const auto* g = qobject_cast<const QGroupBox*>(w)) take(g->title(), who);
            }
        }
        for (const QMenu* menu : form->findChildren<QMenu*>()) {
            std::map<QChar, std::string> keys;
            for (const QAction* a : menu->actions()) {
                const QChar key = MnemonicOf(a->text());
                if (a->isSeparator() || !a->isVisible() || key.isNull()) continue;
                const auto [it, fresh] = keys.emplace(key, a->objectName().toStdString());
                if (!fresh)
                    ADD_FAILURE() << language << ", menu " << menu->objectName().toStdString() << ": Alt+"
                                  << QString(key).toStdString() << " is both " << it->second << " and "
                                  << a->objectName().toStdString();
            }
        }
        for (int format = 0; format < kOutputFormatCount; ++format) {
            editor::TfrmEdit dialog(*AppSettings, format, {}, lang::LanguageFile);
            dialog.ShowFormatPage(format);
            dialog.show();
            QCoreApplication::processEvents();
            std::map<QChar, std::string> keys;
            for (const QWidget* w : dialog.findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                QString text;
                if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
                if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) text = l->text();
                const QChar key = MnemonicOf(text);
                if (key.isNull()) continue;
                const auto [it, fresh] = keys.emplace(key, w->objectName().toStdString());
                if (!fresh)
                    ADD_FAILURE() << language << ", editor page " << format << ": Alt+" << QString(key).toStdString()
                                  << " is both " << it->second << " and " << w->objectName().toStdString();
            }
        }
        form.reset();
    }
}

// The words for a count follow it in both languages: one file is "1 item" ("1 Datei"), never
// "1 items", in the remove question (the end of a run's, "0 von 1 Datei", is the desktop window
// test's).
TEST_F(WindowLanguage, TheWordsForACountFollowIt) {
    const struct {
        const char* language;
        int files;
        const char* question;  // how the remove question ends
    } cases[] = {
        {"English", 1, "Selected: 1 item"},
        {"English", 2, "Selected: 2 items"},
        {"German", 1, "Ausgewählt: 1 Datei"},
        {"German", 2, "Ausgewählt: 2 Dateien"},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.language) + ", " + std::to_string(c.files);
        useLanguage(c.language);
        script.reset();  // one script at a time: a script's end restores the one before it
        script = std::make_unique<Dialogs::Script>();
        open();
        trigger("actNext");
        QStringList files;
        for (int i = 0; i < c.files; ++i) files << broken("broken-" + std::to_string(i) + ".avi");
        form->OpenFiles(files);
        list().SelectAll();
        form->UpdateListActions();
        script->answerYes(false);
        trigger("actRemove");
        ASSERT_EQ(script->shown().size(), 1u) << where;
        EXPECT_TRUE(script->shown()[0].text.endsWith(QString::fromUtf8(c.question)))
            << where << ": " << script->shown()[0].text.toStdString();
        form.reset();
    }
}

}  // namespace
}  // namespace pellucor::app
