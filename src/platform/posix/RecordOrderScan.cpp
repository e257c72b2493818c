#include "platform/posix/RecordOrderScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/os/WindowsError.h"

namespace zandrel::posix {

namespace {

constexpr std::string_view RecordTag = "EventRecordID";
constexpr std::string_view PrefixedRecordTag = ":EventRecordID";
constexpr std::string_view RecordEndTag = "</EventRecordID>";

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Characters of XML names, every one outside ASCII taken as a letter, as the reader takes them.
bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.' || c >= 0x80;
}

class Scanner {
 public:
  explicit Scanner(XmlTextStream& text) : text_(text), buffer_(new char[Capacity]) {}

  bool InOrder() {
    for (;;) {
      // Character data, up to the next '<'.
      if (SkipTo('<') == Step::End) return Ended();
      --begin_;
      Fill(Lookahead);
      Step step;
      const int next = At(1);
      if (next == '?') {
        step = SkipPast(2, "?>");
      } else if (next == '!') {
        if (StartsWith("<!--")) {
          step = SkipPast(4, "-->");
        } else if (StartsWith("<![CDATA[")) {
          step = SkipPast(9, "]]>");
        } else {
          step = Available() < Lookahead && ended_ ? Step::End : Step::Unsure;
        }
      } else if (next == '/') {
        begin_ += 2;
        step = SkipTo('>');
      } else {
        step = StartTag();
      }
      if (step == Step::End) return Ended();
      if (step == Step::Unsure) return false;
    }
  }

 private:
  enum class Step { Next, End, Unsure };

  // Enough text at a '<' to tell which markup it starts: "<![CDATA[".
  static constexpr size_t Lookahead = 9;
  static constexpr size_t Capacity = 1 << 16;
  // How far SkipTo looks with a plain loop.
  static constexpr size_t NearBytes = 32;

  const char* Data() const { return buffer_.get() + begin_; }
  size_t Available() const { return end_ - begin_; }
  int At(size_t index) const {
    return index < Available() ? static_cast<unsigned char>(Data()[index]) : -1;
  }
  bool StartsWith(std::string_view text) const {
    return Available() >= text.size() && std::memcmp(Data(), text.data(), text.size()) == 0;
  }

  // Reads on, keeping the unread text; false at the end of the text. At most a few bytes are
  // kept, so the buffer always has room.
  bool More() {
    if (ended_) return false;
    if (begin_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    const size_t got = text_.Read(buffer_.get() + end_, Capacity - end_);
    end_ += got;
    if (got == 0) ended_ = true;
    return got > 0;
  }
  void Fill(size_t count) {
    while (Available() < count && More()) {
    }
  }
  // The end of the text: in order as far as it goes, unless the text could not be read.
  bool Ended() const { return !text_.Failed(); }
  // The next character, consumed; -1 at the end.
  int Take() {
    if (begin_ == end_ && !More()) return -1;
    return static_cast<unsigned char>(buffer_[begin_++]);
  }

  // Past `skip` characters, then through the first occurrence of `end`.
  Step SkipPast(size_t skip, std::string_view end) {
    begin_ += std::min(skip, Available());
    for (;;) {
      const std::string_view text(Data(), Available());
      const size_t found = text.find(end);
      if (found != std::string_view::npos) {
        begin_ += found + end.size();
        return Step::Next;
      }
      // Only what may be the start of `end` stays.
      begin_ += text.size() - std::min(text.size(), end.size() - 1);
      if (!More()) return Step::End;
    }
  }

  // At the '<' of a start tag.
  Step StartTag() {
    // The name; of a long one only its end is kept, which is all that is compared.
    size_t i = 1;
    size_t nameLength = 0;
    for (;;) {
      while (i < Available() && IsNameChar(static_cast<unsigned char>(Data()[i]))) {
        ++i;
        ++nameLength;
      }
      if (i < Available()) break;
      if (i > PrefixedRecordTag.size()) {
        begin_ += i - PrefixedRecordTag.size();
        i = PrefixedRecordTag.size();
      }
      if (!More()) return Step::End;
    }
    const std::string_view tail(Data() + i - std::min(nameLength, PrefixedRecordTag.size()),
                                std::min(nameLength, PrefixedRecordTag.size()));
    if (nameLength >= RecordTag.size() && tail.back() == 'D' &&
        (tail.ends_with(PrefixedRecordTag) ||
         (nameLength == RecordTag.size() && tail == RecordTag))) {
      if (nameLength != RecordTag.size() || Data()[i] != '>') return Step::Unsure;
      begin_ += i + 1;
      return RecordNumber();
    }
    begin_ += i;
    return SkipTag();
  }

  // The rest of a start tag through its '>', quoted values stepped over whole.
  Step SkipTag() {
    for (;;) {
      const char* at = Data();
      const char* const end = at + Available();
      while (at < end && *at != '>' && *at != '"' && *at != '\'') ++at;
      begin_ = at - buffer_.get();
      if (at == end) {
        if (!More()) return Step::End;
        continue;
      }
      ++begin_;
      if (*at == '>') return Step::Next;
      if (SkipTo(*at) == Step::End) return Step::End;
    }
  }

  // Through the next occurrence of the character. What lies between markup is mostly short, so
  // a plain loop finds it sooner than a call would; memchr takes over for a long stretch.
  Step SkipTo(char c) {
    for (;;) {
      const char* at = Data();
      const char* const end = at + Available();
      const char* const near = at + std::min<size_t>(Available(), NearBytes);
      while (at < near && *at != c) ++at;
      if (at == near && at < end) {
        const void* found = std::memchr(at, c, static_cast<size_t>(end - at));
        at = found != nullptr ? static_cast<const char*>(found) : end;
      }
      begin_ = at - buffer_.get();
      if (at < end) {
        ++begin_;
        return Step::Next;
      }
      if (!More()) return Step::End;
    }
  }

  // After "<EventRecordID>": white space, digits, white space, "</EventRecordID>".
  Step RecordNumber() {
    int c = Take();
    while (IsSpace(c)) c = Take();
    uint64_t number = 0;
    size_t digits = 0;
    for (; c >= '0' && c <= '9'; c = Take(), ++digits) {
      const uint64_t digit = static_cast<uint64_t>(c - '0');
      if (number > (UINT64_MAX - digit) / 10) return Step::Unsure;
      number = number * 10 + digit;
    }
    while (IsSpace(c)) c = Take();
    if (c < 0) return Step::End;
    if (digits == 0 || c != '<') return Step::Unsure;
    --begin_;  // the '<' is the end tag's
    Fill(RecordEndTag.size());
    if (!StartsWith(RecordEndTag)) {
      return Available() < RecordEndTag.size() && ended_ ? Step::End : Step::Unsure;
    }
    begin_ += RecordEndTag.size();
    if (number < last_) return Step::Unsure;
    last_ = number;
    return Step::Next;
  }

  XmlTextStream& text_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  uint64_t last_ = 0;  // the last plain record number met
};

}  // namespace

bool IsCertainlyInRecordOrder(XmlTextStream& text) {
  return Scanner(text).InOrder();
}

uint32_t ScanRecordOrder(const FileDescriptor& file, bool& inOrder) {
  inOrder = false;
  struct stat status {};
  if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  // The copy shares the file's offset, which goes back to the start afterwards.
  FileDescriptor copy(fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
  if (!copy) return 0;
  XmlTextStream text(std::move(copy));
  inOrder = IsCertainlyInRecordOrder(text);
  if (lseek(file.Get(), 0, SEEK_SET) != 0) return WindowsError::AccessDenied;
  return 0;
}

}  // namespace zandrel::posix
