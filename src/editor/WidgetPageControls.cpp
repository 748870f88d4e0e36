/*
 * Implements PageControls over the widget tree under root_. Every call looks its control up again
 * by object name through find, which warns when no widget of the asked type has that name. The
 * operation then does nothing, or answers -1 or empty text. Lists are QComboBox and fields are
 * QLineEdit. For a list, text reads the entry's stored value under kStoredValueRole when the entry
 * carries one, and otherwise its shown text.
 */
#include "editor/WidgetPageControls.h"

#include "editor/PageLists.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QtDebug>

namespace pellucor::editor {

namespace {

// itemData and addItem's data argument use Qt::UserRole by default. This assert keeps
// kStoredValueRole on that role.
static_assert(kStoredValueRole == Qt::UserRole);

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

template <class T>
T* WidgetPageControls::find(std::string_view name) const {
    // findChild searches recursively by default, so a control nested at any depth under root_ is
    // found.
    T* widget = root_.findChild<T*>(toQString(name));
    if (!widget) qWarning() << "profile editor has no control named" << toQString(name);
    return widget;
}

int WidgetPageControls::position(std::string_view list) const {
    const QComboBox* combo = find<QComboBox>(list);
    return combo ? combo->currentIndex() : -1;
}

std::string WidgetPageControls::text(std::string_view control) const {
    const QWidget* widget = find<QWidget>(control);
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        // The value the entry stands for, where it shows other words (see TfrmEdit's lists).
        const int at = combo->currentIndex();
        // No current entry reads as empty text, not as the first entry.
        if (at < 0) return {};
        const QVariant value = combo->itemData(at, kStoredValueRole);
        // An entry added without data gives an invalid QVariant, so its shown text is the value.
        return (value.isValid() ? value.toString() : combo->itemText(at)).toStdString();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text().toStdString();
    return {};
}

void WidgetPageControls::select(std::string_view list, int position) {
    if (QComboBox* combo = find<QComboBox>(list))
        combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

void WidgetPageControls::setText(std::string_view field, const std::string& text) {
    // findChild filters by type, so a name that belongs to a list is not found here. It warns and
    // changes nothing.
    if (QLineEdit* edit = find<QLineEdit>(field)) edit->setText(QString::fromStdString(text));
}

void WidgetPageControls::setEnabled(std::string_view control, bool enabled) {
    // Looked up as a plain QWidget, so this and setVisible work on any named widget, labels
    // included.
    if (QWidget* widget = find<QWidget>(control)) widget->setEnabled(enabled);
}

void WidgetPageControls::setVisible(std::string_view control, bool visible) {
    if (QWidget* widget = find<QWidget>(control)) widget->setVisible(visible);
}

}  // namespace pellucor::editor
