#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CultureData.h"
#include "platform/DateTime.h"

namespace zandrel {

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

  // Custom date-time pattern: "yyyy", "MM", "dd", "HH", "mm", "ss", "ddd" and the other
  // pattern letters, "/" and ":" as this culture's separators, quoted literals.
  std::u16string Format(const DateTime& value, std::u16string_view pattern) const;
  // Short date pattern, a space, long time pattern.
  std::u16string FormatGeneral(const DateTime& value) const;
  // Digits 0-9 without group separators, a negative value led by the negative sign.
  std::u16string FormatInteger(int64_t value) const;
  // As FormatInteger, the digits padded to at least two with leading zeros ("D2").
  std::u16string FormatD2(int64_t value) const;
  // A 32-bit signed number with optional white space around it and an optional sign.
  std::optional<int32_t> ParseInt32(std::u16string_view text) const;

 private:
  CultureData data_;
};

}  // namespace zandrel
