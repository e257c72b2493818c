#pragma once

#include <array>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// The namespace declarations in force at an element: its own over those of the scope around it.
// An element's attributes are read once, when its scope is entered; a lookup then goes from the
// innermost scope out, by prefix, so that time does not follow the attributes of the ancestors.
class NamespaceScope {
 public:
  NamespaceScope() = default;
  NamespaceScope(const NamespaceScope&) = delete;
  NamespaceScope& operator=(const NamespaceScope&) = delete;

  // Makes this the scope inside `element`: its declarations over those of `outer` (none when
  // null), which must outlive this scope. The scope refers to the element's text.
  void Enter(pugi::xml_node element, const NamespaceScope* outer);
  // Copies the declarations' text into the scope, so that it outlives the element's document.
  void KeepText();

  // The namespace bound to the prefix ("" for the default namespace); empty when none is.
  std::string_view Namespace(std::string_view prefix) const;

 private:
  struct Declaration {
    std::string_view prefix;
    std::string_view name;
  };

  const NamespaceScope* outer_ = nullptr;
  std::vector<Declaration> own_;  // sorted by prefix; of a prefix declared twice, the first first
  std::unique_ptr<char[]> text_;  // what own_ refers to, once kept
};

// Whether the node is an element of the Windows event schema's namespace with the local name;
// `scope` is the one inside the node.
bool IsEventSchemaElement(pugi::xml_node node, const char* localName, const NamespaceScope& scope);

// The system values of an <Event> element (`scope` the one inside it), typed as Windows renders
// them, in one pass over its System element; false when it is no well-formed event (no System,
// or a value that its type cannot hold). Absent values are Null.
bool ReadSystemValues(pugi::xml_node event, const NamespaceScope& scope,
                      std::array<LoggedValue, SystemValueCount>& values);

// Takes the text of each user value in turn; the text lasts until the call returns.
using UserValueTexts = std::function<void(std::string_view text)>;

// The user values of an <Event> element (`scope` the one inside it): its EventData's Data
// elements in order, or else the leaf elements of its UserData in document order, however deep
// they lie. Each value's text goes to `take` as it stands (UTF-8), in that order.
void ReadUserValues(pugi::xml_node event, const NamespaceScope& scope, const UserValueTexts& take);

// The same values typed: a text in SID form is a SID, anything else a string.
void ReadUserValues(pugi::xml_node event, const NamespaceScope& scope,
                    std::vector<LoggedValue>& values);

}  // namespace zandrel::posix
