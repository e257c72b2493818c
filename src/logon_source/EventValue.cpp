/*
 * Turns any EventValue alternative into text through the TextForm visitor. Numbers take the
 * shortest std::to_chars form and bytes become lowercase hex. GUIDs are written in the usual
 * dashed layout and date-times in ISO 8601. Arrays are joined with commas by recursing into
 * ToText, and security identifiers go through SidText.
 */
#include "logon_source/EventValue.h"

#include <charconv>

#include "logon_source/SidToText.h"

namespace zandrel {

namespace {

// Widens each char to one char16_t, which leaves ASCII digits and signs unchanged.
std::u16string Ascii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

template <typename T>
std::u16string Number(T value) {
  // 32 chars hold any 64-bit integer and the shortest form of any double, so to_chars does not run
  // out of room.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return Ascii(std::string_view(digits, result.ptr - digits));
}

std::u16string Digits(int64_t value, int width) {
  std::u16string text = Number(value);
  // Pads with leading zeros to the width: 7 becomes "07" at width 2, while 2024 stays as it is at
  // width 4.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), u'0');
  return text;
}

std::u16string Hex(const uint8_t* bytes, size_t count) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0xF]);
  }
  return text;
}

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", the first three fields read little-endian.
std::u16string GuidText(const EventGuid& guid) {
  const auto& b = guid.bytes;
  // The first three fields are little-endian in memory, so their bytes are reversed; bytes 00 11
  // 22 33 start the text with "33221100". The last eight bytes keep their order.
  const uint8_t ordered[16] = {b[3], b[2], b[1],  b[0],  b[5],  b[4],  b[7],  b[6],
                               b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
  return Hex(ordered, 4) + u"-" + Hex(ordered + 4, 2) + u"-" + Hex(ordered + 6, 2) + u"-" +
         Hex(ordered + 8, 2) + u"-" + Hex(ordered + 10, 6);
}

// ISO 8601 with seven fraction digits; "Z" for a UTC value.
std::u16string DateTimeText(const DateTime& time) {
  std::u16string text = Digits(time.Year(), 4) + u"-" + Digits(time.Month(), 2) + u"-" +
                        Digits(time.Day(), 2) + u"T" + Digits(time.Hour(), 2) + u":" +
                        Digits(time.Minute(), 2) + u":" + Digits(time.Second(), 2) + u"." +
                        Digits(time.TicksInSecond(), 7);
  // Any other kind gets no zone suffix.
  if (time.Kind() == DateTimeKind::Utc) text += u"Z";
  return text;
}

struct TextForm {
  std::u16string operator()(std::monostate) const { return {}; }
  std::u16string operator()(const std::u16string& text) const { return text; }
  std::u16string operator()(const SecurityIdentifier& sid) const { return SidText(sid); }
  std::u16string operator()(int64_t value) const { return Number(value); }
  std::u16string operator()(uint64_t value) const { return Number(value); }
  std::u16string operator()(double value) const { return Number(value); }
  std::u16string operator()(bool value) const { return value ? u"True" : u"False"; }
  std::u16string operator()(const EventGuid& guid) const { return GuidText(guid); }
  std::u16string operator()(const DateTime& time) const { return DateTimeText(time); }
  std::u16string operator()(const EventValue::Bytes& bytes) const {
    return Hex(bytes.data(), bytes.size());
  }
  std::u16string operator()(const EventValue::Array& values) const {
    std::u16string text;
    for (size_t i = 0; i < values.size(); ++i) {
      // Nested arrays are written inline with the same separator.
      if (i != 0) text += u", ";
      text += values[i].ToText();
    }
    return text;
  }
};

}  // namespace

std::u16string EventValue::ToText() const {
  return std::visit(TextForm{}, value);
}

}  // namespace zandrel
