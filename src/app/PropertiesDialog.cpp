/*
 * Builds a non-modal form of file facts at once and fills in the media rows later. The constructor
 * adds the file rows and a placeholder row, and a pool thread probes the file. A queued call on
 * the main thread then either replaces the placeholder with MediaRows' rows (showMedia) or
 * rewrites it with the reason for the failure (showUnreadable). A missing file gets a state row
 * and no probe.
 */
#include "app/PropertiesDialog.h"

#include "app/MediaText.h"
#include "app/StringEntry.h"
#include "engine/MediaProbe.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <optional>

namespace pellucor::app {
namespace {

// Every value label is selectable with the mouse and named, so each row can be found by its object
// name.
QLabel* addRow(QFormLayout* form, const QString& name, const QString& label, const QString& value) {
    auto* text = new QLabel(value);
    text->setObjectName(name);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(label, text);
    return text;
}

}  // namespace

PropertiesDialog* PropertiesDialog::showFor(QWidget* parent, const std::string& path) {
    auto* dialog = new PropertiesDialog(parent, path);
    // The dialog deletes itself when closed, so the returned pointer is good only while it is
    // open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

PropertiesDialog::PropertiesDialog(QWidget* parent, const std::string& path) : QDialog(parent) {
    setObjectName(QStringLiteral("PropertiesDialog"));
    const platform::FileFacts facts = platform::fileFacts(path);
    setWindowTitle(QString::fromStdString(facts.name));

    form_ = new QFormLayout;
    auto row = [&](const char* name, const QString& label, const QString& value) {
        addRow(form_, QString::fromLatin1(name), label, value);
    };
    row("lblName", EntryOr(lang::Message::PropertyName, "Name:"), QString::fromStdString(facts.name));
    row("lblFolder", EntryOr(lang::Message::PropertyFolder, "Folder:"), QString::fromStdString(facts.folder));
    if (facts.exists) {
        const QLocale locale;
        row("lblSize", EntryOr(lang::Message::PropertySize, "Size:"),
            EntryOr(lang::Message::PropertyBytes, "%1 (%2 bytes)",
                    {locale.formattedDataSize(facts.size), locale.toString(qlonglong(facts.size))}));
        row("lblType", EntryOr(lang::Message::PropertyType, "Type:"), QString::fromStdString(facts.type));
        row("lblModified", EntryOr(lang::Message::PropertyModified, "Modified:"),
            QString::fromStdString(facts.modified));
        // The placeholder has an empty label; its value is the looking text.
        pending_ = addRow(form_, QStringLiteral("lblMediaPending"), QString(), Entry(lang::Message::MediaLooking));
        // The worker hands its result to the main thread, where the pointer tells whether this
        // window is still open.
        QPointer<PropertiesDialog> self(this);
        // path is captured by value, so the worker does not depend on the caller's string.
        QThreadPool::globalInstance()->start([self, path] {
            std::optional<engine::MediaFacts> media;
            QString why;
            try {
                media = engine::ProbeMedia(path, true);
            } catch (const std::exception& e) {
                // Any std::exception from the probe becomes the reason shown instead of the rows.
                why = QString::fromStdString(e.what());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, media, why] {
                    // The dialog may have been closed while the probe ran; then the result is
                    // dropped.
                    if (!self) return;
                    if (media)
                        self->showMedia(*media);
                    else
                        self->showUnreadable(why);
                },
                Qt::QueuedConnection);
        });
    } else {
        row("lblMissing", EntryOr(lang::Message::PropertyState, "State:"),
            EntryOr(lang::Message::PropertyMissing, "The file does not exist."));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button rejects the box, and closing the dialog also deletes it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);
}

void PropertiesDialog::showMedia(const engine::MediaFacts& facts) {
    // removeRow deletes the placeholder label along with its row. The media rows follow as
    // lblMedia0, lblMedia1 and so on.
    form_->removeRow(pending_);
    pending_ = nullptr;
    int n = 0;
    for (const auto& [label, value] : MediaRows(facts))
        addRow(form_, QStringLiteral("lblMedia%1").arg(n++), label, value);
}

void PropertiesDialog::showUnreadable(const QString& why) {
    pending_->setText(Entry(lang::Message::MediaNotReadable, {why}));
    // Engine messages can be long, so the text wraps.
    pending_->setWordWrap(true);
    pending_ = nullptr;
}

}  // namespace pellucor::app
