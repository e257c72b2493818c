#pragma once

#include "platform/console/Console.h"
#include "platform/culture/CultureInfo.h"
#include "report/SessionEventList.h"

namespace zandrel {

// The comma-separated form: a header line, then one line per row in list order. Values are
// written as they are, without escaping; the user name is always between quotation marks. A
// row whose time the culture's calendar cannot write throws before anything is written.
void WriteCsv(Console& console, const CultureInfo& culture, const SessionEventList& rows);

}  // namespace zandrel
