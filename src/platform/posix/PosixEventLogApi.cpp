#include "platform/posix/PosixEventLogApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "platform/os/WindowsError.h"
#include "platform/posix/EventLogReader.h"
#include "platform/posix/EventQueryText.h"
#include "platform/posix/EventRecordOrder.h"
#include "platform/posix/PackedEvent.h"
#include "platform/posix/RecordOrderScan.h"
#include "platform/posix/ThreadLastError.h"

namespace zandrel {

namespace {

constexpr uint32_t EvtQueryForwardDirection = 0x100;
constexpr uint32_t LmemZeroInit = 0x40;

using HeldEvent = std::optional<posix::PackedEvent>;

// A query's selected events in record order (EventRecordOrder.h). A log that is certainly in
// that order already is read on as its events are asked for, so memory does not follow the
// file; any other is read whole when the query opens, keeping the selected events only, packed,
// and sorted. Memory then follows the selected events.
class QueryResults {
 public:
  enum class Order { Stream, Sort, SortReverse };

  QueryResults(std::unique_ptr<posix::EventLogReader> reader, posix::EventFilter filter,
               Order order)
      : reader_(std::move(reader)), filter_(std::move(filter)), order_(order) {}

  // Reads what the query reads when it opens: on to the first selected event when streaming,
  // so that a log broken before it fails here; else the whole log. Gives 0 or the error.
  uint32_t Start() {
    if (order_ == Order::Stream) {
      HeldEvent first;
      error_ = ReadInOrder(first);
      if (first) ahead_ = std::move(first);
      return error_;
    }
    for (;;) {
      HeldEvent event;
      uint64_t key = 0;
      if (uint32_t error = Read(event, key)) return error_ = error;
      if (!event) break;
      sorted_.emplace_back(key, std::move(*event));
    }
    posix::SortByRecordKey(sorted_, order_ == Order::SortReverse);
    reader_.reset();  // its buffer and the file are no longer needed
    return 0;
  }

  // The next selected event into `event`, null at the end: gives 0, or the error that stopped
  // the read; once a read has failed, every further one fails the same way.
  uint32_t Next(HeldEvent& event) {
    event.reset();
    if (error_ != 0) return error_;
    if (order_ != Order::Stream) {
      if (next_ < sorted_.size()) {
        event = std::move(sorted_[next_++].second);
        if (next_ == sorted_.size()) decltype(sorted_)().swap(sorted_);
      }
      return 0;
    }
    if (ahead_) {
      event = std::move(ahead_);
      ahead_.reset();
      return 0;
    }
    return error_ = ReadInOrder(event);
  }

 private:
  // Reads on to the next selected event, checking that the log is still in order: it was when
  // the query opened, so a lower key means the file has changed since, and the results with it.
  uint32_t ReadInOrder(HeldEvent& event) {
    uint64_t key = 0;
    if (uint32_t error = Read(event, key)) return error;
    if (event && key < lastKey_) {
      event.reset();
      return WindowsError::EvtQueryResultStale;
    }
    lastKey_ = key;
    return 0;
  }

  // Reads on to the next event the filter selects, with its key; null at the end of the log.
  uint32_t Read(HeldEvent& event, uint64_t& key) {
    for (;;) {
      const uint32_t result = reader_->Next(scratch_);
      if (result == WindowsError::NoMoreItems) return 0;
      if (result != 0) return result;
      key = keys_.Next(scratch_);  // every event's, since one without a number takes it
      if (!filter_(scratch_)) continue;
      packer_.Start(scratch_.system);
      reader_->ReadUserValues([this](std::string_view text) { packer_.AddUserValue(text); });
      event = packer_.Finish();
      return 0;
    }
  }

  std::unique_ptr<posix::EventLogReader> reader_;
  posix::EventFilter filter_;
  Order order_;
  posix::EventRecordKeys keys_;
  uint32_t error_ = 0;
  posix::LoggedEvent scratch_;  // the system values of the event being read, buffers reused
  posix::PackedEventBuilder packer_;
  // Streaming: the key handed out last, and the event read ahead when the query opened.
  uint64_t lastKey_ = 0;
  HeldEvent ahead_;
  // Sorted: every selected event with its key, handed out from `next_` on.
  std::vector<std::pair<uint64_t, posix::PackedEvent>> sorted_;
  size_t next_ = 0;
};

struct EventRecord {
  posix::PackedEvent event;
};

struct RenderContext {
  uint32_t flags;
};

template <typename Result>
Result Fail(uint32_t code, Result result) {
  posix::SetThreadLastError(code);
  return result;
}

}  // namespace

struct PosixEventLogApi::OpenObject {
  std::variant<QueryResults, EventRecord, RenderContext> value;
};

PosixEventLogApi::PosixEventLogApi() = default;
PosixEventLogApi::~PosixEventLogApi() = default;

template <typename Kind>
Kind* PosixEventLogApi::Find(EvtHandle handle) {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : std::get_if<Kind>(&found->second->value);
}

EvtHandle PosixEventLogApi::Add(std::unique_ptr<OpenObject> object) {
  EvtHandle handle = object.get();
  handles_.emplace(handle, std::move(object));
  return handle;
}

EvtHandle PosixEventLogApi::EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                                     uint32_t flags) {
  constexpr uint32_t knownFlags = EvtQueryChannelPath | EvtQueryFilePath |
                                  EvtQueryForwardDirection | EvtQueryReverseDirection |
                                  EvtQueryTolerateQueryErrors;
  const uint32_t directions = EvtQueryForwardDirection | EvtQueryReverseDirection;
  // Only the local computer and channel paths are served.
  if (session != nullptr || path == nullptr || (flags & ~knownFlags) != 0 ||
      (flags & EvtQueryChannelPath) == 0 || (flags & EvtQueryFilePath) != 0 ||
      (flags & directions) == directions) {
    return Fail(WindowsError::InvalidParameter, EvtHandle{});
  }
  std::optional<posix::EventFilter> filter =
      query == nullptr ? posix::EventFilter([](const posix::LoggedEvent&) { return true; })
                       : posix::ParseEventQueryText(query, path);
  if (!filter) return Fail(WindowsError::EvtInvalidQuery, EvtHandle{});
  posix::FileDescriptor file;
  if (uint32_t error = posix::EventLogReader::OpenFile(path, file)) return Fail(error, EvtHandle{});
  QueryResults::Order order = QueryResults::Order::SortReverse;
  if ((flags & EvtQueryReverseDirection) == 0) {
    bool inOrder = false;
    if (uint32_t error = posix::ScanRecordOrder(file, inOrder)) return Fail(error, EvtHandle{});
    order = inOrder ? QueryResults::Order::Stream : QueryResults::Order::Sort;
  }
  QueryResults results(std::make_unique<posix::EventLogReader>(std::move(file)), std::move(*filter),
                       order);
  if (uint32_t error = results.Start()) return Fail(error, EvtHandle{});
  std::lock_guard lock(mutex_);
  return Add(std::make_unique<OpenObject>(OpenObject{std::move(results)}));
}

bool PosixEventLogApi::EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* events,
                               uint32_t /*timeout*/, uint32_t flags, uint32_t* returned) {
  std::lock_guard lock(mutex_);
  QueryResults* results = Find<QueryResults>(resultSet);
  if (results == nullptr) return Fail(WindowsError::InvalidHandle, false);
  if (events == nullptr || returned == nullptr || eventsSize == 0 || flags != 0) {
    return Fail(WindowsError::InvalidParameter, false);
  }
  // A batch that cannot be read whole hands out nothing.
  std::vector<HeldEvent> batch;
  while (batch.size() < eventsSize) {
    HeldEvent event;
    if (uint32_t error = results->Next(event)) {
      *returned = 0;
      return Fail(error, false);
    }
    if (!event) break;
    batch.push_back(std::move(event));
  }
  *returned = static_cast<uint32_t>(batch.size());
  if (batch.empty()) return Fail(WindowsError::NoMoreItems, false);
  for (size_t i = 0; i < batch.size(); ++i) {
    events[i] = Add(std::make_unique<OpenObject>(OpenObject{EventRecord{std::move(*batch[i])}}));
  }
  return true;
}

EvtHandle PosixEventLogApi::EvtCreateRenderContext(uint32_t valuePathsCount,
                                                   const char16_t** valuePaths, uint32_t flags) {
  // Contexts of chosen value paths are not served.
  if (valuePathsCount != 0 || valuePaths != nullptr ||
      (flags != EvtRenderContextSystem && flags != EvtRenderContextUser)) {
    return Fail(WindowsError::InvalidParameter, EvtHandle{});
  }
  std::lock_guard lock(mutex_);
  return Add(std::make_unique<OpenObject>(OpenObject{RenderContext{flags}}));
}

bool PosixEventLogApi::EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags,
                                 uint32_t bufferSize, void* buffer, uint32_t* bufferUsed,
                                 uint32_t* propertyCount) {
  std::lock_guard lock(mutex_);
  RenderContext* renderContext = Find<RenderContext>(context);
  EventRecord* record = Find<EventRecord>(fragment);
  if (renderContext == nullptr || record == nullptr) {
    return Fail(WindowsError::InvalidHandle, false);
  }
  // Only values are rendered, not XML or bookmarks.
  if (flags != EvtRenderEventValues || bufferUsed == nullptr || propertyCount == nullptr ||
      (buffer == nullptr && bufferSize != 0)) {
    return Fail(WindowsError::InvalidParameter, false);
  }
  const posix::PackedEvent::Context values = renderContext->flags == EvtRenderContextSystem
                                                 ? posix::PackedEvent::Context::System
                                                 : posix::PackedEvent::Context::User;
  const posix::PackedEvent& event = record->event;
  size_t size = event.RenderedSize(values);
  if (size > UINT32_MAX) return Fail(WindowsError::NotEnoughMemory, false);
  *bufferUsed = static_cast<uint32_t>(size);
  *propertyCount = static_cast<uint32_t>(event.Count(values));
  if (size > bufferSize) return Fail(WindowsError::InsufficientBuffer, false);
  if (size != 0) event.Render(values, buffer);
  return true;
}

bool PosixEventLogApi::EvtClose(EvtHandle object) {
  std::lock_guard lock(mutex_);
  if (handles_.erase(object) == 0) return Fail(WindowsError::InvalidHandle, false);
  return true;
}

void* PosixEventLogApi::LocalAlloc(uint32_t flags, size_t bytes) {
  // Movable memory (a handle, not a pointer) is not served.
  if ((flags & ~LmemZeroInit) != 0) return Fail(WindowsError::InvalidParameter, nullptr);
  void* memory = std::malloc(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) return Fail(WindowsError::NotEnoughMemory, nullptr);
  if (flags & LmemZeroInit) std::memset(memory, 0, bytes);
  return memory;
}

void* PosixEventLogApi::LocalFree(void* memory) {
  std::free(memory);
  return nullptr;
}

uint32_t PosixEventLogApi::GetLastError() {
  return posix::GetThreadLastError();
}

void PosixEventLogApi::SetLastError(uint32_t code) {
  posix::SetThreadLastError(code);
}

}  // namespace zandrel
