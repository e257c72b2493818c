/*
 * Formats dates and numbers for one culture and parses 32-bit integers. Format splits the pattern
 * into tokens with TokenizeDatePattern and works out the calendar date once with DatePartsIn. It
 * then appends each token in turn: literals as they are, separator marks as the culture's
 * separators, and fields through AppendField. AppendField takes year, month, day, weekday and era
 * from DateParts, and hour, fraction and offset from the DateTime itself.
 */
#include "platform/culture/CultureInfo.h"

#include <algorithm>
#include <utility>

#include "platform/culture/DateParts.h"
#include "platform/culture/DatePattern.h"
#include "platform/culture/calendars/CalendarDigits.h"
#include "platform/culture/calendars/CalendarFactory.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

namespace {

// Writes the digits most significant first, left-padded with zeros to minDigits: 7 with minDigits
// 2 gives "07", and 123 gives "123". The do-while writes "0" for zero, and 24 slots hold the 20
// digits of the largest uint64_t.
void AppendDigits(std::u16string& out, uint64_t value, int minDigits) {
  char16_t buffer[24];
  int n = 0;
  do {
    buffer[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = n; i < minDigits; ++i) out += u'0';
  while (n > 0) out += buffer[--n];
}

// Zero takes '+', and the offset is cut to whole minutes. For +5:30, count 1 gives "+5", 2 gives
// "+05", and 3 or more gives "+05:30". Negating through uint64_t keeps the most negative value
// from overflowing.
void AppendOffset(std::u16string& out, int64_t offsetTicks, int count) {
  out += offsetTicks < 0 ? u'-' : u'+';
  const uint64_t minutes =
      (offsetTicks < 0 ? 0 - static_cast<uint64_t>(offsetTicks) : offsetTicks) /
      DateTime::TicksPerMinute;
  AppendDigits(out, minutes / 60, count >= 2 ? 2 : 1);
  if (count >= 3) {
    out += u':';
    AppendDigits(out, minutes % 60, 2);
  }
}

bool IsWhiteSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsMinusLike(char16_t c) {
  switch (c) {
    case u'\u2012':
    case u'\u207B':
    case u'\u208B':
    case u'\u2212':
    case u'\u2796':
    case u'\uFE63':
    case u'\uFF0D':
      return true;
    default:
      return false;
  }
}

// An empty prefix never matches, so an empty sign in the culture data is never consumed. Callers
// pass at within the text.
bool StartsWith(std::u16string_view text, size_t at, std::u16string_view prefix) {
  return !prefix.empty() && text.substr(at).starts_with(prefix);
}

}  // namespace

CultureInfo::CultureInfo(CultureData data) : data_(std::move(data)) {}

const CultureInfo& CultureInfo::Invariant() {
  static const CultureInfo invariant{CultureData{}};
  return invariant;
}

// "zh-Hant-TW" gives "zh-Hant-TW", "zh-Hant", "zh", "". An empty name gives only "".
std::vector<std::u16string> CultureInfo::Chain(std::u16string_view name) {
  std::vector<std::u16string> chain;
  std::u16string_view current = name;
  while (!current.empty()) {
    chain.emplace_back(current);
    const size_t dash = current.rfind(u'-');
    current = dash == std::u16string_view::npos ? std::u16string_view() : current.substr(0, dash);
  }
  chain.emplace_back();
  return chain;
}

std::u16string CultureInfo::Format(const DateTime& value, std::u16string_view pattern) const {
  // The calendar date is computed once, before the pattern is read, and shared by every field.
  const DateParts date = DatePartsIn(value, data_.calendar);
  std::u16string out;
  for (const auto& token : TokenizeDatePattern(pattern)) {
    switch (token.kind) {
      case DatePatternToken::Kind::Literal:
        out += token.text;
        break;
      case DatePatternToken::Kind::DateSeparator:
        out += data_.dateSeparator;
        break;
      case DatePatternToken::Kind::TimeSeparator:
        out += data_.timeSeparator;
        break;
      case DatePatternToken::Kind::Field:
        AppendField(out, value, date, token.letter, token.count);
        break;
    }
  }
  return out;
}

void CultureInfo::AppendField(std::u16string& out, const DateTime& value, const DateParts& date,
                              char16_t letter, int count) const {
  // Time fields pad to at most two digits, so "HHH" writes what "HH" does.
  const int twoAtMost = std::min(count, 2);
  // Used as an index into the name arrays, so its value must follow their Sunday-first order.
  const auto weekday = static_cast<size_t>(date.dayOfWeek);
  switch (letter) {
    case u'd':
      if (count <= 2) {
        out += FormatCalendarMonthOrDay(GetCalendar(data_.calendar), date.day, count);
      } else {
        out += count == 3 ? data_.abbreviatedDayNames[weekday] : data_.dayNames[weekday];
      }
      break;
    case u'M':
      if (count <= 2 || date.month > 12) {
        // The culture data name twelve months; a Hebrew leap year's thirteenth is written as
        // its number.
        out += FormatCalendarMonthOrDay(GetCalendar(data_.calendar), date.month, count);
      } else {
        out += count == 3 ? data_.abbreviatedMonthNames[date.month - 1]
                          : data_.monthNames[date.month - 1];
      }
      break;
    case u'y':
      out += FormatCalendarYear(GetCalendar(data_.calendar), date.year, count);
      break;
    case u'h': {
      // 0 becomes 12 and 13 becomes 1.
      const int hour = value.Hour() % 12;
      AppendDigits(out, hour == 0 ? 12 : hour, twoAtMost);
      break;
    }
    case u'H':
      AppendDigits(out, value.Hour(), twoAtMost);
      break;
    case u'm':
      AppendDigits(out, value.Minute(), twoAtMost);
      break;
    case u's':
      AppendDigits(out, value.Second(), twoAtMost);
      break;
    case u'f':
    case u'F': {
      if (count > 7) throw InvalidDataError("Invalid date-time pattern: more than 7 'f' or 'F'");
      // The fraction is cut to count digits: with 1234500 ticks and "fff", four divisions leave
      // 123, giving "123". With "FFFFFFF" the same ticks give "12345", and with no ticks "F" gives
      // nothing.
      uint64_t fraction = value.TicksInSecond();
      for (int i = count; i < 7; ++i) fraction /= 10;
      std::u16string digits;
      AppendDigits(digits, fraction, count);
      if (letter == u'F') {
        while (!digits.empty() && digits.back() == u'0') digits.pop_back();
        // No fraction at all takes the decimal point before it along.
        if (digits.empty() && !out.empty() && out.back() == u'.') out.pop_back();
      }
      out += digits;
      break;
    }
    case u't': {
      const std::u16string& designator =
          value.Hour() < 12 ? data_.amDesignator : data_.pmDesignator;
      if (count >= 2) {
        out += designator;
      } else if (!designator.empty()) {
        out += designator.front();
      }
      break;
    }
    case u'g':
      out += date.eraName;
      break;
    case u'z':
      AppendOffset(out, value.UtcOffsetTicks(), count);
      break;
    case u'K':
      if (value.Kind() == DateTimeKind::Local) {
        AppendOffset(out, value.UtcOffsetTicks(), 3);
      } else if (value.Kind() == DateTimeKind::Utc) {
        out += u'Z';
      }
      break;
    // Letters that are not fields never reach here as fields; anything else writes nothing.
    default:
      break;
  }
}

std::u16string CultureInfo::FormatGeneral(const DateTime& value) const {
  return Format(value, data_.shortDatePattern + u" " + data_.longTimePattern);
}

std::u16string CultureInfo::FormatInteger(int64_t value) const {
  std::u16string out;
  if (value < 0) out += data_.negativeSign;
  // Negating through uint64_t also covers INT64_MIN: -42 gives "-42".
  AppendDigits(out, value < 0 ? 0 - static_cast<uint64_t>(value) : value, 1);
  return out;
}

std::u16string CultureInfo::FormatD2(int64_t value) const {
  std::u16string out;
  if (value < 0) out += data_.negativeSign;
  // -5 gives "-05" and 123 gives "123".
  AppendDigits(out, value < 0 ? 0 - static_cast<uint64_t>(value) : value, 2);
  return out;
}

std::optional<int32_t> CultureInfo::ParseInt32(std::u16string_view text) const {
  size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;

  bool negative = false;
  if (i < text.size()) {
    // With the usual "+" and "-" either ASCII sign is taken. Otherwise an ASCII '-' still counts
    // when the culture's minus is one minus-like character, and after that the culture's own signs
    // are tried, positive first.
    if (data_.positiveSign == u"+" && data_.negativeSign == u"-") {
      if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
      }
    } else if (data_.negativeSign.size() == 1 && IsMinusLike(data_.negativeSign[0]) &&
               text[i] == u'-') {
      negative = true;
      ++i;
    } else if (StartsWith(text, i, data_.positiveSign)) {
      i += data_.positiveSign.size();
    } else if (StartsWith(text, i, data_.negativeSign)) {
      negative = true;
      i += data_.negativeSign.size();
    }
  }

  // The magnitude may reach 2^31 for a negative value; anything larger stops growing.
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  const size_t digitsStart = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    // Clamping at 2^31 + 1 keeps the product from overflowing while still failing the range check
    // below.
    magnitude = std::min(magnitude * 10 + (text[i] - u'0'), kLimit + 1);
    ++i;
  }
  // A lone sign or only white space gives nothing.
  if (i == digitsStart) return std::nullopt;

  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  while (i < text.size() && text[i] == u'\0') ++i;
  // NULs are taken only after the trailing white space, so "5\0 " fails.
  if (i != text.size()) return std::nullopt;

  // "2147483648" gives -2147483648 with a minus sign and nothing without one.
  if (magnitude > (negative ? kLimit : kLimit - 1)) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

}  // namespace zandrel
