#pragma once

#include <string>
#include <string_view>

#include "platform/os/LocaleApi.h"

namespace zandrel {

// Culture and clock on Linux. The culture is named by LC_ALL, else LC_TIME, else LANG; its
// data come from ICU (Gregorian patterns and names), its calendar from an ICU-style
// "@calendar=" keyword in the name (LocaleCalendarKeyword.h). The user-interface language is
// named by the first entry of LANGUAGE, else LC_ALL, else LC_MESSAGES, else LANG. An empty
// variable counts as unset.
// The clock is CLOCK_REALTIME; the zone is the C library's (TZ, else the system's), read at
// the first offset asked for, its offsets rounded to whole minutes as Windows zones are.
class PosixLocaleApi : public LocaleApi {
 public:
  // A POSIX locale name as a culture name: "ja_JP.UTF-8" gives "ja-JP" (the encoding after
  // '.' and the modifier after '@' go), and so does "JA_jp" (the case is canonical); "C",
  // "POSIX" and "" give "" (the invariant culture).
  static std::u16string CultureNameOf(std::string_view posixLocale);

  // Nothing for C, POSIX, no variable set, or a name ICU has no data for.
  std::optional<CultureData> UserCulture() override;
  // Nothing when none of the variables is set.
  std::optional<std::u16string> PreferredUiLanguage() override;
  int64_t UtcNowTicks() override;
  int64_t UtcOffsetAt(int64_t utcTicks) override;

 private:
  bool zoneRead_ = false;
};

}  // namespace zandrel
