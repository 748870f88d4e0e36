/*
 * Reads a file's facts through the same InputFile a job uses, reduces the picture's shape on
 * screen, and finds its scan from the stream header or, when asked, from sampled pictures; a file
 * without video returns with its length and sound only.
 */
#include "engine/MediaProbe.h"

#include "engine/EngineError.h"
#include "engine/FfmpegOwners.h"
#include "engine/JobControl.h"
#include "engine/files/InputFile.h"
#include "engine/files/PictureSampler.h"
#include "engine/plan/PictureSurvey.h"

#include <numeric>

namespace pellucor::engine {

MediaFacts ProbeMedia(const std::string& path, bool lookAtPictures) {
    JobControl control;
    quietFfmpegUnless(false);
    const InputFile input(path, control, false);
    SourceFacts source = input.facts();
    MediaFacts facts;
    facts.seconds = input.durationSeconds();
    facts.sound = source.sound;
    if (!source.hasVideo) return facts;
    facts.width = source.width;
    facts.height = source.height;
    // Shape is width times the sample aspect's num against height times its den, reduced by their
    // gcd: 720x576 at 16:15 gives 11520:8640, reduced by 2880 to 4:3.
    const std::int64_t across = static_cast<std::int64_t>(source.width) * source.sampleAspect.num,
                       down = static_cast<std::int64_t>(source.height) * source.sampleAspect.den;
    const std::int64_t common = std::gcd(across, down);
    // When both products are zero the gcd is zero, and the shape stays 0:0.
    if (common > 0) {
        facts.shapeWidth = static_cast<int>(across / common);
        facts.shapeHeight = static_cast<int>(down / common);
    }
    if (source.frameRate.valid()) {
        facts.rateNum = source.frameRate.num;
        facts.rateDen = source.frameRate.den;
    }
    // Without header fields and without lookAtPictures, scan stays Unknown.
    if (!source.declaredFields && !lookAtPictures) return facts;
    if (!source.declaredFields) {
        try {
            source.samples = samplePictures(path, std::nullopt, control);
        } catch (const EngineError&) {
            return facts;  // pictures that cannot be looked at leave the scan untold
        }
    }
    const ScanFinding scan = findScan(source);
    facts.scanUndetermined = scan.undetermined;
    facts.scan = scan.order == FieldOrder::TopFirst      ? PictureSteps::Scan::TopFieldFirst
                 : scan.order == FieldOrder::BottomFirst ? PictureSteps::Scan::BottomFieldFirst
                                                         : PictureSteps::Scan::Progressive;
    return facts;
}

}  // namespace pellucor::engine
