#include "editor/ProfilePage.h"

#include "editor/PageLists.h"
#include "editor/ValueLists.h"
#include "settings/OutputFormats.h"

#include <array>
#include "settings/cdSettings.h"

namespace pellucor::editor {

namespace {

template <class T>
struct Property {
    std::string_view name;
    T TcdSettings::*member;
};

// The settings' names are also the names the write log reports, so both come from one token.
#define EDITOR_PROPERTY(member)                                                                                        \
    Property<decltype(TcdSettings::member)> { #member, &TcdSettings::member }

constexpr std::string_view kModeList = "cbbwmvmode";
constexpr std::string_view kVideoPeakField = "edtPeakbitrate";
constexpr std::string_view kAudioCodecList = "cbbaudioCodec";
constexpr int kVbrPeak = 2;

int countOf(std::string_view list) { return static_cast<int>(PageListItems(list).size()); }

// Opening: a looked-up position selects an entry only when the page's list has it.
class Filler {
public:
    explicit Filler(PageControls& page) : page_(page) {}

    void select(std::string_view list, int position) { page_.select(list, PagePosition(position, countOf(list))); }
    void stored(std::string_view list, std::int32_t value) { page_.select(list, StoredPosition(value, countOf(list))); }
    void text(std::string_view field, const std::string& value) { page_.setText(field, value); }

private:
    PageControls& page_;
};

// OK: each step stores what its control holds; the log records the writes in their order.
class Writer {
public:
    Writer(PageControls& page, TcdSettings& settings, WriteLog* log) : page_(page), settings_(settings), log_(log) {}

    void listText(Property<std::string> property, std::string_view list) {
        // A list opened on a value it lacks has no selection; storing its empty text would wipe
        // a value the user never touched.
        if (page_.position(list) >= 0) store(property, page_.text(list));
    }
    void listPosition(Property<std::int32_t> property, std::string_view list) {
        const int position = page_.position(list);
        if (position >= 0) store(property, position);
    }
    void fieldText(Property<std::string> property, std::string_view field) { store(property, page_.text(field)); }
    // Width and height follow the frame size just stored, through the page's hidden fields.
    // The list's text is that frame size; an unknown one (no selection) keeps both as they were.
    void size(std::string_view frameList, std::string_view widthField, std::string_view heightField,
              Property<std::string> width, Property<std::string> height) {
        const auto split = SplitFrameSize(page_.text(frameList));
        if (!split) return;
        page_.setText(widthField, split->width);
        page_.setText(heightField, split->height);
        fieldText(width, widthField);
        fieldText(height, heightField);
    }
    template <class T>
    void store(Property<T> property, const T& value) {
        settings_.*property.member = value;
        if (log_) log_->push_back({std::string(property.name), value});
    }

private:
    PageControls& page_;
    TcdSettings& settings_;
    WriteLog* log_;
};

using Lookup = int (*)(std::string_view);

// One control of a page and the setting it shows. Opening fills the control from the setting,
// OK writes the setting from the control; both walk a page's rows in the order OK writes them.
struct Row {
    enum class Kind {
        List,      // a list selected by looking its setting's text up; OK stores the entry's text
        Fixed,     // a list of one choice, selected at `position`; OK stores the entry's text
        Position,  // a list selected at its stored position; OK stores the position
        Field,     // a text field; OK stores its text
        Size,      // OK stores the width and height the frame size list names (fields below)
        Name,      // OK stores the text of the entry selected in a list filled by an earlier row
    } kind;
    std::string_view control;
    std::variant<Property<std::string>, Property<std::int32_t>> property;
    Lookup lookup = nullptr;
    int position = 0;
    // Size: the page's hidden width and height fields and the settings they fill.
    std::string_view widthField = {}, heightField = {};
    Property<std::string> height = {};
    // The label of the control on a page built from these rows (BuildPage); empty for the pages
    // the form's design holds.
    std::string_view caption = {};
};

Row list(std::string_view control, Property<std::string> p, Lookup lookup, std::string_view caption = {}) {
    Row row{Row::Kind::List, control, p, lookup};
    row.caption = caption;
    return row;
}
Row fixed(std::string_view control, Property<std::string> p, std::string_view caption = {}) {
    Row row{Row::Kind::Fixed, control, p};
    row.caption = caption;
    return row;
}
Row position(std::string_view control, Property<std::int32_t> p) { return {Row::Kind::Position, control, p}; }
Row field(std::string_view control, Property<std::string> p) { return {Row::Kind::Field, control, p}; }
Row name(std::string_view list, Property<std::string> p) { return {Row::Kind::Name, list, p}; }
Row size(std::string_view frameList, std::string_view widthField, std::string_view heightField,
         Property<std::string> width, Property<std::string> height) {
    return {Row::Kind::Size, frameList, width, nullptr, 0, widthField, heightField, height};
}

#define P EDITOR_PROPERTY

const std::vector<Row>& rowsOf(OutputFormat format) {
    static const std::vector<Row> mpeg = {
        list("cbbFrameSize", P(MPEGFrameSize), FrameSizeIndex),
        list("cbbAspectRatio", P(MPEGAspectRatio), AspectRatioIndex),
        list("cbbBitRate", P(MPEGTragetBitrate), VideoBitrateIndex),
        list("cbbmpegframerate", P(MPEGFrameRate), FrameRateIndex),
        list("cbbmpegkcompression", P(MPEGCompression), MpegCompressionPosition),
        list("cbbmpegcodec", P(MPEGAudioCodec), AudioCodecIndex),
        list("cbbAudioChannels", P(MPEGAudioChannels), ChannelPosition),
        list("cbbAudioBitrate", P(MPEGAudioBitrate), AudioBitrateIndex),
        list("cbbSampleRate", P(MPEGAudioFrequency), SampleRateIndex),
        size("cbbFrameSize", "edtWidth", "edtHeight", P(MPEGWidth), P(MPEGHeight)),
        list("cbbmpegconstraint", P(MPEGConstraint), ConstraintIndex),
    };
    static const std::vector<Row> mp4 = {
        list("cbbmp4framesize", P(MP4FrameSize), FrameSizeIndex),
        list("cbbmp4aspectratio", P(MP4AspectRatio), AspectRatioIndex),
        list("cbbmp4vediobitrate", P(MP4TragetBitrate), VideoBitrateIndex),
        list("cbbmp4framerate", P(MP4FrameRate), FrameRateIndex),
        list("cbbmp4compression", P(MP4Compression), Mp4CompressionPosition),
        list("cbbmp4audiocodec", P(MP4AudioCodec), AudioCodecIndex),
        list("cbbmp4audiobitrate", P(MP4AudioBitrate), AudioBitrateIndex),
        list("cbbmp4channels", P(MP4AudioChannels), ChannelPosition),
        list("cbbmp4frequency", P(MP4AudioFrequency), SampleRateIndex),
        size("cbbmp4framesize", "edtmp4width", "edtmp4height", P(MP4Width), P(MP4Height)),
        list("cbbmp4constraint", P(MP4constraint), ConstraintIndex),
    };
    static const std::vector<Row> wmv = {
        list("cbbwmvframesize", P(WMVFrameSize), WmvFrameSizePosition),
        position(kModeList, P(WMVVedioMode)),
        field(kVideoPeakField, P(WMVPeakBitrate)),
        position("cbbformat", P(WMVTVFormat)),
        list("cbbwmvvediobitrate", P(WMVTragetBitrate), VideoBitrateIndex),
        list("cbbwmvframerate", P(WMVFramerate), FrameRateIndex),
        position("cbbwmvcompression", P(WMVVedioCodec)),
        position(kAudioCodecList, P(WMVAudioCodec)),
        // All three format positions, the hidden lists' as they stand: each codec keeps its own.
        position("cbbWMVFormat1", P(WMVAudioFormat1)),
        position("cbbWMVFormat2", P(WMVAudioFormat2)),
        position("cbbWMVFormat3", P(WMVAudioFormat3)),
        field("edtauPeakbitrate", P(WMVAudioPeakBitrate)),
        size("cbbwmvframesize", "edtwmvwidth", "edtwmvheight", P(WMVWidth), P(WMVHeight)),
        // The names the encoder is given, character for character (leading blanks included); the
        // audio format's comes from the list of the selected codec (writePage).
        name("cbbwmvcompression", P(G_WMVVedioCodec)),
        name(kAudioCodecList, P(G_WMVAudioCodec)),
    };
    static const std::vector<Row> flv = {
        list("cbbflvframesize", P(FLVFrameSize), FrameSizeIndex),
        list("cbbflvaspectratio", P(FLVAspectRatio), AspectRatioIndex),
        list("cbbflvbitrate", P(FLVTragetBitrate), VideoBitrateIndex),
        list("cbbflvframerate", P(FLVFrameRate), FrameRateIndex),
        fixed("cbbflvcompression", P(FLVCompression)),
        fixed("cbbflvconstraint", P(FLVConstraint)),
        list("cbbflvaudiocodec", P(FLVAudioCodec), AudioCodecIndex),
        list("cbbflvaudiobitrate", P(FLVAudioBitrate), AudioBitrateIndex),
        list("cbbflvchannels", P(FLVAudioChannels), ChannelPosition),
        list("cbbflvfrequency", P(FLVAudioFrequency), SampleRateIndex),
        size("cbbflvframesize", "edtflvwidth", "edtflvheight", P(FLVWidth), P(FLVHeight)),
    };
    static const std::vector<Row> mov = {
        list("cbbmovframesize", P(MOVFrameSize), FrameSizeIndex),
        list("cbbmovaspectratio", P(MOVAspectRatio), AspectRatioIndex),
        list("cbbmovvediobitrate", P(MOVTragetBitrate), VideoBitrateIndex),
        list("cbbmovframerate", P(MOVFrameRate), FrameRateIndex),
        list("cbbmovvediocompression", P(MOVCompression), Mp4CompressionPosition),
        list("cbbmovaudiocodec", P(MOVAudioCodec), AudioCodecIndex),
        list("cbbmovbitrate", P(MOVAudioBitrate), AudioBitrateIndex),
        list("cbbmovchannels", P(MOVAudioChannels), ChannelPosition),
        list("cbbmovfrequency", P(MOVAudioFrequency), SampleRateIndex),
        size("cbbmovframesize", "edtmovwidth", "edtmovheight", P(MOVWidth), P(MOVHeight)),
        list("cbbmovconstraint", P(MOVconstraint), ConstraintIndex),
    };
    static const std::vector<Row> mp3 = {
        list("cbbMP3BitRate", P(MP3Bitrate), Mp3BitsPosition),
        list("cbbMP3SampleRate", P(MP3Samplerate), SampleRateIndex),
        list("cbbMP3Channels", P(MP3Channels), Mp3ChannelPosition),
    };
    // The WebM page is built from these rows; its labels are their captions.
    static const std::vector<Row> webm = {
        list("cbbwebmframesize", P(WEBMFrameSize), FrameSizeIndex, "Frame Size:"),
        list("cbbwebmaspectratio", P(WEBMAspectRatio), AspectRatioIndex, "Aspect Ratio:"),
        list("cbbwebmvediobitrate", P(WEBMTragetBitrate), VideoBitrateIndex, "Target Bitrates (kbps):"),
        list("cbbwebmframerate", P(WEBMFrameRate), FrameRateIndex, "Frame Rate:"),
        list("cbbwebmcompression", P(WEBMCompression), WebmCompressionPosition, "Video Compression:"),
        fixed("cbbwebmaudiocodec", P(WEBMAudioCodec), "Audio Codec:"),
        list("cbbwebmaudiobitrate", P(WEBMAudioBitrate), AudioBitrateIndex, "Bitrates (kbps):"),
        list("cbbwebmchannels", P(WEBMAudioChannels), ChannelPosition, "Channels:"),
        list("cbbwebmfrequency", P(WEBMAudioFrequency), OpusSampleRatePosition, "Frequency (Hz):"),
        size("cbbwebmframesize", "edtwebmwidth", "edtwebmheight", P(WEBMWidth), P(WEBMHeight)),
        list("cbbwebmconstraint", P(WEBMconstraint), ConstraintIndex, "Constraint:"),
    };
    static const std::array<const std::vector<Row>*, kOutputFormatCount> pages = {&mpeg, &mp4, &wmv, &flv,
                                                                                  &mov,  &mp3, &webm};
    return *pages[static_cast<std::size_t>(IndexOf(format))];
}

#undef P

void fillRow(const Row& row, const TcdSettings& s, Filler& f) {
    switch (row.kind) {
    case Row::Kind::List:
        f.select(row.control, row.lookup(s.*std::get<Property<std::string>>(row.property).member));
        break;
    case Row::Kind::Fixed: f.select(row.control, row.position); break;
    case Row::Kind::Position: f.stored(row.control, s.*std::get<Property<std::int32_t>>(row.property).member); break;
    case Row::Kind::Field: f.text(row.control, s.*std::get<Property<std::string>>(row.property).member); break;
    case Row::Kind::Size:  // the hidden width and height fields stay empty until OK
    case Row::Kind::Name: break;
    }
}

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
    }
}

}  // namespace

std::vector<PageRow> PageRows(OutputFormat format) {
    std::vector<PageRow> rows;
    for (const Row& row : rowsOf(format)) {
        switch (row.kind) {
        case Row::Kind::List:
        case Row::Kind::Fixed:
        case Row::Kind::Position: rows.push_back({PageRow::Kind::List, row.control, row.caption}); break;
        case Row::Kind::Field: rows.push_back({PageRow::Kind::Field, row.control, row.caption}); break;
        case Row::Kind::Size:
            rows.push_back({PageRow::Kind::Hidden, row.widthField, {}});
            rows.push_back({PageRow::Kind::Hidden, row.heightField, {}});
            break;
        case Row::Kind::Name: break;  // the list it reads is a row of its own
        }
    }
    return rows;
}

void FillPage(OutputFormat format, const TcdSettings& settings, PageControls& page) {
    Filler f(page);
    for (const Row& row : rowsOf(format)) fillRow(row, settings, f);
    if (format != OutputFormat::WMV) return;
    page.setEnabled(kVideoPeakField, page.position(kModeList) == kVbrPeak);
    ShowFormatListOf(page, page.position(kAudioCodecList));
}

void WritePage(OutputFormat format, PageControls& page, TcdSettings& settings, WriteLog* log) {
    Writer w(page, settings, log);
    for (const Row& row : rowsOf(format)) writeRow(row, w);
    if (format != OutputFormat::WMV) return;
    const std::string_view formatList = WmvFormatListOf(page.position(kAudioCodecList));
    if (!formatList.empty()) w.listText(EDITOR_PROPERTY(G_WMVAudioFormat), formatList);
}

void ApplyModeChange(PageControls& page, TcdSettings& settings, WriteLog* log) {
    Writer w(page, settings, log);
    w.listPosition(EDITOR_PROPERTY(WMVVedioMode), kModeList);
    page.setEnabled(kVideoPeakField, page.position(kModeList) == kVbrPeak);
}

void ApplyAudioCodecChange(PageControls& page) {
    const int codec = page.position(kAudioCodecList);
    const std::string_view formatList = WmvFormatListOf(codec);
    if (formatList.empty()) return;
    ShowFormatListOf(page, codec);
    page.select(formatList, 0);
}

void ShowFormatListOf(PageControls& page, int codecPosition) {
    if (WmvFormatListOf(codecPosition).empty()) return;
    page.setVisible(WmvFormatListOf(codecPosition), true);
    for (int codec = 0; codec < 3; ++codec)
        if (codec != codecPosition) page.setVisible(WmvFormatListOf(codec), false);
}

}  // namespace pellucor::editor
