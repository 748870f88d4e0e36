#pragma once
// Whether a person watches: the command line redraws a progress line only on a terminal.
namespace pellucor::platform {

bool StandardErrorIsTerminal();

}  // namespace pellucor::platform
