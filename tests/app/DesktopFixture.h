#pragma once
// The real window on a real X server (the desktop tests run under Xvfb), with a shipped
// language file and its message table, the real engine and the manual clock.
#include "RunFixture.h"

#include "app/QtTranslations.h"
#include "lang/FindLanguageFile.h"
#include "lang/LanguageIdentity.h"
#include "lang/StringTable.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>

#include <string>

namespace pellucor::app::test {

class DesktopFixture : public RunFixture {
public:
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "the desktop tests run on an X server (xvfb-run)";
    }
    // Chooses a shipped language file ("English", "German") the way the start-up does: its
    // path, its message table and Qt's own texts in its language.
    void useLanguage(const std::string& name) {
        lang::LanguageFile = PELLUCOR_SOURCE_DIR "/data/" + name + ".lng";
        for (auto& entry : lang::StringTable) entry.clear();
        lang::LoadStringTable(lang::StringTable, lang::kStringTableHighest, lang::LanguageFile, "Strings");
        UseQtTranslations(QString::fromStdString(lang::IdentityOf(lang::LanguageFile).code));
    }
    QString labelText(const char* name) const { return find<QLabel>(name)->text(); }
    // A label's whole text: a text shortened to fit its room has the whole as its tool tip.
    QString fullText(const char* name) const {
        auto* label = find<QLabel>(name);
        return label->toolTip().isEmpty() ? label->text() : label->toolTip();
    }
    QStringList logListLines() const {
        QStringList lines;
        auto* list = find<QListWidget>("lsthotlog");
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
};

}  // namespace pellucor::app::test
