/*
 * Keeps one system render context and one user render context in a process-wide cache under a
 * mutex. Get creates a context at its first need for the current API. A call with a different API
 * drops the cached handles without closing them. Forget clears the cache only when the given API
 * owns it.
 */
#include "logon_source/RenderContexts.h"

#include <mutex>

#include "logon_source/EventLogFailureTable.h"

namespace zandrel {

namespace {

struct Cache {
  std::mutex mutex;
  const EventLogApi* owner = nullptr;
  EvtHandle system = nullptr;
  EvtHandle user = nullptr;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

EvtHandle RenderContexts::Get(EventLogApi& api, RenderContextKind kind) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  if (cache.owner != &api) {
    cache.owner = &api;
    cache.system = nullptr;
    cache.user = nullptr;
  }
  EvtHandle& context = kind == RenderContextKind::System ? cache.system : cache.user;
  if (context == nullptr) {
    // The last error is cleared first, so the code read after a NULL result belongs to this call.
    api.SetLastError(0);
    EvtHandle created = api.EvtCreateRenderContext(
        0, nullptr,
        kind == RenderContextKind::System ? EvtRenderContextSystem : EvtRenderContextUser);
    if (created == nullptr)
      ThrowEventLogFailure(api.GetLastError(), "EvtCreateRenderContext failed");
    // The handle is stored only when it is not NULL, so a failed creation leaves the slot empty
    // for a later retry.
    context = created;
  }
  return context;
}

void RenderContexts::Forget(const EventLogApi* api) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  if (cache.owner == api) {
    cache.owner = nullptr;
    cache.system = nullptr;
    cache.user = nullptr;
  }
}

}  // namespace zandrel
