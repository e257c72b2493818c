#pragma once

#include <windows.h>
#include <winevt.h>

#include <mutex>
#include <string>

#include "CallLog.h"
#include "HandleTable.h"
#include "TestSettings.h"

namespace zandrel::wevtapi {

// The event-log functions as Windows documents them, over the channel files of the test's log
// directory; every call counted against the fault plan and written to the call log. Each
// function sets the thread's last error when it fails.
class EventLogService {
 public:
  explicit EventLogService(TestSettings settings);

  // The Windows error that kept the call log from opening, or 0.
  DWORD CallLogError() const { return log_.OpenError(); }

  EVT_HANDLE Query(EVT_HANDLE session, LPCWSTR path, LPCWSTR query, DWORD flags);
  BOOL Next(EVT_HANDLE resultSet, DWORD eventsSize, EVT_HANDLE* events, DWORD timeout, DWORD flags,
            PDWORD returned);
  EVT_HANDLE CreateRenderContext(DWORD valuePathsCount, LPCWSTR* valuePaths, DWORD flags);
  BOOL Render(EVT_HANDLE context, EVT_HANDLE fragment, DWORD flags, DWORD bufferSize, PVOID buffer,
              PDWORD bufferUsed, PDWORD propertyCount);
  BOOL Close(EVT_HANDLE object);

  // Writes the handles still open to the call log: "open at exit: Q queries, E events, C
  // contexts".
  void ReportOpenHandles();

 private:
  DWORD OpenQuery(EVT_HANDLE session, LPCWSTR path, LPCWSTR query, DWORD flags, EVT_HANDLE& handle);
  DWORD NextEvents(EVT_HANDLE resultSet, DWORD eventsSize, EVT_HANDLE* events, DWORD flags,
                   PDWORD returned);
  DWORD NewRenderContext(DWORD valuePathsCount, LPCWSTR* valuePaths, DWORD flags,
                         EVT_HANDLE& handle);
  DWORD RenderValues(EVT_HANDLE context, EVT_HANDLE fragment, DWORD flags, DWORD bufferSize,
                     PVOID buffer, PDWORD bufferUsed, PDWORD propertyCount);

  // The outcome's text for the log: a planned failure is marked as injected.
  static std::string Failure(DWORD error, bool injected);

  std::mutex mutex_;
  TestSettings settings_;
  CallLog log_;
  HandleTable handles_;
};

}  // namespace zandrel::wevtapi
