#include "ChannelFile.h"

#include <windows.h>

#include "EventElement.h"
#include "XmlDocument.h"

namespace zandrel::wevtapi {

namespace {

bool IsFileName(std::u16string_view channel) {
  return !channel.empty() && channel != u"." && channel != u".." &&
         channel.find_first_of(u"/\\:*?\"<>|") == std::u16string_view::npos;
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Reads the whole file; gives 0 or the Windows error.
DWORD ReadWholeFile(const std::u16string& path, std::string& bytes) {
  FileHandle file(CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) return GetLastError();
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
    if (got == 0) return 0;
    bytes.append(chunk, got);
  }
  return GetLastError();
}

// A raw export has many root elements, which XmlLite does not read (it leaves fragments
// unimplemented under Wine), so the file's content is read inside a root of our own, after its
// XML declaration if it has one.
std::string Wrapped(std::string_view bytes) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  size_t start = bytes.substr(0, bom.size()) == bom ? bom.size() : 0;
  if (bytes.substr(start, 5) == "<?xml") {
    const size_t end = bytes.find("?>", start);
    if (end != std::string_view::npos) start = end + 2;
  }
  std::string wrapped(bytes.substr(0, start));
  wrapped += "<wrapped-log>";
  wrapped += bytes.substr(start);
  wrapped += "</wrapped-log>";
  return wrapped;
}

}  // namespace

ChannelEvents LoadChannelEvents(const std::u16string& directory, std::u16string_view channel) {
  ChannelEvents result;
  if (directory.empty() || !IsFileName(channel)) {
    result.error = ERROR_EVT_CHANNEL_NOT_FOUND;
    return result;
  }
  std::string bytes;
  const DWORD error = ReadWholeFile(directory + u"\\" + std::u16string(channel) + u".xml", bytes);
  if (error != 0) {
    result.error = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                           error == ERROR_INVALID_NAME
                       ? ERROR_EVT_CHANNEL_NOT_FOUND
                       : ERROR_ACCESS_DENIED;
    return result;
  }

  // Outside any element, where the file's own text stands in the wrapper, XML allows no
  // character data, not even white space written as a reference or in a CDATA section.
  std::optional<XmlElement> wrapper = ParseXmlDocument(Wrapped(bytes));
  bool wellFormed = wrapper && !wrapper->firstText;
  const XmlElement* holder = wrapper ? &*wrapper : nullptr;
  // One root element that is no event wraps the events of a saved log; between them it holds
  // white space alone, in whatever form XML writes it, as the Linux reader takes it.
  if (wellFormed && holder->children.size() == 1 &&
      !IsEventSchemaElement(holder->children[0], u"Event")) {
    holder = &holder->children[0];
    wellFormed = !holder->hasNonBlankText;
  }
  for (size_t i = 0; wellFormed && i < holder->children.size(); ++i) {
    std::optional<posix::LoggedEvent> event = ReadEventElement(holder->children[i]);
    if (event) {
      result.events.push_back(std::make_shared<const posix::LoggedEvent>(std::move(*event)));
    } else {
      wellFormed = false;
    }
  }
  if (!wellFormed) {
    result.events.clear();
    result.error = ERROR_INVALID_DATA;
  }
  return result;
}

}  // namespace zandrel::wevtapi
