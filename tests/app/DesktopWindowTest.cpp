// The window as a new user meets it on a real X server, in English and in German: the first
// Convert on a fresh home, the end of a run with failures, Qt's own texts in the window's
// language, the format tabs' captions, a second start with files, and the help.
#include "DesktopFixture.h"
#include "QtEnvironment.h"
#include "RealDialogs.h"
#include "ScopedEnv.h"
#include "TextFits.h"

#include "app/InstanceChannel.h"
#include "app/Pictures.h"
#include "app/QtTranslations.h"
#include "lang/StringTable.h"
#include "fixtures/SoundTracksFixture.h"
#include "platform/InstanceLock.h"
#include "settings/OutputFormats.h"

#include <QApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

namespace pellucor::app {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new test::QtEnvironment);

class DesktopWindow : public test::DesktopFixture {
public:
    void TearDown() override {
        DesktopFixture::TearDown();
        UseQtTranslations(QString());  // the next test starts in Qt's English
    }
    // A file that is no video: it fails with an error line.
    QString broken(const std::string& name) const { return file(name, 4096); }
    std::vector<std::string> rowPictures() {
        std::vector<std::string> pictures;
        for (int row = 0; row < list().rowCount(); ++row) pictures.push_back(std::to_string(list().picture(row)));
        return pictures;
    }
    // Converts the list with the real folder dialog and end message, answered by dialogs.
    void convertAll(test::RealDialogs& dialogs) {
        script.reset();  // the real dialogs from here on
        dialogs.press(QMessageBox::No);
        trigger("actConvert");
        ASSERT_TRUE(driveUntil([&] { return dialogs.seen().size() >= 2; }));
    }

    // A fresh home: no Documents folder, no settings, nothing running.
    pellucor::test::ScopedEnv home{"HOME", (dir / "home").string()};
    pellucor::test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "home" / ".config").string()};
    pellucor::test::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder("run").string()};
};

// On a fresh home the folder dialog of the first Convert offers the default output folder, which
// exists by then, so Choose takes it; the file is converted into it and the end message asks the
// usual question, with Qt's own buttons.
TEST_F(DesktopWindow, TheFirstConvertOnAFreshHomeGoesIntoTheDefaultFolder) {
    useLanguage("English");
    const std::filesystem::path documents = dir / "home" / "Documents" / "Tamrix free Pellucor";
    ASSERT_FALSE(std::filesystem::exists(dir / "home" / "Documents"));
    ASSERT_EQ(AppSettings->SavePath, documents.string());
    open();
    trigger("actNext");
    form->OpenFiles({clip("first.avi")});
    test::RealDialogs dialogs;
    convertAll(dialogs);

    ASSERT_EQ(dialogs.seen().size(), 2u) << "the folder dialog and the end message, no refusal between";
    EXPECT_TRUE(dialogs.seen()[0].folderDialog);
    EXPECT_EQ(dialogs.seen()[0].text.toStdString(), documents.string());
    EXPECT_EQ(dialogs.seen()[1].text.toStdString(), lang::Text(lang::Message::ConversionFinished));
    EXPECT_EQ(dialogs.seen()[1].buttons, QStringList({"&Yes", "&No"}));
    const std::vector<std::string> made = filesIn(documents);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(std::filesystem::path(made[0]).stem(), "first");
    EXPECT_EQ(rowPictures(), std::vector<std::string>{std::to_string(PicConverted)});
}

// Two of three files fail: the end message says so in the window's language, with Qt's buttons
// in it too, and holds the run's log behind its details; the folder dialog and the list's
// columns speak German as well.
TEST_F(DesktopWindow, TheEndOfARunWithFailuresCountsThemAndOffersTheLog) {
    useLanguage("German");
    open();
    trigger("actNext");
    form->OpenFiles({clip("good.avi"), broken("bad-1.avi"), broken("bad-2.avi")});
    ASSERT_EQ(list().rowCount(), 3);
    // The list's column captions come from the language file too.
    EXPECT_EQ(find<QTreeWidget>("lvFiles")->headerItem()->text(2), "Größe");
    {
        test::RealDialogs dialogs;
        convertAll(dialogs);

        ASSERT_EQ(dialogs.seen().size(), 2u);
        const test::RealDialogs::Seen& folderDialog = dialogs.seen()[0];
        EXPECT_TRUE(folderDialog.folderDialog);
        EXPECT_EQ(folderDialog.title.toStdString(), lang::Text(lang::Message::ChooseOutputFolder));
        EXPECT_TRUE(folderDialog.buttons.contains("&Auswählen")) << folderDialog.buttons.join(", ").toStdString();
        EXPECT_TRUE(folderDialog.buttons.contains("Abbrechen")) << folderDialog.buttons.join(", ").toStdString();

        const test::RealDialogs::Seen& end = dialogs.seen()[1];
        EXPECT_EQ(
            end.text,
            "1 von 3 Dateien konvertiert, 2 fehlgeschlagen.\nDie konvertierten Dateien im Dateimanager anzeigen?");
        EXPECT_EQ(end.buttons, QStringList({"&Ja", "&Nein"}));
        // The run's log in the window's words.
        EXPECT_EQ(end.details.count("[Fehlermeldung]: "), 2) << end.details.toStdString();
        EXPECT_TRUE(end.details.contains("Konvertiert in: good.")) << end.details.toStdString();
    }

    // All failed: nothing to show, so no question; the log is there all the same.
    list().Clear();
    form->OpenFiles({broken("bad-3.avi")});
    test::RealDialogs again;
    again.press(QMessageBox::Ok);
    trigger("actConvert");
    ASSERT_TRUE(driveUntil([&] { return again.seen().size() == 2; }));
    EXPECT_EQ(again.seen()[1].text, "0 von 1 Datei konvertiert, 1 fehlgeschlagen.");
    EXPECT_EQ(again.seen()[1].buttons, QStringList({"OK"}));
    EXPECT_EQ(again.seen()[1].details.count("[Fehlermeldung]: "), 1);
}

// The format tabs show their whole captions in every shipped language, measured where the
// style draws them, at the window's design size.
TEST_F(DesktopWindow, EveryFormatTabShowsItsWholeCaption) {
    QSize designSize;
    for (const char* language : {"English", "German"}) {
        useLanguage(language);
        open();
        trigger("actNext");
        QCoreApplication::processEvents();
        auto* bar = find<QTabWidget>("pgcConvert")->tabBar();
        ASSERT_EQ(bar->count(), pellucor::kOutputFormatCount);
        EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << language << ": every tab in sight";
        for (int i = 0; i < bar->count(); ++i) {
            const QRect text = ::pellucor::test::TabTextRect(*bar, i);
            EXPECT_GE(text.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                << language << ": " << bar->tabText(i).toStdString();
        }
        if (designSize.isEmpty()) designSize = form->size();
        EXPECT_EQ(form->size(), designSize) << language << ": the window keeps its size";
        if (std::string(language) == "German") {
            EXPECT_EQ(bar->tabText(0), "ALS MPEG");
        }
        form.reset();
    }
}

// A second start with files hands them to the running window, as Add adds them, and brings the
// window forward; the second program ends at once.
TEST_F(DesktopWindow, ASecondStartHandsItsFilesToTheRunningWindow) {
    useLanguage("English");
    const platform::InstanceLock lock(platform::instanceLockPath("Tamrix free Pellucor"));
    ASSERT_FALSE(lock.anotherInstanceRuns());
    InstanceChannel channel(QString::fromStdString(platform::instanceSocketPath("Tamrix free Pellucor").string()));
    ASSERT_TRUE(channel.listening()) << channel.error().toStdString();
    open();
    QObject::connect(&channel, &InstanceChannel::filesArrived, form.get(), &TfrmPellucor::OpenFiles);
    form->showMinimized();
    QCoreApplication::processEvents();

    clip("from file manager.avi");
    const QString second = file("notes.txt", 10);
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    program.start(PELLUCOR_PROGRAM, {QStringLiteral("from file manager.avi"), QUrl::fromLocalFile(second).toString()});
    ASSERT_TRUE(program.waitForStarted());
    // The running window answers from its event loop, which must go on meanwhile.
    while (program.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents();
        program.waitForFinished(20);
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(driveUntil([&] { return list().rowCount() == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(list().caption(0), "from file manager.avi") << "the AVI file only, as Add takes it";
    EXPECT_TRUE(find("tsConvert")->isVisible()) << "the files are shown on the Convert page";
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

// What reaches the socket from anything but a second start is no list of files: the channel
// drops it and goes on listening, and a second start after it is still heard.
TEST_F(DesktopWindow, TheChannelTakesFilesOnlyFromASecondStart) {
    const QString path = QString::fromStdString((dir / "run" / "channel.socket").string());
    InstanceChannel channel(path);
    ASSERT_TRUE(channel.listening()) << channel.error().toStdString();
    std::vector<QStringList> arrived;
    QObject::connect(&channel, &InstanceChannel::filesArrived,
                     [&](const QStringList& files) { arrived.push_back(files); });

    QLocalSocket stranger;
    stranger.connectToServer(path);
    ASSERT_TRUE(stranger.waitForConnected(5000));
    QByteArray junk;
    QDataStream(&junk, QIODevice::WriteOnly) << quint32(0x12345678) << QStringList{"/etc/passwd"};
    stranger.write(junk);
    stranger.flush();
    for (int i = 0; i < 100 && stranger.state() == QLocalSocket::ConnectedState; ++i) {
        QCoreApplication::processEvents();
        stranger.waitForDisconnected(10);
    }
    EXPECT_EQ(stranger.state(), QLocalSocket::UnconnectedState) << "the stranger is cut off";
    EXPECT_TRUE(arrived.empty());

    // A second start meanwhile: handOver blocks, so it runs beside the channel's event loop.
    bool taken = false;
    std::thread second([&] { taken = InstanceChannel::handOver(path, {"/videos/a.avi"}); });
    const QDeadlineTimer deadline(10000);
    while (arrived.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second.join();
    EXPECT_TRUE(taken);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], QStringList({"/videos/a.avi"}));
}

// Pixels dark enough to be text in the file list's cell of row and column, as the screen shows it.
int textPixels(QTreeWidget* view, int row, int column) {
    const QImage shot = view->viewport()->grab().toImage();
    const QRect rowRect = view->visualItemRect(view->topLevelItem(row));
    const QRect cell(view->header()->sectionViewportPosition(column), rowRect.top(),
                     view->header()->sectionSize(column), rowRect.height());
    int dark = 0;
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x) dark += qGray(shot.pixel(x, y)) < 100;
    return dark;
}

// What a file holds is in sight before converting: the Information column shows its make-up
// (drawn on the screen, in the window's language), Properties its picture and every sound track;
// a run clears the column as it starts.
TEST_F(DesktopWindow, TheListAndPropertiesShowWhatAFileHolds) {
    // The file's header does not tell the scan, and its pictures (a second of a still pattern) do
    // not either: Properties says so.
    const QString two =
        QString::fromStdString(fixtures::writeSoundTracks(dir / "two.avi", fixtures::filmAndCommentary(1)));
    struct Expect {
        const char* language;
        const char* makeUp;
        std::vector<const char*> properties;  // label and value, in order
    };
    const Expect expects[] = {
        {"English",
         "0:01, 160x120, 2 sound tracks",
         {"Duration:", "0:01", "Picture:", "160x120, shown 4:3", "Frame rate:", "25",
          "Scan:", "not told by the pictures", "Sound track 1:", "pcm_s16le, 44100 Hz, mono, \u201CFilm\u201D",
          "Sound track 2:", "mp3, 22050 Hz, mono, \u201CCommentary\u201D"}},
        {"German",
         "0:01, 160x120, 2 Tonspuren",
         {"Dauer:", "0:01", "Bild:", "160x120, gezeigt als 4:3", "Bildrate:", "25",
          "Abtastung:", "an den Bildern nicht erkennbar", "Tonspur 1:", "pcm_s16le, 44100 Hz, Mono, \u201CFilm\u201D",
          "Tonspur 2:", "mp3, 22050 Hz, Mono, \u201CCommentary\u201D"}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.language);
        useLanguage(e.language);
        open();
        trigger("actNext");
        script->chooseFiles({two});
        trigger("actadd");
        auto* view = find<QTreeWidget>("lvFiles");
        QCoreApplication::processEvents();
        EXPECT_EQ(textPixels(view, 0, ColInfo), 0) << "nothing to show before the make-up is read";
        settleSizes();
        EXPECT_EQ(list().infoText(0), e.makeUp);
        QCoreApplication::processEvents();
        EXPECT_GT(textPixels(view, 0, ColInfo), 30) << "the make-up is drawn";

        list().item(0)->setSelected(true);
        form->UpdateListActions();
        trigger("mniPopProperties");
        auto* dialog = form->findChild<QDialog*>(QStringLiteral("PropertiesDialog"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(driveUntil([&] { return !dialog->findChild<QLabel*>(QStringLiteral("lblMediaPending")); }));
        auto* layout = dialog->findChild<QFormLayout*>();
        ASSERT_NE(layout, nullptr);
        // What the file system says of the file, in the window's language too.
        const bool german = std::string(e.language) == "German";
        for (const auto& [row, english, translated] :
             {std::tuple{0, "Name:", "Dateiname:"}, std::tuple{2, "Size:", "Größe:"}}) {
            auto* label = qobject_cast<QLabel*>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
            ASSERT_NE(label, nullptr) << row;
            EXPECT_EQ(label->text().toStdString(), german ? translated : english);
        }
        std::vector<std::string> shown;
        bool media = false;
        for (int row = 0; row < layout->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
            auto* value = qobject_cast<QLabel*>(layout->itemAt(row, QFormLayout::FieldRole)->widget());
            media = media || value->objectName() == "lblMedia0";
            if (!media) continue;
            shown.push_back(label->text().toStdString());
            shown.push_back(value->text().toStdString());
        }
        EXPECT_EQ(shown, std::vector<std::string>(e.properties.begin(), e.properties.end()));
        dialog->close();

        if (std::string(e.language) == "English") {
            // A run clears the column as it starts, on the screen too, and the make-up stays away.
            script->chooseFolder(QString::fromStdString(folder("out").string()));
            trigger("actConvert");
            EXPECT_EQ(list().infoText(0), "");
            ASSERT_TRUE(driveUntil([&] { return !form->batchRunning() && !form->videoEdit().IsRunning(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(list().infoText(0), "");
            EXPECT_EQ(textPixels(view, 0, ColInfo), 0);
        }
        form.reset();
    }
}

// Help is a user's manual in the window's language.
TEST_F(DesktopWindow, HelpIsTheUsersManualInTheWindowsLanguage) {
    const struct {
        const char* language;
        const char* title;
        const char* opening;
        const char* part;
    } cases[] = {
        {"English", "Help", "Tamrix free Pellucor: user's manual", "Hot Directories Mode"},
        {"German", "Hilfe", "Tamrix free Pellucor: Benutzerhandbuch", "Überwachte Ordner"},
    };
    for (const auto& c : cases) {
        useLanguage(c.language);
        open();
        trigger("mniHelpTopics");
        auto* help = form->findChild<QDialog*>(QStringLiteral("HelpBox"));
        ASSERT_NE(help, nullptr) << c.language;
        EXPECT_EQ(help->windowTitle(), c.title) << c.language;
        const QString text = help->findChild<QTextEdit*>()->toPlainText();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.opening))) << c.language << ": " << text.left(80).toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.part))) << c.language;
        EXPECT_FALSE(text.contains("tools/run.sh")) << c.language;
        form.reset();
    }
}

}  // namespace
}  // namespace pellucor::app
