/*
 * Turns EvtQuery's path and query text into one channel name and an event filter. A structured
 * query is parsed as XML. Each Select under each Query of the QueryList contributes one filter,
 * all of them on a single channel. An event matches if any Select matches it. A plain query is one
 * select expression on the path's channel, and a null query selects every event.
 */
#include "StructuredQuery.h"

#include <vector>

#include "XmlDocument.h"
#include "platform/runtime/Utf.h"

namespace zandrel::wevtapi {

namespace {

// Channel names compare without regard to ASCII case, as Windows compares them.
bool SameChannel(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded: adding 32 turns 'A'..'Z' into 'a'..'z', and other characters
    // compare as they are.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// An element of the query schema that holds elements only.
bool Named(const XmlElement& element, std::u16string_view name) {
  // "Holds elements only" means there is no text before the first child.
  return element.namespaceUri.empty() && element.localName == name && !element.firstText;
}

std::optional<QuerySelection> ParseStructuredQuery(std::u16string_view query) {
  const std::optional<XmlElement> root = ParseXmlDocument(Utf16ToUtf8(query));
  // The root must be a QueryList with at least one Query, and each Query must hold at least one
  // Select. That is why the channel is always set when the loops finish.
  if (!root || !Named(*root, u"QueryList") || root->children.empty()) return std::nullopt;

  std::optional<std::u16string> channel;
  std::vector<posix::EventFilter> selects;
  for (const XmlElement& queryElement : root->children) {
    if (!Named(queryElement, u"Query") || queryElement.children.empty()) return std::nullopt;
    for (const XmlElement& select : queryElement.children) {
      const std::u16string* path = select.Attribute(u"Path");
      // A Select's own Path takes precedence over its Query's.
      if (path == nullptr) path = queryElement.Attribute(u"Path");
      // Refused when: the child is not a Select, the Select has child elements, no Path is found,
      // or the Path differs from an earlier Select's channel.
      if (!select.namespaceUri.empty() || select.localName != u"Select" ||
          !select.children.empty() || path == nullptr ||
          (channel && !SameChannel(*channel, *path))) {
        return std::nullopt;
      }
      // After a match, this keeps the spelling of the latest Select's Path.
      channel = *path;
      // A Select with no text hands an empty expression to the XPath parser.
      auto filter = posix::ParseEventXPath(Utf16ToUtf8(select.firstText.value_or(u"")));
      if (!filter) return std::nullopt;
      selects.push_back(std::move(*filter));
    }
  }
  return QuerySelection{*channel, [selects = std::move(selects)](const posix::LoggedEvent& event) {
                          for (const posix::EventFilter& select : selects) {
                            if (select(event)) return true;
                          }
                          return false;
                        }};
}

}  // namespace

bool IsStructuredQuery(const char16_t* query) {
  const std::u16string_view text = query == nullptr ? u"" : query;
  // Leading whitespace is skipped. A null or blank query is not structured.
  const size_t start = text.find_first_not_of(u" \t\r\n");
  return start != std::u16string_view::npos && text[start] == u'<';
}

std::optional<QuerySelection> ParseQuery(const char16_t* path, const char16_t* query) {
  // For a structured query the path argument is ignored.
  if (IsStructuredQuery(query)) return ParseStructuredQuery(query);
  if (path == nullptr) return std::nullopt;
  if (query == nullptr) {
    return QuerySelection{path, [](const posix::LoggedEvent&) { return true; }};
  }
  auto filter = posix::ParseEventXPath(Utf16ToUtf8(query));
  if (!filter) return std::nullopt;
  return QuerySelection{path, std::move(*filter)};
}

}  // namespace zandrel::wevtapi
