#include "platform/posix/XmlReferences.h"

#include <cstdint>

namespace zandrel::posix {

namespace {

constexpr size_t None = std::string_view::npos;

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the reference at the start of `text` (at a '&'); 0 when it is none of those allowed.
size_t ReferenceLength(std::string_view text) {
  for (std::string_view entity : {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"}) {
    if (text.starts_with(entity)) return entity.size();
  }
  if (!text.starts_with("&#")) return 0;
  size_t at = 2;
  int base = 10;
  if (at < text.size() && text[at] == 'x') {
    base = 16;
    ++at;
  }
  const size_t digits = at;
  uint32_t value = 0;
  for (int digit; at < text.size() && (digit = DigitValue(text[at], base)) >= 0; ++at) {
    value = value * base + digit;
    if (value > 0x10FFFF) return 0;
  }
  if (at == digits || at == text.size() || text[at] != ';' || !IsXmlChar(value)) return 0;
  return at + 1;
}

bool IsLiteralMarkup(std::string_view markup) {
  return markup.starts_with("<!--") || markup.starts_with("<?") || markup.starts_with("<![CDATA[");
}

// Index just past the markup (tag, comment, processing instruction, CDATA section) that starts at
// `open`; the text's end when it is not closed, and None when there is no markup.
size_t MarkupEnd(std::string_view text, size_t open) {
  if (open == None) return None;
  std::string_view markup = text.substr(open);
  size_t end = None;
  if (markup.starts_with("<!--")) {
    if ((end = text.find("-->", open + 4)) != None) end += 3;
  } else if (markup.starts_with("<?")) {
    if ((end = text.find("?>", open + 2)) != None) end += 2;
  } else if (markup.starts_with("<![CDATA[")) {
    if ((end = text.find("]]>", open + 9)) != None) end += 3;
  } else {
    // A tag: up to the '>' outside its quoted attribute values.
    for (size_t at = open + 1; (at = text.find_first_of("\"'>", at)) != None;) {
      if (text[at] == '>') {
        end = at + 1;
        break;
      }
      if ((at = text.find(text[at], at + 1)) == None) break;
      ++at;
    }
  }
  return end == None ? text.size() : end;
}

}  // namespace

bool HasOnlyPredefinedReferences(std::string_view text) {
  size_t amp = text.find('&');
  if (amp == None) return true;
  // The markup at or after the text already passed, found only as the references need it.
  size_t open = text.find('<');
  size_t close = MarkupEnd(text, open);
  while (amp != None) {
    while (open != None && close <= amp) {
      open = text.find('<', close);
      close = MarkupEnd(text, open);
    }
    if (open != None && open < amp && IsLiteralMarkup(text.substr(open))) {
      amp = text.find('&', close);
      continue;
    }
    // In character data or in an attribute value.
    size_t length = ReferenceLength(text.substr(amp));
    if (length == 0) return false;
    amp = text.find('&', amp + length);
  }
  return true;
}

}  // namespace zandrel::posix
