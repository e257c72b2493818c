#pragma once

#include <cstddef>
#include <span>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::wevtapi {

// Values rendered as EvtRender documents them: the EVT_VARIANT array first, then the data its
// pointers point to (strings with their terminator, SIDs, GUIDs), all inside the one buffer.
//
// This repeats the Linux stand-in's EventValueRenderer (src/platform/posix/) on purpose: written
// anew from the documented layout and shared with nothing, it lets the Windows end-to-end tests
// check Zandrel.exe against the documented contract. One renderer for both would carry any
// misreading of the layout into both programs, and their outputs would still agree.

// Bytes the values take rendered.
size_t RenderedSize(std::span<const posix::LoggedValue> values);

// Fills `buffer`, which holds at least RenderedSize(values) bytes and is suitably aligned.
void RenderValues(std::span<const posix::LoggedValue> values, void* buffer);

}  // namespace zandrel::wevtapi
