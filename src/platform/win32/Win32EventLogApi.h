/*
 * Declares the Windows-backed EventLogApi; handles and out-parameters keep the interface's types
 * and are cast in the source file.
 */
#pragma once

#include "logon_source/EventLogApi.h"

namespace zandrel {

// The event-log calls of wevtapi.dll and kernel32.dll, forwarded as they are.
class Win32EventLogApi : public EventLogApi {
 public:
  EvtHandle EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                     uint32_t flags) override;
  bool EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* events, uint32_t timeout,
               uint32_t flags, uint32_t* returned) override;
  // A render context made here is an EvtHandle like any other and is released with EvtClose.
  EvtHandle EvtCreateRenderContext(uint32_t valuePathsCount, const char16_t** valuePaths,
                                   uint32_t flags) override;
  bool EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags, uint32_t bufferSize,
                 void* buffer, uint32_t* bufferUsed, uint32_t* propertyCount) override;
  bool EvtClose(EvtHandle object) override;
  // Memory from LocalAlloc is given back with LocalFree.
  void* LocalAlloc(uint32_t flags, size_t bytes) override;
  void* LocalFree(void* memory) override;
  uint32_t GetLastError() override;
  void SetLastError(uint32_t code) override;
};

}  // namespace zandrel
