/*
 * Turns SourceFacts into scan and crop decisions. findScan prefers the declared field order, then
 * per-picture decoder flags, then the counted verdicts; findCrop takes the union of the non-black
 * sampled areas and snaps each axis with keptSpan.
 */
#include "engine/plan/PictureSurvey.h"

#include "text/AsciiCase.h"
#include "text/Blanks.h"

#include <algorithm>

namespace pellucor::engine {

bool cropWanted(const JobRequest& request) {
    bool wanted = true;
    for (const auto& [name, value] : request.params)  // the last of a repeated name wins
        if (text::AsciiUpper(text::TrimBlanks(name)) == "CROP") {
            const std::string v = text::AsciiUpper(text::TrimBlanks(value));
            wanted = v != "OFF" && v != "0";
        }
    return wanted;
}

bool wantsSamples(const JobRequest& request, const SourceFacts& source) {
    return source.hasVideo && (cropWanted(request) || !source.declaredFields);
}

ScanFinding findScan(const SourceFacts& source) {
    ScanFinding found;
    if (source.declaredFields) {
        found.order = *source.declaredFields;
        return found;
    }
    if (!source.samples) {
        found.undetermined = true;
        return found;
    }
    const PictureSamples& s = *source.samples;
    // Flags count only when more than half the pictures carry them; a tie goes to TopFirst, e.g.
    // 10 pictures, 6 flagged, 3 of them top first: 6 >= 6.
    if (s.pictures > 0 && s.flaggedInterlaced * 2 > s.pictures) {
        found.order = s.flaggedTopFirst * 2 >= s.flaggedInterlaced ? FieldOrder::TopFirst : FieldOrder::BottomFirst;
        return found;
    }
    found.fromPictures = true;
    const int interlaced = s.topFirst + s.bottomFirst;
    const int told = interlaced + s.progressive;
    // With 100 pictures and 9 verdicts, 9 * 10 < 100, so undetermined.
    if (told < 8 || told * 10 < s.pictures) {
        found.undetermined = true;
        return found;
    }
    if (interlaced * 4 <= told) return found;  // progressive
    // With 20 told: 5 interlaced is progressive (20 <= 20), 10 is mixed (40 < 60), 15 is not mixed
    // (60 < 60 fails).
    found.mixed = interlaced * 4 < told * 3;
    found.order = s.topFirst >= s.bottomFirst ? FieldOrder::TopFirst : FieldOrder::BottomFirst;
    return found;
}

namespace {

// [begin, end) of one axis after the bars, or the whole axis when they are too thin or too wide.
std::pair<int, int> keptSpan(int begin, int end, int size, int step) {
    begin = std::max(0, begin / step * step);
    // Begin is rounded down and end up, so the kept span only grows: step 4 turns [5, 6) into [4,
    // 8).
    end = std::min(size, (end + step - 1) / step * step);
    const int bars = size - (end - begin);
    // On a 480-row axis, bars of 14 rows (448 < 480) or a kept span under 240 rows leave the axis
    // whole.
    if (bars * 32 < size || (end - begin) * 2 < size) return {0, size};
    return {begin, end};
}

}  // namespace

std::optional<PictureRect> findCrop(const SourceFacts& source) {
    if (!source.samples || source.width <= 0 || source.height <= 0) return std::nullopt;
    const std::vector<PictureRect>& areas = source.samples->areas;
    int shown = 0;
    int left = source.width, top = source.height, right = 0, bottom = 0;
    for (const PictureRect& a : areas) {
        if (a.width <= 0 || a.height <= 0) continue;  // black throughout
        ++shown;
        left = std::min(left, a.x);
        top = std::min(top, a.y);
        right = std::max(right, a.x + a.width);
        bottom = std::max(bottom, a.y + a.height);
    }
    // E.g. 5 areas with 2 showing picture: 4 < 5, so nullopt.
    if (shown < 2 || shown * 2 < static_cast<int>(areas.size())) return std::nullopt;
    const auto [x0, x1] = keptSpan(left, right, source.width, 2);
    const auto [y0, y1] = keptSpan(top, bottom, source.height, 4);
    if (x1 - x0 == source.width && y1 - y0 == source.height) return std::nullopt;
    return PictureRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pellucor::engine
