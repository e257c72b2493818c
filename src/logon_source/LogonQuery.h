#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "logon_source/EventLogApi.h"
#include "logon_source/EventLogFailure.h"
#include "logon_source/RawEvent.h"
#include "platform/culture/LocaleServices.h"

namespace zandrel {

// An open query on an event-log channel, handing out its events one at a time from batches
// of up to 64 handles. The handles of the batch not yet handed out belong to the query; a
// handed-out one belongs to its RawEvent. Release (or destruction) closes the query's own.
class LogonQuery {
 public:
  static constexpr int32_t BatchSize = 64;

  // EvtQuery(NULL, channelPath, queryText, EvtQueryChannelPath): the local computer, oldest
  // event first. A NULL result throws the event-log failure of the last error.
  static LogonQuery Open(EventLogApi& api, const LocaleServices& locale,
                         std::u16string_view channelPath, std::u16string_view queryText);

  LogonQuery(LogonQuery&& other) noexcept;
  LogonQuery& operator=(LogonQuery&&) = delete;
  LogonQuery(const LogonQuery&) = delete;
  LogonQuery& operator=(const LogonQuery&) = delete;
  ~LogonQuery() { Release(); }

  // The next event, or nothing at the end of the results; asked again after the end (or
  // after Release) it throws InvalidOperationError. A failing EvtNext throws the event-log
  // failure of its last error and leaves the batch as it was.
  std::optional<RawEvent> NextEvent();

  // Closes, in order, the batch's handles not yet handed out, then the query handle. Once.
  void Release();

 private:
  LogonQuery(EventLogApi& api, const LocaleServices& locale, EvtHandle query)
      : api_(&api), locale_(&locale), query_(query) {}

  EventLogApi* api_;
  const LocaleServices* locale_;
  EvtHandle query_;
  std::array<EvtHandle, BatchSize> batch_{};
  int32_t count_ = 0;
  int32_t position_ = 0;
  bool ended_ = false;
};

}  // namespace zandrel
