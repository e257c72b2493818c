#pragma once

#include <memory>

#include "platform/os/LocaleApi.h"

namespace zandrel {

class TimeZoneApi;

// Culture and clock on Windows: GetLocaleInfoEx for the user's locale with the user's own
// settings, GetUserPreferredUILanguages, the system clock and the dynamic time zone, read at
// the first offset asked for.
class Win32LocaleApi : public LocaleApi {
 public:
  explicit Win32LocaleApi(TimeZoneApi& zones);
  ~Win32LocaleApi() override;

  // The locale LOCALE_SNAME names for the user default, else for the system default; nothing
  // when neither names one.
  std::optional<CultureData> UserCulture() override;
  // The first language of GetUserPreferredUILanguages(MUI_LANGUAGE_NAME); nothing when the
  // call fails or gives none.
  std::optional<std::u16string> PreferredUiLanguage() override;
  int64_t UtcNowTicks() override;
  // Under the zone's rule for the instant's local year: the system's rule for that year, or
  // the rule the zone itself carries when the system has none (a zone without a key name).
  int64_t UtcOffsetAt(int64_t utcTicks) override;

 private:
  struct Zone;
  TimeZoneApi& zones_;
  std::unique_ptr<Zone> zone_;
};

}  // namespace zandrel
