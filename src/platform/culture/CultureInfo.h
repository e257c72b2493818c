#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/culture/CultureData.h"
#include "platform/culture/DateTime.h"

namespace zandrel {

struct DateParts;

// A culture: its name and the data that format dates, day names and numbers and parse the
// day count.
class CultureInfo {
 public:
  explicit CultureInfo(CultureData data);

  static const CultureInfo& Invariant();

  const std::u16string& Name() const { return data_.name; }
  const CultureData& Data() const { return data_; }

  // The names along a culture's chain: the culture itself, its parents ("ja-JP", then "ja"),
  // and the invariant culture ("") last.
  static std::vector<std::u16string> Chain(std::u16string_view name);

  // Custom date-time pattern (see DatePattern.h for its pieces): d dd (day), ddd dddd (day
  // names), M MM (month), MMM MMMM (month names), y yy (year of the century), yyy and longer
  // (year, at least that many digits), h hh H HH m mm s ss, f..fffffff (fraction of the
  // second), F..FFFFFFF (the same without trailing zeros; with none left, a '.' just before
  // goes too), t tt (first letter of / whole AM or PM designator), g (era), z zz zzz (the UTC
  // offset a local value carries, +00:00 for the other kinds), K (a local value's offset, "Z"
  // for UTC, nothing for unspecified), '/' and ':' this culture's separators. Year, month, day,
  // day name and era follow the culture's calendar.
  // Throws InvalidDataError for a malformed pattern or more than seven 'f' or 'F'.
  std::u16string Format(const DateTime& value, std::u16string_view pattern) const;
  // Short date pattern, a space, long time pattern.
  std::u16string FormatGeneral(const DateTime& value) const;
  // Digits 0-9 without group separators, a negative value led by the negative sign.
  std::u16string FormatInteger(int64_t value) const;
  // As FormatInteger, the digits padded to at least two with leading zeros ("D2").
  std::u16string FormatD2(int64_t value) const;
  // A 32-bit signed number: optional white space (U+0020, U+0009-U+000D), an optional sign
  // (this culture's; '-' too when its negative sign is a single minus-like character), ASCII
  // digits, optional white space, optional NULs. Anything else or an overflow gives nothing.
  std::optional<int32_t> ParseInt32(std::u16string_view text) const;

 private:
  void AppendField(std::u16string& out, const DateTime& value, const DateParts& date,
                   char16_t letter, int count) const;

  CultureData data_;
};

}  // namespace zandrel
