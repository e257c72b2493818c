#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

// A keyed hash (SipHash-2-4) of the text's UTF-16 code units. The key is drawn at random once
// per process, so values differ from run to run and must never be stored or printed.
int32_t TextHash(std::u16string_view text);
// An absent text hashes to 0.
int32_t OptionalTextHash(const std::optional<std::u16string>& text);

}  // namespace zandrel
