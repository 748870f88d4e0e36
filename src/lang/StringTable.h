#pragma once
// The program's message and title texts, and the language file they came from.
//
// Both are filled once by the start-up, on the main thread, before any window exists, and only
// read afterwards. No text of the table is built into the program: an entry the language file
// lacks stays empty.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace pellucor::lang {

inline constexpr int kStringTableHighest = 450;
using TStringTable = std::array<std::string, kStringTableHighest + 1>;

// The entries the program shows, by what they say; the numbers are the language files' keys.
enum class Message : int {
    ChooseFolderToAdd = 12,        // title of Add Folder's folder dialog
    RemoveSelected = 13,           // question before removing rows
    RemoveAll = 14,                // question before clearing the list
    ChooseOutputFolder = 15,       // title of Convert's folder dialog
    FileMissing = 16,              // a listed file is gone at Convert
    ConversionFinished = 17,       // the end of a batch run, and whether to show the files
    ChooseInputDirectory = 18,     // title of the hot directory's input folder dialog
    OutputInsideInput = 19,        // the chosen output lies inside the input
    ChooseOutputDirectory = 20,    // title of the hot directory's output folder dialog
    InputIsOrContainsOutput = 21,  // the chosen input is the output or holds it
    InputDirectoryMissing = 22,    // Run's checks, in their order
    OutputDirectoryMissing = 23,
    LogDirectoryMissing = 24,
    LanguageFromNextStart = 25,       // after choosing a language
    Items = 26,                       // "items", after the count of the rows to remove
    OfferToMakeOutputDirectory = 27,  // Run: the output directory does not exist; make it?
    OfferToMakeLogDirectory = 28,     // Run: the log directory does not exist; make it?
    ConversionSummary = 29,           // the end of a batch run with failures: %1 of %2 converted, %3 failed
    ShowConvertedFiles = 30,          // ... and whether to show the converted files
    HotDirIdle = 31,                  // the Hot Directory page while it does not watch
    HotDirWatching = 32,              // ... while it watches %1 and nothing converts
    HotDirConverting = 33,            // ... while it converts %1
    HotDirPercentLeft = 34,           // %1 per cent done, %2 left
    HotDirPercent = 35,               // %1 per cent done, before the time left can be told
    HotDirToday = 36,                 // today's counts: %1 converted, %2 failed
    EditProfilesTitle = 37,           // the profile editor's title, %1 the format
    HelpTitle = 38,                   // the help window's title
    AboutTitle = 39,                  // the About box's title
    FolderCannotBeOpened = 40,        // Open Dir on a folder that is gone: %1
    RestartInLanguage = 41,           // after choosing a language: start again now?
    // The log's line of what a conversion found of its source's picture and did about it
    // (conversion/PictureText): the line, and the steps' words.
    PictureLine = 42,           // Picture: %1: %2, the source and the steps
    ScanProgressive = 43,       // progressive
    ScanTopFirst = 44,          // interlaced, top field first
    ScanBottomFirst = 45,       // interlaced, bottom field first
    ScanSeenInPictures = 46,    // %1, the scan as the sampled pictures showed it (no flags in the file)
    ScanMixed = 47,             // %1, some sampled pictures progressive
    ScanUndetermined = 48,      // the pictures told neither way: left as they are
    FieldsDeinterlaced = 49,    // %1: deinterlaced
    FieldsKeptInterlaced = 50,  // %1: kept interlaced
    PictureCropped = 51,        // cropped %1 to %2 (two sizes, 640x480)
    PictureWideDisc = 52,       // a 16:9 source kept 16:9 on a DVD
    DamagedSummary = 53,        // ... with damaged sources: %1 of %2 whole, %3 damaged, %4 failed
    // The lines of what becomes of each sound track (conversion/SoundText): the line, the track's
    // name, and one pattern per fate (%1 the track, %2 what it is, %3 what it becomes).
    SoundLine = 54,              // Sound: %1: %2, the source and the track's part
    SoundTrackName = 55,         // track %1
    SoundKept = 56,              // %1: %2, kept as %3
    SoundOutputHoldsOne = 57,    // %1: %2, not kept: the output holds one sound track
    SoundNotDecodable = 58,      // %1: %2, not kept: it cannot be decoded
    SoundNoSoundInProfile = 59,  // %1: %2, not kept: the profile writes no sound
    // What a file holds, for its Properties and the file list's Information column
    // (app/MediaText).
    MediaDuration = 60,          // Duration:
    MediaPicture = 61,           // Picture:
    MediaFrameRate = 62,         // Frame rate:
    MediaScan = 63,              // Scan:
    MediaSoundTrack = 64,        // Sound track %1:
    MediaPictureSize = 65,       // %1x%2, shown %3 (the frame's size and its shape on screen)
    MediaNoSound = 66,           // no sound
    MediaOneTrack = 67,          // 1 sound track
    MediaTracks = 68,            // %1 sound tracks
    MediaMono = 69,              // mono
    MediaStereo = 70,            // stereo
    MediaChannels = 71,          // %1 channels
    MediaLanguage = 72,          // language %1
    MediaScanUnknown = 73,       // not told by the file
    MediaNotReadable = 74,       // not readable as a video: %1
    MediaLooking = 75,           // looking at the pictures ...
    MediaSound = 76,             // Sound: (the label of "no sound")
    MediaScanUndetermined = 77,  // the sampled pictures told neither way
    AviFilesFilter = 78,         // the Add dialog's filter: "AVI files (*.avi)"
    ChooseLogDirectory = 79,     // title of the hot directory's log folder dialog
    Item = 80,                   // "item": Items for a count of one
    // The end of a batch run of one file: entries 29 and 53 with their words for one file.
    ConversionSummaryOne = 81,
    DamagedSummaryOne = 82,
    // The fixed words of the memo's and the day log's lines as the window shows them; %1, %2 are
    // the time, a name or a text (app/LogLineText). The log file itself keeps its own words.
    LogTaskBegin = 83,  // Task begin
    LogTaskEnd = 84,    // Task End
    LogMemoLoad = 85,   // [%1]Load: %2 [Success]
    LogMemoSave = 86,   // [%1]Convert to: %2 [Success]
    LogError = 87,      // [Error message]: %1
    LogWarning = 88,    // [Warning]: %1
    LogStart = 89,      // Start: [%1]
    LogLoad = 90,       // Load: %1 [Success]
    LogSave = 91,       // Save to: %1 [Success]
    LogFinish = 92,     // Finish: [%1]
    TakenMark = 93,     // the list's Taken column of a converted row
    UnknownError = 94,  // an error that says nothing of itself
    AboutVersion = 95,  // About: %1 the version, %2 and %3 Qt's, %4 FFmpeg's
    AboutPurpose = 96,  // About: what the program does
    AboutLicence = 97,  // About: the licences
    // A file's Properties: the labels of what the file system says of it (app/PropertiesDialog).
    PropertyName = 98,       // Name:
    PropertyFolder = 99,     // Folder:
    PropertySize = 100,      // Size:
    PropertyBytes = 101,     // %1 (%2 bytes)
    PropertyType = 102,      // Type:
    PropertyModified = 103,  // Modified:
    PropertyState = 104,     // State:
    PropertyMissing = 105,   // The file does not exist.
};

// Entries 0 to 450; a line break written "||" in the file is held as CR LF.
extern TStringTable StringTable;

// The text of a message the program shows.
inline const std::string& Text(Message message) { return StringTable[static_cast<std::size_t>(message)]; }
// The same with %1, %2 ... replaced by the arguments, in one pass (an argument holding "%2" stays
// as it is).
std::string Text(Message message, std::initializer_list<std::string> args);
// Full path of the chosen language file (see FindLanguageFile).
extern std::string LanguageFile;

// For i from 0 to highestIndex (and no further than table reaches): the key i, in decimal
// without leading zeros, of section in the file at filePath. A non-empty value replaces entry i
// with every "||" turned into "\r\n"; an empty or missing one leaves entry i as it was. Neither
// backslashes nor quotes mean anything here.
void LoadStringTable(std::span<std::string> table, int highestIndex, const std::string& filePath,
                     std::string_view section);

// Every occurrence of "||" replaced by lineBreak, scanning left to right ("|||" is a break and a
// bar).
std::string ReplaceLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace pellucor::lang
