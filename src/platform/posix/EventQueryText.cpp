/*
 * Turns EvtQuery's query text into an EventFilter. Text whose first non-blank character is '<' is
 * read as a structured QueryList, and anything else goes straight to ParseEventXPath. Each
 * Select's expression is parsed up front, and the filter that comes back accepts an event when any
 * of them does. An element, name or Path that does not fit fails the whole query.
 */
#include "platform/posix/EventQueryText.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

// Channel names compare without regard to ASCII case, as Windows compares them.
bool SameChannel(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, by adding 32; other bytes, those of UTF-8 letters included, must
    // match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The element children of the node, or none when it also holds text.
std::optional<std::vector<pugi::xml_node>> Elements(pugi::xml_node node) {
  std::vector<pugi::xml_node> elements;
  for (pugi::xml_node child : node.children()) {
    // Comments, processing instructions and the XML declaration leave no nodes under pugixml's
    // default flags, so only text or CDATA ends the list here.
    if (child.type() != pugi::node_element) return std::nullopt;
    elements.push_back(child);
  }
  return elements;
}

std::optional<EventFilter> ParseStructuredQuery(const std::string& query,
                                                const std::string& channel) {
  pugi::xml_document document;
  if (document.load_buffer(query.data(), query.size()).status != pugi::status_ok) {
    return std::nullopt;
  }
  auto roots = Elements(document);
  // The raw name is compared, so a prefixed QueryList is refused.
  if (!roots || roots->size() != 1 || std::string_view((*roots)[0].name()) != "QueryList") {
    return std::nullopt;
  }
  auto queries = Elements((*roots)[0]);
  if (!queries || queries->empty()) return std::nullopt;

  std::vector<EventFilter> selects;
  for (pugi::xml_node queryElement : *queries) {
    auto children = Elements(queryElement);
    if (std::string_view(queryElement.name()) != "Query" || !children || children->empty()) {
      return std::nullopt;
    }
    for (pugi::xml_node select : *children) {
      pugi::xml_attribute path = select.attribute("Path");
      // A Select without its own Path takes its Query's; with neither, the query fails.
      if (!path) path = queryElement.attribute("Path");
      // A Suppress element fails here, like any other name that is not Select.
      if (std::string_view(select.name()) != "Select" || !path ||
          !SameChannel(path.value(), channel)) {
        return std::nullopt;
      }
      // child_value gives the first text child only.
      auto filter = ParseEventXPath(select.child_value());
      if (!filter) return std::nullopt;
      selects.push_back(std::move(*filter));
    }
  }
  // The parsed filters move into the closure, so it outlives the document; they are tried in
  // document order, and the first match ends the loop.
  return [selects = std::move(selects)](const LoggedEvent& event) {
    for (const EventFilter& select : selects) {
      if (select(event)) return true;
    }
    return false;
  };
}

}  // namespace

std::optional<EventFilter> ParseEventQueryText(std::u16string_view query,
                                               std::u16string_view channel) {
  std::string text = Utf16ToUtf8(query);
  // An empty or all-blank query goes to ParseEventXPath as it is.
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && text[start] == '<') {
    return ParseStructuredQuery(text, Utf16ToUtf8(channel));
  }
  return ParseEventXPath(text);
}

}  // namespace zandrel::posix
