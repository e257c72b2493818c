// The functions of wevtapi.dll that Zandrel.exe imports, and the library's entry point.
#include <windows.h>
#include <winevt.h>

#include <new>
#include <optional>

#include "EventLogService.h"

namespace {

using zandrel::wevtapi::EventLogService;

// The exported functions are the process's own, so their state is too: one service, made when
// the library is loaded and kept until the process ends.
std::optional<EventLogService>& Service() {
  static std::optional<EventLogService> service;
  return service;
}

// Nothing may unwind into the caller: a failure inside is the call's failure.
template <typename Result, typename Call>
Result Guarded(Result failed, Call call) {
  try {
    return call(*Service());
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_INTERNAL_ERROR);
  }
  return failed;
}

}  // namespace

extern "C" {

EVT_HANDLE WINAPI EvtQuery(EVT_HANDLE Session, LPCWSTR Path, LPCWSTR Query, DWORD Flags) {
  return Guarded<EVT_HANDLE>(nullptr, [&](EventLogService& service) {
    return service.Query(Session, Path, Query, Flags);
  });
}

WINBOOL WINAPI EvtNext(EVT_HANDLE ResultSet, DWORD EventArraySize, EVT_HANDLE* EventArray,
                       DWORD Timeout, DWORD Flags, PDWORD Returned) {
  return Guarded<WINBOOL>(FALSE, [&](EventLogService& service) {
    return service.Next(ResultSet, EventArraySize, EventArray, Timeout, Flags, Returned);
  });
}

EVT_HANDLE WINAPI EvtCreateRenderContext(DWORD ValuePathsCount, LPCWSTR* ValuePaths, DWORD Flags) {
  return Guarded<EVT_HANDLE>(nullptr, [&](EventLogService& service) {
    return service.CreateRenderContext(ValuePathsCount, ValuePaths, Flags);
  });
}

WINBOOL WINAPI EvtRender(EVT_HANDLE Context, EVT_HANDLE Fragment, DWORD Flags, DWORD BufferSize,
                         PVOID Buffer, PDWORD BufferUsed, PDWORD PropertyCount) {
  return Guarded<WINBOOL>(FALSE, [&](EventLogService& service) {
    return service.Render(Context, Fragment, Flags, BufferSize, Buffer, BufferUsed, PropertyCount);
  });
}

WINBOOL WINAPI EvtClose(EVT_HANDLE Object) {
  return Guarded<WINBOOL>(FALSE, [&](EventLogService& service) { return service.Close(Object); });
}

// Settings that do not fit, or a call log that cannot be opened, refuse the load, so that a
// test that mistypes one fails at once.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    std::optional<zandrel::wevtapi::TestSettings> settings = zandrel::wevtapi::ReadTestSettings();
    if (!settings) return FALSE;
    Service().emplace(std::move(*settings));
    return Service()->Usable();
  }
  if (reason == DLL_PROCESS_DETACH && Service()) Service()->ReportOpenHandles();
  return TRUE;
}

}  // extern "C"
