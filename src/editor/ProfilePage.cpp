/*
 * Describes each editor page as a static table of rows. Each row binds a control's object name to
 * a TcdSettings member through a pointer to member. FillPage walks a format's rows to select lists
 * and fill fields from the settings. WritePage walks the same rows in the same order to store the
 * controls' contents back, optionally logging each write. PageRows turns the tables into the
 * layout rows BuildPage consumes, and EditorCouldStore asks every row of every format whether a
 * value could come out of the editor. WMV adds page logic of its own: the mode enables the peak
 * field, and the audio codec picks which of three overlapping format lists is visible.
 */
#include "editor/ProfilePage.h"

#include "editor/PageLists.h"
#include "editor/ValueLists.h"
#include "settings/OutputFormats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include "settings/cdSettings.h"

namespace pellucor::editor {

namespace {

// The member pointer of type T is what reads and writes go through. The name is what
// PageProperties lists, what rowTakes compares against, and what the write log records.
template <class T>
struct Property {
    std::string_view name;
    T TcdSettings::*member;
};

// The settings' names are also the names the write log reports, so both come from one token.
#define EDITOR_PROPERTY(member)                                                                                        \
    Property<decltype(TcdSettings::member)> { #member, &TcdSettings::member }

// This field is enabled only while the WMV mode list stands at position kVbrPeak, that is,
// position 2.
constexpr std::string_view kVideoPeakField = "edtPeakbitrate";
constexpr int kVbrPeak = 2;
// This is the highest value rowTakes lets a Field row accept; the field itself stores whatever
// text it holds.
constexpr int kHighestPeak = 100000;  // kbps

// Counts the list as the page shows it, cut to its leading entries, so positions beyond what the
// page holds are rejected.
int countOf(std::string_view list) { return static_cast<int>(PageListItems(list).size()); }

// Opening: a looked-up position selects an entry only when the page's list has it.
class Filler {
public:
    explicit Filler(PageControls& page) : page_(page) {}

    // The page list's count goes along, so a looked-up position the page lacks selects nothing.
    void select(std::string_view list, int position) { page_.select(list, PagePosition(position, countOf(list))); }
    // Here the setting holds a stored position, which StoredPosition checks against the page
    // list's count.
    void stored(std::string_view list, std::int32_t value) { page_.select(list, StoredPosition(value, countOf(list))); }
    void text(std::string_view field, const std::string& value) { page_.setText(field, value); }

private:
    PageControls& page_;
};

// OK: each step stores what its control holds; the log records the writes in their order.
class Writer {
public:
    // log may be null, and then writes happen without being recorded.
    Writer(PageControls& page, TcdSettings& settings, WriteLog* log) : page_(page), settings_(settings), log_(log) {}

    void listText(Property<std::string> property, std::string_view list) {
        // A list opened on a value it lacks has no selection; storing its empty text would wipe
        // a value the user never touched.
        if (page_.position(list) >= 0) store(property, page_.text(list));
    }
    // A position of -1 means no entry is selected, and the setting keeps its old value.
    void listPosition(Property<std::int32_t> property, std::string_view list) {
        const int position = page_.position(list);
        if (position >= 0) store(property, position);
    }
    // The field's text is stored as it stands, empty or not.
    void fieldText(Property<std::string> property, std::string_view field) { store(property, page_.text(field)); }
    // Width and height follow the frame size just stored, through the page's hidden fields.
    // The list's text is that frame size; an unknown one (no selection) keeps both as they were.
    void size(std::string_view frameList, std::string_view widthField, std::string_view heightField,
              Property<std::string> width, Property<std::string> height) {
        // If the frame size list's text does not split into a width and height, for instance when
        // nothing is selected, neither field nor setting is touched.
        const auto split = SplitFrameSize(page_.text(frameList));
        if (!split) return;
        // The hidden fields are set first and the settings are then read back from them, so the
        // stored width and height are exactly the fields' texts. Both are logged after the frame
        // size.
        page_.setText(widthField, split->width);
        page_.setText(heightField, split->height);
        fieldText(width, widthField);
        fieldText(height, heightField);
    }
    template <class T>
    void store(Property<T> property, const T& value) {
        // The setting is assigned through the member pointer first; the log entry pairs the
        // property's name with the value just written.
        settings_.*property.member = value;
        if (log_) log_->push_back({std::string(property.name), value});
    }

private:
    PageControls& page_;
    TcdSettings& settings_;
    WriteLog* log_;
};

using Lookup = int (*)(std::string_view);

// One control of a page and the setting it shows, or a heading or note of the page. Opening
// fills the control from the setting, OK writes the setting from the control; both walk a
// page's rows in the order OK writes them. The rest says how BuildPage lays the control out.
struct Row {
    // The kind decides which branch fillRow, writeRow, rowTakes and PageRows take. List, Fixed,
    // Field and Name rows must hold a string property and Position rows an int32 one, or std::get
    // throws.
    enum class Kind {
        List,      // a list selected by looking its setting's text up; OK stores the entry's text
        Fixed,     // a list of one choice, selected at `position`; OK stores the entry's text
        Position,  // a list selected at its stored position; OK stores the position
        Field,     // a field of digits; OK stores its text
        Size,      // OK stores the width and height the frame size list names (fields below)
        Name,      // OK stores the text of the entry selected in a list filled by an earlier row
        Heading,   // no setting: a section's title
        Note,      // no setting: a text below the controls
    } kind;
    std::string_view control;
    // Heading and Note rows keep this default, whose name is empty.
    std::variant<Property<std::string>, Property<std::int32_t>> property = Property<std::string>{};
    Lookup lookup = nullptr;
    int position = 0;  // Fixed: the entry; Field: the highest number it takes
    // Size: the page's hidden width and height fields and the settings they fill.
    std::string_view widthField = {}, heightField = {};
    // For a Size row, property holds the width setting and this member holds the height setting.
    Property<std::string> height = {};
    // The page's make-up: a heading's or note's text, the control's label and unit, its place
    // and its position in the tab order (a Size row's two fields take tab and tab + 1).
    std::string_view text = {};
    PageText label = {}, unit = {};
    PagePlace place = {};
    // -1 is for rows never given a tab position, such as Name rows.
    int tab = -1;

    // Each builder returns a changed copy, so a row can be written as a chain:
    // list(…).labelled(…).at(1).tabbed(0).
    Row labelled(std::string_view name, std::string_view caption) const {
        Row r = *this;
        r.label = {name, caption};
        return r;
    }
    Row in(std::string_view name, std::string_view caption) const {
        Row r = *this;
        r.unit = {name, caption};
        return r;
    }
    // The default column 1 leaves column 0 free for a label placed to the left.
    Row at(int line, int column = 1, int span = 1) const {
        Row r = *this;
        r.place.line = line;
        r.place.column = column;
        r.place.span = span;
        return r;
    }
    // The label on the line above the control, in the block below the page's grid.
    Row below(int line, int column, int span = 1) const {
        Row r = at(line, column, span);
        r.place.above = true;
        r.place.grid = 1;
        return r;
    }
    Row tabbed(int position) const {
        Row r = *this;
        r.tab = position;
        return r;
    }
};

// Aggregate initialisation fills kind, control, property and lookup in declaration order;
// everything after them keeps its default.
Row list(std::string_view control, Property<std::string> p, Lookup lookup) {
    return {Row::Kind::List, control, p, lookup};
}
Row fixed(std::string_view control, Property<std::string> p) { return {Row::Kind::Fixed, control, p}; }
Row position(std::string_view control, Property<std::int32_t> p) { return {Row::Kind::Position, control, p}; }
// A field of the digits of a number from 1 to highest.
Row field(std::string_view control, Property<std::string> p, int highest) {
    // highest lands in position, the member that holds a Field row's upper bound.
    return {Row::Kind::Field, control, p, nullptr, highest};
}
Row name(std::string_view list, Property<std::string> p) { return {Row::Kind::Name, list, p}; }
Row size(std::string_view frameList, std::string_view widthField, std::string_view heightField,
         Property<std::string> width, Property<std::string> height, int tab) {
    // The hidden fields take tab and tab + 1; the frame size list goes in control.
    Row row{Row::Kind::Size, frameList, width, nullptr, 0, widthField, heightField, height};
    row.tab = tab;
    return row;
}
Row heading(std::string_view label, std::string_view text, int line) {
    // The label's object name goes in control and the title in text; only the place's line is set.
    Row row{Row::Kind::Heading, label};
    row.text = text;
    row.place.line = line;
    return row;
}
Row note(std::string_view label, std::string_view text) {
    Row row{Row::Kind::Note, label};
    row.text = text;
    return row;
}

// Short name for the rows below; #undef ends it after rowsOf.
#define P EDITOR_PROPERTY

// Each page's rows in the order OK writes them; the headings stand where they show.
const std::vector<Row>& rowsOf(OutputFormat format) {
    // Each table is built once, on first use. Its order is the order OK writes the settings, while
    // the tab numbers set focus order on their own. For example, the MPEG page puts the constraint
    // list after the size row but gives it tab 11.
    static const std::vector<Row> mpeg = {
        heading("lblimg", "Image", 0),
        list("cbbFrameSize", P(MPEGFrameSize), FrameSizeIndex).labelled("lblFrameSize", "Frame Size:").at(1).tabbed(0),
        list("cbbAspectRatio", P(MPEGAspectRatio), AspectRatioIndex)
            .labelled("lblAspectRatio", "Aspect Ratio:")
            .at(2)
            .tabbed(1),
        heading("lblVedio", "Video", 4),
        list("cbbBitRate", P(MPEGTragetBitrate), VideoBitrateIndex)
            .labelled("lblBitRate", "Target Bitrates:")
            .in("lbl6", "(kbps)")
            .at(5)
            .tabbed(2),
        list("cbbmpegframerate", P(MPEGFrameRate), FrameRateIndex).labelled("Label23", "Frame Rate:").at(6).tabbed(6),
        list("cbbmpegkcompression", P(MPEGCompression), MpegCompressionPosition)
            .labelled("Label47", "Video Compression:")
            .at(7)
            .tabbed(7),
        heading("lblAudio", "Audio", 10),
        list("cbbmpegcodec", P(MPEGAudioCodec), AudioCodecIndex).labelled("Label48", "Audio Codec:").at(11).tabbed(8),
        list("cbbAudioChannels", P(MPEGAudioChannels), ChannelPosition)
            .labelled("lblChannels", "Channels:")
            .at(12)
            .tabbed(4),
        list("cbbAudioBitrate", P(MPEGAudioBitrate), AudioBitrateIndex)
            .labelled("lblAudioBitRate", "Bitrates:")
            .in("lbl2", "(kbps)")
            .at(11, 3)
            .tabbed(3),
        list("cbbSampleRate", P(MPEGAudioFrequency), SampleRateIndex)
            .labelled("lblFrequency", "Frequency:")
            .in("lbl3", "(HZ)")
            .at(12, 3)
            .tabbed(5),
        size("cbbFrameSize", "edtWidth", "edtHeight", P(MPEGWidth), P(MPEGHeight), 9),
        list("cbbmpegconstraint", P(MPEGConstraint), ConstraintIndex)
            .labelled("Label49", "Constraint:")
            .at(8)
            .tabbed(11),
        position("cbbmpegcrop", P(MPEGCropBlackBars)).labelled("lblmpegcrop", "Crop black bars:").at(3).tabbed(12),
    };
    // The same layout as MPEG, with its own tab numbers; the hidden width and height fields take
    // tabs 9 and 10.
    static const std::vector<Row> mp4 = {
        heading("Label33", "Image", 0),
        list("cbbmp4framesize", P(MP4FrameSize), FrameSizeIndex).labelled("Label35", "Frame Size:").at(1).tabbed(0),
        list("cbbmp4aspectratio", P(MP4AspectRatio), AspectRatioIndex)
            .labelled("Label34", "Aspect Ratio:")
            .at(2)
            .tabbed(1),
        heading("Label36", "Video", 4),
        list("cbbmp4vediobitrate", P(MP4TragetBitrate), VideoBitrateIndex)
            .labelled("Label39", "Target Bitrates:")
            .in("lbl7", "(kbps)")
            .at(5)
            .tabbed(2),
        list("cbbmp4framerate", P(MP4FrameRate), FrameRateIndex).labelled("Label38", "Frame Rate:").at(6).tabbed(3),
        list("cbbmp4compression", P(MP4Compression), Mp4CompressionPosition)
            .labelled("Label37", "Video Compression:")
            .at(7)
            .tabbed(4),
        heading("Label40", "Audio", 10),
        list("cbbmp4audiocodec", P(MP4AudioCodec), AudioCodecIndex)
            .labelled("Label41", "Audio Codec:")
            .at(11)
            .tabbed(5),
        list("cbbmp4audiobitrate", P(MP4AudioBitrate), AudioBitrateIndex)
            .labelled("Label44", "Bitrates:")
            .in("Label45", "(kbps)")
            .at(11, 3)
            .tabbed(7),
        list("cbbmp4channels", P(MP4AudioChannels), ChannelPosition).labelled("Label42", "Channels:").at(12).tabbed(6),
        list("cbbmp4frequency", P(MP4AudioFrequency), SampleRateIndex)
            .labelled("Label43", "Frequency:")
            .in("Label46", "(HZ)")
            .at(12, 3)
            .tabbed(8),
        size("cbbmp4framesize", "edtmp4width", "edtmp4height", P(MP4Width), P(MP4Height), 9),
        list("cbbmp4constraint", P(MP4constraint), ConstraintIndex)
            .labelled("lblconstraint", "Constraint:")
            .at(8)
            .tabbed(11),
        position("cbbmp4crop", P(MP4CropBlackBars)).labelled("lblmp4crop", "Crop black bars:").at(3).tabbed(12),
    };
    // The three audio format lists share one place. Only the first has a label, and
    // ShowFormatListOf leaves just the selected codec's list visible. The Name rows write after
    // the positions, and PageRows drops them because their lists are rows of their own.
    static const std::vector<Row> wmv = {
        heading("Label19", "Image", 0),
        list("cbbwmvframesize", P(WMVFrameSize), WmvFrameSizePosition)
            .labelled("Label22", "Frame Size:")
            .at(1)
            .tabbed(0),
        heading("Label20", "Video", 2),
        position(kWmvModeList, P(WMVVedioMode)).labelled("lblmdoe", "Mode:").at(3).tabbed(5),
        field(kVideoPeakField, P(WMVPeakBitrate), kHighestPeak)
            .labelled("lblpeakbitrate", "Peak bit rate:")
            .in("lbl12", "(kbps)")
            .at(3, 3)
            .tabbed(6),
        position("cbbformat", P(WMVTVFormat)).labelled("lbltvformat", "TV Format:").at(4).tabbed(4),
        list("cbbwmvvediobitrate", P(WMVTragetBitrate), VideoBitrateIndex)
            .labelled("Label26", "Target Bitrates:")
            .in("lbl8", "(kbps)")
            .at(5)
            .tabbed(3),
        list("cbbwmvframerate", P(WMVFramerate), FrameRateIndex).labelled("Label25", "Frame Rate:").at(6).tabbed(2),
        position("cbbwmvcompression", P(WMVVedioCodec)).labelled("Label24", "Video Codec:").at(7, 1, 4).tabbed(1),
        heading("Label21", "Audio", 9),
        position(kWmvAudioCodecList, P(WMVAudioCodec)).labelled("Label27", "Audio Codec:").below(1, 0, 3).tabbed(7),
        // All three format positions, the hidden lists' as they stand: each codec keeps its own.
        // The three stand in one place; the codec's is the one shown.
        position("cbbWMVFormat1", P(WMVAudioFormat1)).labelled("lblformat", "Format:").below(3, 0).tabbed(8),
        position("cbbWMVFormat2", P(WMVAudioFormat2)).below(3, 0).tabbed(12),
        position("cbbWMVFormat3", P(WMVAudioFormat3)).below(3, 0).tabbed(13),
        field("edtauPeakbitrate", P(WMVAudioPeakBitrate), kHighestPeak)
            .labelled("Label28", "Peak bit rate:")
            .in("Label31", "(kbps)")
            .below(3, 1)
            .tabbed(9),
        size("cbbwmvframesize", "edtwmvwidth", "edtwmvheight", P(WMVWidth), P(WMVHeight), 10),
        // The names the encoder is given, character for character (leading blanks included); the
        // audio format's comes from the list of the selected codec (writePage).
        name("cbbwmvcompression", P(G_WMVVedioCodec)),
        name(kWmvAudioCodecList, P(G_WMVAudioCodec)),
        note("lblwmvwritten",
             "Files are written as Windows Media Video 8 with Windows Media Audio 2, whatever codecs are chosen "
             "above: they are the Windows Media encoders there are on Linux."),
    };
    // The Fixed rows select entry 0, since position keeps its default. Their stored text is that
    // entry's, whatever it is.
    static const std::vector<Row> flv = {
        heading("Label52", "Image", 0),
        list("cbbflvframesize", P(FLVFrameSize), FrameSizeIndex).labelled("Label2", "Frame Size:").at(1).tabbed(4),
        list("cbbflvaspectratio", P(FLVAspectRatio), AspectRatioIndex)
            .labelled("Label51", "Aspect Ratio:")
            .at(2)
            .tabbed(5),
        heading("Label3", "Video", 4),
        list("cbbflvbitrate", P(FLVTragetBitrate), VideoBitrateIndex)
            .labelled("lblFLVBitRate", "Video Bitrates:")
            .in("lbl5", "(kbps)")
            .at(5)
            .tabbed(0),
        list("cbbflvframerate", P(FLVFrameRate), FrameRateIndex).labelled("Label54", "Frame Rate:").at(6).tabbed(7),
        fixed("cbbflvcompression", P(FLVCompression)).labelled("Label55", "Video Compression:").at(7).tabbed(8),
        fixed("cbbflvconstraint", P(FLVConstraint)).labelled("Label56", "Constraint:").at(8).tabbed(9),
        heading("Label4", "Audio", 10),
        // The audio section's unit stands level with its first row.
        list("cbbflvaudiocodec", P(FLVAudioCodec), AudioCodecIndex)
            .labelled("Label53", "Audio Codec:")
            .in("lbl9", "(kbps)")
            .at(11)
            .tabbed(6),
        list("cbbflvaudiobitrate", P(FLVAudioBitrate), AudioBitrateIndex)
            .labelled("lblflvauidobitrate", "Audio Bitrates:")
            .at(12)
            .tabbed(1),
        list("cbbflvchannels", P(FLVAudioChannels), ChannelPosition)
            .labelled("lblflvaudiochannels", "Channels:")
            .at(13)
            .tabbed(2),
        list("cbbflvfrequency", P(FLVAudioFrequency), SampleRateIndex)
            .labelled("lblflvaudiofrequency", "Frequency:")
            .in("lbl10", "(HZ)")
            .at(14)
            .tabbed(3),
        size("cbbflvframesize", "edtflvwidth", "edtflvheight", P(FLVWidth), P(FLVHeight), 10),
        position("cbbflvcrop", P(FLVCropBlackBars)).labelled("lblflvcrop", "Crop black bars:").at(3).tabbed(12),
    };
    // Width and height take tabs 10 and 11, between the constraint (9) and crop (12).
    static const std::vector<Row> mov = {
        heading("Label5", "Image", 0),
        list("cbbmovframesize", P(MOVFrameSize), FrameSizeIndex).labelled("Label6", "Frame Size:").at(1).tabbed(0),
        list("cbbmovaspectratio", P(MOVAspectRatio), AspectRatioIndex)
            .labelled("Label7", "Aspect Ratio:")
            .at(2)
            .tabbed(1),
        heading("Label8", "Video", 4),
        list("cbbmovvediobitrate", P(MOVTragetBitrate), VideoBitrateIndex)
            .labelled("Label9", "Target Bitrates:")
            .in("lbl11", "(kbps)")
            .at(5)
            .tabbed(2),
        list("cbbmovframerate", P(MOVFrameRate), FrameRateIndex).labelled("Label10", "Frame Rate:").at(6).tabbed(3),
        list("cbbmovvediocompression", P(MOVCompression), Mp4CompressionPosition)
            .labelled("Label11", "Video Compression:")
            .at(7)
            .tabbed(4),
        heading("Label12", "Audio", 10),
        list("cbbmovaudiocodec", P(MOVAudioCodec), AudioCodecIndex)
            .labelled("Label13", "Audio Codec:")
            .at(11)
            .tabbed(5),
        list("cbbmovbitrate", P(MOVAudioBitrate), AudioBitrateIndex)
            .labelled("Label14", "Bitrates:")
            .in("Label15", "(kbps)")
            .at(11, 3)
            .tabbed(6),
        list("cbbmovchannels", P(MOVAudioChannels), ChannelPosition).labelled("Label18", "Channels:").at(12).tabbed(8),
        list("cbbmovfrequency", P(MOVAudioFrequency), SampleRateIndex)
            .labelled("Label17", "Frequency:")
            .in("Label16", "(HZ)")
            .at(12, 3)
            .tabbed(7),
        size("cbbmovframesize", "edtmovwidth", "edtmovheight", P(MOVWidth), P(MOVHeight), 10),
        list("cbbmovconstraint", P(MOVconstraint), ConstraintIndex).labelled("Label50", "Constraint:").at(8).tabbed(9),
        position("cbbmovcrop", P(MOVCropBlackBars)).labelled("lblmovcrop", "Crop black bars:").at(3).tabbed(12),
    };
    static const std::vector<Row> mp3 = {
        heading("Label1", "Audio", 0),
        list("cbbMP3BitRate", P(MP3Bitrate), Mp3BitsPosition)
            .labelled("lblMP3BitRate", "BPS:")
            .in("lbl1", "(bit)")
            .at(1)
            .tabbed(0),
        list("cbbMP3SampleRate", P(MP3Samplerate), SampleRateIndex)
            .labelled("lblMP3Frequency", "Frequency:")
            .in("lbl4", "(HZ)")
            .at(3)
            .tabbed(2),
        list("cbbMP3Channels", P(MP3Channels), Mp3ChannelPosition)
            .labelled("lblMP3Channels", "Channels:")
            .at(2)
            .tabbed(1),
    };
    // The audio codec is a Fixed row with a single choice, and sample rates come from the Opus
    // list rather than the shared one.
    static const std::vector<Row> webm = {
        heading("lblwebmimage", "Image", 0),
        list("cbbwebmframesize", P(WEBMFrameSize), FrameSizeIndex)
            .labelled("lblwebmframesize", "Frame Size:")
            .at(1)
            .tabbed(0),
        list("cbbwebmaspectratio", P(WEBMAspectRatio), AspectRatioIndex)
            .labelled("lblwebmaspectratio", "Aspect Ratio:")
            .at(2)
            .tabbed(1),
        heading("lblwebmvideo", "Video", 4),
        list("cbbwebmvediobitrate", P(WEBMTragetBitrate), VideoBitrateIndex)
            .labelled("lblwebmvediobitrate", "Target Bitrates (kbps):")
            .at(5)
            .tabbed(2),
        list("cbbwebmframerate", P(WEBMFrameRate), FrameRateIndex)
            .labelled("lblwebmframerate", "Frame Rate:")
            .at(6)
            .tabbed(3),
        list("cbbwebmcompression", P(WEBMCompression), WebmCompressionPosition)
            .labelled("lblwebmcompression", "Video Compression:")
            .at(7)
            .tabbed(4),
        heading("lblwebmaudio", "Audio", 9),
        fixed("cbbwebmaudiocodec", P(WEBMAudioCodec)).labelled("lblwebmaudiocodec", "Audio Codec:").at(10).tabbed(6),
        list("cbbwebmaudiobitrate", P(WEBMAudioBitrate), AudioBitrateIndex)
            .labelled("lblwebmaudiobitrate", "Bitrates (kbps):")
            .at(11)
            .tabbed(7),
        list("cbbwebmchannels", P(WEBMAudioChannels), ChannelPosition)
            .labelled("lblwebmchannels", "Channels:")
            .at(12)
            .tabbed(8),
        list("cbbwebmfrequency", P(WEBMAudioFrequency), OpusSampleRatePosition)
            .labelled("lblwebmfrequency", "Frequency (Hz):")
            .at(13)
            .tabbed(9),
        size("cbbwebmframesize", "edtwebmwidth", "edtwebmheight", P(WEBMWidth), P(WEBMHeight), 10),
        list("cbbwebmconstraint", P(WEBMconstraint), ConstraintIndex)
            .labelled("lblwebmconstraint", "Constraint:")
            .at(8)
            .tabbed(5),
        position("cbbwebmcrop", P(WEBMCropBlackBars)).labelled("lblwebmcrop", "Crop black bars:").at(3).tabbed(12),
    };
    // Indexed by IndexOf(format), so the order here must follow the formats' numbering.
    static const std::array<const std::vector<Row>*, kOutputFormatCount> pages = {&mpeg, &mp4, &wmv, &flv,
                                                                                  &mov,  &mp3, &webm};
    // Returns a reference to a static table, so callers may keep it.
    return *pages[static_cast<std::size_t>(IndexOf(format))];
}

#undef P

// Opening touches the controls only, never the settings. List rows turn the setting's text into a
// position through the row's lookup, and the Filler then checks that position against the page
// list.
void fillRow(const Row& row, const TcdSettings& s, Filler& f) {
    switch (row.kind) {
    case Row::Kind::List:
        f.select(row.control, row.lookup(s.*std::get<Property<std::string>>(row.property).member));
        break;
    case Row::Kind::Fixed: f.select(row.control, row.position); break;
    case Row::Kind::Position: f.stored(row.control, s.*std::get<Property<std::int32_t>>(row.property).member); break;
    case Row::Kind::Field: f.text(row.control, s.*std::get<Property<std::string>>(row.property).member); break;
    case Row::Kind::Size:  // the hidden width and height fields stay empty until OK
    case Row::Kind::Name:
    case Row::Kind::Heading:
    case Row::Kind::Note: break;
    }
}

// List, Fixed and Name rows all store the selected entry's text, and only when something is
// selected.
void writeRow(const Row& row, Writer& w) {
    switch (row.kind) {
    case Row::Kind::List:
    case Row::Kind::Fixed:
    case Row::Kind::Name: w.listText(std::get<Property<std::string>>(row.property), row.control); break;
    case Row::Kind::Position: w.listPosition(std::get<Property<std::int32_t>>(row.property), row.control); break;
    case Row::Kind::Field: w.fieldText(std::get<Property<std::string>>(row.property), row.control); break;
    case Row::Kind::Size:
        w.size(row.control, row.widthField, row.heightField, std::get<Property<std::string>>(row.property), row.height);
        break;
    case Row::Kind::Heading:
    case Row::Kind::Note: break;
    }
}

// Reads the name from whichever property type the row holds; Heading and Note rows give an empty
// name.
std::string_view nameOf(const Row& row) {
    return std::visit([](const auto& p) { return p.name; }, row.property);
}

// Every character of the text must belong to the number: "12" gives 12, while "12 kbps", " 12" and
// "" give nothing.
std::optional<double> numberIn(std::string_view text) {
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// A number from the lowest to the highest number of `numbers`, or one of the entries of `words`
// that are no number. A list without numbers judges nothing.
bool fitsList(std::span<const std::string> numbers, std::span<const std::string> words, std::string_view value) {
    // For example, entries "64", "128" and "320" give lowest 64 and highest 320. Then "200" fits
    // even though it is not an entry, while "400" and "32" do not.
    std::optional<double> lowest, highest;
    for (const std::string& entry : numbers) {
        if (const std::optional<double> n = numberIn(entry)) {
            lowest = lowest ? std::min(*lowest, *n) : *n;
            highest = highest ? std::max(*highest, *n) : *n;
        }
    }
    // With no numeric entry there is no range, so any value passes.
    if (!lowest) return true;
    // Non-numeric entries of words must match exactly, with case and blanks as they are.
    for (const std::string& entry : words)
        if (!numberIn(entry) && entry == value) return true;
    const std::optional<double> n = numberIn(value);
    return n && *n >= *lowest && *n <= *highest;
}
// Here a single list provides both the numeric range and the words.
bool fitsList(std::span<const std::string> entries, std::string_view value) {
    return fitsList(entries, entries, value);
}

// The master list a lookup looks in, or none. A page list may show only its first entries, yet
// a value of the whole list (a preset's, an earlier version's) is still one the profile holds.
ValueList masterOf(Lookup lookup) {
    // Only these lookups have a master list; any other lookup, such as a compression position,
    // gives an empty list, and the page list is used instead.
    const std::pair<Lookup, ValueList (*)()> masters[] = {
        {FrameSizeIndex, FrameSizes},   {AspectRatioIndex, AspectRatios}, {VideoBitrateIndex, VideoBitrates},
        {FrameRateIndex, FrameRates},   {AudioCodecIndex, AudioCodecs},   {AudioBitrateIndex, AudioBitrates},
        {SampleRateIndex, SampleRates}, {ConstraintIndex, Constraints},
    };
    for (const auto& [l, list] : masters)
        if (l == lookup) return list();
    return {};
}

std::vector<std::string> textsOf(ValueList list) { return {list.begin(), list.end()}; }

// A width (side 0) or height (side 1) of a frame size list, or 0, the source's own, where the
// list has "Original".
bool fitsSizes(ValueList sizes, int side, std::string_view value) {
    // Entries that do not split into a width and height are skipped, and a length of "0" marks the
    // source's own size.
    std::vector<std::string> sides;
    bool original = false;
    for (std::string_view size : sizes) {
        const auto split = SplitFrameSize(size);
        if (!split) continue;
        const std::string& length = side == 0 ? split->width : split->height;
        if (length == "0")
            original = true;
        else
            sides.push_back(length);
    }
    // For example, widths 320, 640 and 720 with "Original" accept "0" and "500" but not "800". If
    // only "0" sizes split, sides is empty and any value passes.
    return (original && value == "0") || fitsList(sides, value);
}

bool rowTakes(const Row& row, std::string_view property, std::string_view value) {
    switch (row.kind) {
    case Row::Kind::List:
    case Row::Kind::Fixed: {
        // A row bound to another property has no say and passes, so only rows naming the property
        // can reject a value.
        if (nameOf(row) != property) return true;
        // The numbers span the whole list's; the words are the page's own ("Same as source").
        const std::vector<std::string> page = textsOf(PageListItems(row.control));
        const ValueList master = row.kind == Row::Kind::List ? masterOf(row.lookup) : ValueList{};
        // List rows take their numeric range from the master list where there is one and their
        // words from the page; Fixed rows use the page list for both.
        return fitsList(master.empty() ? page : textsOf(master), page, value);
    }
    case Row::Kind::Position: {
        if (nameOf(row) != property) return true;
        const std::optional<double> n = numberIn(value);
        // The value must be a whole number, so "2.5" fails, and it must be a stored position the
        // page list can show.
        return n && *n == static_cast<int>(*n) &&
               StoredPosition(static_cast<std::int32_t>(*n), countOf(row.control)) >= 0;
    }
    case Row::Kind::Field: {
        if (nameOf(row) != property) return true;
        const std::optional<double> n = numberIn(value);
        // Accepts numbers from 1 to the row's highest, so "0" and "100001" are rejected.
        return n && *n >= 1 && *n <= row.position;
    }
    case Row::Kind::Size:
        // The Size row answers for its width property (side 0) and its height property (side 1)
        // against the frame size list's sizes.
        if (nameOf(row) == property) return fitsSizes(PageListItems(row.control), 0, value);
        if (row.height.name == property) return fitsSizes(PageListItems(row.control), 1, value);
        return true;
    case Row::Kind::Name:
    case Row::Kind::Heading:
    case Row::Kind::Note: return true;
    }
    // Reached only if a kind outside the enumerators turns up.
    return true;
}

}  // namespace

// Lists the settings a page writes, in write order. A Size row adds two names, width then height;
// Name rows count; headings and notes add nothing.
std::vector<std::string_view> PageProperties(OutputFormat format) {
    std::vector<std::string_view> names;
    for (const Row& row : rowsOf(format)) {
        switch (row.kind) {
        case Row::Kind::Heading:
        case Row::Kind::Note: break;
        case Row::Kind::Size:
            names.push_back(nameOf(row));
            names.push_back(row.height.name);
            break;
        default: names.push_back(nameOf(row)); break;
        }
    }
    return names;
}

// A value passes only if every row of every format that names the property accepts it. A property
// no row names passes.
bool EditorCouldStore(std::string_view property, std::string_view value) {
    for (OutputFormat format : kOutputFormats)
        for (const Row& row : rowsOf(format))
            if (!rowTakes(row, property, value)) return false;
    return true;
}

// Lists, Fixed and Position rows all become list rows, and Position rows are marked in the last
// member. A Size row yields two hidden rows with no label or place, tabbed at tab and tab + 1; a
// Note carries no place, because BuildPage stacks notes below the grids.
std::vector<PageRow> PageRows(OutputFormat format) {
    std::vector<PageRow> rows;
    for (const Row& row : rowsOf(format)) {
        switch (row.kind) {
        case Row::Kind::List:
        case Row::Kind::Fixed:
        case Row::Kind::Position:
            rows.push_back({PageRow::Kind::List,
                            row.control,
                            {},
                            row.label,
                            row.unit,
                            row.place,
                            row.tab,
                            row.kind == Row::Kind::Position});
            break;
        case Row::Kind::Field:
            rows.push_back({PageRow::Kind::Digits, row.control, {}, row.label, row.unit, row.place, row.tab});
            break;
        case Row::Kind::Size:
            rows.push_back({PageRow::Kind::Hidden, row.widthField, {}, {}, {}, {}, row.tab});
            rows.push_back({PageRow::Kind::Hidden, row.heightField, {}, {}, {}, {}, row.tab + 1});
            break;
        case Row::Kind::Name: break;  // the list it reads is a row of its own
        case Row::Kind::Heading:
            rows.push_back({PageRow::Kind::Heading, row.control, row.text, {}, {}, row.place});
            break;
        case Row::Kind::Note: rows.push_back({PageRow::Kind::Note, row.control, row.text}); break;
        }
    }
    return rows;
}

void FillPage(OutputFormat format, const TcdSettings& settings, PageControls& page) {
    Filler f(page);
    for (const Row& row : rowsOf(format)) fillRow(row, settings, f);
    // The WMV steps must follow the row pass, because they read the positions it just selected.
    if (format != OutputFormat::WMV) return;
    // The peak field is enabled only when the mode stands at position kVbrPeak; no selection (-1)
    // disables it.
    page.setEnabled(kVideoPeakField, page.position(kWmvModeList) == kVbrPeak);
    ShowFormatListOf(page, page.position(kWmvAudioCodecList));
}

// Writes the settings in row order. WMV also records the audio format's name, taken from the text
// of the format list that belongs to the selected codec.
void WritePage(OutputFormat format, PageControls& page, TcdSettings& settings, WriteLog* log) {
    Writer w(page, settings, log);
    for (const Row& row : rowsOf(format)) writeRow(row, w);
    if (format != OutputFormat::WMV) return;
    const std::string_view formatList = WmvFormatListOf(page.position(kWmvAudioCodecList));
    // A codec position outside 0 to 2, including none selected, leaves G_WMVAudioFormat as it was.
    if (!formatList.empty()) w.listText(EDITOR_PROPERTY(G_WMVAudioFormat), formatList);
}

// Unlike other controls, the mode is written to the settings (and logged) as soon as it changes,
// before OK.
void ApplyModeChange(PageControls& page, TcdSettings& settings, WriteLog* log) {
    Writer w(page, settings, log);
    w.listPosition(EDITOR_PROPERTY(WMVVedioMode), kWmvModeList);
    page.setEnabled(kVideoPeakField, page.position(kWmvModeList) == kVbrPeak);
}

// Shows the new codec's format list and selects its first entry. Nothing is written; OK stores it
// later.
void ApplyAudioCodecChange(PageControls& page) {
    const int codec = page.position(kWmvAudioCodecList);
    const std::string_view formatList = WmvFormatListOf(codec);
    if (formatList.empty()) return;
    ShowFormatListOf(page, codec);
    page.select(formatList, 0);
}

// An unknown codec position leaves all three lists as they are. Otherwise the codec's list is
// shown and the other two are hidden.
void ShowFormatListOf(PageControls& page, int codecPosition) {
    if (WmvFormatListOf(codecPosition).empty()) return;
    page.setVisible(WmvFormatListOf(codecPosition), true);
    for (int codec = 0; codec < 3; ++codec)
        if (codec != codecPosition) page.setVisible(WmvFormatListOf(codec), false);
}

}  // namespace pellucor::editor
