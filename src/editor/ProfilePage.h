#pragma once
// The rules of the profile editor's pages, kept apart from the widgets: filling a format's page
// from the settings when the dialog opens, the two WMV rules that act while it is open, and
// OK's write-back of the page into the settings, property by property in a fixed order.
//
// The page is reached through PageControls by object name, so the same rules run on the real
// form (TfrmEdit) and on a plain table in tests. Main thread only, like the settings.
#include "settings/OutputFormats.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pellucor {
class TcdSettings;
}

namespace pellucor::editor {

// The controls of one page, by object name.
class PageControls {
public:
    virtual ~PageControls() = default;

    // Selected position of a drop-down list, -1 when nothing is selected.
    virtual int position(std::string_view list) const = 0;
    // Text of a list's selected entry (empty when nothing is selected), or a field's content.
    virtual std::string text(std::string_view control) const = 0;

    // Selects a list's entry; -1 leaves the list without selection.
    virtual void select(std::string_view list, int position) = 0;
    virtual void setText(std::string_view field, const std::string& text) = 0;
    virtual void setEnabled(std::string_view control, bool enabled) = 0;
    virtual void setVisible(std::string_view control, bool visible) = 0;
};

// The two WMV lists whose choice acts at once (ApplyModeChange, ApplyAudioCodecChange).
inline constexpr std::string_view kWmvModeList = "cbbwmvmode";
inline constexpr std::string_view kWmvAudioCodecList = "cbbaudioCodec";

// One property written by OK or by a rule, with the value it received.
struct PropertyWrite {
    std::string property;
    std::variant<std::string, std::int32_t> value;
    bool operator==(const PropertyWrite&) const = default;
};
using WriteLog = std::vector<PropertyWrite>;

// A text of a page and the object name the language file knows it by.
struct PageText {
    std::string_view name;
    std::string_view caption;  // the English default
};

// Where a control stands in its page's grid: the line, the column (its label left of it, or on
// the line above it when `above`), how many columns it spans; grid 1 is a second grid below the
// first, for a block whose columns do not follow the page's.
struct PagePlace {
    int line = 0;
    int column = 1;
    int span = 1;
    bool above = false;
    int grid = 0;
};

// The controls of a format's page as its rows name them, in the order OK writes them: what
// BuildPage makes a page of.
struct PageRow {
    enum class Kind {
        List,     // a drop-down list of PageListItems(name)
        Digits,   // a text field that takes digits only
        Hidden,   // a text field OK fills and nobody sees (width and height)
        Heading,  // a section's title between two rules ("Image", "Video", "Audio")
        Note,     // a wrapped text below the grids
    } kind;
    std::string_view name;          // the control's object name; a heading's or note's label's
    std::string_view caption = {};  // a heading's or note's text
    PageText label = {};            // the control's label, none when its name is empty
    PageText unit = {};             // the unit right of the control ("(kbps)"), none when empty
    PagePlace place = {};
    int tab = -1;  // its position in the page's tab order; -1 for no control
    // A list that stores its position, not its text: a language file may translate its entries.
    bool storesPosition = false;
};
std::vector<PageRow> PageRows(OutputFormat format);

// The settings a format's page shows, in the order OK writes them.
std::vector<std::string_view> PageProperties(OutputFormat format);

// Whether the editor could have stored value in property, by the row that shows the property
// on any page: a list's number between its list's lowest and highest numbers or one of its words
// ("Same as source"), a width or height of its frame size list (0 where the list has
// "Original"), a position its list has, a digit field's number in its range. A property that no
// row shows, or whose list holds no number, is not judged (true).
bool EditorCouldStore(std::string_view property, std::string_view value);

// Fills the page of format from settings: every list by its rule (lookups with their
// fallbacks, the channel and MP3 rules, stored positions, the WMV frame-size rule; a position
// the page's list lacks leaves it without selection), the WMV peak fields with their stored
// texts, the video peak field enabled only for "VBR(Peak)", and the WMV audio format list of
// the selected codec made the visible one. The hidden width and height fields stay empty.
void FillPage(OutputFormat format, const TcdSettings& settings, PageControls& page);

// OK: writes the page of format into settings in the page's order. A list without selection
// leaves its property as it was; a frame size that SplitFrameSize does not know (a list without
// selection) leaves width and height as they were; each WMV name is written from the entry
// selected in its list, and not written when that list has no selection. Every write is
// appended to log when one is given.
void WritePage(OutputFormat format, PageControls& page, TcdSettings& settings, WriteLog* log = nullptr);

// The user chose a WMV mode: WMVVedioMode takes the mode list's position at once (a later
// Cancel keeps it), and the video peak field is enabled for "VBR(Peak)" only. The field keeps
// its text either way.
void ApplyModeChange(PageControls& page, TcdSettings& settings, WriteLog* log = nullptr);

// The user chose a WMV audio codec: its format list becomes the visible one with its first
// entry selected; the other two are hidden and keep their selections. Writes no setting.
void ApplyAudioCodecChange(PageControls& page);

// Shows the WMV audio format list of codec position 0 to 2 and hides the other two; any other
// position changes nothing.
void ShowFormatListOf(PageControls& page, int codecPosition);

}  // namespace pellucor::editor
