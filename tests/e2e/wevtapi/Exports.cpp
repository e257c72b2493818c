// The functions of wevtapi.dll that Zandrel.exe imports, and the library's entry point.
#include <windows.h>
#include <winevt.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "EventLogService.h"
#include "platform/runtime/Utf.h"

namespace {

using zandrel::wevtapi::EventLogService;
using zandrel::wevtapi::TestSettings;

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

// A line on the process's standard error, if it has one.
void WriteErrorLine(const std::string& text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  const std::string line = text + "\r\n";
  DWORD written = 0;
  WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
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
// test that mistypes one fails at once. The program never starts then, so the library itself
// says on standard error which setting is wrong and why, one line each.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    std::vector<std::string> problems;
    TestSettings settings = zandrel::wevtapi::ReadTestSettings(problems);
    const std::string logPath = zandrel::Utf16ToUtf8(settings.callLogPath);
    if (const DWORD error = Service().emplace(std::move(settings)).CallLogError()) {
      problems.push_back("ZANDREL_WEVTAPI_LOG: cannot be opened for appending (Windows error " +
                         std::to_string(error) + "): " + logPath);
    }
    if (problems.empty()) return TRUE;
    Service().reset();
    for (const std::string& problem : problems) WriteErrorLine("wevtapi.dll: " + problem);
    return FALSE;
  }
  if (reason == DLL_PROCESS_DETACH && Service()) Service()->ReportOpenHandles();
  return TRUE;
}

}  // extern "C"
