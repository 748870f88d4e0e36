#pragma once
// The program's real modal dialogs (message boxes, the folder dialog) answered the way a person
// would: a timer looks for the modal window while it waits in its own event loop, writes down
// what it shows and presses a button. For tests that must see what Qt itself shows (its
// translated buttons, the folder dialog's refusal of a missing folder), where the Dialogs hook
// would stand in for the dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <vector>

namespace pellucor::app::test {

class RealDialogs {
public:
    struct Seen {
        QString title;
        QString text;         // a message box's text; the folder a folder dialog chose
        QString details;      // a message box's detailed text
        QStringList buttons;  // as Qt shows them, in the application's language
        bool folderDialog = false;
    };

    RealDialogs() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    // The button pressed in the next message box that has it (by role); Escape when none is queued.
    void press(QMessageBox::StandardButton button) { presses_.push_back(button); }
    const std::vector<Seen>& seen() const { return seen_; }

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Seen s{box->windowTitle(), box->text(), box->detailedText(), {}, false};
            // The answers offered; Show Details is no answer.
            for (QAbstractButton* b : box->buttons())
                if (box->standardButton(b) != QMessageBox::NoButton) s.buttons << b->text();
            seen_.push_back(s);
            QAbstractButton* pressed = nullptr;
            if (!presses_.empty()) {
                pressed = box->button(presses_.front());
                presses_.pop_front();
            }
            if (pressed)
                pressed->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // What a person sees offered is what they take: Choose on the folder shown. A dialog
            // still open after that refused the folder (its own message box said why): cancelled.
            if (tried_ == dialog) {
                dialog->reject();
                return;
            }
            tried_ = dialog;
            const QStringList selected = dialog->selectedFiles();
            Seen s{dialog->windowTitle(), selected.value(0), {}, {}, true};
            QAbstractButton* choose = nullptr;
            for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* b : box->buttons()) {
                    s.buttons << b->text();
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) choose = b;
                }
            seen_.push_back(s);
            // Pressed as a person presses it; a greyed-out Choose does nothing, and the dialog
            // stays to be cancelled on the next look.
            if (choose) choose->click();
        }
    }

    QTimer timer_;
    std::deque<QMessageBox::StandardButton> presses_;
    std::vector<Seen> seen_;
    QPointer<QFileDialog> tried_;  // null again once that dialog is gone
};

}  // namespace pellucor::app::test
