#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "logon_source/EventLogApi.h"
#include "logon_source/EventValue.h"
#include "logon_source/SystemValues.h"
#include "platform/culture/DateTime.h"
#include "platform/culture/LocaleServices.h"

namespace zandrel {

// One event handed out by the logon query. Owns its event handle and closes it once, on
// Release or destruction. Reading a value after Release throws InvalidOperationError.
class RawEvent {
 public:
  RawEvent(EventLogApi& api, const LocaleServices& locale, EvtHandle handle)
      : api_(&api), locale_(&locale), handle_(handle) {}
  RawEvent(RawEvent&& other) noexcept;
  RawEvent& operator=(RawEvent&& other) noexcept;
  RawEvent(const RawEvent&) = delete;
  RawEvent& operator=(const RawEvent&) = delete;
  ~RawEvent() { Release(); }

  // From the system values, rendered at the first of these requests and kept; a rendering
  // that fails leaves them unrendered. The creation time is local.
  std::optional<DateTime> CreationTime() { return System().creationTime; }
  std::optional<uint16_t> EventId() { return System().eventId; }
  // The event's data values in order, rendered anew on each call.
  std::vector<EventValue> UserValues();

  void Release();

 private:
  const SystemValues& System();
  EvtHandle Handle() const;

  EventLogApi* api_;
  const LocaleServices* locale_;
  EvtHandle handle_;
  std::optional<SystemValues> system_;
};

}  // namespace zandrel
