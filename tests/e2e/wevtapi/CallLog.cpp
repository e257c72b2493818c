/*
 * Keeps an append-only text file of calls, one line per Write, and formats text arguments for
 * those lines. The file is opened once in the constructor and closed in the destructor. When the
 * path is empty or the open fails, every Write does nothing, and OpenError tells these two cases
 * apart.
 */
#include "CallLog.h"

#include <cstdio>

namespace zandrel::wevtapi {

CallLog::CallLog(const std::u16string& path) {
  if (path.empty()) return;
  // FILE_APPEND_DATA with OPEN_ALWAYS creates the file or keeps its content and puts every write
  // at its end; the share flags let other handles read and write it meanwhile.
  file_ = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), FILE_APPEND_DATA,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) openError_ = GetLastError();
}

CallLog::~CallLog() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void CallLog::Write(std::string_view line) {
  if (file_ == INVALID_HANDLE_VALUE) return;
  std::string bytes(line);
  // Each line gets a bare LF, not CRLF.
  bytes += '\n';
  DWORD written = 0;
  WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string CallLog::Quoted(const wchar_t* text) {
  if (text == nullptr) return "NULL";
  std::string quoted = "\"";
  for (; *text != L'\0'; ++text) {
    const wchar_t c = *text;
    switch (c) {
      case L'\\':
        quoted += "\\\\";
        break;
      case L'"':
        quoted += "\\\"";
        break;
      case L'\r':
        quoted += "\\r";
        break;
      case L'\n':
        quoted += "\\n";
        break;
      case L'\t':
        quoted += "\\t";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          quoted += static_cast<char>(c);
        } else {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
          quoted += escape;
        }
    }
  }
  return quoted + "\"";
}

}  // namespace zandrel::wevtapi
