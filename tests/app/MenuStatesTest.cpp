// The menu tables, entry by entry, as the design lays them out (rows = entries, columns =
// modes), so a slip in either the mode table or the run table shows the entry's name.
#include "app/MenuStates.h"

#include <gtest/gtest.h>

namespace pellucor::app {
namespace {

enum Cell { Off, On, L };  // L: on exactly when the list has rows

// Holds the expected state of one menu entry in modes 0, 1 and 2; the pointer to member lets one
// loop check any flag of MenuStates.
struct EntryRow {
    const char* entry;
    bool MenuStates::*field;
    Cell mode[3];
};

// Each row's columns are the mode numbers passed to MenuStatesFor, in order 0, 1, 2.
const EntryRow kModeTable[] = {
    {"File > Add", &MenuStates::add, {Off, On, Off}},
    {"File > Add Folder", &MenuStates::addFolder, {Off, On, Off}},
    {"File > Select All", &MenuStates::selectAll, {Off, L, Off}},
    {"File > Remove", &MenuStates::remove, {Off, L, Off}},
    {"File > Clear", &MenuStates::clear, {Off, L, Off}},
    {"Action > Format", &MenuStates::format, {Off, On, On}},
    {"Action > Convert", &MenuStates::convert, {Off, L, Off}},
    {"Action > Stop Converter", &MenuStates::stopConvert, {Off, Off, Off}},
    {"Action > Hot Directories Mode", &MenuStates::hotDir, {On, On, Off}},
    {"Action > Turn to Batch Mode", &MenuStates::returnMode, {On, Off, On}},
};

TEST(MenuStatesFor, EveryEntryInEveryModeWithAndWithoutRows) {
    for (const EntryRow& row : kModeTable) {
        for (int mode = 0; mode < 3; ++mode) {
            for (bool hasRows : {false, true}) {
                // For example, File > Remove is L in mode 1, so it is expected off with an empty
                // list and on with rows; in modes 0 and 2 it is off either way.
                const bool expected = row.mode[mode] == On || (row.mode[mode] == L && hasRows);
                // The `.*` picks this row's flag out of the returned MenuStates, so a failure
                // names the entry, mode and list state.
                EXPECT_EQ(MenuStatesFor(mode, hasRows).*row.field, expected)
                    << row.entry << ", mode " << mode << (hasRows ? ", rows" : ", empty list");
            }
        }
    }
}

TEST(MenuStatesFor, AnUnknownModeSwitchesEverythingOff) {
    // Modes just above and just below the range, even with rows, must equal a default-built
    // MenuStates.
    EXPECT_EQ(MenuStatesFor(3, true), MenuStates{});
    EXPECT_EQ(MenuStatesFor(-1, true), MenuStates{});
}

// RunMenuStates takes only whether a conversion is running; the mode and the list's rows play no
// part.
TEST(RunMenuStates, RunningAndIdleColumns) {
    const struct {
        const char* entry;
        bool MenuStates::*field;
        bool running, idle;
    } rows[] = {
        {"File > Add", &MenuStates::add, true, true},
        {"File > Add Folder", &MenuStates::addFolder, true, true},
        {"File > Select All", &MenuStates::selectAll, false, true},
        {"File > Remove", &MenuStates::remove, false, true},
        {"File > Clear", &MenuStates::clear, false, true},
        {"Action > Format", &MenuStates::format, false, true},
        {"Action > Convert", &MenuStates::convert, false, true},
        {"Action > Stop Converter", &MenuStates::stopConvert, true, false},
        {"Action > Hot Directories Mode", &MenuStates::hotDir, false, true},
        {"Action > Turn to Batch Mode", &MenuStates::returnMode, false, false},
    };
    // Stop Converter is the only entry on while running and off when idle; Turn to Batch Mode is
    // the only one off in both.
    for (const auto& r : rows) {
        EXPECT_EQ(RunMenuStates(true).*r.field, r.running) << r.entry << ", running";
        EXPECT_EQ(RunMenuStates(false).*r.field, r.idle) << r.entry << ", idle";
    }
}

}  // namespace
}  // namespace pellucor::app
