/*
 * Holds the constant table that ties each drop-down's object name to a master value list,
 * optionally cut to its first entries. It also derives a format's page name and the dialog caption
 * from the format's caption and the language string table. It reads a language file's [Values]
 * section into a map with lower-cased keys, and ShownValue resolves a stored value to display
 * words through that map. The WMV audio codec position picks one of three format list names.
 */
#include "editor/PageLists.h"

#include "lang/IniFile.h"
#include "lang/StringTable.h"
#include "text/AsciiCase.h"
#include "text/Blanks.h"

#include <array>
#include <filesystem>

namespace pellucor::editor {

namespace {

using namespace std::string_view_literals;

// One table entry: the list's object name, the function that yields its master list, and how many
// leading entries the page shows.
struct ListOfControl {
    std::string_view control;
    ValueList (*items)();
    int count;  // -1: the whole list
};

// A count of 0 or more takes that many leading entries and must not exceed the master list's size;
// -1 keeps the whole list.
ValueList firstOf(ValueList list, int count) { return count < 0 ? list : list.first(static_cast<std::size_t>(count)); }

// Searched linearly by object name, so the first entry with a given name wins. Several pages share
// one master list; the counted entries show only part of it, such as the fixed frame rates or the
// FLV video bit rates.
constexpr auto kLists = std::to_array<ListOfControl>({
    // MPEG
    {"cbbFrameSize", FrameSizes, -1},
    {"cbbAspectRatio", AspectRatios, -1},
    {"cbbBitRate", VideoBitrates, -1},
    {"cbbmpegframerate", FrameRates, kFixedFrameRateCount},
    {"cbbmpegkcompression", MpegCompressions, -1},
    {"cbbmpegconstraint", Constraints, -1},
    {"cbbmpegcodec", AudioCodecs, -1},
    {"cbbAudioBitrate", AudioBitrates, -1},
    {"cbbAudioChannels", Channels, -1},
    {"cbbSampleRate", SampleRates, -1},
    {"cbbmpegcrop", CropChoices, -1},
    // MP4
    {"cbbmp4framesize", FrameSizes, -1},
    {"cbbmp4aspectratio", AspectRatios, -1},
    {"cbbmp4vediobitrate", VideoBitrates, -1},
    {"cbbmp4framerate", FrameRates, -1},
    {"cbbmp4compression", Mp4Compressions, -1},
    {"cbbmp4constraint", Constraints, -1},
    {"cbbmp4audiocodec", AudioCodecs, -1},
    {"cbbmp4audiobitrate", AudioBitrates, kMp4MovAudioBitrateCount},
    {"cbbmp4channels", Channels, -1},
    {"cbbmp4frequency", SampleRates, -1},
    {"cbbmp4crop", CropChoices, -1},
    // WMV
    {"cbbwmvframesize", WmvFrameSizes, -1},
    {"cbbwmvmode", WmvModes, -1},
    {"cbbformat", WmvTvFormats, -1},
    {"cbbwmvvediobitrate", VideoBitrates, -1},
    {"cbbwmvframerate", FrameRates, kFixedFrameRateCount},
    {"cbbwmvcompression", WmvVideoCodecs, -1},
    {"cbbaudioCodec", WmvAudioCodecs, -1},
    {"cbbWMVFormat1", WmvAudioFormats1, -1},
    {"cbbWMVFormat2", WmvAudioFormats2, -1},
    {"cbbWMVFormat3", WmvAudioFormats3, -1},
    // FLV
    {"cbbflvframesize", FrameSizes, -1},
    {"cbbflvaspectratio", AspectRatios, -1},
    {"cbbflvbitrate", VideoBitrates, kFlvVideoBitrateCount},
    {"cbbflvframerate", FrameRates, kFixedFrameRateCount},
    {"cbbflvcompression", FlvCompressions, -1},
    {"cbbflvconstraint", FlvConstraints, -1},
    {"cbbflvaudiocodec", AudioCodecs, -1},
    {"cbbflvaudiobitrate", AudioBitrates, -1},
    {"cbbflvchannels", Channels, -1},
    {"cbbflvfrequency", SampleRates, -1},
    {"cbbflvcrop", CropChoices, -1},
    // MOV
    {"cbbmovframesize", FrameSizes, -1},
    {"cbbmovaspectratio", AspectRatios, -1},
    {"cbbmovvediobitrate", VideoBitrates, -1},
    {"cbbmovframerate", FrameRates, -1},
    {"cbbmovvediocompression", Mp4Compressions, -1},
    {"cbbmovconstraint", Constraints, -1},
    {"cbbmovaudiocodec", AudioCodecs, -1},
    {"cbbmovbitrate", AudioBitrates, kMp4MovAudioBitrateCount},
    {"cbbmovchannels", Channels, -1},
    {"cbbmovfrequency", SampleRates, -1},
    {"cbbmovcrop", CropChoices, -1},
    // MP3
    {"cbbMP3BitRate", Mp3Bits, -1},
    {"cbbMP3Channels", Channels, -1},
    {"cbbMP3SampleRate", SampleRates, -1},
    // WebM
    {"cbbwebmframesize", FrameSizes, -1},
    {"cbbwebmaspectratio", AspectRatios, -1},
    {"cbbwebmvediobitrate", VideoBitrates, -1},
    {"cbbwebmframerate", FrameRates, -1},
    {"cbbwebmcompression", WebmCompressions, -1},
    {"cbbwebmconstraint", Constraints, -1},
    {"cbbwebmaudiocodec", WebmAudioCodecs, -1},
    {"cbbwebmaudiobitrate", AudioBitrates, -1},
    {"cbbwebmchannels", Channels, -1},
    {"cbbwebmfrequency", OpusSampleRates, -1},
    {"cbbwebmcrop", CropChoices, -1},
});

// Built at compile time in the table's order, so AllPageLists yields the names page by page
// exactly as kLists has them.
constexpr auto kListNames = [] {
    std::array<std::string_view, kLists.size()> names{};
    for (std::size_t i = 0; i < kLists.size(); ++i) names[i] = kLists[i].control;
    return names;
}();

// Indexed by the WMV audio codec's list position, 0 to 2.
constexpr std::array kWmvFormatLists{"cbbWMVFormat1"sv, "cbbWMVFormat2"sv, "cbbWMVFormat3"sv};

// Valid format numbers run from 0 to kFormatCount - 1; anything else gives empty results below.
bool isFormat(int format) { return format >= 0 && format < kFormatCount; }

}  // namespace

std::string PageName(int format) {
    // The name is "ts" followed by the format's caption; a number that is no format gives "".
    return isFormat(format) ? "ts" + std::string(Traits(*FormatAt(format)).caption) : "";
}

std::string EditCaption(int format) {
    if (!isFormat(format)) return {};
    const std::string caption(Traits(*FormatAt(format)).caption);
    // The language file's title where it gives one, its %1 the format; the design's otherwise.
    std::string title = lang::Text(lang::Message::EditProfilesTitle);
    // An empty string table entry falls back to the English caption, for example "Edit MPEG
    // Profiles".
    if (title.empty()) return "Edit " + caption + " Profiles";
    // Only the first "%1" is replaced; a title without one is returned unchanged.
    if (const std::size_t at = title.find("%1"); at != std::string::npos) title.replace(at, 2, caption);
    return title;
}

ValueList PageListItems(std::string_view control) {
    for (const ListOfControl& list : kLists)
        if (list.control == control) return firstOf(list.items(), list.count);
    return {};
}

std::span<const std::string_view> AllPageLists() { return kListNames; }

ValueWords ValueWordsOf(const std::string& languageFile) {
    // Keyed as the file's keys are compared: without regard to case.
    const lang::IniFile file{std::filesystem::path(languageFile)};
    ValueWords words;
    // Each key of the section is read in turn. An entry whose text is empty is skipped, so that
    // value later shows as itself.
    for (const std::string& value : file.readSection("Values")) {
        std::string shown = file.readString("Values", value, "");
        // Keys are stored lower-cased so that ShownValue can match them regardless of case. If two
        // keys differ only in case, emplace keeps the first.
        if (!shown.empty()) words.emplace(text::AsciiLower(value), std::move(shown));
    }
    return words;
}

std::string ShownValue(std::string_view value, const ValueWords& words) {
    // The file's keys lose the blanks around them; the WMV formats' names begin with some.
    if (const auto it = words.find(text::AsciiLower(text::TrimBlanks(value))); it != words.end()) return it->second;
    // This built-in wording applies only when the language file has no entry for "1:1".
    if (value == "1:1") return "1:1 (square pixels)";
    return std::string(value);
}

std::string_view WmvFormatListOf(int codecPosition) {
    // Only positions 0 to 2 name a list; -1 (no selection) and larger values give an empty view.
    return codecPosition >= 0 && codecPosition < static_cast<int>(kWmvFormatLists.size())
               ? kWmvFormatLists[static_cast<std::size_t>(codecPosition)]
               : std::string_view{};
}

}  // namespace pellucor::editor
