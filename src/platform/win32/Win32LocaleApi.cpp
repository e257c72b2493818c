/*
 * Implements LocaleApi over Windows locale and time-zone calls: culture data is read field by
 * field from GetLocaleInfoEx, the clock from the system FILETIME, and UTC offsets from the dynamic
 * time zone. Ticks and FILETIME counts share a unit and differ by FileTimeOriginTicks, so TicksOf
 * and FileTimeOf convert with one addition. The zone is read on the first UtcOffsetAt call and
 * kept; the per-year rule is asked for on every call.
 */
#include "platform/win32/Win32LocaleApi.h"

#include <windows.h>

#include <string>

#include "logon_source/FileTime.h"
#include "platform/culture/DateTime.h"
#include "platform/win32/TimeZoneApi.h"

namespace zandrel {

namespace {

// The first call asks for the size, which counts the terminating NUL; en-US reports 6, and the
// text is cut to 5 after the second call. Zero or less at either step means no value.
std::optional<std::u16string> LocaleText(const wchar_t* locale, LCTYPE type) {
  const int size = GetLocaleInfoEx(locale, type, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring buffer(static_cast<size_t>(size), L'\0');
  const int written = GetLocaleInfoEx(locale, type, buffer.data(), size);
  if (written <= 0) return std::nullopt;
  buffer.resize(static_cast<size_t>(written - 1));
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size());
}

// On failure target keeps what it held, so CultureData defaults survive a missing field.
void Read(const wchar_t* locale, LCTYPE type, std::u16string& target) {
  if (auto text = LocaleText(locale, type)) target = std::move(*text);
}

// Ids in 1 to 12, 22 or 23 pass through as CalendarId; any other becomes Gregorian.
CalendarId CalendarOf(DWORD id) {
  const bool known = (id >= 1 && id <= 12) || id == 22 || id == 23;
  return known ? static_cast<CalendarId>(id) : CalendarId::Gregorian;
}

int64_t TicksOf(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime) +
         FileTimeOriginTicks;
}

FILETIME FileTimeOf(int64_t ticks) {
  const auto value = static_cast<uint64_t>(ticks - FileTimeOriginTicks);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

int64_t MinutesToTicks(LONG minutes) {
  return static_cast<int64_t>(minutes) * DateTime::TicksPerMinute;
}

// The zone's rule for a year from the system's database; the rule the zone itself carries
// when the database has none for it.
TIME_ZONE_INFORMATION RuleForYear(TimeZoneApi& zones, DYNAMIC_TIME_ZONE_INFORMATION& zone,
                                  USHORT year) {
  TIME_ZONE_INFORMATION rule{};
  if (zones.GetTimeZoneInformationForYear(year, &zone, &rule)) return rule;
  rule = TIME_ZONE_INFORMATION{};
  rule.Bias = zone.Bias;
  rule.StandardDate = zone.StandardDate;
  rule.StandardBias = zone.StandardBias;
  rule.DaylightDate = zone.DaylightDate;
  rule.DaylightBias = zone.DaylightBias;
  return rule;
}

}  // namespace

struct Win32LocaleApi::Zone {
  DYNAMIC_TIME_ZONE_INFORMATION info{};
  bool known = false;
};

Win32LocaleApi::Win32LocaleApi(TimeZoneApi& zones) : zones_(zones) {}
Win32LocaleApi::~Win32LocaleApi() = default;

std::optional<CultureData> Win32LocaleApi::UserCulture() {
  const wchar_t* locale = LOCALE_NAME_USER_DEFAULT;
  auto name = LocaleText(locale, LOCALE_SNAME);
  if (!name || name->empty()) {
    locale = LOCALE_NAME_SYSTEM_DEFAULT;
    name = LocaleText(locale, LOCALE_SNAME);
  }
  if (!name || name->empty()) return std::nullopt;

  CultureData data;
  data.name = *name;
  DWORD calendar = 0;
  // LOCALE_RETURN_NUMBER writes a DWORD into the buffer, whose size is given in WCHARs: 4 bytes
  // are 2 units.
  if (GetLocaleInfoEx(locale, LOCALE_ICALENDARTYPE | LOCALE_RETURN_NUMBER,
                      reinterpret_cast<LPWSTR>(&calendar), sizeof(calendar) / sizeof(WCHAR)) > 0) {
    data.calendar = CalendarOf(calendar);
  }
  Read(locale, LOCALE_SSHORTDATE, data.shortDatePattern);
  Read(locale, LOCALE_STIMEFORMAT, data.longTimePattern);
  // Windows counts the days from Monday (1) to Sunday (7).
  for (int day = 0; day < 7; ++day) {
    // CultureData counts from Sunday: day 0 maps to LOCALE_SDAYNAME1 + 6, the seventh name, and
    // day 1 to LOCALE_SDAYNAME1.
    const int windowsDay = day == 0 ? 6 : day - 1;
    Read(locale, LOCALE_SDAYNAME1 + windowsDay, data.dayNames[day]);
    Read(locale, LOCALE_SABBREVDAYNAME1 + windowsDay, data.abbreviatedDayNames[day]);
  }
  for (int month = 0; month < 12; ++month) {
    Read(locale, LOCALE_SMONTHNAME1 + month, data.monthNames[month]);
    Read(locale, LOCALE_SABBREVMONTHNAME1 + month, data.abbreviatedMonthNames[month]);
  }
  Read(locale, LOCALE_S1159, data.amDesignator);
  Read(locale, LOCALE_S2359, data.pmDesignator);
  Read(locale, LOCALE_SPOSITIVESIGN, data.positiveSign);
  // An empty positive sign, whether read as empty or left unread, becomes +.
  if (data.positiveSign.empty()) data.positiveSign.push_back(u'+');
  Read(locale, LOCALE_SNEGATIVESIGN, data.negativeSign);
  return data;
}

std::optional<std::u16string> Win32LocaleApi::PreferredUiLanguage() {
  ULONG count = 0;
  ULONG size = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
    return std::nullopt;
  }
  std::wstring buffer(size, L'\0');
  // The first call filled size with the length in WCHARs that this second call needs.
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size) || count == 0) {
    return std::nullopt;
  }
  // A list of NUL-terminated names: the first is the preferred one.
  const std::u16string first(reinterpret_cast<const char16_t*>(buffer.c_str()));
  if (first.empty()) return std::nullopt;
  return first;
}

int64_t Win32LocaleApi::UtcNowTicks() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return TicksOf(now);
}

int64_t Win32LocaleApi::UtcOffsetAt(int64_t utcTicks) {
  if (!zone_) {
    zone_ = std::make_unique<Zone>();
    // A failed read is kept too: known stays false and every later call returns 0.
    zone_->known = zones_.GetDynamicTimeZoneInformation(&zone_->info) != TIME_ZONE_ID_INVALID;
  }
  if (!zone_->known) return 0;
  DYNAMIC_TIME_ZONE_INFORMATION& zone = zone_->info;
  const int64_t standard = -MinutesToTicks(zone.Bias + zone.StandardBias);
  // SYSTEMTIME starts in 1601; earlier instants take the standard offset.
  if (utcTicks < FileTimeOriginTicks + DateTime::TicksPerDay) return standard;

  // SYSTEMTIME holds whole milliseconds, so the instant is cut down to one; the offset is taken
  // against that cut value, so the dropped ticks cancel out.
  const int64_t utcMilliseconds = utcTicks - utcTicks % DateTime::TicksPerMillisecond;
  const FILETIME utcFileTime = FileTimeOf(utcMilliseconds);
  // A rule belongs to a local year: standard time tells which one the instant falls in.
  const FILETIME standardFileTime = FileTimeOf(utcMilliseconds + standard);
  SYSTEMTIME utc;
  SYSTEMTIME standardTime;
  if (!FileTimeToSystemTime(&utcFileTime, &utc) ||
      !FileTimeToSystemTime(&standardFileTime, &standardTime)) {
    return standard;
  }
  const TIME_ZONE_INFORMATION rule = RuleForYear(zones_, zone, standardTime.wYear);
  // With dynamic daylight time off, only that year's standard offset applies.
  if (zone.DynamicDaylightTimeDisabled) return -MinutesToTicks(rule.Bias + rule.StandardBias);
  SYSTEMTIME local;
  FILETIME localFileTime;
  if (!SystemTimeToTzSpecificLocalTime(&rule, &utc, &local) ||
      !SystemTimeToFileTime(&local, &localFileTime)) {
    return standard;
  }
  return TicksOf(localFileTime) - utcMilliseconds;
}

}  // namespace zandrel
