/*
 * Checks how PosixLocaleApi turns POSIX locale environment variables into culture data and a UI
 * language, and the TZ zone into UTC offsets. Each test sets variables with setenv and then builds
 * a fresh PosixLocaleApi. The resulting culture data is fed to CultureInfo and the api to
 * LocaleServices, so formatting, parsing and UTC-to-local conversion are checked end to end rather
 * than only the raw fields.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/culture/CultureInfo.h"
#include "platform/culture/LocaleServices.h"
#include "platform/posix/LocaleEnvironment.h"
#include "platform/posix/PosixLocaleApi.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

// Converts to UTF-8 so that gtest failure messages print readable text.
std::string Show(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

class PosixLocaleApiTest : public LocaleEnvironmentTest {
 protected:
  // The final 1 overwrites any value already set, so each case replaces the one before it.
  static void Set(const char* name, const char* value) { setenv(name, value, 1); }

  // Ticks of a UTC instant, used to place cases on either side of a zone transition.
  static int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    return DateTime::FromParts(year, month, day, hour, minute, second, 0, DateTimeKind::Utc)
        .Ticks();
  }
};

TEST_F(PosixLocaleApiTest, CultureNames) {
  struct Case {
    const char* locale;
    std::u16string_view name;
  };
  // The codeset after '.' and the modifier after '@' are dropped; C, POSIX, C.UTF-8 and an empty
  // string all give an empty name.
  for (const auto& c :
       {Case{"ja_JP.UTF-8", u"ja-JP"}, Case{"en_US", u"en-US"}, Case{"de_DE@euro", u"de-DE"},
        Case{"sr_RS.UTF-8@latin", u"sr-RS"}, Case{"ja", u"ja"}, Case{"C", u""}, Case{"POSIX", u""},
        Case{"C.UTF-8", u""}, Case{"", u""},
        // Matched without regard to case: language lower, script capitalised, region upper.
        Case{"JA_JP.UTF-8", u"ja-JP"}, Case{"ja_jp", u"ja-JP"}, Case{"En_uS@euro", u"en-US"},
        Case{"ZH_hant_tw.UTF-8", u"zh-Hant-TW"}, Case{"ES_419", u"es-419"}, Case{"JA", u"ja"}}) {
    EXPECT_EQ(PosixLocaleApi::CultureNameOf(c.locale), c.name) << c.locale;
  }
}

TEST_F(PosixLocaleApiTest, JapaneseFromLang) {
  Set("LANG", "ja_JP.UTF-8");
  const auto data = PosixLocaleApi().UserCulture();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->name, u"ja-JP");
  EXPECT_EQ(data->calendar, CalendarId::Gregorian);
  EXPECT_EQ(Show(data->shortDatePattern), "yyyy/MM/dd");
  EXPECT_EQ(Show(data->longTimePattern), "H:mm:ss");
  // Name arrays are indexed from zero, Sunday and January first: dayNames[5] is Friday and
  // monthNames[2] is March.
  EXPECT_EQ(data->abbreviatedDayNames,
            (std::array<std::u16string, 7>{u"日", u"月", u"火", u"水", u"木", u"金", u"土"}));
  EXPECT_EQ(Show(data->dayNames[5]), "金曜日");
  EXPECT_EQ(Show(data->monthNames[2]), "3月");
  EXPECT_EQ(Show(data->amDesignator), "午前");

  const CultureInfo culture(*data);
  const DateTime friday = DateTime::FromParts(2025, 3, 14, 17, 40, 5, 0, DateTimeKind::Unspecified);
  // 14 March 2025 is a Friday, hence 金 for ddd.
  EXPECT_EQ(Show(culture.Format(friday, u"MM/dd(ddd) HH:mm")), "03/14(金) 17:40");
  // The general format joins the short date pattern and the long time pattern: yyyy/MM/dd and
  // H:mm:ss.
  EXPECT_EQ(Show(culture.FormatGeneral(friday)), "2025/03/14 17:40:05");
}

TEST_F(PosixLocaleApiTest, UnitedStates) {
  Set("LANG", "en_US.UTF-8");
  const auto data = PosixLocaleApi().UserCulture();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->name, u"en-US");
  EXPECT_EQ(Show(data->shortDatePattern), "M/d/yyyy");
  EXPECT_EQ(Show(data->longTimePattern), "h:mm:ss tt");
  EXPECT_EQ(Show(data->dateSeparator), "/");
  EXPECT_EQ(Show(data->timeSeparator), ":");
  EXPECT_EQ(Show(data->abbreviatedDayNames[5]), "Fri");
  EXPECT_EQ(Show(data->pmDesignator), "PM");
  EXPECT_EQ(Show(data->negativeSign), "-");
  EXPECT_EQ(Show(data->positiveSign), "+");
  const DateTime evening = DateTime::FromParts(2025, 3, 4, 17, 40, 5, 0, DateTimeKind::Unspecified);
  // M/d/yyyy gives 3/4/2025 for 4 March, and h:mm:ss tt turns 17:40:05 into 5:40:05 PM.
  EXPECT_EQ(Show(CultureInfo(*data).FormatGeneral(evening)), "3/4/2025 5:40:05 PM");
}

TEST_F(PosixLocaleApiTest, FinnishUsesDotsAndTheMinusSign) {
  Set("LANG", "fi_FI.UTF-8");
  const auto data = PosixLocaleApi().UserCulture();
  ASSERT_TRUE(data);
  EXPECT_EQ(Show(data->shortDatePattern), "d.M.yyyy");
  EXPECT_EQ(Show(data->longTimePattern), "H.mm.ss");
  EXPECT_EQ(Show(data->dateSeparator), ".");
  EXPECT_EQ(Show(data->timeSeparator), ".");
  EXPECT_EQ(Show(data->negativeSign), "\u2212");
  const DateTime friday = DateTime::FromParts(2025, 3, 14, 17, 40, 5, 0, DateTimeKind::Unspecified);
  // '/' and ':' in a custom format stand for the culture's date and time separators, so the format
  // from the Japanese test prints dots here; 'pe' is the abbreviated Friday.
  EXPECT_EQ(Show(CultureInfo(*data).Format(friday, u"MM/dd(ddd) HH:mm")), "03.14(pe) 17.40");
}

TEST_F(PosixLocaleApiTest, SwedishMinusSignAndParsing) {
  Set("LANG", "sv_SE.UTF-8");
  const auto data = PosixLocaleApi().UserCulture();
  ASSERT_TRUE(data);
  EXPECT_EQ(Show(data->negativeSign), "\u2212");
  EXPECT_EQ(Show(data->shortDatePattern), "yyyy-MM-dd");
  const CultureInfo culture(*data);
  EXPECT_EQ(culture.ParseInt32(u"-5"), -5);
  // Parsing accepts both the ASCII hyphen and the culture's U+2212 minus, while formatting writes
  // U+2212.
  EXPECT_EQ(culture.ParseInt32(u"\u22125"), -5);
  EXPECT_EQ(Show(culture.FormatInteger(-75)), "\u221275");
}

TEST_F(PosixLocaleApiTest, WhichVariableNamesTheCulture) {
  struct Case {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    std::optional<std::u16string> name;
  };
  // LC_ALL outranks LC_TIME, which outranks LANG. An empty value is skipped as if unset, but C or
  // POSIX in the winning variable gives no culture rather than falling through (row 4 ignores
  // fi_FI). An unknown locale also gives none.
  const Case cases[] = {
      {"ja_JP.UTF-8", "fi_FI.UTF-8", "en_US.UTF-8", u"ja-JP"},
      {nullptr, "fi_FI.UTF-8", "en_US.UTF-8", u"fi-FI"},
      {"", "", "en_US.UTF-8", u"en-US"},
      {"C", "fi_FI.UTF-8", "ja_JP.UTF-8", std::nullopt},
      {nullptr, "POSIX", "ja_JP.UTF-8", std::nullopt},
      {nullptr, nullptr, "C.UTF-8", std::nullopt},
      {nullptr, nullptr, nullptr, std::nullopt},
      {nullptr, nullptr, "xx_YY.UTF-8", std::nullopt},
      {nullptr, nullptr, "JA_JP.UTF-8", u"ja-JP"},
  };
  for (const auto& c : cases) {
    for (const auto& [name, value] :
         {std::pair{"LC_ALL", c.lcAll}, {"LC_TIME", c.lcTime}, {"LANG", c.lang}}) {
      // Every variable is either set or unset on each row, so no value from an earlier row
      // survives.
      value ? Set(name, value) : static_cast<void>(unsetenv(name));
    }
    const auto data = PosixLocaleApi().UserCulture();
    const auto name = data ? std::optional(data->name) : std::nullopt;
    EXPECT_EQ(name, c.name) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-")
                            << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(PosixLocaleApiTest, UserInterfaceLanguage) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::optional<std::u16string> expected;
  };
  // LANGUAGE is a colon list whose first non-empty entry outranks LC_ALL, LC_MESSAGES and LANG; an
  // empty LANGUAGE falls through to them. Unlike UserCulture, C or POSIX gives an empty name, and
  // only all four unset gives none.
  const Case cases[] = {
      {"ja_JP:en_US", "fi_FI.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", u"ja-JP"},
      {":ja", nullptr, nullptr, nullptr, u"ja"},
      {"", "fi_FI.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", u"fi-FI"},
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", u"ja-JP"},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", u"en-US"},
      {nullptr, nullptr, nullptr, "JA_JP.UTF-8", u"ja-JP"},
      {"JA:en", nullptr, nullptr, "en_US.UTF-8", u"ja"},
      {nullptr, nullptr, nullptr, "C", u""},
      {"POSIX", nullptr, nullptr, "ja_JP.UTF-8", u""},
      {nullptr, nullptr, nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const auto& [name, value] : {std::pair{"LANGUAGE", c.language},
                                      {"LC_ALL", c.lcAll},
                                      {"LC_MESSAGES", c.lcMessages},
                                      {"LANG", c.lang}}) {
      value ? Set(name, value) : static_cast<void>(unsetenv(name));
    }
    EXPECT_EQ(PosixLocaleApi().PreferredUiLanguage(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(PosixLocaleApiTest, NewYorkOffsetsAroundBothChanges) {
  Set("TZ", "America/New_York");
  PosixLocaleApi api;
  constexpr int64_t kHour = DateTime::TicksPerHour;
  struct Case {
    int64_t utc;
    int64_t offset;
  };
  // In 2025 daylight time begins on 9 March at 07:00 UTC (02:00 EST) and ends on 2 November at
  // 06:00 UTC (02:00 EDT); each pair of cases straddles one change by a second.
  const Case cases[] = {
      {Utc(2025, 1, 15, 12, 0, 0), -5 * kHour},  {Utc(2025, 3, 9, 6, 59, 59), -5 * kHour},
      {Utc(2025, 3, 9, 7, 0, 0), -4 * kHour},    {Utc(2025, 7, 1, 0, 0, 0), -4 * kHour},
      {Utc(2025, 11, 2, 5, 59, 59), -4 * kHour}, {Utc(2025, 11, 2, 6, 0, 0), -5 * kHour},
  };
  for (const auto& c : cases) EXPECT_EQ(api.UtcOffsetAt(c.utc), c.offset) << c.utc;

  // 01:30 comes twice on 2 November: first in daylight time, then in standard time.
  const LocaleServices services(api);
  // 05:30 UTC becomes 01:30 at -04:00 and 06:30 UTC becomes 01:30 at -05:00. The wall times are
  // equal, so zzz must come from the instant and not from the wall time alone.
  const DateTime first = services.ToLocal(DateTime(Utc(2025, 11, 2, 5, 30, 0), DateTimeKind::Utc));
  const DateTime second = services.ToLocal(DateTime(Utc(2025, 11, 2, 6, 30, 0), DateTimeKind::Utc));
  const CultureInfo& invariant = CultureInfo::Invariant();
  EXPECT_EQ(Show(invariant.Format(first, u"yyyy-MM-dd HH:mm:ss zzz")),
            "2025-11-02 01:30:00 -04:00");
  EXPECT_EQ(Show(invariant.Format(second, u"yyyy-MM-dd HH:mm:ss zzz")),
            "2025-11-02 01:30:00 -05:00");
}

// Old local mean times carry seconds; Windows zones and the written offset are whole minutes,
// so the offset goes to the nearest minute (a half minute away from zero) and the local time
// and its offset name the same instant.
TEST_F(PosixLocaleApiTest, OffsetsWithSecondsGoToTheNearestMinute) {
  constexpr int64_t kMinute = DateTime::TicksPerMinute;
  struct Case {
    const char* zone;
    int64_t utc;
    int64_t offset;
    const char* local;
  };
  // Monrovia's -00:44:30 is exactly half a minute off, so it rounds away from zero to -45 minutes
  // and 12:00 UTC shows as 11:15. Amsterdam's +01:19:32 rounds to +80 minutes, giving 13:20.
  const Case cases[] = {
      {"Europe/Amsterdam", Utc(1930, 6, 1, 12, 0, 0), 80 * kMinute,  // +01:19:32
       "1930-06-01T13:20:00+01:20"},
      {"Europe/Amsterdam", Utc(1930, 1, 15, 12, 0, 0), 20 * kMinute,  // +00:19:32
       "1930-01-15T12:20:00+00:20"},
      {"Europe/Dublin", Utc(1900, 6, 1, 12, 0, 0), -25 * kMinute,  // -00:25:21
       "1900-06-01T11:35:00-00:25"},
      {"Africa/Monrovia", Utc(1950, 6, 1, 12, 0, 0), -45 * kMinute,  // -00:44:30
       "1950-06-01T11:15:00-00:45"},
  };
  for (const auto& c : cases) {
    Set("TZ", c.zone);
    PosixLocaleApi api;
    EXPECT_EQ(api.UtcOffsetAt(c.utc), c.offset) << c.zone << " " << c.local;
    const DateTime local = LocaleServices(api).ToLocal(DateTime(c.utc, DateTimeKind::Utc));
    EXPECT_EQ(Show(CultureInfo::Invariant().Format(local, u"yyyy-MM-ddTHH:mm:sszzz")), c.local);
  }
}

TEST_F(PosixLocaleApiTest, ZoneEastOfUtcAndTheClock) {
  Set("TZ", "Asia/Tokyo");
  PosixLocaleApi api;
  EXPECT_EQ(api.UtcOffsetAt(Utc(2025, 3, 14, 8, 40, 0)), 9 * DateTime::TicksPerHour);
  // Even at the earliest representable instant, the offset must come out in whole seconds.
  EXPECT_EQ(api.UtcOffsetAt(Utc(1, 1, 1, 0, 0, 0)) % DateTime::TicksPerSecond, 0);

  // time() truncates to whole seconds, so the tick clock read between two calls must fall within
  // [before, after + 1) seconds after the Unix epoch.
  const int64_t before = std::time(nullptr);
  const int64_t now = api.UtcNowTicks();
  const int64_t after = std::time(nullptr);
  const int64_t unixEpoch = Utc(1970, 1, 1, 0, 0, 0);
  EXPECT_GE(now, unixEpoch + before * DateTime::TicksPerSecond);
  EXPECT_LT(now, unixEpoch + (after + 1) * DateTime::TicksPerSecond);
}

}  // namespace
}  // namespace zandrel
