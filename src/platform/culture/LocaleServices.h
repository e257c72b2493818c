#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/os/LocaleApi.h"

namespace zandrel {

// The current culture, the user-interface culture and local time. Both cultures are read
// once, at first use; the tool never sets them.
class LocaleServices {
 public:
  explicit LocaleServices(LocaleApi& api);

  // The user's culture; the invariant culture when the system names none. Its date and time
  // separators are those its short date and long time patterns use.
  const CultureInfo& CurrentCulture() const;
  // The user-interface culture's name ("" for the invariant culture): the first preferred
  // user-interface language, else the current culture's name.
  const std::u16string& CurrentUICultureName() const;
  // The current UTC time plus the local zone's offset at that instant.
  DateTime LocalNow() const;
  // The instant of a value (a UTC value's ticks, a local value less its offset) in local
  // time, carrying the offset in force then. Throws OutOfRangeError when the local time
  // leaves the range of date-times.
  DateTime ToLocal(const DateTime& utc) const;

 private:
  LocaleApi& api_;
  mutable std::optional<CultureInfo> current_;
  mutable std::optional<std::u16string> uiName_;
};

}  // namespace zandrel
