#include "platform/posix/EventLogReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/os/WindowsError.h"
#include "platform/posix/EventLogDirectory.h"
#include "platform/posix/XmlReferences.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

// How the scan gives up on a log deep inside it; Next() turns it into its result, so it never
// leaves the reader.
struct ReadError {
  uint32_t error;
};

constexpr std::string_view Doctype = "<!DOCTYPE";
constexpr std::string_view CdataStart = "<![CDATA[";
constexpr std::string_view CdataEnd = "]]>";

bool IsFileName(std::u16string_view channel) {
  return !channel.empty() && channel != u"." && channel != u".." &&
         channel.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsZero(int c) {
  return c == '0';
}

int DigitValue(int c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char AsciiUpper(int c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

bool IsNameEnd(int c) {
  return c < 0 || IsSpace(c) || c == '/' || c == '>';
}

// Characters of XML names, every one outside ASCII taken as a letter.
bool IsNameStart(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(int c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

uint32_t EventLogReader::Open(std::u16string_view channel,
                              std::unique_ptr<EventLogReader>& reader) {
  FileDescriptor file;
  if (uint32_t error = OpenFile(channel, file)) return error;
  reader = std::make_unique<EventLogReader>(std::move(file));
  return 0;
}

uint32_t EventLogReader::OpenFile(std::u16string_view channel, FileDescriptor& file) {
  if (!IsFileName(channel)) return WindowsError::EvtChannelNotFound;
  if (int error = OpenEventLogDirectoryFile(Utf16ToUtf8(channel) + ".xml", file)) {
    return error == ENOENT || error == ENOTDIR ? WindowsError::EvtChannelNotFound
                                               : WindowsError::AccessDenied;
  }
  return 0;
}

EventLogReader::EventLogReader(FileDescriptor file)
    : text_(std::move(file)), buffer_(new char[InitialBufferSize]), capacity_(InitialBufferSize) {}

void EventLogReader::Invalid() {
  throw ReadError{WindowsError::InvalidData};
}

// The buffer doubles only while an element fills more than half of it, so that every read still
// takes at least half of it.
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
  size_t got = text_.Read(buffer_.get() + end_, capacity_ - end_);
  if (text_.Failed()) throw ReadError{WindowsError::AccessDenied};
  // A byte that is not of the encoding, or a character XML does not allow (NUL among them): the
  // file is not XML, however far it goes on.
  if (text_.Invalid()) Invalid();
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

bool EventLogReader::StartsWith(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (At(i) != static_cast<unsigned char>(text[i])) return false;
  }
  return true;
}

size_t EventLogReader::SkipWhile(bool (*accept)(int)) {
  size_t count = 0;
  for (;;) {
    const char* text = Data();
    const size_t available = Available();
    size_t i = 0;
    while (i < available && accept(static_cast<unsigned char>(text[i]))) ++i;
    begin_ += i;
    count += i;
    if (i < available || !More()) return count;
  }
}

void EventLogReader::SkipPast(std::string_view end) {
  for (;;) {
    std::string_view text(Data(), Available());
    size_t found = text.find(end);
    if (found != std::string_view::npos) {
      begin_ += found + end.size();
      return;
    }
    // Only what may be the start of `end` stays.
    begin_ += text.size() - std::min(text.size(), end.size() - 1);
    if (!More()) Invalid();
  }
}

void EventLogReader::SkipLiteral() {
  const int quote = At(0);
  if (quote != '"' && quote != '\'') Invalid();
  ++begin_;
  const char end = static_cast<char>(quote);
  SkipPast(std::string_view(&end, 1));
}

void EventLogReader::SkipDoctype() {
  // At "<!DOCTYPE": the root's name, an optional external identifier, an optional internal
  // subset, '>'.
  begin_ += Doctype.size();
  if (SkipWhile(IsSpace) == 0 || !IsNameStart(At(0))) Invalid();
  SkipWhile(IsNameChar);
  if (SkipWhile(IsSpace) > 0 && (StartsWith("SYSTEM") || StartsWith("PUBLIC"))) {
    const bool publicId = At(0) == 'P';
    begin_ += 6;
    if (SkipWhile(IsSpace) == 0) Invalid();
    SkipLiteral();
    if (publicId) {
      if (SkipWhile(IsSpace) == 0) Invalid();
      SkipLiteral();
    }
    SkipWhile(IsSpace);
  }
  if (At(0) == '[') {
    ++begin_;
    SkipInternalSubset();
    SkipWhile(IsSpace);
  }
  if (At(0) != '>') Invalid();
  ++begin_;
}

void EventLogReader::SkipInternalSubset() {
  // Up to its ']'. No declaration is applied, so those that could change what the events say are
  // refused: entities, attribute defaults (a namespace declaration among them), and references
  // to parameter entities, which could bring in either.
  for (;;) {
    SkipWhile(IsSpace);
    const int c = At(0);
    if (c == ']') {
      ++begin_;
      return;
    }
    if (c != '<') Invalid();
    if (At(1) == '?') {
      begin_ += 2;
      SkipPast("?>");
    } else if (StartsWith("<!--")) {
      begin_ += 4;
      SkipPast("-->");
    } else if (StartsWith("<!ELEMENT")) {
      begin_ += 9;
      SkipDeclaration();
    } else if (StartsWith("<!NOTATION")) {
      begin_ += 10;
      SkipDeclaration();
    } else {
      Invalid();
    }
  }
}

void EventLogReader::SkipDeclaration() {
  if (!IsSpace(At(0))) Invalid();
  for (;;) {
    const int c = At(0);
    if (c == '>') {
      ++begin_;
      return;
    }
    if (c == '"' || c == '\'') {
      SkipLiteral();
    } else if (c < 0 || c == '<' || c == '%') {
      Invalid();
    } else {
      ++begin_;
    }
  }
}

void EventLogReader::ReadXmlDeclaration() {
  // After "<?xml": pseudo-attributes, each after white space, up to "?>". Text read in an
  // encoding other than its own would change values without a word, so a declaration that names
  // one is refused; a UTF-8 file that says UTF-16, or the other way round, is read as its bytes
  // say, as a byte-order mark would be followed.
  begin_ += 5;
  for (;;) {
    const size_t spaces = SkipWhile(IsSpace);
    if (StartsWith("?>")) {
      begin_ += 2;
      return;
    }
    if (spaces == 0) Invalid();
    const bool encoding = StartsWith("encoding");
    const size_t nameLength = SkipWhile(IsNameChar);
    if (nameLength == 0) Invalid();
    SkipWhile(IsSpace);
    if (At(0) != '=') Invalid();
    ++begin_;
    SkipWhile(IsSpace);
    if (!encoding || nameLength != 8) {
      SkipLiteral();
      continue;
    }
    const int quote = At(0);
    if (quote != '"' && quote != '\'') Invalid();
    std::string name;
    for (int c; (c = At(1 + name.size())) != quote;) {
      // Longer than either name: neither.
      if (c < 0 || name.size() == 6) Invalid();
      name += AsciiUpper(c);
    }
    if (name != "UTF-8" && name != "UTF-16") Invalid();
    begin_ += name.size() + 2;
  }
}

void EventLogReader::SkipWhiteSpaceReference() {
  // At '&': "&#" and a decimal number, or "&#x" and a hexadecimal one, then ';'. Leading zeros
  // are dropped as they are passed, and a number grown past the largest white space is refused.
  if (At(1) != '#') Invalid();
  const int base = At(2) == 'x' ? 16 : 10;
  begin_ += base == 16 ? 3 : 2;
  SkipWhile(IsZero);
  int value = 0;
  for (int digit; (digit = DigitValue(At(0), base)) >= 0; ++begin_) {
    value = value * base + digit;
    if (value > ' ') Invalid();
  }
  if (At(0) != ';' || !IsSpace(value)) Invalid();
  ++begin_;
}

void EventLogReader::SkipWhiteSpaceCdata() {
  begin_ += CdataStart.size();
  SkipWhile(IsSpace);
  if (!StartsWith(CdataEnd)) Invalid();
  begin_ += CdataEnd.size();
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
  if (!HasOnlyPredefinedReferences(std::string_view(text, length))) Invalid();
  // In place: an event's text is read only once, so the parser may write into it. Text of white
  // space alone is kept, since it can be part of a value split by a comment.
  pugi::xml_parse_result result = document_.load_buffer_inplace(
      const_cast<char*>(text), length, pugi::parse_default | pugi::parse_ws_pcdata,
      pugi::encoding_utf8);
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
  NamespaceScope scope;
  scope.Enter(element, nullptr);
  if (IsEventSchemaElement(element, "Event", scope)) {
    level_ = Level::Events;
    return;
  }
  rootName_ = element.name();
  rootScope_.Enter(element, nullptr);
  rootScope_.KeepText();
  level_ = empty ? Level::Epilog : Level::Root;
  begin_ += length;
}

void EventLogReader::ReadRootEnd() {
  // At "</": the root's name, optional white space, '>'.
  size_t i = 2;
  for (char c : rootName_) {
    if (At(i++) != static_cast<unsigned char>(c)) Invalid();
  }
  begin_ += i;
  SkipWhile(IsSpace);
  if (At(0) != '>') Invalid();
  ++begin_;
  level_ = Level::Epilog;
}

uint32_t EventLogReader::Next(LoggedEvent& event) {
  event_ = {};
  try {
    return ReadNext(event);
  } catch (const ReadError& failure) {
    return failure.error;
  }
}

uint32_t EventLogReader::ReadNext(LoggedEvent& event) {
  if (level_ == Level::Start) {
    if (StartsWith("<?xml") && IsSpace(At(5))) ReadXmlDeclaration();
    level_ = Level::Prolog;
  }
  for (;;) {
    // Between elements only white space, comments and processing instructions may stand, and
    // the DOCTYPE before the first; each is dropped as it is passed. Inside a saved log's root,
    // character data may stand there too, and is white space: a character reference to it, or
    // a CDATA section of it. A root holds events only, so any other text is refused, as is any
    // character data outside an element.
    SkipWhile(IsSpace);
    int c = At(0);
    if (c < 0) {
      if (level_ == Level::Root) Invalid();
      return WindowsError::NoMoreItems;
    }
    if (c == '&' && level_ == Level::Root) {
      SkipWhiteSpaceReference();
      continue;
    }
    if (c != '<') Invalid();
    int next = At(1);
    if (next == '?') {
      begin_ += 2;
      SkipPast("?>");
      continue;
    }
    if (StartsWith("<!--")) {
      begin_ += 4;
      SkipPast("-->");
      continue;
    }
    if (level_ == Level::Prolog && StartsWith(Doctype)) {
      SkipDoctype();
      continue;
    }
    if (next == '/') {
      if (level_ != Level::Root) Invalid();
      ReadRootEnd();
      continue;
    }
    if (level_ == Level::Root && StartsWith(CdataStart)) {
      SkipWhiteSpaceCdata();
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
    eventScope_.Enter(element, &rootScope_);
    if (!IsEventSchemaElement(element, "Event", eventScope_) ||
        !ReadSystemValues(element, eventScope_, event.system)) {
      Invalid();
    }
    event_ = element;
    return 0;
  }
}

void EventLogReader::ReadUserValues(std::vector<LoggedValue>& values) const {
  posix::ReadUserValues(event_, eventScope_, values);
}

void EventLogReader::ReadUserValues(const UserValueTexts& take) const {
  posix::ReadUserValues(event_, eventScope_, take);
}

}  // namespace zandrel::posix
