#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/culture/CultureData.h"

namespace zandrel {

// The operating system's culture and clock: GetLocaleInfoEx, GetUserPreferredUILanguages,
// the system clock and the local time zone on Windows; POSIX locale variables, ICU and the
// C library's zones on Linux.
class LocaleApi {
 public:
  virtual ~LocaleApi() = default;

  // The user's locale with the user's own settings; nothing when no culture can be named,
  // which makes the invariant culture current. The separators need not be set: the current
  // culture takes them from the patterns.
  virtual std::optional<CultureData> UserCulture() = 0;
  // The first preferred user-interface language; nothing when that cannot be read.
  virtual std::optional<std::u16string> PreferredUiLanguage() = 0;
  // Now, as DateTime ticks in UTC.
  virtual int64_t UtcNowTicks() = 0;
  // Local time minus UTC, in ticks, at the given UTC instant (ticks), under the zone's rule
  // for that year. The zone itself is read at the first call.
  virtual int64_t UtcOffsetAt(int64_t utcTicks) = 0;
};

}  // namespace zandrel
