#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zandrel {

// One culture's catalogue texts, compiled into the program: keys matched ordinally.
class TextSet {
 public:
  TextSet(std::u16string culture, std::vector<std::pair<std::u16string, std::u16string>> texts)
      : culture_(std::move(culture)), texts_(std::move(texts)) {}

  const std::u16string& Culture() const { return culture_; }
  std::optional<std::u16string> Find(std::u16string_view key) const {
    for (const auto& [k, v] : texts_) {
      if (k == key) return v;
    }
    return std::nullopt;
  }

 private:
  std::u16string culture_;
  std::vector<std::pair<std::u16string, std::u16string>> texts_;
};

// The sets the program carries: the neutral one, and one per culture that has its own.
const TextSet& NeutralTextSet();
const TextSet& JapaneseTextSet();

}  // namespace zandrel
