/*
 * Turns the locale environment variables into a culture name, then fills CultureData from ICU with
 * that locale forced to the Gregorian calendar: short date and medium time patterns converted by
 * DatePatternFromIcu, separators taken from those patterns, day and month names, AM/PM designators
 * and signs. The calendar itself comes separately from the full variable value. The clock side
 * reads CLOCK_REALTIME and converts it to DateTime ticks. Zone offsets come from localtime_r, with
 * tzset called once per object, tracked by zoneRead_.
 */
#include "platform/posix/PosixLocaleApi.h"

#include <time.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ures.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/culture/DatePattern.h"
#include "platform/culture/DateTime.h"
#include "platform/posix/IcuDatePattern.h"
#include "platform/posix/LocaleCalendarKeyword.h"

namespace zandrel {

namespace {

// DateTime ticks at 1970-01-01 00:00 UTC.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Unset and empty both come back as an empty view, so callers treat them alike.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

std::u16string Text(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

template <size_t N>
void CopyNames(std::array<std::u16string, N>& target, const icu::UnicodeString* names,
               int32_t count, int32_t first) {
  // Too few names from ICU leave the target as it was. Weekdays come as 8 entries with index 0
  // unused, so first 1 and N 7 copy entries 1 to 7.
  if (names == nullptr || count < first + static_cast<int32_t>(N)) return;
  for (size_t i = 0; i < N; ++i) target[i] = Text(names[first + i]);
}

// The ICU pattern of a date or time format of the given style, converted.
std::optional<std::u16string> Pattern(icu::DateFormat* format) {
  // Only a SimpleDateFormat exposes a pattern; a null format also casts to null and gives nothing.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format);
  if (simple == nullptr) return std::nullopt;
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return DatePatternFromIcu(Text(pattern));
}

// True when ICU has data of its own for the locale (itself or a parent), not only the
// default locale's or the root's.
bool IcuKnows(const std::string& icuName) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* bundle = ures_open(nullptr, icuName.c_str(), &status);
  ures_close(bundle);
  // The status survives ures_close; U_USING_DEFAULT_WARNING means ICU fell back to the default
  // locale, so the name is treated as unknown.
  return U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
}

std::optional<CultureData> IcuCulture(const std::u16string& name) {
  std::string icuName;
  // "ja-JP" becomes the ICU name "ja_JP"; each UTF-16 unit is narrowed to one char.
  for (const char16_t c : name) icuName += c == u'-' ? '_' : static_cast<char>(c);
  if (!IcuKnows(icuName)) return std::nullopt;

  // The keyword makes the formats and symbols Gregorian whatever the locale's own calendar;
  // UserCulture sets the calendar field afterwards.
  const icu::Locale locale((icuName + "@calendar=gregorian").c_str());
  if (locale.isBogus()) return std::nullopt;
  CultureData data;
  data.name = name;

  std::unique_ptr<icu::DateFormat> date(
      icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> time(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  // A missing pattern keeps the field's default, and the separators are then taken from that
  // default.
  if (auto pattern = Pattern(date.get())) data.shortDatePattern = *pattern;
  if (auto pattern = Pattern(time.get())) data.longTimePattern = *pattern;
  data.dateSeparator = DateSeparatorOf(data.shortDatePattern);
  data.timeSeparator = TimeSeparatorOf(data.longTimePattern);

  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    using Symbols = icu::DateFormatSymbols;
    int32_t count = 0;
    // ICU numbers the days from 1 (Sunday) and the months from 0.
    auto* days = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::WIDE);
    CopyNames(data.dayNames, days, count, 1);
    days = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::ABBREVIATED);
    CopyNames(data.abbreviatedDayNames, days, count, 1);
    auto* months = symbols.getMonths(count, Symbols::STANDALONE, Symbols::WIDE);
    CopyNames(data.monthNames, months, count, 0);
    months = symbols.getMonths(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
    CopyNames(data.abbreviatedMonthNames, months, count, 0);
    const icu::UnicodeString* amPm = symbols.getAmPmStrings(count);
    if (amPm != nullptr && count >= 2) {
      data.amDesignator = Text(amPm[0]);
      data.pmDesignator = Text(amPm[1]);
    }
  }

  status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols numbers(locale, status);
  if (U_SUCCESS(status)) {
    data.positiveSign = Text(numbers.getSymbol(icu::DecimalFormatSymbols::kPlusSignSymbol));
    data.negativeSign = Text(numbers.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
  }
  return data;
}

}  // namespace

std::u16string PosixLocaleApi::CultureNameOf(std::string_view posixLocale) {
  // With neither '.' nor '@' present, find_first_of gives npos and the whole name is kept;
  // "ja_JP.UTF-8@euro" gives "ja_JP".
  const std::string_view bare = posixLocale.substr(0, posixLocale.find_first_of(".@"));
  if (bare == "C" || bare == "POSIX") return u"";
  // Locale names are matched without regard to case; the culture name takes the usual form:
  // language in lower case, a four-letter script capitalised, a two-letter region in upper case.
  std::u16string name;
  size_t start = 0;
  // The loop runs while start <= size, so an empty name still makes one pass and gives "", and a
  // trailing separator adds a final '-'. "zh_hant_tw" gives "zh-Hant-TW", since the first part is
  // always lower case.
  while (start <= bare.size()) {
    const size_t end = std::min(bare.find_first_of("_-", start), bare.size());
    const std::string_view part = bare.substr(start, end - start);
    if (start > 0) name += u'-';
    for (size_t i = 0; i < part.size(); ++i) {
      const bool upper = start > 0 && (part.size() == 2 || (part.size() == 4 && i == 0));
      name += static_cast<char16_t>(
          static_cast<unsigned char>(upper ? AsciiUpper(part[i]) : AsciiLower(part[i])));
    }
    // When end is the size, start passes it and the loop stops.
    start = end + 1;
  }
  return name;
}

std::optional<CultureData> PosixLocaleApi::UserCulture() {
  // The first non-empty variable decides alone; if ICU lacks its locale, later variables are not
  // tried.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const std::string_view value = Variable(variable);
    if (value.empty()) continue;
    const std::u16string name = CultureNameOf(value);
    if (name.empty()) return std::nullopt;
    std::optional<CultureData> data = IcuCulture(name);
    // The calendar is taken from the full value, including the '@' modifier that CultureNameOf
    // drops.
    if (data) data->calendar = CalendarOfPosixLocale(value);
    return data;
  }
  return std::nullopt;
}

std::optional<std::u16string> PosixLocaleApi::PreferredUiLanguage() {
  const std::string_view languages = Variable("LANGUAGE");
  size_t start = 0;
  // Empty entries are skipped, so "::fr_FR:de" gives "fr-FR"; a LANGUAGE made only of colons falls
  // through to the other variables.
  while (start < languages.size()) {
    const size_t end = std::min(languages.find(':', start), languages.size());
    // An entry "C" yields an empty name, not nothing.
    if (end > start) return CultureNameOf(languages.substr(start, end - start));
    start = end + 1;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string_view value = Variable(variable);
    if (!value.empty()) return CultureNameOf(value);
  }
  return std::nullopt;
}

int64_t PosixLocaleApi::UtcNowTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // One tick is 100 ns, so tv_nsec / 100 gives the sub-second ticks.
  return kUnixEpochTicks + static_cast<int64_t>(now.tv_sec) * DateTime::TicksPerSecond +
         now.tv_nsec / 100;
}

int64_t PosixLocaleApi::UtcOffsetAt(int64_t utcTicks) {
  if (!zoneRead_) {
    // localtime_r need not look at TZ itself.
    tzset();
    zoneRead_ = true;
  }
  int64_t seconds = (utcTicks - kUnixEpochTicks) / DateTime::TicksPerSecond;
  // Division truncates toward zero, so this floors instead: 5 ticks before the epoch gives -1 s,
  // not 0.
  if ((utcTicks - kUnixEpochTicks) % DateTime::TicksPerSecond < 0) --seconds;
  const time_t instant = static_cast<time_t>(seconds);
  tm local{};
  // If the conversion fails, the offset is 0.
  if (localtime_r(&instant, &local) == nullptr) return 0;
  // Windows zones are whole minutes, and so is the offset written with a local time; the old
  // local mean times with seconds (Amsterdam +00:19:32) go to the nearest minute, a half
  // minute away from zero.
  const int64_t offset = local.tm_gmtoff;
  // 1172 s gives (1172 + 30) / 60 = 20 minutes; -1172 gives -1202 / 60 = -20 by truncation.
  // Exactly 1170 s rounds up to 20.
  const int64_t minutes = (offset + (offset < 0 ? -30 : 30)) / 60;
  return minutes * DateTime::TicksPerMinute;
}

}  // namespace zandrel
