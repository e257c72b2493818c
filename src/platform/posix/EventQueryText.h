#pragma once

#include <optional>
#include <string_view>

#include "platform/posix/EventXPath.h"

namespace zandrel::posix {

// The filter of EvtQuery's query text on the channel. A structured query (a QueryList of Query
// elements, each holding Select elements whose Path, their own or their Query's, names the
// channel) selects what any of its Selects selects; a text that is not XML is a select
// expression on the channel itself. None for anything else, a Suppress element or another
// channel among them.
std::optional<EventFilter> ParseEventQueryText(std::u16string_view query,
                                               std::u16string_view channel);

}  // namespace zandrel::posix
