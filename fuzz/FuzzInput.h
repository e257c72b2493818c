#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zandrel::fuzz {

// Takes the fuzzer's bytes from the front: small choices first, the rest as data. Running out
// gives zeros, so every input is usable.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }
  // Little-endian.
  uint64_t Number(int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{Byte()} << (8 * i);
    return value;
  }
  // Up to `count` UTF-16 code units, two bytes each (little-endian).
  std::u16string Utf16(size_t count) {
    std::u16string text;
    while (text.size() < count && rest_.size() >= 2) {
      text.push_back(static_cast<char16_t>(Number(2)));
    }
    return text;
  }
  // Everything left as bytes.
  std::string_view RestAsBytes() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }
  // Everything left as UTF-16 code units, two bytes each (little-endian); an odd last byte is
  // dropped. Any unit can come out, unpaired surrogates included.
  std::u16string RestAsUtf16() {
    std::u16string text;
    while (rest_.size() >= 2) text.push_back(static_cast<char16_t>(Number(2)));
    rest_ = {};
    return text;
  }

 private:
  std::string_view rest_;
};

}  // namespace zandrel::fuzz
