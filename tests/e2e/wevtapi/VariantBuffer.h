#pragma once

#include <cstddef>
#include <span>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::wevtapi {

// Values rendered as EvtRender documents them: the EVT_VARIANT array first, then the data its
// pointers point to (strings with their terminator, SIDs, GUIDs), all inside the one buffer.

// Bytes the values take rendered.
size_t RenderedSize(std::span<const posix::EventValue> values);

// Fills `buffer`, which holds at least RenderedSize(values) bytes and is suitably aligned.
void RenderValues(std::span<const posix::EventValue> values, void* buffer);

}  // namespace zandrel::wevtapi
