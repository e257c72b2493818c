#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/EventXPath.h"

namespace zandrel::wevtapi {

// What EvtQuery's query selects: the channel it reads and the filter of its events.
struct QuerySelection {
  std::u16string channel;
  posix::EventFilter filter;
};

// EvtQuery's path and query text, in the part of the dialect the Linux program understands. A
// structured query (a QueryList of Query elements holding Select elements) names its channel in
// the Paths of its Selects or of their Query, and the path argument is then ignored, as Windows
// documents; its Selects must name one channel and a Suppress is not understood. Any other text
// is a select expression on the channel of the path; no text selects every event of it.
// None when the text cannot be evaluated or names no channel.
std::optional<QuerySelection> ParseQuery(const char16_t* path, const char16_t* query);

// Whether the query text is a structured query (XML), which names its own channels.
bool IsStructuredQuery(const char16_t* query);

}  // namespace zandrel::wevtapi
