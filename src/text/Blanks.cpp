/*
 * Trims IsBlank bytes off both ends of a view without copying; an all-blank text becomes empty.
 */
#include "text/Blanks.h"

namespace pellucor::text {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace pellucor::text
