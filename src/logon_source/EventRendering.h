#pragma once

#include <functional>
#include <span>

#include "logon_source/EventLogApi.h"
#include "logon_source/RenderContexts.h"

namespace zandrel {

// Renders the values of `event` in the render context of `kind` and hands them to `convert`
// while their buffer lives: a size call that is expected to fail with
// ERROR_INSUFFICIENT_BUFFER, a LocalAlloc of exactly the reported size (none: std::bad_alloc),
// the fill call. Failing calls throw the event-log failure of their last error. The buffer is
// freed with LocalFree on every path, also when `convert` throws.
void RenderEventValues(EventLogApi& api, RenderContextKind kind, EvtHandle event,
                       const std::function<void(std::span<const EvtVariant>)>& convert);

}  // namespace zandrel
