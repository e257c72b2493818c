#pragma once

#include <array>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// Namespace declarations (attribute name, value) made outside the element tree at hand, by the
// root element that holds a saved log's events.
using NamespaceScope = std::vector<std::pair<std::string, std::string>>;

// The namespace declarations among the element's attributes.
NamespaceScope NamespaceDeclarations(pugi::xml_node element);

// Whether the node is an element of the Windows event schema's namespace with the local name.
bool IsEventSchemaElement(pugi::xml_node node, const char* localName,
                          const NamespaceScope& outer = {});

// The system values of an <Event> element, typed as Windows renders them, in one pass over its
// System element; false when it is no well-formed event (no System, or a value that its type
// cannot hold). Absent values are Null.
bool ReadSystemValues(pugi::xml_node event, const NamespaceScope& outer,
                      std::array<EventValue, SystemValueCount>& values);

// The user values of an <Event> element: its EventData's Data elements in order, or else the
// leaf elements of its UserData in document order, however deep they lie.
void ReadUserValues(pugi::xml_node event, const NamespaceScope& outer,
                    std::vector<EventValue>& values);

}  // namespace zandrel::posix
