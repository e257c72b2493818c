/*
 * Reads the values of a Windows event from its XML as parsed by pugixml. Elements are matched by
 * local name and by the namespace their prefix resolves to, through a chain of NamespaceScope
 * objects, one per element on the path. ReadSystemValues finds the schema's System element and
 * picks the first schema child of each known name in one pass. It then reads each entry of
 * SystemValueSources from an attribute or from character data and converts it with ReadValue.
 * ReadUserValues hands the texts of EventData's Data elements, or else of UserData's leaves, to a
 * callback; its vector form types them as SIDs or strings.
 */
#include "platform/posix/EventXml.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "logon_source/EventLogApi.h"
#include "logon_source/FileTime.h"
#include "platform/posix/EventTime.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

constexpr std::string_view EventNamespace = "http://schemas.microsoft.com/win/2004/08/events/event";
constexpr std::string_view Xmlns = "xmlns";

// The prefix of an element's name (empty when it has none), and its local name.
std::string_view Prefix(std::string_view name) {
  size_t colon = name.find(':');
  // "e:System" gives "e", while "System" gives the empty prefix, which Namespace looks up as the
  // default namespace.
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string_view LocalName(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool InEventNamespace(pugi::xml_node element, const NamespaceScope& scope) {
  // The scope must be the one inside the element, since an element may declare its own prefix.
  return scope.Namespace(Prefix(element.name())) == EventNamespace;
}

bool IsText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The element's character data: its text and CDATA children in order, across the comments and
// processing instructions that the parser leaves out. Mostly there is one such child, whose text
// is given as it stands; more are joined in `joined`.
std::string_view CharacterData(pugi::xml_node element, std::string& joined) {
  pugi::xml_node text = element.first_child();
  while (text && !IsText(text)) text = text.next_sibling();
  if (!text) return {};
  pugi::xml_node more = text.next_sibling();
  while (more && !IsText(more)) more = more.next_sibling();
  // In the common one-child case the view points into the document and needs no copy.
  if (!more) return text.value();
  // `joined` is overwritten here, so a view returned by an earlier call with the same string is no
  // longer valid.
  joined = text.value();
  for (; more; more = more.next_sibling()) {
    if (IsText(more)) joined += more.value();
  }
  return joined;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  // All-space text gives an empty view, which the number and GUID parsers then refuse.
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool ParseUnsigned(std::string_view text, int base, uint64_t limit, uint64_t& value) {
  text = Trimmed(text);
  if (base == 16) {
    // Hex needs a "0x" or "0X" prefix and at least one digit: "0x10" gives 16, while "10" and "0x"
    // fail.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    text.remove_prefix(2);
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be digits and within `limit`: "256" fails for a byte, as do "-1" and "12
  // 3".
  return error == std::errc() && end == text.data() + text.size() && value <= limit;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" to the GUID struct's bytes (the first three fields
// little-endian).
bool ParseGuid(std::string_view text, std::vector<uint8_t>& bytes) {
  // Braces at 0 and 37 and hyphens at 9, 14, 19 and 24 leave 32 hex digits, read two at a time
  // into 16 bytes.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  std::vector<uint8_t> digits;  // the 16 bytes in written order
  for (size_t i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (text[i] != '-') return false;
      continue;
    }
    int high = HexDigit(text[i]);
    int low = i + 1 < 37 ? HexDigit(text[i + 1]) : -1;
    if (high < 0 || low < 0) return false;
    digits.push_back(static_cast<uint8_t>(high << 4 | low));
    // Together with the loop's own step, this moves past both digits of the pair.
    ++i;
  }
  // Reverses the 4-byte field and each 2-byte field but keeps the last 8 bytes in order. For
  // example, "{00112233-4455-6677-8899-AABBCCDDEEFF}" gives 33 22 11 00 55 44 77 66 88 99 AA BB CC
  // DD EE FF.
  bytes = {digits[3], digits[2], digits[1], digits[0], digits[5], digits[4], digits[7], digits[6]};
  bytes.insert(bytes.end(), digits.begin() + 8, digits.end());
  return true;
}

// Reads the text into the value with the type; false when the type cannot hold it.
bool ReadValue(std::string_view text, uint32_t type, LoggedValue& value) {
  // The type is set before parsing, so a failed read still leaves it set; ReadSystemValues treats
  // false as a malformed event rather than using the value.
  value.type = type;
  switch (type) {
    case EvtVarTypeString:
      value.text = Utf8ToUtf16(text);
      return true;
    case EvtVarTypeByte:
      return ParseUnsigned(text, 10, UINT8_MAX, value.number);
    case EvtVarTypeUInt16:
      return ParseUnsigned(text, 10, UINT16_MAX, value.number);
    case EvtVarTypeUInt32:
      return ParseUnsigned(text, 10, UINT32_MAX, value.number);
    case EvtVarTypeUInt64:
      return ParseUnsigned(text, 10, UINT64_MAX, value.number);
    case EvtVarTypeHexInt64:
      return ParseUnsigned(text, 16, UINT64_MAX, value.number);
    case EvtVarTypeGuid:
      return ParseGuid(Trimmed(text), value.bytes);
    case EvtVarTypeSid: {
      auto sid = ParseSidText(Trimmed(text));
      if (sid) value.bytes = std::move(*sid);
      return sid.has_value();
    }
    case EvtVarTypeFileTime: {
      auto ticks = ParseEventTime(Trimmed(text));
      // A time before the FILETIME origin cannot be stored as unsigned ticks from it, so it fails;
      // the origin itself gives 0.
      if (!ticks || *ticks < FileTimeOriginTicks) return false;
      value.number = static_cast<uint64_t>(*ticks - FileTimeOriginTicks);
      return true;
    }
    default:
      return false;
  }
}

// Where each system value is written: the child of System, the attribute (none for the element's
// text) and the type.
struct SystemValueSource {
  const char* element;
  const char* attribute;
  uint32_t type;
};

// Entry i fills values[i]. Entries that share an element, such as the two of Provider, read from
// the one element found for that name.
constexpr SystemValueSource SystemValueSources[SystemValueCount] = {
    {"Provider", "Name", EvtVarTypeString},
    {"Provider", "Guid", EvtVarTypeGuid},
    {"EventID", nullptr, EvtVarTypeUInt16},
    {"EventID", "Qualifiers", EvtVarTypeUInt16},
    {"Level", nullptr, EvtVarTypeByte},
    {"Task", nullptr, EvtVarTypeUInt16},
    {"Opcode", nullptr, EvtVarTypeByte},
    {"Keywords", nullptr, EvtVarTypeHexInt64},
    {"TimeCreated", "SystemTime", EvtVarTypeFileTime},
    {"EventRecordID", nullptr, EvtVarTypeUInt64},
    {"Correlation", "ActivityID", EvtVarTypeGuid},
    {"Correlation", "RelatedActivityID", EvtVarTypeGuid},
    {"Execution", "ProcessID", EvtVarTypeUInt32},
    {"Execution", "ThreadID", EvtVarTypeUInt32},
    {"Channel", nullptr, EvtVarTypeString},
    {"Computer", nullptr, EvtVarTypeString},
    {"Security", "UserID", EvtVarTypeSid},
    {"Version", nullptr, EvtVarTypeByte},
};

// The children of System that hold values, each named once.
constexpr const char* SystemElements[] = {
    "Provider",      "EventID",     "Level",     "Task",    "Opcode",   "Keywords", "TimeCreated",
    "EventRecordID", "Correlation", "Execution", "Channel", "Computer", "Security", "Version",
};
constexpr size_t SystemElementCount = std::size(SystemElements);

size_t SystemElementIndex(std::string_view element) {
  for (size_t i = 0; i < SystemElementCount; ++i) {
    if (SystemElements[i] == element) return i;
  }
  // SystemElementCount means the name is not one of the known children.
  return SystemElementCount;
}

// A user value: a text in SID form is a SID, anything else a string.
LoggedValue UserValue(std::string_view text) {
  LoggedValue value;
  // Text is tried as a SID first, so only text that ParseSidText rejects becomes a string.
  if (auto sid = ParseSidText(text)) {
    value.type = EvtVarTypeSid;
    value.bytes = std::move(*sid);
  } else {
    value.type = EvtVarTypeString;
    value.text = Utf8ToUtf16(text);
  }
  return value;
}

pugi::xml_node FirstElementChild(pugi::xml_node node) {
  pugi::xml_node child = node.first_child();
  while (child && child.type() != pugi::node_element) child = child.next_sibling();
  return child;
}

pugi::xml_node NextElementSibling(pugi::xml_node node) {
  pugi::xml_node sibling = node.next_sibling();
  while (sibling && sibling.type() != pugi::node_element) sibling = sibling.next_sibling();
  return sibling;
}

// The leaves below `top` (itself, when it has no child element) in document order. Walks the
// tree through its links, so any depth takes no stack.
void CollectLeaves(pugi::xml_node top, const UserValueTexts& take) {
  // One buffer serves the split character data of all leaves.
  std::string joined;
  pugi::xml_node node = top;
  for (;;) {
    // Descends through first child elements until it reaches a leaf.
    if (pugi::xml_node child = FirstElementChild(node)) {
      node = child;
      continue;
    }
    // Each leaf's text is handed over at once, since the next leaf may reuse `joined`.
    take(CharacterData(node, joined));
    for (;;) {
      // Getting back up to `top` ends the walk, so siblings of `top` are never visited.
      if (node == top) return;
      if (pugi::xml_node sibling = NextElementSibling(node)) {
        node = sibling;
        break;
      }
      // With no sibling left, the walk climbs and tries the parent's next sibling.
      node = node.parent();
    }
  }
}

// The first child of `parent` (inside `scope`) that is the event schema's element with the local
// name; `childScope` becomes the scope inside it.
pugi::xml_node Child(pugi::xml_node parent, const NamespaceScope& scope, const char* localName,
                     NamespaceScope& childScope) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    // Only elements with the right local name have their attributes read.
    if (child.type() != pugi::node_element || LocalName(child.name()) != localName) continue;
    // childScope is re-entered for each candidate, so after a miss it describes the last one
    // tried; only a returned child leaves it meaningful.
    childScope.Enter(child, &scope);
    if (InEventNamespace(child, childScope)) return child;
  }
  return {};
}

}  // namespace

// outer_ and the views in own_ point at `outer` and at the element's attribute text. Re-entering
// drops the previous element's declarations and any kept text.
void NamespaceScope::Enter(pugi::xml_node element, const NamespaceScope* outer) {
  outer_ = outer;
  own_.clear();
  text_.reset();
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    if (std::strncmp(name, Xmlns.data(), Xmlns.size()) != 0) continue;
    const char* rest = name + Xmlns.size();
    // "xmlns" binds the default namespace and "xmlns:p" binds "p", while "xmlns:" and names such
    // as "xmlnsx" are ignored.
    if (*rest == '\0') {
      own_.push_back({{}, attribute.value()});
    } else if (*rest == ':' && rest[1] != '\0') {
      own_.push_back({rest + 1, attribute.value()});
    }
  }
  // Sorting lets Namespace binary-search by prefix. The stable sort keeps the first of two
  // declarations of a prefix in front, and lower_bound finds that one.
  if (own_.size() > 1) {
    std::stable_sort(own_.begin(), own_.end(), [](const Declaration& a, const Declaration& b) {
      return a.prefix < b.prefix;
    });
  }
}

void NamespaceScope::KeepText() {
  size_t size = 0;
  for (const Declaration& declaration : own_) {
    size += declaration.prefix.size() + declaration.name.size();
  }
  // One block holds all the text, and a size of 0 is a valid empty allocation.
  auto text = std::make_unique<char[]>(size);
  char* out = text.get();
  auto keep = [&out](std::string_view& view) {
    if (!view.empty()) std::memcpy(out, view.data(), view.size());
    // Each view is repointed at its copy; an empty view copies nothing and stays zero-length.
    view = std::string_view(out, view.size());
    out += view.size();
  };
  for (Declaration& declaration : own_) {
    keep(declaration.prefix);
    keep(declaration.name);
  }
  text_ = std::move(text);
}

std::string_view NamespaceScope::Namespace(std::string_view prefix) const {
  for (const NamespaceScope* scope = this; scope != nullptr; scope = scope->outer_) {
    const std::vector<Declaration>& own = scope->own_;
    // A scope's own declarations shadow every outer one, so the first scope holding the prefix
    // answers.
    auto found = std::lower_bound(own.begin(), own.end(), prefix,
                                  [](const Declaration& declaration, std::string_view key) {
                                    return declaration.prefix < key;
                                  });
    if (found != own.end() && found->prefix == prefix) return found->name;
  }
  // An unbound prefix, or a missing default declaration, gives empty, which never equals the event
  // namespace.
  return {};
}

bool IsEventSchemaElement(pugi::xml_node node, const char* localName, const NamespaceScope& scope) {
  return node.type() == pugi::node_element && LocalName(node.name()) == localName &&
         InEventNamespace(node, scope);
}

bool ReadSystemValues(pugi::xml_node event, const NamespaceScope& scope,
                      std::array<LoggedValue, SystemValueCount>& values) {
  NamespaceScope systemScope;
  pugi::xml_node system = Child(event, scope, "System", systemScope);
  if (!system) return false;

  // The first child of each name counts.
  pugi::xml_node elements[SystemElementCount];
  NamespaceScope childScope;
  // elements is indexed like SystemElements, and a null node marks a name not yet found;
  // childScope is reused for each candidate.
  for (pugi::xml_node child = system.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    size_t index = SystemElementIndex(LocalName(child.name()));
    // A child with a known name but a different namespace does not take the slot, so a later
    // schema child of that name still can.
    if (index < SystemElementCount && !elements[index]) {
      childScope.Enter(child, &systemScope);
      if (InEventNamespace(child, childScope)) elements[index] = child;
    }
  }

  std::string joined;
  for (size_t i = 0; i < SystemValueCount; ++i) {
    const SystemValueSource& source = SystemValueSources[i];
    LoggedValue& value = values[i];
    // Each value starts as Null, so an absent element or attribute leaves it Null rather than
    // whatever the array held before.
    value.type = EvtVarTypeNull;
    pugi::xml_node element = elements[SystemElementIndex(source.element)];
    if (!element) continue;
    std::string_view text;
    if (source.attribute) {
      pugi::xml_attribute attribute = element.attribute(source.attribute);
      if (!attribute) continue;
      text = attribute.value();
    } else {
      text = CharacterData(element, joined);
    }
    // A present value that fails to read fails the whole event, and the values read so far stay as
    // written.
    if (!ReadValue(text, source.type, value)) return false;
  }
  return true;
}

void ReadUserValues(pugi::xml_node event, const NamespaceScope& scope, const UserValueTexts& take) {
  NamespaceScope holderScope;
  // EventData wins: UserData is read only when the event has no EventData of the schema.
  if (pugi::xml_node eventData = Child(event, scope, "EventData", holderScope)) {
    NamespaceScope dataScope;
    std::string joined;
    for (pugi::xml_node data = eventData.first_child(); data; data = data.next_sibling()) {
      // Data elements are told apart by local name and kept only when their prefix resolves to the
      // schema namespace.
      if (data.type() != pugi::node_element || LocalName(data.name()) != "Data") continue;
      dataScope.Enter(data, &holderScope);
      if (InEventNamespace(data, dataScope)) take(CharacterData(data, joined));
    }
  } else if (pugi::xml_node userData = Child(event, scope, "UserData", holderScope)) {
    for (pugi::xml_node child : userData.children()) {
      // Each child element of UserData is walked on its own, so text lying directly inside
      // UserData is not taken.
      if (child.type() == pugi::node_element) CollectLeaves(child, take);
    }
  }
}

void ReadUserValues(pugi::xml_node event, const NamespaceScope& scope,
                    std::vector<LoggedValue>& values) {
  // Clears first, so the vector holds exactly this event's values.
  values.clear();
  ReadUserValues(event, scope,
                 [&values](std::string_view text) { values.push_back(UserValue(text)); });
}

}  // namespace zandrel::posix
