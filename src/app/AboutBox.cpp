/*
 * Builds the About box and the help window as one dialog class that can show either content.
 * aboutText joins three translatable messages into rich text, each given through EntryOr with an
 * English default. helpText picks the manual resource by language code and falls back to English.
 * showOne reuses an open dialog or makes a new one. It finds an open dialog by the object name the
 * constructor gives it, so the names in showOne and the constructor must stay equal.
 */
#include "app/AboutBox.h"

#include "app/Pictures.h"
#include "app/StringEntry.h"
#include "engine/EngineVersion.h"
#include "lang/LanguageIdentity.h"
#include "lang/StringTable.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

// The user's manual travels inside the program as a resource of this library; a static library
// must register its resources by hand.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

namespace pellucor::app {

QString AboutBox::aboutText() {
    const QString version =
        EntryOr(lang::Message::AboutVersion, "Version %1, built with Qt %2 (running on Qt %3), FFmpeg %4.",
                {QStringLiteral(PELLUCOR_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
                 QString::fromStdString(engine::FFmpegVersionText())});
    const QString purpose =
        EntryOr(lang::Message::AboutPurpose, "Converts AVI files into MPEG, MP4, WMV, FLV, MOV, MP3 and WebM.");
    const QString licence = EntryOr(
        lang::Message::AboutLicence,
        "Pellucor is free software under the GNU General Public License version 3 or any later version "
        "(GPL-3.0-or-later): the FFmpeg libraries it links carry GPL parts (libx264, libx265). Qt is used under the "
        "GNU Lesser General Public License version 3, the FFmpeg libraries under the GNU General Public License "
        "version 2 or later.");
    // Each text is HTML-escaped before going into the rich-text label, so a translation holding
    // "<" or "&" shows as typed instead of as markup.
    return QStringLiteral("<h3>Tamrix free Pellucor</h3><p>%1</p><p>%2</p><p>%3</p>")
        .arg(version.toHtmlEscaped(), purpose.toHtmlEscaped(), licence.toHtmlEscaped());
}

QString AboutBox::helpText() { return helpText(QString::fromStdString(lang::IdentityOf(lang::LanguageFile).code)); }

QString AboutBox::helpText(const QString& code) {
    // The resource is registered before any ":/help/" path is opened, or the manual files would
    // not be found.
    InitHelpResource();
    // The manual in the window's language, or in English where there is none in it.
    QFile manual(QStringLiteral(":/help/manual.%1.md").arg(code));
    // An empty code or one without a manual (say "xx", which would name manual.xx.md) switches the
    // file to manual.en.md before opening.
    if (code.isEmpty() || !manual.exists()) manual.setFileName(QStringLiteral(":/help/manual.en.md"));
    // If even the English manual cannot be opened, the help window gets an empty text rather than
    // an error.
    if (!manual.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(manual.readAll());
}

AboutBox* AboutBox::showAbout(QWidget* parent) { return showOne(parent, false); }
AboutBox* AboutBox::showHelp(QWidget* parent) { return showOne(parent, true); }

AboutBox* AboutBox::showOne(QWidget* parent, bool help) {
    const QString name = help ? QStringLiteral("HelpBox") : QStringLiteral("AboutBox");
    // Only direct children of the parent whose object name matches are reused. Without a parent, a
    // new box is made on every call.
    AboutBox* box = parent ? parent->findChild<AboutBox*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!box) {
        box = new AboutBox(parent, help);
        // Freeing on close means a later call finds no child and builds a fresh box with the
        // current texts.
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Showing, raising and activating also bring an already open box to the front.
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

AboutBox::AboutBox(QWidget* parent, bool help) : QDialog(parent) {
    setObjectName(help ? QStringLiteral("HelpBox") : QStringLiteral("AboutBox"));
    setWindowTitle(Entry(help ? lang::Message::HelpTitle : lang::Message::AboutTitle));
    auto* layout = new QVBoxLayout(this);
    if (help) {
        auto* text = new QTextBrowser(this);
        text->setObjectName(QStringLiteral("txtHelp"));
        text->setOpenExternalLinks(true);
        text->setMarkdown(helpText());
        layout->addWidget(text);
        resize(560, 480);
    } else {
        auto* icon = new QLabel(this);
        icon->setPixmap(AppIcon().pixmap(64, 64));
        icon->setAlignment(Qt::AlignHCenter);
        layout->addWidget(icon);
        auto* text = new QLabel(aboutText(), this);
        text->setObjectName(QStringLiteral("lblAbout"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::RichText);
        layout->addWidget(text);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected. Closing then deletes the box through WA_DeleteOnClose.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

}  // namespace pellucor::app
