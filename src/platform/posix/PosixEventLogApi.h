#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "logon_source/EventLogApi.h"

namespace zandrel {

// The event-log calls over logs exported as XML: channel "X" is the file X.xml in the directory
// that ZANDREL_EVENTLOG_DIR names. A query reads its channel's file when it is opened. Handles
// are tracked by kind, so a wrong or closed handle fails the call with error 6.
class PosixEventLogApi : public EventLogApi {
 public:
  PosixEventLogApi();
  ~PosixEventLogApi() override;

  EvtHandle EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                     uint32_t flags) override;
  bool EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* events, uint32_t timeout,
               uint32_t flags, uint32_t* returned) override;
  EvtHandle EvtCreateRenderContext(uint32_t valuePathsCount, const char16_t** valuePaths,
                                   uint32_t flags) override;
  bool EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags, uint32_t bufferSize,
                 void* buffer, uint32_t* bufferUsed, uint32_t* propertyCount) override;
  bool EvtClose(EvtHandle object) override;
  void* LocalAlloc(uint32_t flags, size_t bytes) override;
  void* LocalFree(void* memory) override;
  uint32_t GetLastError() override;
  void SetLastError(uint32_t code) override;

 private:
  // What an open handle stands for: a query's results, an event or a render context.
  struct OpenObject;

  // The open object of the kind behind the handle, or null.
  template <typename Kind>
  Kind* Find(EvtHandle handle);
  EvtHandle Add(std::unique_ptr<OpenObject> object);

  std::mutex mutex_;
  std::unordered_map<EvtHandle, std::unique_ptr<OpenObject>> handles_;
};

}  // namespace zandrel
