#pragma once
// Converts one file with a format's preset through the real job builder and engine, as a fresh
// account would (nothing is saved), and says how it ended.
#include "engine/VideoEditTypes.h"
#include "settings/OutputFormats.h"

#include <filesystem>
#include <string>

namespace pellucor::test {

struct Converted {
    std::string error;           // empty when the job ran through
    engine::InputDamage damage;  // what the job could not read of the source
    bool started = false;        // the component said it started (the source was read as media)
};

Converted convertFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                      OutputFormat format, int preset);

}  // namespace pellucor::test
