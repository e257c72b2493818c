/*
 * Converts between SID text and the SID byte form the fakes use. ParseFakeSid splits "S-1-..."
 * text into decimal numbers, checks their ranges and builds the bytes through MakeSidBytes;
 * FakeSidText reads such bytes back into text for call records. Both sides share one layout:
 * revision, count, six authority bytes with the most significant first, then four bytes per
 * sub-authority with the least significant first.
 */
#include "fakes/FakeSid.h"

namespace zandrel {

namespace {

std::optional<uint64_t> Number(std::u16string_view text, uint64_t max) {
  // At most 15 digits are taken, so value * 10 + digit stays below 10^15 and cannot overflow 64
  // bits before the range check.
  if (text.empty() || text.size() > 15) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if (value > max) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseFakeSid(std::u16string_view text) {
  if (text.substr(0, 4) != u"S-1-") return std::nullopt;
  std::vector<uint64_t> numbers;
  std::u16string_view rest = text.substr(4);
  for (;;) {
    const size_t dash = rest.find(u'-');
    // The first number is the authority, limited to 48 bits; later ones are sub-authorities,
    // limited to 32 bits. An empty piece, as in "S-1-5--18" or a trailing dash, fails in Number.
    const auto number =
        Number(rest.substr(0, dash), numbers.empty() ? 0xFFFFFFFFFFFFull : 0xFFFFFFFFull);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    if (dash == std::u16string_view::npos) break;
    rest = rest.substr(dash + 1);
  }
  // The authority is counted here too, so 16 numbers means at most 15 sub-authorities, the limit
  // FakeSidText accepts.
  if (numbers.size() > 16) return std::nullopt;
  std::vector<uint32_t> subs(numbers.begin() + 1, numbers.end());
  return MakeSidBytes(1, numbers[0], subs);
}

std::vector<uint8_t> MakeSidBytes(uint8_t revision, uint64_t authority,
                                  const std::vector<uint32_t>& subAuthorities) {
  std::vector<uint8_t> bytes = {revision, static_cast<uint8_t>(subAuthorities.size())};
  // "S-1-5-18" gives 1, 1, then 0,0,0,0,0,5 here and 18,0,0,0 below.
  for (int shift = 40; shift >= 0; shift -= 8) bytes.push_back(uint8_t(authority >> shift));
  for (uint32_t sub : subAuthorities) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(sub >> shift));
  }
  return bytes;
}

std::string FakeSidText(const uint8_t* sid) {
  if (sid[0] != 1 || sid[1] > 15) return "<bad sid>";
  uint64_t authority = 0;
  for (int i = 2; i < 8; ++i) authority = authority << 8 | sid[i];
  std::string text = "S-1-" + std::to_string(authority);
  for (int i = 0; i < sid[1]; ++i) {
    const uint8_t* p = sid + 8 + 4 * i;
    text += "-" + std::to_string(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                 uint32_t{p[3]} << 24);
  }
  return text;
}

}  // namespace zandrel
