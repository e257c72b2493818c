#include "report/json/JsonEscaper.h"

#include <algorithm>

namespace zandrel {
namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Printable ASCII that HTML or script contexts treat specially is escaped as well.
bool NeedsEscaping(char16_t c) {
  // Everything below space or above tilde takes the escape path, including every non-ASCII unit.
  if (c < 0x20 || c > 0x7E) return true;
  switch (c) {
    case u'"':
    case u'&':
    case u'\'':
    case u'+':
    case u'<':
    case u'>':
    case u'\\':
    case u'`':
      return true;
    default:
      return false;
  }
}

void AppendUnicodeEscape(char16_t c, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  out += kHex[(c >> 12) & 0xF];
  out += kHex[(c >> 8) & 0xF];
  out += kHex[(c >> 4) & 0xF];
  out += kHex[c & 0xF];
}

class DefaultEscaper final : public JsonEscaper {
 public:
  void Escape(std::u16string_view text, std::string& out) const override {
    // Most texts need no escaping at all: copy those in one go.
    const auto first = std::find_if(text.begin(), text.end(), NeedsEscaping);
    const auto start = static_cast<size_t>(first - text.begin());
    // The prefix holds only printable ASCII, so narrowing each unit to char keeps its value.
    out.append(text.begin(), first);
    if (first == text.end()) return;
    out.reserve(out.size() + 6 * (text.size() - start));
    for (size_t i = start; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (!NeedsEscaping(c)) {
        out += static_cast<char>(c);
        continue;
      }
      switch (c) {
        case u'\b':
          out += "\\b";
          continue;
        case u'\t':
          out += "\\t";
          continue;
        case u'\n':
          out += "\\n";
          continue;
        case u'\f':
          out += "\\f";
          continue;
        case u'\r':
          out += "\\r";
          continue;
        case u'\\':
          out += "\\\\";
          continue;
        default:
          break;
      }
      if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        AppendUnicodeEscape(c, out);
        AppendUnicodeEscape(text[++i], out);
      } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        AppendUnicodeEscape(0xFFFD, out);
      } else {
        AppendUnicodeEscape(c, out);
      }
    }
  }
};

}  // namespace

const JsonEscaper& JsonEscaper::Default() {
  static const DefaultEscaper escaper;
  return escaper;
}

}  // namespace zandrel
