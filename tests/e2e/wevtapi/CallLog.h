#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zandrel::wevtapi {

// The file that every call is appended to, one line each; no file when the path is empty.
class CallLog {
 public:
  explicit CallLog(const std::u16string& path);
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;
  ~CallLog();

  // The Windows error that kept the file from opening; 0 when it is open or no path was given.
  DWORD OpenError() const { return openError_; }
  void Write(std::string_view line);

  // A text argument as the log shows it: NULL, or between quotation marks with backslash,
  // quotation mark, CR, LF and tab escaped and any other character outside printable ASCII as
  // \uXXXX.
  static std::string Quoted(const wchar_t* text);

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  DWORD openError_ = 0;
};

}  // namespace zandrel::wevtapi
