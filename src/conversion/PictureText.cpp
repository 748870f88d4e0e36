/*
 * Builds one log line from the language file's messages about a source's scan and what the
 * conversion did about fields, cropping and wide-disc pictures. The scan words are nested into the
 * field-treatment message as its argument. Crop and wide-disc notes follow after semicolons, and
 * the whole is wrapped in the PictureLine message with the source's visible name.
 */
#include "conversion/PictureText.h"

#include "lang/StringTable.h"
#include "text/VisibleText.h"

#include <initializer_list>

namespace pellucor::conversion {
namespace {

using lang::Message;

std::string entry(Message message, std::initializer_list<std::string> args = {}) { return lang::Text(message, args); }

std::string size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

std::string PictureLine(const std::string& source, const engine::PictureSteps& steps) {
    using Scan = engine::PictureSteps::Scan;
    using Fields = engine::PictureSteps::Fields;
    const bool asItIs = steps.fields == Fields::Untouched && steps.croppedWidth == 0 && !steps.wideDisc;
    // No line when the scan is unknown, when nothing was done and the scan was determined, or when
    // the language file has no PictureLine words.
    if (steps.scan == Scan::Unknown || (asItIs && !steps.undetermined) || lang::Text(Message::PictureLine).empty())
        return {};
    std::string scan;
    if (steps.undetermined) {
        scan = entry(Message::ScanUndetermined);
    } else {
        scan = entry(steps.scan == Scan::TopFieldFirst      ? Message::ScanTopFirst
                     : steps.scan == Scan::BottomFieldFirst ? Message::ScanBottomFirst
                                                            : Message::ScanProgressive);
        // Where the pictures told an interlaced scan, the line says so: the file's flags did not.
        if (steps.mixed)
            scan = entry(Message::ScanMixed, {scan});
        else if (steps.fromPictures && steps.scan != Scan::Progressive)
            scan = entry(Message::ScanSeenInPictures, {scan});
    }
    // The field treatment wraps the scan words, so the line reads scan first, then what was done
    // to the fields.
    if (steps.fields == Fields::Deinterlaced) scan = entry(Message::FieldsDeinterlaced, {scan});
    if (steps.fields == Fields::KeptInterlaced) scan = entry(Message::FieldsKeptInterlaced, {scan});
    std::string all = scan;
    if (steps.croppedWidth > 0)
        all += "; " + entry(Message::PictureCropped,
                            {size(steps.width, steps.height), size(steps.croppedWidth, steps.croppedHeight)});
    if (steps.wideDisc) all += "; " + entry(Message::PictureWideDisc);
    return entry(Message::PictureLine, {text::VisibleText(source), all});
}

}  // namespace pellucor::conversion
