#include "platform/posix/SidFromText.h"

namespace zandrel::posix {

namespace {

constexpr uint64_t MaxAuthority = (uint64_t{1} << 48) - 1;

template <typename Char>
int DigitValue(Char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Reads a whole number of the base up to the next '-' or the end; none when there is no digit or
// the value passes the limit.
template <typename Char>
std::optional<uint64_t> ReadNumber(std::basic_string_view<Char>& text, int base, uint64_t limit) {
  uint64_t value = 0;
  size_t digits = 0;
  while (digits < text.size() && text[digits] != '-') {
    int digit = DigitValue(text[digits], base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > limit) return std::nullopt;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

// Only ASCII characters make up a SID's text, so a text of either width is read alike: a byte
// of a UTF-8 sequence is no digit, as its character is none.
template <typename Char>
std::optional<std::vector<uint8_t>> ParseSid(std::basic_string_view<Char> text) {
  if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text[1] != '-' || text[2] != '1' ||
      text[3] != '-') {
    return std::nullopt;
  }
  text.remove_prefix(4);
  std::optional<uint64_t> authority;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    authority = ReadNumber(text, 16, MaxAuthority);
  } else {
    authority = ReadNumber(text, 10, MaxAuthority);
  }
  if (!authority) return std::nullopt;

  std::vector<uint32_t> subAuthorities;
  while (!text.empty()) {
    text.remove_prefix(1);  // the '-' that ended the previous number
    auto value = ReadNumber(text, 10, UINT32_MAX);
    if (!value || subAuthorities.size() == MaxSubAuthorities) return std::nullopt;
    subAuthorities.push_back(static_cast<uint32_t>(*value));
  }

  std::vector<uint8_t> sid{1, static_cast<uint8_t>(subAuthorities.size())};
  for (int shift = 40; shift >= 0; shift -= 8) {
    sid.push_back(static_cast<uint8_t>(*authority >> shift));
  }
  for (uint32_t value : subAuthorities) {
    for (int shift = 0; shift < 32; shift += 8) sid.push_back(static_cast<uint8_t>(value >> shift));
  }
  return sid;
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseSidText(std::u16string_view text) {
  return ParseSid(text);
}

std::optional<std::vector<uint8_t>> ParseSidText(std::string_view text) {
  return ParseSid(text);
}

size_t SidSize(const uint8_t* sid) {
  if (sid == nullptr || sid[0] != 1 || sid[1] > MaxSubAuthorities) return 0;
  return 8 + 4 * size_t{sid[1]};
}

}  // namespace zandrel::posix
