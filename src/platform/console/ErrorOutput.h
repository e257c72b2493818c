#pragma once

#include <string_view>

#include "platform/os/ConsoleApi.h"

namespace zandrel {

// Writes one line to standard error in the console output code page. Used only for failures
// the tool does not report on standard output; its own failures are swallowed, since there
// is nowhere left to tell of them.
void WriteErrorLine(ConsoleApi& api, std::u16string_view text);

}  // namespace zandrel
