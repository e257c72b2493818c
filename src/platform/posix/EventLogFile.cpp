/*
 * Loads a channel's whole file into memory in one go: the name is checked, the file's bytes are
 * read from the event-log directory, pugixml parses them as a fragment, and each top-level
 * element, or each child of a lone non-event root, becomes a shared LoggedEvent. Any failure gives
 * an empty event list and one Windows error.
 */
#include "platform/posix/EventLogFile.h"

#include <cerrno>
#include <pugixml.hpp>
#include <string>

#include "platform/Utf.h"
#include "platform/posix/EventLogDirectory.h"
#include "platform/posix/EventXml.h"

namespace zandrel::posix {

namespace {

constexpr uint32_t ErrorAccessDenied = 5;
constexpr uint32_t ErrorInvalidData = 13;
constexpr uint32_t ErrorChannelNotFound = 15007;

// Refused are names that could leave the directory: empty, ".", "..", or any holding a slash,
// backslash or NUL (the view's length of 3 keeps the NUL).
bool IsFileName(std::u16string_view channel) {
  return !channel.empty() && channel != u"." && channel != u".." &&
         channel.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

// Every element child of the node, or none when the node also holds text.
bool ElementChildren(pugi::xml_node node, std::vector<pugi::xml_node>& elements) {
  for (pugi::xml_node child : node.children()) {
    // White space alone leaves no node under the parse flags used, so a stop here means real text
    // or CDATA.
    if (child.type() != pugi::node_element) return false;
    elements.push_back(child);
  }
  return true;
}

}  // namespace

ChannelLog LoadChannel(std::u16string_view channel) {
  ChannelLog log;
  if (!IsFileName(channel)) {
    log.error = ErrorChannelNotFound;
    return log;
  }
  std::string bytes;
  if (int error = ReadEventLogDirectoryFile(Utf16ToUtf8(channel) + ".xml", bytes)) {
    log.error = error == ENOENT || error == ENOTDIR ? ErrorChannelNotFound : ErrorAccessDenied;
    return log;
  }

  pugi::xml_document document;
  std::vector<pugi::xml_node> events;
  // parse_fragment lets several top-level elements stand without one root.
  bool wellFormed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_fragment)
              .status == pugi::status_ok &&
      ElementChildren(document, events);
  // One root element that is no event wraps the events of a saved log.
  if (wellFormed && events.size() == 1 && !IsEventSchemaElement(events[0], "Event")) {
    pugi::xml_node root = events[0];
    events.clear();
    wellFormed = ElementChildren(root, events);
  }
  for (size_t i = 0; wellFormed && i < events.size(); ++i) {
    std::optional<LoggedEvent> event;
    if (IsEventSchemaElement(events[i], "Event")) event = ReadEventElement(events[i]);
    if (event) {
      log.events.push_back(std::make_shared<const LoggedEvent>(std::move(*event)));
    } else {
      wellFormed = false;
    }
  }
  // One bad event voids the whole log; for example, three events with the third malformed give no
  // events and error 13.
  if (!wellFormed) {
    log.events.clear();
    log.error = ErrorInvalidData;
  }
  return log;
}

}  // namespace zandrel::posix
