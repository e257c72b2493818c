/*
 * Exercises CultureInfo formatting and parsing against hand-built CultureData: custom and general
 * date patterns, the pattern language's specifiers, quoting and escapes, culture separators,
 * integer formatting with a culture negative sign, ParseInt32's accepted forms, the parent-name
 * Chain and the shared Invariant culture. Helpers build Japanese-like and Finnish-like data and a
 * fixed Friday instant. Show converts UTF-16 results to UTF-8, so gtest can print readable text
 * when a comparison fails.
 */
#include <gtest/gtest.h>

#include "platform/culture/CultureInfo.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

// Both sides of each comparison go through this conversion, so failure output shows text rather
// than raw code units.
std::string Show(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

// Only the fields the cases read are set. H:mm:ss has no leading zero on the hour, which the
// morning case shows as 9:05:00 in the general form.
CultureData JapaneseLike() {
  CultureData data;
  data.name = u"ja-JP";
  data.shortDatePattern = u"yyyy/MM/dd";
  data.longTimePattern = u"H:mm:ss";
  data.dayNames = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};
  data.abbreviatedDayNames = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  data.amDesignator = u"午前";
  data.pmDesignator = u"午後";
  return data;
}

// Dots for both separators and a minus sign (U+2212), as in Finnish.
CultureData FinnishLike() {
  CultureData data;
  data.name = u"fi-FI";
  data.shortDatePattern = u"d.M.yyyy";
  data.longTimePattern = u"H.mm.ss";
  data.dateSeparator = u".";
  data.timeSeparator = u".";
  data.abbreviatedDayNames = {u"su", u"ma", u"ti", u"ke", u"to", u"pe", u"la"};
  data.negativeSign = u"\u2212";
  return data;
}

// Friday 2025-03-14 17:40:05.1234567, nine hours east of UTC.
DateTime Friday() {
  // FromParts gives the wall-clock ticks and Local attaches a +9 hour offset without moving them,
  // so patterns show 17:40 and zzz gives +09:00.
  const DateTime value =
      DateTime::FromParts(2025, 3, 14, 17, 40, 5, 1'234'567, DateTimeKind::Unspecified);
  return DateTime::Local(value.Ticks(), 9 * DateTime::TicksPerHour);
}

struct CultureCase {
  // Names the case in failure output.
  const char* what;
  CultureData data;
  DateTime value;
  std::u16string_view pattern;  // empty: the general form
  std::u16string_view expected;
};

TEST(CultureInfoTest, TheToolsPatternsInSeveralCultures) {
  // A zero-offset morning at 09:05 shows that the general form follows the culture's single-H
  // hour.
  const DateTime morning = DateTime::Local(
      DateTime::FromParts(2025, 3, 14, 9, 5, 0, 0, DateTimeKind::Unspecified).Ticks(), 0);
  // Years 5 and 999 check zero padding of years with fewer than four digits, both in explicit
  // patterns and in the general form.
  const DateTime year5 = DateTime::FromParts(5, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc);
  const DateTime year999 = DateTime::FromParts(999, 12, 31, 0, 0, 0, 0, DateTimeKind::Utc);
  // In the fi rows, the unquoted / and : in a pattern become the culture's dots, while - stays a
  // plain literal. Day names come from abbreviatedDayNames, as in 金 and pe.
  const CultureCase cases[] = {
      {"invariant row", CultureData{}, Friday(), u"MM/dd(ddd) HH:mm", u"03/14(Fri) 17:40"},
      {"invariant csv", CultureData{}, Friday(), u"yyyy-MM-dd HH:mm:ss", u"2025-03-14 17:40:05"},
      {"invariant day", CultureData{}, Friday(), u"dd", u"14"},
      {"invariant general", CultureData{}, Friday(), u"", u"03/14/2025 17:40:05"},
      {"ja row", JapaneseLike(), Friday(), u"MM/dd(ddd) HH:mm", u"03/14(金) 17:40"},
      {"ja general", JapaneseLike(), Friday(), u"", u"2025/03/14 17:40:05"},
      {"ja general morning", JapaneseLike(), morning, u"", u"2025/03/14 9:05:00"},
      {"fi row", FinnishLike(), Friday(), u"MM/dd(ddd) HH:mm", u"03.14(pe) 17.40"},
      {"fi csv", FinnishLike(), Friday(), u"yyyy-MM-dd HH:mm:ss", u"2025-03-14 17.40.05"},
      {"fi general", FinnishLike(), Friday(), u"", u"14.3.2025 17.40.05"},
      {"year 5 csv", CultureData{}, year5, u"yyyy-MM-dd HH:mm:ss", u"0005-01-02 03:04:05"},
      {"year 5 general", CultureData{}, year5, u"", u"01/02/0005 03:04:05"},
      {"year 5 short forms", CultureData{}, year5, u"y|yy|yyy", u"5|05|005"},
      {"year 999", JapaneseLike(), year999, u"", u"0999/12/31 0:00:00"},
  };
  for (const auto& c : cases) {
    const CultureInfo culture(c.data);
    // An empty pattern selects FormatGeneral. In every row here its output is the short date
    // pattern, a space, and the long time pattern.
    const std::u16string text =
        c.pattern.empty() ? culture.FormatGeneral(c.value) : culture.Format(c.value, c.pattern);
    EXPECT_EQ(Show(text), Show(c.expected)) << c.what;
  }
}

TEST(CultureInfoTest, PatternLanguage) {
  // Tuesday 2025-03-04 05:06:07.0891000, at -05:30.
  const int64_t ticks =
      DateTime::FromParts(2025, 3, 4, 5, 6, 7, 891'000, DateTimeKind::Unspecified).Ticks();
  // -330 minutes is -05:30. Evening adds 12 hours for the PM and 17 o'clock rows. Midnight
  // truncates to the start of the day in UTC, giving 12 and 0 hours, +00:00 and the Z form of K.
  // Unspecified carries no offset, so K writes nothing.
  const DateTime early = DateTime::Local(ticks, -330 * DateTime::TicksPerMinute);
  const DateTime evening = early.AddTicks(12 * DateTime::TicksPerHour);
  const DateTime midnight = DateTime(ticks - ticks % DateTime::TicksPerDay, DateTimeKind::Utc);
  const DateTime unspecified(ticks, DateTimeKind::Unspecified);
  struct Case {
    DateTime value;
    std::u16string_view pattern;
    std::u16string_view expected;
  };
  // Traced fractions of 0.0891000 s: f truncates to 0, 08 and 089, and fffffff gives all seven
  // digits. F truncates the same way but drops trailing zeros, so one F is empty and FFFFFFF gives
  // 0891. At midnight, ss.FFF also drops the dot before the empty fraction. % before a lone letter
  // makes it a specifier. Quotes enclose literal text, a backslash escapes one character, and a
  // backslash inside quotes escapes the quote.
  const Case cases[] = {
      {early, u"%d|dd|ddd|dddd", u"4|04|Tue|Tuesday"},
      {early, u"%M|MM|MMM|MMMM", u"3|03|Mar|March"},
      {early, u"%y|yy|yyy|yyyy|yyyyy", u"25|25|2025|2025|02025"},
      {early, u"%h|hh|hhh|%H|HH", u"5|05|05|5|05"},
      {evening, u"%h|hh|%H|HH", u"5|05|17|17"},
      {midnight, u"%h|hh|%H|HH", u"12|12|0|00"},
      {early, u"%m|mm|%s|ss", u"6|06|7|07"},
      {early, u"%f|ff|fff|fffffff", u"0|08|089|0891000"},
      {early, u"%F|FF|FFFFFFF", u"|08|0891"},
      {midnight, u"ss.FFF|ss.fff", u"00|00.000"},
      {early, u"%t|tt", u"A|AM"},
      {evening, u"%t|tt", u"P|PM"},
      {early, u"%g|gg", u"A.D.|A.D."},
      {early, u"%z|zz|zzz", u"-5|-05|-05:30"},
      {Friday(), u"%z|zz|zzz", u"+9|+09|+09:00"},
      {midnight, u"zzz", u"+00:00"},
      {early, u"%K", u"-05:30"},
      {midnight, u"%K", u"Z"},
      {unspecified, u"[K]", u"[]"},
      {early, u"'yyyy'\"MM\"\\d", u"yyyyMMd"},
      {early, u"'it\\'s' \"a\\\"b\"", u"it's a\"b"},
      {early, u"%/%:", u"/:"},
      {early, u"yyyy年M月d日 T#@!", u"2025年3月4日 T#@!"},
  };
  // The invariant culture supplies / and : and English names, so these rows test only the pattern
  // language.
  const CultureInfo invariant(CultureData{});
  for (const auto& c : cases) {
    EXPECT_EQ(Show(invariant.Format(c.value, c.pattern)), Show(c.expected)) << Show(c.pattern);
  }
}

// The culture's separators replace every unquoted / and :. The quoted '/:' and the escaped \/ stay
// literal.
TEST(CultureInfoTest, SeparatorsComeFromTheCultureInEveryPlace) {
  CultureData data;
  data.dateSeparator = u"-";
  data.timeSeparator = u"h";
  EXPECT_EQ(Show(CultureInfo(data).Format(Friday(), u"yyyy/MM/dd HH:mm:ss '/:' \\/")),
            "2025-03-14 17h40h05 /: /");
}

// Each rejected pattern ends inside a quote or an escape, has % at the end or before another %, or
// asks for eight fraction digits, one more than the seven the fffffff row shows.
TEST(CultureInfoTest, MalformedPatternsAreRejected) {
  const CultureInfo invariant(CultureData{});
  for (const std::u16string_view pattern :
       {u"'abc", u"\"abc", u"yyyy\\", u"%", u"%%", u"dd%", u"ffffffff", u"FFFFFFFF", u"'\\"}) {
    EXPECT_THROW(invariant.Format(Friday(), pattern), InvalidDataError) << Show(pattern);
  }
}

// FormatD2 pads to two digits after the sign, so -5 gives -05 while wider values are left whole.
// Both forms must handle INT64_MIN, whose magnitude does not fit in int64_t.
TEST(CultureInfoTest, Integers) {
  struct Case {
    int64_t value;
    std::u16string_view plain, d2;
  };
  const Case cases[] = {
      {0, u"0", u"00"},
      {5, u"5", u"05"},
      {35, u"35", u"35"},
      {7001, u"7001", u"7001"},
      {-5, u"-5", u"-05"},
      {-75, u"-75", u"-75"},
      {INT64_MAX, u"9223372036854775807", u"9223372036854775807"},
      {INT64_MIN, u"-9223372036854775808", u"-9223372036854775808"},
  };
  const CultureInfo invariant(CultureData{});
  CultureData minus;
  minus.negativeSign = u"\u2212";
  const CultureInfo withMinus(minus);
  for (const auto& c : cases) {
    EXPECT_EQ(Show(invariant.FormatInteger(c.value)), Show(c.plain)) << c.value;
    EXPECT_EQ(Show(invariant.FormatD2(c.value)), Show(c.d2)) << c.value;
    // The expected text for the minus culture swaps only the leading hyphen for U+2212, so the
    // sign is the only difference.
    std::u16string plain(c.plain), d2(c.d2);
    if (c.value < 0) {
      plain.replace(0, 1, u"\u2212");
      d2.replace(0, 1, u"\u2212");
    }
    EXPECT_EQ(Show(withMinus.FormatInteger(c.value)), Show(plain)) << c.value;
    EXPECT_EQ(Show(withMinus.FormatD2(c.value)), Show(d2)) << c.value;
  }
}

struct ParseCase {
  std::u16string_view text;
  // nullopt where ParseInt32 must reject the text.
  std::optional<int32_t> expected;
};

void ExpectParses(const CultureInfo& culture, std::initializer_list<ParseCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(culture.ParseInt32(c.text), c.expected) << "\"" << Show(c.text) << "\"";
  }
}

TEST(CultureInfoTest, ParseInt32InTheInvariantCulture) {
  using namespace std::string_view_literals;
  // These rows show that ParseInt32 trims space, tab, CR, LF, VT and FF but not U+00A0. It accepts
  // one leading + or - and any number of leading zeros. It rejects group and decimal separators,
  // hex, exponents, full-width digits, U+2212 and values outside int32. NUL characters are
  // accepted only as a final run at the very end, so 12, NUL, space fails.
  ExpectParses(CultureInfo(CultureData{}), {
                                               {u"7", 7},
                                               {u"+7", 7},
                                               {u"007", 7},
                                               {u"000", 0},
                                               {u"-0", 0},
                                               {u" 12 ", 12},
                                               {u"\t12\r", 12},
                                               {u"\n\v\f12 \t", 12},
                                               {u"-5", -5},
                                               {u"2147483647", 2147483647},
                                               {u"-2147483648", INT32_MIN},
                                               {u"00000000002147483647", 2147483647},
                                               {u"2147483648", std::nullopt},
                                               {u"-2147483649", std::nullopt},
                                               {u"99999999999999999999", std::nullopt},
                                               {u"1,000", std::nullopt},
                                               {u"1.5", std::nullopt},
                                               {u"0x1F", std::nullopt},
                                               {u"1e3", std::nullopt},
                                               {u"", std::nullopt},
                                               {u"   ", std::nullopt},
                                               {u"+", std::nullopt},
                                               {u"-", std::nullopt},
                                               {u"--5", std::nullopt},
                                               {u"+-5", std::nullopt},
                                               {u"- 5", std::nullopt},
                                               {u"5-", std::nullopt},
                                               {u"abc", std::nullopt},
                                               {u"１２", std::nullopt},
                                               {u"\u00A012", std::nullopt},
                                               {u"12\u00A0", std::nullopt},
                                               {u"\u221212", std::nullopt},
                                               {u"12\0\0"sv, 12},
                                               {u"12 \0"sv, 12},
                                               {u"12\0 "sv, std::nullopt},
                                               {u"\0"
                                                u"12"sv,
                                                std::nullopt},
                                           });
}

// With U+2212 as the negative sign, the ASCII hyphen still means negative. Two signs or a sign
// with no digits fail, and INT32_MIN is still reached through the new sign.
TEST(CultureInfoTest, ParseInt32WithAMinusSignTakesTheHyphenToo) {
  CultureData data;
  data.negativeSign = u"\u2212";
  ExpectParses(CultureInfo(data), {
                                      {u"\u22125", -5},
                                      {u"-5", -5},
                                      {u"+5", 5},
                                      {u" \u22122147483648 ", INT32_MIN},
                                      {u"\u2212\u22125", std::nullopt},
                                      {u"\u2212", std::nullopt},
                                  });
}

TEST(CultureInfoTest, ParseInt32WithMultiCharacterSigns) {
  // Arabic writes its signs after an Arabic letter mark.
  CultureData data;
  // Multi-character signs must match whole. Bare + and - are rejected because the culture's signs
  // are two-character forms, and the mark alone is not a sign.
  data.positiveSign = u"\u061C+";
  data.negativeSign = u"\u061C-";
  ExpectParses(CultureInfo(data), {
                                      {u"\u061C-5", -5},
                                      {u"\u061C+5", 5},
                                      {u"5", 5},
                                      {u"-5", std::nullopt},
                                      {u"+5", std::nullopt},
                                      {u"\u061C5", std::nullopt},
                                  });
}

TEST(CultureInfoTest, Chain) {
  using Names = std::vector<std::u16string>;
  // Each step drops the last hyphen-separated subtag, and the chain ends with the empty invariant
  // name. An empty name yields only itself.
  EXPECT_EQ(CultureInfo::Chain(u"ja-JP"), (Names{u"ja-JP", u"ja", u""}));
  EXPECT_EQ(CultureInfo::Chain(u"ja"), (Names{u"ja", u""}));
  EXPECT_EQ(CultureInfo::Chain(u""), (Names{u""}));
  EXPECT_EQ(CultureInfo::Chain(u"zh-Hant-TW"), (Names{u"zh-Hant-TW", u"zh-Hant", u"zh", u""}));
}

TEST(CultureInfoTest, InvariantCulture) {
  const CultureInfo& invariant = CultureInfo::Invariant();
  EXPECT_EQ(invariant.Name(), u"");
  // Invariant returns the same object on every call, as the address comparison checks.
  EXPECT_EQ(&invariant, &CultureInfo::Invariant());
  EXPECT_EQ(Show(invariant.FormatGeneral(Friday())), "03/14/2025 17:40:05");
  EXPECT_EQ(Show(invariant.Format(Friday(), u"ddd dddd")), "Fri Friday");
  EXPECT_EQ(Show(invariant.FormatInteger(-7)), "-7");
}

}  // namespace
}  // namespace zandrel
