/*
 * Forwards the ConsoleApi calls to kernel32, turning the opaque ConsoleHandle back into a HANDLE
 * and BOOL results into bool.
 */
#include "platform/win32/Win32ConsoleApi.h"

#include <windows.h>

namespace zandrel {

namespace {

HANDLE ToHandle(ConsoleHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// These size checks let text and handles be reinterpreted rather than copied.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(sizeof(ConsoleHandle) == sizeof(HANDLE));

// The STD_ handle ids are negative values cast to DWORD, so a signed id keeps its bits through the
// cast.
ConsoleHandle Win32ConsoleApi::GetStdHandle(int32_t which) {
  return reinterpret_cast<ConsoleHandle>(::GetStdHandle(static_cast<DWORD>(which)));
}

uint32_t Win32ConsoleApi::GetConsoleOutputCP() {
  return ::GetConsoleOutputCP();
}

// No default-character arguments are passed, which a UTF-8 code page requires.
int Win32ConsoleApi::WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text,
                                         int length, char* out, int outSize) {
  return ::WideCharToMultiByte(codePage, flags, reinterpret_cast<LPCWCH>(text), length, out,
                               outSize, nullptr, nullptr);
}

// The count is stored even when the write fails, and written may be null.
bool Win32ConsoleApi::WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                                uint32_t* written) {
  DWORD count = 0;
  const BOOL ok = ::WriteFile(ToHandle(handle), bytes, size, &count, nullptr);
  if (written != nullptr) *written = count;
  return ok != FALSE;
}

bool Win32ConsoleApi::ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) {
  DWORD count = 0;
  const BOOL ok = ::ReadFile(ToHandle(handle), buffer, size, &count, nullptr);
  if (read != nullptr) *read = count;
  return ok != FALSE;
}

// Only the attributes word is handed out; on failure attributes is left as it was.
bool Win32ConsoleApi::GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(ToHandle(handle), &info)) return false;
  *attributes = info.wAttributes;
  return true;
}

bool Win32ConsoleApi::SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) {
  return ::SetConsoleTextAttribute(ToHandle(handle), attributes) != FALSE;
}

uint32_t Win32ConsoleApi::GetLastError() {
  return ::GetLastError();
}

}  // namespace zandrel
