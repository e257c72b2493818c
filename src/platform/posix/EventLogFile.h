#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// A channel's events read from its file, "<channel>.xml" in the event-log directory, oldest
// first; or the Windows error that reading it gave.
struct ChannelLog {
  uint32_t error = 0;
  std::vector<std::shared_ptr<const LoggedEvent>> events;
};

// Reads the channel's file: <Event> elements one after another (a raw export) or all the
// children of one root element (a saved log). Errors: 15007 when there is no directory or no
// such file (or the name cannot be a channel's), 5 when the file cannot be read (a directory in
// its place included), 13 when it is not well-formed XML of events.
ChannelLog LoadChannel(std::u16string_view channel);

}  // namespace zandrel::posix
