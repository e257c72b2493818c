#include "platform/posix/PosixEventLogApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <variant>
#include <vector>

#include "platform/os/WindowsError.h"
#include "platform/posix/EventLogReader.h"
#include "platform/posix/EventQueryText.h"
#include "platform/posix/EventValueRenderer.h"
#include "platform/posix/ThreadLastError.h"

namespace zandrel {

namespace {

constexpr uint32_t EvtQueryForwardDirection = 0x100;
constexpr uint32_t LmemZeroInit = 0x40;

// A query's log, read on as its events are asked for. Read in reverse, the whole selection is
// read at once and handed out from its end.
class QueryResults {
 public:
  QueryResults(std::unique_ptr<posix::EventLogReader> reader, posix::EventFilter filter,
               bool reverse)
      : reader_(std::move(reader)), filter_(std::move(filter)), reverse_(reverse) {}

  // The next selected event into `event`, null at the end: gives 0, or the error that stopped
  // the read; once a read has failed, every further one fails the same way.
  uint32_t Next(std::shared_ptr<const posix::LoggedEvent>& event) {
    event.reset();
    if (error_ == 0) error_ = reverse_ ? NextBackward(event) : NextForward(event);
    return error_;
  }

  // Puts an event back to be handed out next.
  void PutBack(std::shared_ptr<const posix::LoggedEvent> event) {
    ahead_.push_back(std::move(event));
  }

 private:
  uint32_t NextForward(std::shared_ptr<const posix::LoggedEvent>& event) {
    if (ahead_.empty()) return Read(event);
    event = std::move(ahead_.back());
    ahead_.pop_back();
    return 0;
  }

  uint32_t NextBackward(std::shared_ptr<const posix::LoggedEvent>& event) {
    if (!readAll_) {
      for (;;) {
        std::shared_ptr<const posix::LoggedEvent> next;
        if (uint32_t error = Read(next)) return error;
        if (!next) break;
        ahead_.push_back(std::move(next));
      }
      readAll_ = true;
    }
    if (!ahead_.empty()) return NextForward(event);
    return 0;
  }

  // Reads on to the next event the filter selects; null at the end of the log.
  uint32_t Read(std::shared_ptr<const posix::LoggedEvent>& event) {
    for (;;) {
      const uint32_t result = reader_->Next(scratch_);
      if (result == WindowsError::NoMoreItems) return 0;
      if (result != 0) return result;
      if (!filter_(scratch_)) continue;
      reader_->ReadUserValues(scratch_.user);
      event = std::make_shared<const posix::LoggedEvent>(std::move(scratch_));
      scratch_ = {};
      return 0;
    }
  }

  std::unique_ptr<posix::EventLogReader> reader_;
  posix::EventFilter filter_;
  bool reverse_;
  bool readAll_ = false;
  uint32_t error_ = 0;
  posix::LoggedEvent scratch_;  // the event being read, its buffers reused
  std::vector<std::shared_ptr<const posix::LoggedEvent>> ahead_;  // handed out from the back
};

struct EventRecord {
  std::shared_ptr<const posix::LoggedEvent> event;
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
  std::unique_ptr<posix::EventLogReader> reader;
  if (uint32_t error = posix::EventLogReader::Open(path, reader)) return Fail(error, EvtHandle{});

  // The log is read on to the first selected event, so that a log broken before it fails here.
  QueryResults results(std::move(reader), std::move(*filter),
                       (flags & EvtQueryReverseDirection) != 0);
  std::shared_ptr<const posix::LoggedEvent> first;
  if (uint32_t error = results.Next(first)) return Fail(error, EvtHandle{});
  if (first) results.PutBack(std::move(first));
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
  std::vector<std::shared_ptr<const posix::LoggedEvent>> batch;
  while (batch.size() < eventsSize) {
    std::shared_ptr<const posix::LoggedEvent> event;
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
    events[i] = Add(std::make_unique<OpenObject>(OpenObject{EventRecord{std::move(batch[i])}}));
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
  const posix::LoggedEvent& event = *record->event;
  std::span<const posix::LoggedValue> values =
      renderContext->flags == EvtRenderContextSystem
          ? std::span<const posix::LoggedValue>(event.system)
          : std::span<const posix::LoggedValue>(event.user);
  size_t size = posix::RenderedSize(values);
  if (size > UINT32_MAX) return Fail(WindowsError::NotEnoughMemory, false);
  *bufferUsed = static_cast<uint32_t>(size);
  *propertyCount = static_cast<uint32_t>(values.size());
  if (size > bufferSize) return Fail(WindowsError::InsufficientBuffer, false);
  if (size != 0) posix::RenderValues(values, buffer);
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
