/*
 * Encodes one line of text, with CR LF appended, in the console output code page and writes it to
 * standard error. It returns quietly when there is no handle or the text cannot be encoded, and
 * the result of the write is ignored.
 */
#include "platform/console/ErrorOutput.h"

#include <string>

#include "platform/runtime/Utf.h"

namespace zandrel {

void WriteErrorLine(ConsoleApi& api, std::u16string_view text) {
  const ConsoleHandle handle = api.GetStdHandle(ConsoleApi::StdErrorHandle);
  if (handle == 0 || handle == ConsoleApi::InvalidHandle) return;
  std::u16string line(text);
  line += u"\r\n";
  std::string bytes;
  const uint32_t codePage = api.GetConsoleOutputCP();
  if (codePage == ConsoleApi::Utf8CodePage) {
    bytes = Utf16ToUtf8(line);
  } else {
    const int length = static_cast<int>(line.size());
    // Called first with no buffer to learn the byte count, then again to fill a buffer of exactly
    // that size.
    const int size = api.WideCharToMultiByte(codePage, 0, line.data(), length, nullptr, 0);
    if (size <= 0) return;
    bytes.resize(static_cast<size_t>(size));
    if (api.WideCharToMultiByte(codePage, 0, line.data(), length, bytes.data(), size) <= 0) return;
  }
  uint32_t written = 0;
  api.WriteFile(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
}

}  // namespace zandrel
