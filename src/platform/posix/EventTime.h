#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zandrel::posix {

// An instant written as Windows writes SystemTime: "yyyy-MM-ddTHH:mm:ss", optionally "." and 1 to
// 9 fraction digits, then "Z". Gives the 100-ns ticks since 0001-01-01 UTC, the fraction cut to
// 100 ns; none for any other text or an impossible date or time.
std::optional<int64_t> ParseEventTime(std::string_view text);

}  // namespace zandrel::posix
