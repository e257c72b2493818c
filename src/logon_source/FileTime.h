#pragma once

#include <cstdint>

#include "platform/culture/DateTime.h"

namespace zandrel {

// The last FILETIME a date-time can hold: 9999-12-31 23:59:59.9999999 UTC.
constexpr uint64_t MaxFileTime = 2650467743999999999;
// DateTime ticks of 1601-01-01 00:00, where FILETIME counts from.
constexpr int64_t FileTimeOriginTicks = 504'911'232'000'000'000;

// A FILETIME (100-ns intervals since 1601-01-01 UTC) as a UTC date-time; throws
// OutOfRangeError above MaxFileTime.
DateTime FileTimeToUtc(uint64_t fileTime);

}  // namespace zandrel
