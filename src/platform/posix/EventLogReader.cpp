#include "platform/posix/EventLogReader.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/posix/EventLogDirectory.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

constexpr uint32_t ErrorAccessDenied = 5;
constexpr uint32_t ErrorInvalidData = 13;
constexpr uint32_t ErrorChannelNotFound = 15007;

// The buffer's first size; it doubles only while an event fills more than half of it, so that
// every read still takes at least half of it.
constexpr size_t InitialBufferSize = 1 << 16;

bool IsFileName(std::u16string_view channel) {
  return !channel.empty() && channel != u"." && channel != u".." &&
         channel.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameEnd(int c) {
  return c < 0 || IsSpace(c) || c == '/' || c == '>';
}

}  // namespace

uint32_t EventLogReader::Open(std::u16string_view channel,
                              std::unique_ptr<EventLogReader>& reader) {
  if (!IsFileName(channel)) return ErrorChannelNotFound;
  FileDescriptor file;
  if (int error = OpenEventLogDirectoryFile(Utf16ToUtf8(channel) + ".xml", file)) {
    return error == ENOENT || error == ENOTDIR ? ErrorChannelNotFound : ErrorAccessDenied;
  }
  reader.reset(new EventLogReader(std::move(file)));
  return 0;
}

EventLogReader::EventLogReader(FileDescriptor file)
    : text_(std::move(file)), buffer_(new char[InitialBufferSize]), capacity_(InitialBufferSize) {}

void EventLogReader::Invalid() {
  throw Failure{ErrorInvalidData};
}

bool EventLogReader::More() {
  if (ended_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ - end_ < capacity_ / 2) {
    std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  size_t got;
  try {
    got = text_.Read(buffer_.get() + end_, capacity_ - end_);
  } catch (const XmlTextStream::ReadFailure&) {
    throw Failure{ErrorAccessDenied};
  }
  // XML has no NUL character: a file holding one is not XML, however far it goes on.
  if (std::memchr(buffer_.get() + end_, '\0', got) != nullptr) Invalid();
  end_ += got;
  if (got == 0) ended_ = true;
  return got > 0;
}

int EventLogReader::At(size_t index) {
  while (index >= Available()) {
    if (!More()) return -1;
  }
  return static_cast<unsigned char>(Data()[index]);
}

size_t EventLogReader::Find(size_t from, std::string_view needle) {
  for (;;) {
    if (from + needle.size() <= Available()) {
      const char* start = Data() + from;
      const char* end = Data() + Available() - needle.size() + 1;
      while (start < end) {
        const auto* hit = static_cast<const char*>(std::memchr(start, needle[0], end - start));
        if (hit == nullptr) break;
        if (std::memcmp(hit, needle.data(), needle.size()) == 0) {
          return static_cast<size_t>(hit - Data());
        }
        start = hit + 1;
      }
      from = Available() - needle.size() + 1;
    }
    if (!More()) Invalid();
  }
}

size_t EventLogReader::SkipMarkup(bool doctypeAllowed) {
  // At "<?" or "<!".
  if (At(1) == '?') return Find(2, "?>") + 2;
  if (At(2) == '-' && At(3) == '-') return Find(4, "-->") + 3;
  static constexpr std::string_view Doctype = "<!DOCTYPE";
  for (size_t i = 2; i < Doctype.size(); ++i) {
    if (At(i) != Doctype[i]) Invalid();
  }
  if (!doctypeAllowed) Invalid();
  // Up to the '>' that is outside quotes and the internal subset.
  bool subset = false;
  for (size_t i = Doctype.size();; ++i) {
    int c = At(i);
    if (c < 0) Invalid();
    if (c == '"' || c == '\'') {
      i = Find(i + 1, std::string_view(reinterpret_cast<const char*>(&c), 1));
    } else if (c == '[') {
      subset = true;
    } else if (c == ']') {
      subset = false;
    } else if (c == '>' && !subset) {
      return i + 1;
    }
  }
}

size_t EventLogReader::TagEnd(size_t at) {
  for (size_t i = at + 1;; ++i) {
    int c = At(i);
    if (c < 0) Invalid();
    if (c == '"' || c == '\'') {
      char quote = static_cast<char>(c);
      i = Find(i + 1, std::string_view(&quote, 1));
    } else if (c == '>') {
      return i + 1;
    }
  }
}

size_t EventLogReader::ElementLength() {
  size_t i = 0;
  size_t depth = 0;
  for (;;) {
    // At a '<': the element's start tag first, then what it holds.
    int next = At(i + 1);
    if (next == '/') {
      i = Find(i + 2, ">") + 1;
      --depth;
    } else if (next == '?') {
      i = Find(i + 2, "?>") + 2;
    } else if (next == '!') {
      if (At(i + 2) == '[') {
        i = Find(i + 3, "]]>") + 3;
      } else if (At(i + 2) == '-' && At(i + 3) == '-') {
        i = Find(i + 4, "-->") + 3;
      } else {
        i = Find(i + 2, ">") + 1;  // not well-formed here; the parser says so
      }
    } else {
      i = TagEnd(i);
      if (Data()[i - 2] != '/') ++depth;
    }
    if (depth == 0) return i;
    i = Find(i, "<");
  }
}

void EventLogReader::Parse(const char* text, size_t length) {
  // In place: an event's text is read only once, so the parser may write into it.
  pugi::xml_parse_result result = document_.load_buffer_inplace(
      const_cast<char*>(text), length, pugi::parse_default, pugi::encoding_utf8);
  if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (result.status != pugi::status_ok) Invalid();
}

void EventLogReader::EnterFirstElement() {
  // Whether it is an event is told by its start tag alone, closed on its own.
  size_t length = TagEnd(0);
  std::string tag(Data(), length);
  bool empty = length >= 3 && tag[length - 2] == '/';
  if (!empty) tag.insert(length - 1, "/");
  Parse(tag.data(), tag.size());
  pugi::xml_node element = document_.first_child();
  if (IsEventSchemaElement(element, "Event")) {
    level_ = Level::Events;
    return;
  }
  rootName_ = element.name();
  outerScope_ = NamespaceDeclarations(element);
  level_ = empty ? Level::Epilog : Level::Root;
  begin_ += length;
}

void EventLogReader::ReadRootEnd() {
  // At "</": the root's name, optional white space, '>'.
  size_t i = 2;
  for (char c : rootName_) {
    if (At(i++) != static_cast<unsigned char>(c)) Invalid();
  }
  while (IsSpace(At(i))) ++i;
  if (At(i) != '>') Invalid();
  begin_ += i + 1;
  level_ = Level::Epilog;
}

bool EventLogReader::Next(LoggedEvent& event) {
  event_ = {};
  for (;;) {
    // Between elements only white space, comments and processing instructions may stand.
    size_t space = 0;
    for (int c; (c = At(space)) >= 0 && IsSpace(c);) ++space;
    begin_ += space;
    int c = At(0);
    if (c < 0) {
      if (level_ == Level::Root) Invalid();
      return false;
    }
    if (c != '<') Invalid();
    int next = At(1);
    if (next == '?' || (next == '!' && At(2) != '[')) {
      begin_ += SkipMarkup(level_ == Level::Prolog);
      continue;
    }
    if (next == '/') {
      if (level_ != Level::Root) Invalid();
      ReadRootEnd();
      continue;
    }
    if (next == '!' || IsNameEnd(next) || level_ == Level::Epilog) Invalid();
    if (level_ == Level::Prolog) {
      EnterFirstElement();
      continue;
    }

    size_t length = ElementLength();
    Parse(Data(), length);
    begin_ += length;
    pugi::xml_node element = document_.first_child();
    if (!IsEventSchemaElement(element, "Event", outerScope_) ||
        !ReadSystemValues(element, outerScope_, event.system)) {
      Invalid();
    }
    event_ = element;
    return true;
  }
}

void EventLogReader::ReadUserValues(std::vector<EventValue>& values) const {
  posix::ReadUserValues(event_, outerScope_, values);
}

}  // namespace zandrel::posix
