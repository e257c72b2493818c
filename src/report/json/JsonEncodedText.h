#pragma once

#include <string>
#include <string_view>

#include "report/json/JsonEscaper.h"

namespace zandrel {

// A text escaped and encoded once, so that a writer can copy it as a member name without
// further work.
class JsonEncodedText {
 public:
  static JsonEncodedText Encode(std::u16string_view value,
                                const JsonEscaper& escaper = JsonEscaper::Default());

  const std::u16string& Value() const { return value_; }
  // The escaped form in UTF-8, without quotation marks.
  const std::string& EncodedUtf8() const { return encoded_; }

 private:
  JsonEncodedText(std::u16string value, std::string encoded)
      : value_(std::move(value)), encoded_(std::move(encoded)) {}

  std::u16string value_;
  std::string encoded_;
};

}  // namespace zandrel
