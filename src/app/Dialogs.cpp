/*
 * Each dialog function first looks for the innermost live Script. If there is one, the call is
 * recorded in that Script's shown list and answered from the queue of its own kind; if not, a real
 * modal dialog opens. Scripts nest: constructing one makes it current and remembers the one
 * before, and its destructor restores that one, so Scripts must end in the reverse order of their
 * creation. Message boxes share one builder, which puts the application display name in the
 * caption.
 */
#include "app/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace pellucor::app {
namespace {

// The innermost live Script, or null while dialogs are shown for real.
Dialogs::Script* g_script = nullptr;

QString Title() { return QGuiApplication::applicationDisplayName(); }

QMessageBox::StandardButton Box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons, const QString& details = QString()) {
    QMessageBox box(icon, Title(), text, buttons, parent);
    box.setDetailedText(details);
    // Built with standard buttons, the box's exec returns the value of the button that was
    // pressed.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

// Callers reach this only after finding g_script set; with no Script it would dereference null.
void Dialogs::record(Kind kind, const QString& title, const QString& text, const QString& details) {
    g_script->shown_.push_back({kind, title, text, details});
}

// Links the new Script in front of the current one, which the destructor puts back.
Dialogs::Script::Script() : previous_(g_script) { g_script = this; }
Dialogs::Script::~Script() { g_script = previous_; }

bool Dialogs::askYesNo(QWidget* parent, const QString& text, const QString& details) {
    if (g_script) {
        record(Kind::Question, Title(), text, details);
        if (g_script->answers_.empty()) {
            ++g_script->unanswered_;
            return false;
        }
        // Answers are used first in, first out, in the order answerYes queued them.
        const bool yes = g_script->answers_.front();
        g_script->answers_.pop_front();
        return yes;
    }
    return Box(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, details) == QMessageBox::Yes;
}

void Dialogs::information(QWidget* parent, const QString& text) {
    if (g_script) return record(Kind::Information, Title(), text);
    Box(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void Dialogs::warning(QWidget* parent, const QString& text, const QString& details) {
    if (g_script) return record(Kind::Warning, Title(), text, details);
    Box(parent, QMessageBox::Warning, text, QMessageBox::Ok, details);
}

void Dialogs::critical(QWidget* parent, const QString& text) {
    if (g_script) return record(Kind::Critical, Title(), text);
    Box(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

QStringList Dialogs::openFiles(QWidget* parent, const QString& filter) {
    if (g_script) {
        record(Kind::OpenFiles, QString(), filter);
        if (g_script->files_.empty()) {
            ++g_script->unanswered_;
            return {};
        }
        QStringList files = g_script->files_.front();
        g_script->files_.pop_front();
        return files;
    }
    // A cancelled file dialog gives an empty list, the same as an unanswered scripted one.
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
}

std::optional<QString> Dialogs::browseForFolder(QWidget* parent, const QString& title, const QString& initialFolder) {
    if (g_script) {
        record(Kind::Folder, title, initialFolder);
        if (g_script->folders_.empty()) {
            ++g_script->unanswered_;
            return std::nullopt;
        }
        // Kept const: without it GCC 12 (at -O2 and above) warns that the QString inside a queued
        // "no folder" may be used uninitialized, which it never is.
        const std::optional<QString> folder = g_script->folders_.front();
        g_script->folders_.pop_front();
        return folder;
    }
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A folder that does not exist yet (the default output folder before the first run) is
    // offered from its nearest existing parent, under its own name; the dialog's New Folder
    // button makes it.
    QDir start(initialFolder);
    // The name of the missing folder deepest in the path; the loop keeps only the first one it
    // sees.
    QString missing;
    // The loop climbs until a folder exists or the root is reached, so a missing drive cannot loop
    // forever. Example: with only /data existing, "/data/out/avi" first remembers "avi" and moves
    // to /data/out, then moves to /data, which exists.
    while (!initialFolder.isEmpty() && !start.exists() && !start.isRoot()) {
        if (missing.isEmpty()) missing = start.dirName();
        // The parent of the absolute path, so a relative start climbs as well.
        start.setPath(QFileInfo(start.absolutePath()).path());
    }
    if (!initialFolder.isEmpty()) dialog.setDirectory(start);
    if (!missing.isEmpty()) dialog.selectFile(missing);
    // A cancelled dialog and an accepted one with no selection both give no value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace pellucor::app
