#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::wevtapi {

// A channel's events in file order, or the Windows error that reading them gave.
struct ChannelEvents {
  uint32_t error = 0;
  std::vector<std::shared_ptr<const posix::LoggedEvent>> events;
};

// Reads "<channel>.xml" in the log directory (a Windows path; empty when none is set), the same
// files the Linux program reads: <Event> elements one after another (a raw export) or the
// children of one root element (a saved log). Errors: 15007 when there is no directory or no
// such file (or the name cannot be a channel's), 5 when the file cannot be opened for another
// reason (a directory in its place), 13 when it is not well-formed event XML.
ChannelEvents LoadChannelEvents(const std::u16string& directory, std::u16string_view channel);

}  // namespace zandrel::wevtapi
