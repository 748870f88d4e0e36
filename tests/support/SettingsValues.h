#pragma once
// Filling settings with values of the test's own choosing, property by property.
#include "settings/cdSettings.h"

#include <cstdint>
#include <string>

namespace pellucor::test {

// Sets the Integer property at position to `wanted`, or to 1 where the property has a fixed
// range without `wanted` in it (every ranged property takes 1, and none holds it by default).
inline void setInteger(TcdSettings& settings, int position, std::int32_t wanted) {
    try {
        settings.setPropertyText(position, std::to_string(wanted));
    } catch (const PropertyValueError&) {
        settings.setPropertyText(position, "1");
    }
}

}  // namespace pellucor::test
