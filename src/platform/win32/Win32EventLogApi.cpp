/*
 * Forwards the EventLogApi calls to wevtapi and kernel32, reinterpreting char16_t text and
 * uint32_t out-counts as the wchar_t and DWORD the SDK expects. The static_asserts stop the build
 * if those sizes or the EvtVariant layout stop matching.
 */
#include "platform/win32/Win32EventLogApi.h"

#include <windows.h>
#include <winevt.h>

#include <cstddef>

namespace zandrel {

static_assert(sizeof(EvtVariant) == sizeof(EVT_VARIANT));
static_assert(offsetof(EvtVariant, count) == offsetof(EVT_VARIANT, Count));
static_assert(offsetof(EvtVariant, type) == offsetof(EVT_VARIANT, Type));
static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(sizeof(DWORD) == sizeof(uint32_t));

namespace {

// A reinterpretation only: the text is neither copied nor converted.
const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

DWORD* Dword(uint32_t* value) {
  return reinterpret_cast<DWORD*>(value);
}

}  // namespace

EvtHandle Win32EventLogApi::EvtQuery(EvtHandle session, const char16_t* path, const char16_t* query,
                                     uint32_t flags) {
  return ::EvtQuery(session, Wide(path), Wide(query), flags);
}

// False both on error and when the result set is exhausted; GetLastError tells them apart, giving
// ERROR_NO_MORE_ITEMS at the end.
bool Win32EventLogApi::EvtNext(EvtHandle resultSet, uint32_t eventsSize, EvtHandle* events,
                               uint32_t timeout, uint32_t flags, uint32_t* returned) {
  return ::EvtNext(resultSet, eventsSize, events, timeout, flags, Dword(returned)) != FALSE;
}

EvtHandle Win32EventLogApi::EvtCreateRenderContext(uint32_t valuePathsCount,
                                                   const char16_t** valuePaths, uint32_t flags) {
  return ::EvtCreateRenderContext(valuePathsCount, reinterpret_cast<LPCWSTR*>(valuePaths), flags);
}

// When the buffer is too small this fails with ERROR_INSUFFICIENT_BUFFER and bufferUsed reports
// the bytes needed, which allows a size-then-fill pair of calls.
bool Win32EventLogApi::EvtRender(EvtHandle context, EvtHandle fragment, uint32_t flags,
                                 uint32_t bufferSize, void* buffer, uint32_t* bufferUsed,
                                 uint32_t* propertyCount) {
  return ::EvtRender(context, fragment, flags, bufferSize, buffer, Dword(bufferUsed),
                     Dword(propertyCount)) != FALSE;
}

bool Win32EventLogApi::EvtClose(EvtHandle object) {
  return ::EvtClose(object) != FALSE;
}

void* Win32EventLogApi::LocalAlloc(uint32_t flags, size_t bytes) {
  return ::LocalAlloc(flags, bytes);
}

void* Win32EventLogApi::LocalFree(void* memory) {
  return ::LocalFree(memory);
}

uint32_t Win32EventLogApi::GetLastError() {
  return ::GetLastError();
}

// Lets a caller set or reset the thread's last-error code through the interface.
void Win32EventLogApi::SetLastError(uint32_t code) {
  ::SetLastError(code);
}

}  // namespace zandrel
