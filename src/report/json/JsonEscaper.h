#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// Turns a text into the inside of a JSON string, as UTF-8.
class JsonEscaper {
 public:
  virtual ~JsonEscaper() = default;

  // Appends the escaped form of the text (without quotation marks) to out.
  virtual void Escape(std::u16string_view text, std::string& out) const = 0;

  // The writer's own escaping. Everything outside printable ASCII, the backslash and the
  // seven characters " & ' + < > ` are escaped, so the result is always plain ASCII and safe
  // to embed in HTML; an unpaired surrogate becomes \uFFFD.
  static const JsonEscaper& Default();
};

}  // namespace zandrel
