/*
 * Reports whether standard error is a terminal; isatty returns 1 only then.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace pellucor::platform {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace pellucor::platform
