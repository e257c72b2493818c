#pragma once

#include <optional>
#include <pugixml.hpp>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// Whether the node is an element of the Windows event schema's namespace with the local name.
bool IsEventSchemaElement(pugi::xml_node node, const char* localName);

// The values of one <Event> element, typed as Windows renders them; none when the element is not
// a well-formed event (no System, or a value that its type cannot hold).
std::optional<LoggedEvent> ReadEventElement(pugi::xml_node event);

}  // namespace zandrel::posix
