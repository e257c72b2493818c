#pragma once

#include <cstddef>
#include <span>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// Rendered values take the layout EvtRender gives them: the EVT_VARIANT array, then the data its
// pointers point to (strings with their terminator, SIDs, GUIDs), all in the one buffer.

// Bytes the values take rendered.
size_t RenderedSize(std::span<const LoggedValue> values);

// Fills `buffer`, which holds at least RenderedSize(values) bytes and is suitably aligned.
void RenderValues(std::span<const LoggedValue> values, void* buffer);

}  // namespace zandrel::posix
