/*
 * Renders an event's values into a buffer sized by a first EvtRender call, then passes them to the
 * caller's converter. The context comes from RenderContexts for the API and kind. LocalBuffer ties
 * the LocalAlloc'd memory to scope, so it is freed after conversion or on a throw.
 */
#include "logon_source/EventRendering.h"

#include <new>

#include "logon_source/EventLogFailureTable.h"
#include "platform/os/WindowsError.h"

namespace zandrel {

namespace {

// Owns one LocalAlloc block and hands it to LocalFree on destruction; copying is barred, so it is
// freed once.
class LocalBuffer {
 public:
  LocalBuffer(EventLogApi& api, void* memory) : api_(api), memory_(memory) {}
  LocalBuffer(const LocalBuffer&) = delete;
  LocalBuffer& operator=(const LocalBuffer&) = delete;
  ~LocalBuffer() { api_.LocalFree(memory_); }
  void* Get() const { return memory_; }

 private:
  EventLogApi& api_;
  void* memory_;
};

}  // namespace

void RenderEventValues(EventLogApi& api, RenderContextKind kind, EvtHandle event,
                       const std::function<void(std::span<const EvtVariant>)>& convert) {
  EvtHandle context = RenderContexts::Get(api, kind);

  uint32_t size = 0;
  uint32_t count = 0;
  // Clearing the last error first keeps a stale code from being read after this call fails.
  api.SetLastError(0);
  if (!api.EvtRender(context, event, EvtRenderEventValues, 0, nullptr, &size, &count)) {
    const uint32_t error = api.GetLastError();
    if (error != WindowsError::InsufficientBuffer) ThrowEventLogFailure(error, "EvtRender failed");
  }

  void* memory = api.LocalAlloc(LmemFixed, size);
  if (memory == nullptr) throw std::bad_alloc();
  LocalBuffer buffer(api, memory);

  api.SetLastError(0);
  if (!api.EvtRender(context, event, EvtRenderEventValues, size, buffer.Get(), &size, &count)) {
    ThrowEventLogFailure(api.GetLastError(), "EvtRender failed");
  }
  convert(std::span<const EvtVariant>(static_cast<const EvtVariant*>(buffer.Get()), count));
}

}  // namespace zandrel
