#pragma once

#include <cstdint>
#include <string>

#include "platform/culture/DateTime.h"

namespace zandrel {

// The structured query for the Winlogon logon and logoff notifications created at or after
// midnight UTC of the local date that lies `days` days before `localNow`'s date. Throws
// OutOfRangeError when that date falls outside 0001-01-01..9999-12-31.
std::u16string BuildLogonQuery(int32_t days, const DateTime& localNow);

}  // namespace zandrel
