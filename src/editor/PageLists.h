#pragma once
// Which list each control of the profile editor shows, and the names that tie an output format
// to its page and caption.
//
// The form's .ui file holds the same entries; the editor's tests hold the two together, so the
// lists the user sees are exactly the lists the page logic counts with. Constant data; any
// thread.
#include "editor/ValueLists.h"
#include "settings/Presets.h"

#include <map>
#include <string>
#include <string_view>

namespace pellucor::editor {

// Output format index: settings' OutputFormat.
inline constexpr int kFormatCount = kOutputFormatCount;

// Object name of the format's page in pgcedit: "ts" and its caption ("tsMPEG" ...); empty for
// a number that is no format.
std::string PageName(int format);

// The dialog's caption for a format: string table entry 37 with %1 the format ("%1-Profile
// bearbeiten"), or "Edit MPEG Profiles" ... where the language file gives none; empty for a
// number that is no format.
std::string EditCaption(int format);

// The entries of the drop-down list with this object name, as the page shows them (the FLV
// video bit rates and the MP4 and MOV audio bit rates are the first entries of their master
// lists). An empty list for a name that is not a list of the dialog.
ValueList PageListItems(std::string_view control);

// The object names of every drop-down list of the dialog, page by page.
std::span<const std::string_view> AllPageLists();

// The words a list shows for the values it holds, by value: the [Values] section of a language
// file ("1:1=1:1 (square pixels)", "At most=Höchstens"). The lists keep the values themselves,
// which the settings store; only what the user reads changes.
using ValueWords = std::map<std::string, std::string, std::less<>>;
ValueWords ValueWordsOf(const std::string& languageFile);

// The words shown for value: the language file's where it gives some, else the value itself,
// except "1:1", which says that it means square pixels.
std::string ShownValue(std::string_view value, const ValueWords& words);

// The item data role under which a list entry of the dialog keeps its value.
inline constexpr int kStoredValueRole = 0x0100;  // Qt::UserRole

// The WMV audio format list that belongs to an audio codec position (0 to 2), else empty.
std::string_view WmvFormatListOf(int codecPosition);

}  // namespace pellucor::editor
