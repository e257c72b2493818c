#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// Test helpers for SID byte forms (revision, count, 48-bit authority big-endian, then the
// sub-authorities little-endian).

// "S-1-<authority>-<sub>..." in decimal, up to 15 sub-authorities; nothing for anything else.
std::optional<std::vector<uint8_t>> ParseFakeSid(std::u16string_view text);

// A byte form from its parts; revision and count as given, so broken forms can be made.
std::vector<uint8_t> MakeSidBytes(uint8_t revision, uint64_t authority,
                                  const std::vector<uint32_t>& subAuthorities);

// The SID text of a byte form, for the fakes' call records ("S-1-5-18"); "<bad sid>" for a
// revision other than 1 or more than 15 sub-authorities.
std::string FakeSidText(const uint8_t* sid);

}  // namespace zandrel
