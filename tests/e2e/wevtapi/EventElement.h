#pragma once

#include <optional>
#include <string_view>

#include "XmlDocument.h"
#include "platform/posix/LoggedEvent.h"

namespace zandrel::wevtapi {

// Whether the element is one of the Windows event schema's with that local name.
bool IsEventSchemaElement(const XmlElement& element, std::u16string_view localName);

// The values of an <Event> element as Windows types them: the System children by their schema
// types, absent ones Null; the user values from EventData's Data elements in order (or UserData's
// innermost elements), a text in SID form a SID and anything else a string. None when the
// element is no event or a value does not fit its type.
std::optional<posix::LoggedEvent> ReadEventElement(const XmlElement& event);

}  // namespace zandrel::wevtapi
