/*
 * Opens an event-log query and hands its events out one by one from batches fetched with EvtNext.
 * Handles from position_ up to count_ still belong to the query. Handing one out moves it into a
 * RawEvent.
 */
#include "logon_source/LogonQuery.h"

#include <string>
#include <utility>

#include "logon_source/EventLogFailureTable.h"
#include "platform/os/WindowsError.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

LogonQuery LogonQuery::Open(EventLogApi& api, const LocaleServices& locale,
                            std::u16string_view channelPath, std::u16string_view queryText) {
  const std::u16string path(channelPath);
  const std::u16string query(queryText);
  api.SetLastError(0);
  EvtHandle handle = api.EvtQuery(nullptr, path.c_str(), query.c_str(), EvtQueryChannelPath);
  if (handle == nullptr) ThrowEventLogFailure(api.GetLastError(), "EvtQuery failed");
  return LogonQuery(api, locale, handle);
}

// The moved-from query keeps a null handle and an empty batch, so Release in its destructor closes
// nothing.
LogonQuery::LogonQuery(LogonQuery&& other) noexcept
    : api_(other.api_),
      locale_(other.locale_),
      query_(std::exchange(other.query_, nullptr)),
      batch_(other.batch_),
      count_(std::exchange(other.count_, 0)),
      position_(std::exchange(other.position_, 0)),
      ended_(other.ended_) {}

std::optional<RawEvent> LogonQuery::NextEvent() {
  if (query_ == nullptr) throw InvalidOperationError("The logon query is released");
  if (ended_) throw InvalidOperationError("The logon query has no more events");
  // Only an exhausted batch triggers a fetch; EvtNext may return fewer than 64 handles.
  if (position_ == count_) {
    uint32_t returned = 0;
    api_->SetLastError(0);
    if (api_->EvtNext(query_, BatchSize, batch_.data(), Infinite, 0, &returned)) {
      count_ = static_cast<int32_t>(returned);
      position_ = 0;
    } else {
      const uint32_t error = api_->GetLastError();
      // ERROR_NO_MORE_ITEMS is the normal end: the batch is emptied, and the check below marks the
      // query ended.
      if (error != WindowsError::NoMoreItems) ThrowEventLogFailure(error, "EvtNext failed");
      count_ = 0;
      position_ = 0;
    }
  }
  if (position_ == count_) {
    ended_ = true;
    return std::nullopt;
  }
  return RawEvent(*api_, *locale_, batch_[position_++]);
}

void LogonQuery::Release() {
  if (query_ == nullptr) return;
  // Handles before position_ were handed out and belong to their RawEvents, so only the rest are
  // closed here.
  for (int32_t i = position_; i < count_; ++i) api_->EvtClose(batch_[i]);
  count_ = 0;
  position_ = 0;
  api_->EvtClose(std::exchange(query_, nullptr));
}

}  // namespace zandrel
