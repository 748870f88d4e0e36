/*
 * Reads a language file as an INI file and applies it to a form in two passes: ApplyFont takes the
 * [Font] section (direction, size, family, charset), then every line of the section named after
 * the form's objectName goes through ApplyLine. ApplyLine splits each line into component,
 * property and value, picks the target with FindComponent and hands the text to SetPropertyText.
 */
#include "lang/forms/ApplyLanguage.h"

#include "text/AsciiCase.h"

#include "text/Blanks.h"
#include "lang/Charset.h"
#include "lang/IniFile.h"
#include "lang/SplitText.h"
#include "lang/forms/PropertyText.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>

#include <optional>

namespace pellucor::lang {

namespace {

// Returns the database's own spelling of the family, so setFamilies gets the exact installed name;
// the first family in database order that matches wins.
std::optional<QString> InstalledFamily(const std::string& name) {
    for (const QString& family : QFontDatabase::families())
        if (text::EqualsNoCase(family.toStdString(), name)) return family;
    return std::nullopt;
}

void ApplyFont(QWidget* form, const IniFile& ini) {
    // The -1 default keeps a missing or unreadable size from ever passing the size > 0 test below.
    const std::int32_t size = ini.readInteger("Font", "Size", -1);
    const std::string name = ini.readString("Font", "Name", "");
    const int charset = CharsetFromName(ini.readString("Font", "CharSet", ""));
    const std::int32_t bidiMode = ini.readInteger("Font", "BiDiMode", 0);

    // BiDiMode changes the direction of the whole application, not only this form, so windows
    // built later inherit it.
    if (bidiMode >= 0 && bidiMode <= 3) {
        // Only 1 turns the layout around. 2 and 3 asked Windows to order right-to-left text
        // without mirroring the window; Qt orders such text by itself, so they stay left to right.
        const Qt::LayoutDirection direction = bidiMode == 1 ? Qt::RightToLeft : Qt::LeftToRight;
        QGuiApplication::setLayoutDirection(direction);
        form->setLayoutDirection(direction);
    }

    QFont font = form->font();
    // Tracks whether size or family came from the file, so the form's font is set only then.
    bool changed = false;
    if (size > 0) {
        font.setPointSize(size);
        changed = true;
    }
    if (!name.empty()) {
        if (const std::optional<QString> family = InstalledFamily(name)) {
            font.setFamilies({*family});
            changed = true;
        }
    }
    // Children that never chose a font of their own follow the form's, as they should.
    if (changed) form->setFont(font);
    // Stored on every call, even when the CharSet key is missing.
    form->setProperty(kFontCharsetProperty, charset);
}

void ApplyLine(QWidget* form, const std::string& formName, const std::string& line) {
    // A '=' inside double quotes or after a backslash does not split, so a value may contain one;
    // "a=b=c" gives three parts and is skipped.
    const std::vector<std::string> keyAndValue = SplitText(line, "=", '\\', "\"");
    if (keyAndValue.size() != 2) return;
    // "Form1.Caption" gives two names; "Panel.Button.Caption" gives three and the line is dropped.
    const std::vector<std::string> names = SplitText(text::TrimBlanks(keyAndValue[0]), ".", '\\', "\"");
    if (names.size() != 2) return;
    const std::string_view componentName = text::TrimBlanks(names[0]);
    const std::string_view propertyName = text::TrimBlanks(names[1]);

    // ".Caption" and "Form1.Caption" on a form named Form1 both set the form's own caption.
    QObject* target = (componentName.empty() || text::EqualsNoCase(componentName, formName))
                          ? form
                          : FindComponent(form, componentName);
    // The result of SetPropertyText is not checked, so a value that does not fit is dropped as
    // silently as an unknown component.
    if (target == nullptr || propertyName.empty()) return;
    SetPropertyText(target, QString::fromStdString(std::string(propertyName)), QString::fromStdString(keyAndValue[1]));
}

}  // namespace

// findChildren searches all descendants, not only direct children; with duplicate names the first
// one it returns is used.
QObject* FindComponent(QWidget* form, std::string_view name) {
    for (QObject* child : form->findChildren<QObject*>())
        if (text::EqualsNoCase(child->objectName().toStdString(), name)) return child;
    return nullptr;
}

void ApplyLanguage(QWidget* form, const std::string& filePath) {
    if (form == nullptr) return;
    const IniFile ini{std::filesystem::path(filePath)};
    ApplyFont(form, ini);
    const std::string formName = form->objectName().toStdString();
    for (const std::string& line : ini.readSectionValues(formName)) ApplyLine(form, formName, line);
}

}  // namespace pellucor::lang
