#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zandrel::wevtapi {

// An element read by Windows' own XML reader (XmlLite), as far as the test library needs it.
struct XmlElement {
  std::u16string namespaceUri;
  std::u16string localName;
  // Attributes without a namespace, by local name; namespace declarations are left out.
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  // The first text or CDATA child; text of white space alone does not count.
  std::optional<std::u16string> firstText;
  // Whether a text or CDATA child holds more than XML white space; white space written as
  // character references or in a CDATA section, which XmlLite gives as text, does not count.
  bool hasNonBlankText = false;
  std::vector<XmlElement> children;

  const std::u16string* Attribute(std::u16string_view name) const;
};

// The root element of a well-formed document (UTF-8, or as its declaration or byte-order mark
// says), none for anything else. No DTD is accepted.
std::optional<XmlElement> ParseXmlDocument(std::string_view bytes);

}  // namespace zandrel::wevtapi
