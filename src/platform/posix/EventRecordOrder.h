#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// The order in which a query hands out the events it selects, whatever order the file holds
// them in: the order in which Windows numbers and serves its records, ascending record number
// (the system value EventRecordID), events of equal number in file order. An event without a
// record number takes the number of the event before it in the file, selected or not (0 for the
// first), so it stays right after that event; a file without record numbers keeps its order.
// Shared by the Linux stand-in and the test wevtapi.dll, so that both serve one order.

// The keys of a file's events, given one after another in file order.
class EventRecordKeys {
 public:
  // The key of the next event of the file.
  uint64_t Next(const LoggedEvent& event);

 private:
  uint64_t last_ = 0;
};

// Puts events, each with its key and in file order, into the order handed out: ascending key,
// equal keys in file order; with `reverse` (the reverse direction), exactly the reverse of that.
template <typename Event>
void SortByRecordKey(std::vector<std::pair<uint64_t, Event>>& events, bool reverse) {
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (reverse) std::reverse(events.begin(), events.end());
}

}  // namespace zandrel::posix
