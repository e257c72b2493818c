#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel::posix {

constexpr size_t MaxSubAuthorities = 15;

// The byte form of a SID from its text: "S-1-", the 48-bit identifier authority in decimal or
// as "0x" and up to 12 hex digits, then up to 15 sub-authorities, each "-" and an unsigned 32-bit
// decimal number. Anything else gives none.
std::optional<std::vector<uint8_t>> ParseSidText(std::u16string_view text);
// The same from UTF-8 text.
std::optional<std::vector<uint8_t>> ParseSidText(std::string_view text);

// Bytes of a valid SID byte form at the address, or 0 when it is not one.
size_t SidSize(const uint8_t* sid);

}  // namespace zandrel::posix
