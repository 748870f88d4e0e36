/*
 * Looks up each format's preset list on the form once and fills it, then moves selections between
 * the lists and the stored settings. Every change the program makes to a list is made with its
 * signals blocked.
 */
#include "app/ProfileLists.h"

#include "settings/Presets.h"
#include "settings/cdSettings.h"

#include <QSignalBlocker>

#include <stdexcept>
#include <string>

namespace pellucor::app {

ProfileLists::ProfileLists(const QWidget& form) {
    for (OutputFormat f : kOutputFormats) {
        QComboBox* list = form.findChild<QComboBox*>(Traits(f).presetList);
        // A form without one of the lists is a programming error, so construction fails at once.
        if (!list) throw std::logic_error(std::string("the form has no list ") + Traits(f).presetList);
        lists_[static_cast<std::size_t>(IndexOf(f))] = list;
        const QSignalBlocker quiet(list);
        list->clear();
        for (const std::string& text : PresetItems(f)) list->addItem(QString::fromStdString(text));
        list->setEditable(false);  // a fixed-selection list: nothing can be typed
        // Each list starts on its first item.
        list->setCurrentIndex(0);
    }
}

void ProfileLists::RestoreSelections(const TcdSettings& settings) {
    for (OutputFormat f : kOutputFormats) {
        QComboBox* box = list(f);
        const std::int32_t stored = PresetSelection(settings, f);
        const QSignalBlocker quiet(box);  // a selection set by the program applies no preset
        // A negative stored index, or one past the list's items, leaves the list with no
        // selection.
        box->setCurrentIndex(stored >= 0 && stored < box->count() ? stored : -1);
    }
}

void ProfileLists::StoreSelections(TcdSettings& settings) const {
    for (OutputFormat f : kOutputFormats) PresetSelection(settings, f) = selection(f);
}

void ProfileLists::StoreSelection(OutputFormat format, TcdSettings& settings) const {
    PresetSelection(settings, format) = selection(format);
}

void ProfileLists::SelectCustom(OutputFormat format, TcdSettings& settings) const {
    // The custom page shows and edits the average bit rate; a constant-quality preset's choice
    // would otherwise go on converting behind it.
    if (const auto& standard = Traits(format).standard; standard && standard->rate)
        settings.*standard->rate->rateControl = kAverageBitrate;
    {
        const QSignalBlocker quiet(list(format));
        list(format)->setCurrentIndex(PresetCount(format));
    }
    // Stored after the blocker is gone; the selection itself is the custom item at index
    // PresetCount(format).
    StoreSelection(format, settings);
}

void ProfileLists::ApplyProfilePreset(OutputFormat format, TcdSettings& settings) const {
    // The selection may be -1 or the custom item; ApplyPreset gets it as it is.
    ApplyPreset(settings, format, selection(format));
}

}  // namespace pellucor::app
