/*
 * Converts a FILETIME to a UTC date-time by adding the 1601 origin in ticks.
 */
#include "logon_source/FileTime.h"

#include "platform/runtime/Failures.h"

namespace zandrel {

DateTime FileTimeToUtc(uint64_t fileTime) {
  if (fileTime > MaxFileTime) throw OutOfRangeError("File time out of range");
  return DateTime(static_cast<int64_t>(fileTime) + FileTimeOriginTicks, DateTimeKind::Utc);
}

}  // namespace zandrel
