#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "logon_source/SecurityIdentifier.h"
#include "platform/culture/DateTime.h"

namespace zandrel {

// A GUID as it lies in memory: a little-endian 32-bit and two 16-bit fields, then 8 bytes.
struct EventGuid {
  std::array<uint8_t, 16> bytes{};
  friend bool operator==(const EventGuid&, const EventGuid&) = default;
};

// One value of an event's data: none, a text, a security identifier, or a value of another
// type (signed or unsigned integer, floating point, truth value, GUID, date-time, bytes, or
// an array of values).
struct EventValue {
  using Array = std::vector<EventValue>;
  using Bytes = std::vector<uint8_t>;
  std::variant<std::monostate, std::u16string, SecurityIdentifier, int64_t, uint64_t, double, bool,
               EventGuid, DateTime, Bytes, Array>
      value;

  bool IsNone() const { return std::holds_alternative<std::monostate>(value); }
  // The text itself, the identifier text of a security identifier, or the text form of any
  // other value; the empty text for none.
  std::u16string ToText() const;
};

}  // namespace zandrel
