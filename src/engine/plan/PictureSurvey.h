#pragma once
// What the source's pictures are, from its flags or from pictures sampled over it: whether they
// are interlaced and which field comes first, and which black bars every sample agrees on.
// The rules only; files/PictureSampler does the looking. Pure functions; any thread.
#include "engine/plan/JobPlan.h"
#include "engine/JobRequest.h"

#include <optional>

namespace pellucor::engine {

// The CROP parameter: "Off" (any case) or "0" keeps the black bars; anything else, or none,
// crops them.
bool cropWanted(const JobRequest& request);

// Whether the planner needs pictures sampled: for the crop, or because the stream's header does
// not say how its pictures are scanned.
bool wantsSamples(const JobRequest& request, const SourceFacts& source);

struct ScanFinding {
    FieldOrder order = FieldOrder::Progressive;
    bool fromPictures = false, mixed = false, undetermined = false;
};

// The stream's header decides where it speaks. Otherwise the decoder's flags, when most sampled
// pictures carry them (DV, interlaced MPEG-2 and MPEG-4 pictures say so themselves). Otherwise
// idet's verdicts: fewer than 8 told either way, or fewer than a tenth of the pictures looked
// at, is undetermined and the pictures are left as they are; three in four interlaced or more
// is interlaced, one in four or fewer progressive, anything between mixed, which is treated as
// interlaced (combing in a quarter of the pictures shows, while bwdif leaves what does not move
// in a progressive picture as it was). The field order is the one most pictures showed.
ScanFinding findScan(const SourceFacts& source);

// The part of the frame to keep, or nullopt for all of it. Only bars every sample shows: the
// union of the sampled areas, widened to even columns and to rows in fours (so chroma and the
// two fields stay in step); a black sample (a fade, a night shot) counts for nothing but must
// not be most of them, and at least two samples must show picture. An axis is cropped only when
// its bars take at least a 32nd of it and leave at least half of it, so thin dark edges and
// a lamp in the dark never cost picture.
std::optional<PictureRect> findCrop(const SourceFacts& source);

}  // namespace pellucor::engine
