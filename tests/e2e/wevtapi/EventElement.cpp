/*
 * Turns one parsed Event element of the Windows event schema into a posix::LoggedEvent. Its System
 * children become the fixed system values, and its EventData or UserData content becomes the user
 * values. A table gives, for each system value in EVT_SYSTEM_PROPERTY_ID order, the child element,
 * the attribute and the variant type, and ReadValue parses the text for that type. A system value
 * that is present but does not parse rejects the whole event, while a missing element or attribute
 * only leaves that value unset.
 */
#include "EventElement.h"

#include <objbase.h>
#include <windows.h>
#include <winevt.h>

#include <charconv>
#include <cstring>
#include <string>

#include "logon_source/FileTime.h"
#include "platform/posix/EventTime.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::wevtapi {

namespace {

using posix::LoggedValue;

// Elements match only in this namespace, so an Event element without it is not an event.
constexpr std::u16string_view EventNamespace =
    u"http://schemas.microsoft.com/win/2004/08/events/event";

const XmlElement* Child(const XmlElement& parent, std::u16string_view localName) {
  for (const XmlElement& child : parent.children) {
    if (IsEventSchemaElement(child, localName)) return &child;
  }
  return nullptr;
}

// Gives an empty view for input made only of spaces, tabs, CR and LF.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// from_chars takes no spaces or prefix, so the text is trimmed first and hex needs an explicit 0x
// followed by at least one digit; a value above the limit fails, e.g. "256" as a byte.
bool ParseUnsigned(std::string_view text, bool hex, uint64_t limit, uint64_t& value) {
  text = Trimmed(text);
  if (hex) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    text.remove_prefix(2);
  }
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
  // end must reach the end of the text, so "12a" fails rather than reading 12.
  return error == std::errc() && end == text.data() + text.size() && value <= limit;
}

// Windows' own reading of "{xxxxxxxx-xxxx-...}" into the GUID structure.
bool ParseGuid(std::string_view text, std::vector<uint8_t>& bytes) {
  const std::u16string wide = Utf8ToUtf16(Trimmed(text));
  GUID guid;
  // Only text of exactly 38 characters, the braced form, is handed to IIDFromString.
  if (wide.size() != 38 ||
      FAILED(IIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), &guid))) {
    return false;
  }
  bytes.resize(sizeof guid);
  // Copies the structure in memory order, so Data1 to Data3 keep the machine's byte order.
  std::memcpy(bytes.data(), &guid, sizeof guid);
  return true;
}

// The type is stored even when the parse then fails.
bool ReadValue(std::string_view text, uint32_t type, LoggedValue& value) {
  value.type = type;
  switch (type) {
    case EvtVarTypeString:
      // Strings are kept as written, without trimming.
      value.text = Utf8ToUtf16(text);
      return true;
    case EvtVarTypeByte:
      return ParseUnsigned(text, false, UINT8_MAX, value.number);
    case EvtVarTypeUInt16:
      return ParseUnsigned(text, false, UINT16_MAX, value.number);
    case EvtVarTypeUInt32:
      return ParseUnsigned(text, false, UINT32_MAX, value.number);
    case EvtVarTypeUInt64:
      return ParseUnsigned(text, false, UINT64_MAX, value.number);
    case EvtVarTypeHexInt64:
      return ParseUnsigned(text, true, UINT64_MAX, value.number);
    case EvtVarTypeGuid:
      return ParseGuid(text, value.bytes);
    case EvtVarTypeSid: {
      auto sid = posix::ParseSidText(Utf8ToUtf16(Trimmed(text)));
      if (sid) value.bytes = std::move(*sid);
      return sid.has_value();
    }
    case EvtVarTypeFileTime: {
      const auto ticks = posix::ParseEventTime(Trimmed(text));
      // The value stored is ticks counted from FileTimeOriginTicks, so earlier times are refused
      // rather than stored as a negative count.
      if (!ticks || *ticks < FileTimeOriginTicks) return false;
      value.number = static_cast<uint64_t>(*ticks - FileTimeOriginTicks);
      return true;
    }
    default:
      return false;
  }
}

// Where the event schema writes each system value: the child of System, its attribute (none
// for the element's text) and the value's type, in EVT_SYSTEM_PROPERTY_ID order.
struct SystemValueSource {
  std::u16string_view element;
  std::u16string_view attribute;
  uint32_t type;
};

// Rows sharing an element, such as Provider's Name and Guid, read different attributes; an empty
// attribute means the element's own text.
constexpr SystemValueSource SystemValueSources[EvtSystemPropertyIdEND] = {
    {u"Provider", u"Name", EvtVarTypeString},
    {u"Provider", u"Guid", EvtVarTypeGuid},
    {u"EventID", u"", EvtVarTypeUInt16},
    {u"EventID", u"Qualifiers", EvtVarTypeUInt16},
    {u"Level", u"", EvtVarTypeByte},
    {u"Task", u"", EvtVarTypeUInt16},
    {u"Opcode", u"", EvtVarTypeByte},
    {u"Keywords", u"", EvtVarTypeHexInt64},
    {u"TimeCreated", u"SystemTime", EvtVarTypeFileTime},
    {u"EventRecordID", u"", EvtVarTypeUInt64},
    {u"Correlation", u"ActivityID", EvtVarTypeGuid},
    {u"Correlation", u"RelatedActivityID", EvtVarTypeGuid},
    {u"Execution", u"ProcessID", EvtVarTypeUInt32},
    {u"Execution", u"ThreadID", EvtVarTypeUInt32},
    {u"Channel", u"", EvtVarTypeString},
    {u"Computer", u"", EvtVarTypeString},
    {u"Security", u"UserID", EvtVarTypeSid},
    {u"Version", u"", EvtVarTypeByte},
};
// Keeps the table and the LoggedEvent's system array the same length.
static_assert(size_t{EvtSystemPropertyIdEND} == size_t{posix::SystemValueCount});

// Any text that parses as a SID is stored as SID bytes, otherwise as a string, so a user value
// such as S-1-5-18 becomes a SID.
LoggedValue UserValue(const std::u16string& text) {
  LoggedValue value;
  if (auto sid = posix::ParseSidText(text)) {
    value.type = EvtVarTypeSid;
    value.bytes = std::move(*sid);
  } else {
    value.type = EvtVarTypeString;
    value.text = text;
  }
  return value;
}

// Depth-first, only leaves add values, each its first text or an empty string; intermediate
// elements add nothing.
void CollectLeaves(const XmlElement& element, std::vector<LoggedValue>& values) {
  if (element.children.empty()) {
    values.push_back(UserValue(element.firstText.value_or(u"")));
    return;
  }
  for (const XmlElement& child : element.children) CollectLeaves(child, values);
}

}  // namespace

bool IsEventSchemaElement(const XmlElement& element, std::u16string_view localName) {
  return element.localName == localName && element.namespaceUri == EventNamespace;
}

std::optional<posix::LoggedEvent> ReadEventElement(const XmlElement& event) {
  if (!IsEventSchemaElement(event, u"Event")) return std::nullopt;
  // Child gives the first match, so only the first System element counts.
  const XmlElement* system = Child(event, u"System");
  if (system == nullptr) return std::nullopt;

  posix::LoggedEvent result;
  for (size_t i = 0; i < EvtSystemPropertyIdEND; ++i) {
    const SystemValueSource& source = SystemValueSources[i];
    const XmlElement* element = Child(*system, source.element);
    if (element == nullptr) continue;
    // Absent text counts as empty, so an empty EventID element fails as an unsigned number.
    std::u16string text = element->firstText.value_or(u"");
    if (!source.attribute.empty()) {
      const std::u16string* attribute = element->Attribute(source.attribute);
      if (attribute == nullptr) continue;
      text = *attribute;
    }
    // Each text goes back to UTF-8 for parsing; one failure discards the whole event.
    if (!ReadValue(Utf16ToUtf8(text), source.type, result.system[i])) return std::nullopt;
  }

  // EventData wins when both are present; only its Data children count, with no check of their
  // Name attributes.
  if (const XmlElement* eventData = Child(event, u"EventData")) {
    for (const XmlElement& data : eventData->children) {
      if (IsEventSchemaElement(data, u"Data")) {
        result.user.push_back(UserValue(data.firstText.value_or(u"")));
      }
    }
  } else if (const XmlElement* userData = Child(event, u"UserData")) {
    // UserData's children are flattened to their leaf texts in document order.
    for (const XmlElement& child : userData->children) CollectLeaves(child, result.user);
  }
  return result;
}

}  // namespace zandrel::wevtapi
