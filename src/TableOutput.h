#pragma once

#include "ProgramIdentity.h"
#include "platform/console/Console.h"
#include "platform/culture/CultureInfo.h"
#include "platform/culture/LocaleServices.h"
#include "report/SessionEventList.h"

namespace zandrel {

// The default output: one coloured line per row in list order, a blank line wherever the day
// of the month changes, then the footer with the program's maker, name and version and the
// closing prompt; waits for one line of input. A row whose time the culture's calendar cannot
// write throws before anything is written.
void WriteTable(Console& console, const CultureInfo& culture, const LocaleServices& locale,
                const SessionEventList& rows, const ProgramIdentity& identity);

}  // namespace zandrel
