#pragma once

#include "logon_source/EventLogApi.h"

namespace zandrel {

enum class RenderContextKind { System, User };

// The system and the user render context, shared by the process: each is created at its first
// need and kept, never closed. They belong to the EventLogApi that created them, so the cache
// is keyed by that API: a request through another API starts afresh, and an API forgets its
// contexts when it is destroyed (so a new API at the same address never inherits them).
class RenderContexts {
 public:
  // The context of that kind, created with EvtCreateRenderContext when absent. A NULL result
  // throws the event-log failure of the last error and leaves the context absent.
  static EvtHandle Get(EventLogApi& api, RenderContextKind kind);
  static void Forget(const EventLogApi* api);
};

}  // namespace zandrel
