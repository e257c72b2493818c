/*
 * Each public Evt method takes the service's mutex and records the call's text from its arguments.
 * It counts the call against the fault plan, and a planned code stands in for running the private
 * worker at all. Otherwise the worker returns a Windows error, 0 on success, and fills the
 * outputs. The call then writes "call = outcome" to the call log and sets the last error on
 * failure. Query's worker loads, orders and filters one channel's events into a result set. Next
 * hands out event handles from that set, Render writes an event's system or user values as the
 * render context chose, and Close drops any handle.
 */
#include "EventLogService.h"

#include <algorithm>
#include <span>

#include "ChannelFile.h"
#include "StructuredQuery.h"
#include "VariantBuffer.h"
#include "platform/posix/EventRecordOrder.h"

namespace zandrel::wevtapi {

namespace {

// The only flags EvtQuery accepts; a call with any other bit set is refused as an invalid
// parameter.
constexpr DWORD KnownQueryFlags = EvtQueryChannelPath | EvtQueryFilePath |
                                  EvtQueryForwardDirection | EvtQueryReverseDirection |
                                  EvtQueryTolerateQueryErrors;

std::string Number(DWORD value) {
  return std::to_string(value);
}

}  // namespace

EventLogService::EventLogService(TestSettings settings)
    : settings_(std::move(settings)), log_(settings_.callLogPath) {}

// For example, error 5 planned by the fault plan reads "error 5 (injected)", and the same error
// from the worker reads "error 5".
std::string EventLogService::Failure(DWORD error, bool injected) {
  return "error " + Number(error) + (injected ? " (injected)" : "");
}

EVT_HANDLE EventLogService::Query(EVT_HANDLE session, LPCWSTR path, LPCWSTR query, DWORD flags) {
  std::lock_guard lock(mutex_);
  const std::string call = "EvtQuery(" + handles_.Name(session) + ", " + CallLog::Quoted(path) +
                           ", " + CallLog::Quoted(query) + ", " + Number(flags) + ")";
  EVT_HANDLE handle = nullptr;
  // The call is counted before the worker runs, so a planned Nth call fails even when the worker
  // would have refused it for its own reason. An injected failure opens no handle.
  const std::optional<uint32_t> injected = settings_.faults.CountCall("EvtQuery");
  const DWORD error = injected ? *injected : OpenQuery(session, path, query, flags, handle);
  log_.Write(
      call + " = " +
      (error == 0 ? handles_.Name(handle) : "NULL, " + Failure(error, injected.has_value())));
  if (error != 0) SetLastError(error);
  return error == 0 ? handle : nullptr;
}

DWORD EventLogService::OpenQuery(EVT_HANDLE session, LPCWSTR path, LPCWSTR query, DWORD flags,
                                 EVT_HANDLE& handle) {
  // No remote sessions exist here: NULL, the local computer, is the only one.
  if (session != nullptr) return ERROR_INVALID_HANDLE;
  const DWORD directions = EvtQueryForwardDirection | EvtQueryReverseDirection;
  const DWORD pathKinds = EvtQueryChannelPath | EvtQueryFilePath;
  // Refused when: an unknown bit is set, neither or both path kinds are set, or both directions
  // are set. Neither direction is allowed and reads forward, since only the reverse bit is tested
  // when sorting.
  if ((flags & ~KnownQueryFlags) != 0 || (flags & pathKinds) == 0 ||
      (flags & pathKinds) == pathKinds || (flags & directions) == directions) {
    return ERROR_INVALID_PARAMETER;
  }
  // Log files (.evtx) are not served.
  if (flags & EvtQueryFilePath) return ERROR_NOT_SUPPORTED;
  const auto* path16 = reinterpret_cast<const char16_t*>(path);
  const auto* query16 = reinterpret_cast<const char16_t*>(query);
  // A null path is accepted only for a structured query, because that query names its own channel.
  if (path == nullptr && !IsStructuredQuery(query16)) return ERROR_INVALID_PARAMETER;

  std::optional<QuerySelection> selection = ParseQuery(path16, query16);
  if (!selection) return ERROR_EVT_INVALID_QUERY;
  // A nonzero error from loading the channel becomes this call's error.
  ChannelEvents channel = LoadChannelEvents(EventLogDirectory(), selection->channel);
  if (channel.error != 0) return channel.error;

  // The events in record order, as the Linux stand-in serves them.
  posix::EventRecordKeys keys;
  std::vector<std::pair<uint64_t, std::shared_ptr<const posix::LoggedEvent>>> ordered;
  // Keys are drawn in the order the channel was loaded, before sorting. The event pointers are
  // moved out of the channel and shared later with the event handles that Next makes.
  for (auto& event : channel.events) ordered.emplace_back(keys.Next(*event), std::move(event));
  posix::SortByRecordKey(ordered, (flags & EvtQueryReverseDirection) != 0);
  QueryObject results;
  // Filtering after sorting keeps the matching events in the direction's order, which is the order
  // Next hands them out.
  for (auto& [key, event] : ordered) {
    if (selection->filter(*event)) results.events.push_back(std::move(event));
  }
  // The output handle is written only here, so every failure path leaves it null.
  handle = handles_.Add(std::move(results));
  return 0;
}

BOOL EventLogService::Next(EVT_HANDLE resultSet, DWORD eventsSize, EVT_HANDLE* events,
                           DWORD timeout, DWORD flags, PDWORD returned) {
  std::lock_guard lock(mutex_);
  const std::string call = "EvtNext(" + handles_.Name(resultSet) + ", " + Number(eventsSize) +
                           ", " + Number(timeout) + ", " + Number(flags) + ")";
  const std::optional<uint32_t> injected = settings_.faults.CountCall("EvtNext");
  // Every event is at hand, so the time-out never comes into play.
  const DWORD error =
      injected ? *injected : NextEvents(resultSet, eventsSize, events, flags, returned);
  // The returned count is read only on success.
  log_.Write(call + " = " +
             (error == 0 ? "TRUE, " + Number(*returned) + " returned"
                         : "FALSE, " + Failure(error, injected.has_value())));
  if (error != 0) SetLastError(error);
  return error == 0;
}

DWORD EventLogService::NextEvents(EVT_HANDLE resultSet, DWORD eventsSize, EVT_HANDLE* events,
                                  DWORD flags, PDWORD returned) {
  QueryObject* results = handles_.Find<QueryObject>(resultSet);
  if (results == nullptr) return ERROR_INVALID_HANDLE;
  if (events == nullptr || returned == nullptr || eventsSize == 0 || flags != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  // The smallest of the caller's array, the batch limit and the events left. Example: 10 matches
  // at position 8, eventsSize 5, batch limit 3 gives min(5, 3, 2) = 2. The count is stored before
  // the check, so a spent result set reports 0 returned with ERROR_NO_MORE_ITEMS.
  const size_t count = std::min<size_t>(
      {eventsSize, settings_.batchLimit, results->events.size() - results->position});
  *returned = static_cast<DWORD>(count);
  if (count == 0) return ERROR_NO_MORE_ITEMS;
  for (size_t i = 0; i < count; ++i) {
    // Each event gets a fresh handle that shares the event with the result set. Advancing the
    // position makes the next call resume after it.
    events[i] = handles_.Add(EventObject{results->events[results->position++]});
  }
  return 0;
}

EVT_HANDLE EventLogService::CreateRenderContext(DWORD valuePathsCount, LPCWSTR* valuePaths,
                                                DWORD flags) {
  std::lock_guard lock(mutex_);
  const std::string call = "EvtCreateRenderContext(" + Number(valuePathsCount) + ", " +
                           (valuePaths == nullptr ? "NULL" : "paths") + ", " + Number(flags) + ")";
  EVT_HANDLE handle = nullptr;
  const std::optional<uint32_t> injected = settings_.faults.CountCall("EvtCreateRenderContext");
  const DWORD error =
      injected ? *injected : NewRenderContext(valuePathsCount, valuePaths, flags, handle);
  log_.Write(
      call + " = " +
      (error == 0 ? handles_.Name(handle) : "NULL, " + Failure(error, injected.has_value())));
  if (error != 0) SetLastError(error);
  return error == 0 ? handle : nullptr;
}

DWORD EventLogService::NewRenderContext(DWORD valuePathsCount, LPCWSTR* valuePaths, DWORD flags,
                                        EVT_HANDLE& handle) {
  // Contexts of chosen value paths are not served.
  if (flags == EvtRenderContextValues) return ERROR_NOT_SUPPORTED;
  // Only the system or user context is served, and either must come with no value paths.
  if ((flags != EvtRenderContextSystem && flags != EvtRenderContextUser) || valuePathsCount != 0 ||
      valuePaths != nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // The stored flags are what RenderValues reads to choose between the event's system and user
  // values.
  handle = handles_.Add(RenderContextObject{flags});
  return 0;
}

BOOL EventLogService::Render(EVT_HANDLE context, EVT_HANDLE fragment, DWORD flags, DWORD bufferSize,
                             PVOID buffer, PDWORD bufferUsed, PDWORD propertyCount) {
  std::lock_guard lock(mutex_);
  const std::string call = "EvtRender(" + handles_.Name(context) + ", " + handles_.Name(fragment) +
                           ", " + Number(flags) + ", " + Number(bufferSize) + ", " +
                           (buffer == nullptr ? "NULL" : "buffer") + ")";
  const std::optional<uint32_t> injected = settings_.faults.CountCall("EvtRender");
  const DWORD error = injected ? *injected
                               : RenderValues(context, fragment, flags, bufferSize, buffer,
                                              bufferUsed, propertyCount);
  std::string outcome = error == 0 ? "TRUE" : "FALSE, " + Failure(error, injected.has_value());
  // A real ERROR_INSUFFICIENT_BUFFER has filled the size and value count, so they are logged for
  // it too. An injected failure never ran the worker and left them unset.
  if (error == 0 || (error == ERROR_INSUFFICIENT_BUFFER && !injected)) {
    outcome += ", " + Number(*bufferUsed) + " bytes, " + Number(*propertyCount) + " values";
  }
  log_.Write(call + " = " + outcome);
  if (error != 0) SetLastError(error);
  return error == 0;
}

DWORD EventLogService::RenderValues(EVT_HANDLE context, EVT_HANDLE fragment, DWORD flags,
                                    DWORD bufferSize, PVOID buffer, PDWORD bufferUsed,
                                    PDWORD propertyCount) {
  const RenderContextObject* renderContext = handles_.Find<RenderContextObject>(context);
  const EventObject* event = handles_.Find<EventObject>(fragment);
  if (renderContext == nullptr || event == nullptr) return ERROR_INVALID_HANDLE;
  // Only values are rendered, not XML or bookmarks.
  if (flags == EvtRenderEventXml || flags == EvtRenderBookmark) return ERROR_NOT_SUPPORTED;
  // A null buffer is allowed only with size 0, which lets a caller ask for the needed size first.
  if (flags != EvtRenderEventValues || bufferUsed == nullptr || propertyCount == nullptr ||
      (buffer == nullptr && bufferSize != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  const posix::LoggedEvent& values = *event->event;
  const std::span<const posix::LoggedValue> rendered =
      renderContext->flags == EvtRenderContextSystem
          ? std::span<const posix::LoggedValue>(values.system)
          : std::span<const posix::LoggedValue>(values.user);
  // The size is known before anything is written. The used size and value count are stored even
  // when the buffer is too small, so the caller can allocate that much and call again. Example:
  // two UInt32 values need 2 × sizeof(EVT_VARIANT) bytes and no data area.
  const size_t size = RenderedSize(rendered);
  if (size > MAXDWORD) return ERROR_NOT_ENOUGH_MEMORY;
  *bufferUsed = static_cast<DWORD>(size);
  *propertyCount = static_cast<DWORD>(rendered.size());
  if (size > bufferSize) return ERROR_INSUFFICIENT_BUFFER;
  // A size of 0 means no values at all, and the buffer may then be null.
  if (size != 0) wevtapi::RenderValues(rendered, buffer);
  return 0;
}

BOOL EventLogService::Close(EVT_HANDLE object) {
  std::lock_guard lock(mutex_);
  const std::string call = "EvtClose(" + handles_.Name(object) + ")";
  const std::optional<uint32_t> injected = settings_.faults.CountCall("EvtClose");
  // A handle of any kind closes here. One that is not open fails with ERROR_INVALID_HANDLE.
  const DWORD error = injected ? *injected : handles_.Close(object) ? 0 : ERROR_INVALID_HANDLE;
  log_.Write(call + " = " +
             (error == 0 ? "TRUE" : "FALSE, " + Failure(error, injected.has_value())));
  if (error != 0) SetLastError(error);
  return error == 0;
}

void EventLogService::ReportOpenHandles() {
  std::lock_guard lock(mutex_);
  // The counts come in the order of the handle kinds: queries, events, render contexts.
  const auto counts = handles_.OpenCounts();
  log_.Write("open at exit: " + std::to_string(counts[0]) + " queries, " +
             std::to_string(counts[1]) + " events, " + std::to_string(counts[2]) + " contexts");
}

}  // namespace zandrel::wevtapi
