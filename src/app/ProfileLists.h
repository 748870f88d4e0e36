#pragma once
// The preset lists of the format pages (each format's Traits().presetList: cbbmpeg,
// cbbmp4profile, ...): their preset item texts, restoring and storing their selections, and
// applying the selected preset of one format to the settings. Main thread only; the lists
// belong to the form.
#include "settings/Presets.h"

#include <QComboBox>

#include <array>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::app {

class ProfileLists {
public:
    // Finds each format's list among form's children and fills its items.
    explicit ProfileLists(const QWidget& form);

    QComboBox* list(OutputFormat format) const { return lists_[static_cast<std::size_t>(IndexOf(format))]; }
    // The selected item of format's list; -1 for no selection.
    int selection(OutputFormat format) const { return list(format)->currentIndex(); }

    // Each list's selection from its stored index; an index that is not an item of the list
    // leaves it without a selection. Raises no click.
    void RestoreSelections(const TcdSettings& settings);
    // Each list's selection (-1 for none) into its stored index.
    void StoreSelections(TcdSettings& settings) const;
    // One list's selection into its stored index: what the user chose stays chosen when the
    // window comes back from the notification area.
    void StoreSelection(OutputFormat format, TcdSettings& settings) const;
    // ApplyProfilePreset: the preset selected in the list of format, written into settings;
    // the custom item and no selection write nothing.
    void ApplyProfilePreset(OutputFormat format, TcdSettings& settings) const;
    // Selects the custom item of format's list and stores that selection; its profile converts at
    // the average bit rate its page shows. Applies nothing else.
    void SelectCustom(OutputFormat format, TcdSettings& settings) const;

private:
    std::array<QComboBox*, kOutputFormatCount> lists_{};
};

}  // namespace pellucor::app
