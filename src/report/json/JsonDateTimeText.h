#pragma once

#include <string>

#include "platform/culture/DateTime.h"

namespace zandrel {

// The ISO 8601 extended form of a date-time, independent of any culture:
// yyyy-MM-ddTHH:mm:ss, a fraction of up to seven digits with trailing zeros removed (none
// for a whole second), then the zone: a local value's offset as +hh:mm or -hh:mm (+00:00
// for zero), "Z" for UTC, nothing for an unspecified kind.
std::string JsonDateTimeText(const DateTime& value);

}  // namespace zandrel
