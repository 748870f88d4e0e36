/*
 * Turns profile texts into numbers for a job: integers by the kProfileInteger rules, decimals by
 * engine::parseDecimal. Either throws ConversionError quoting the text when its parse yields no
 * value.
 */
#include "conversion/NumberText.h"

#include "engine/plan/NumberText.h"
#include "text/IntegerText.h"

namespace pellucor::conversion {

std::int32_t StrToInt(const std::string& text) {
    const auto value = text::ParseInt32(text, kProfileInteger);
    if (!value) throw ConversionError("'" + text + "' is not a valid integer value");
    return *value;
}

double StrToFloat(const std::string& text) {
    const auto value = engine::parseDecimal(text);
    if (!value) throw ConversionError("'" + text + "' is not a valid floating point value");
    return *value;
}

}  // namespace pellucor::conversion
