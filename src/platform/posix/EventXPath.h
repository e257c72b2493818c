#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

using EventFilter = std::function<bool(const LoggedEvent&)>;

// The filter of a select expression in the part of the event-log XPath dialect that structured
// queries of System events use: "*" alone, or "*[...]" over System[...] tests, which in turn test
// Provider[@Name ...], EventID against a number and TimeCreated[@SystemTime ...] against an
// instant, combined with and, or and parentheses; comparisons =, !=, <, <=, >, >= (a provider name
// only = and !=). A test of an absent value is false. None for anything else.
std::optional<EventFilter> ParseEventXPath(std::string_view expression);

}  // namespace zandrel::posix
