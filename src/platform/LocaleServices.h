#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/CultureInfo.h"
#include "platform/DateTime.h"
#include "platform/LocaleApi.h"

namespace zandrel {

// The current culture, the user-interface culture and local time. Both cultures are read
// once, at first use; the tool never sets them.
class LocaleServices {
 public:
  explicit LocaleServices(LocaleApi& api);

  const CultureInfo& CurrentCulture() const;
  // The user-interface culture's name ("" for the invariant culture).
  const std::u16string& CurrentUICultureName() const;
  DateTime LocalNow() const;
  // A UTC value to local time, with the offset in force at that instant.
  DateTime ToLocal(const DateTime& utc) const;

 private:
  LocaleApi& api_;
  mutable std::optional<CultureInfo> current_;
  mutable std::optional<std::u16string> uiName_;
};

}  // namespace zandrel
