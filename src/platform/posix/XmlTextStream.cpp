#include "platform/posix/XmlTextStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/posix/EventLogDirectory.h"

namespace zandrel::posix {

namespace {

constexpr size_t RawSize = 1 << 16;

char* PutUtf8(char* out, uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | cp >> 6);
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | cp >> 12);
    *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | cp >> 18);
    *out++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

bool IsHigh(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether a UTF-16 code unit that is no surrogate is a character XML allows.
bool IsXmlCharUnit(uint32_t unit) {
  return unit >= 0x20 ? unit < 0xFFFE : unit == '\t' || unit == '\n' || unit == '\r';
}

// The states of the UTF-8 check: what the next byte may be. Each lead byte's first continuation
// byte has its own range, so that no overlong form, no surrogate and nothing above U+10FFFF
// passes, and after EF BF neither BE nor BF (U+FFFE and U+FFFF).
enum Utf8State : uint8_t {
  Between,    // a character's first byte
  Tail1,      // one more continuation byte, 80 to BF
  Tail2,      // two more
  Tail3,      // three more
  AfterE0,    // A0 to BF, then one more
  AfterED,    // 80 to 9F, then one more
  AfterEF,    // 80 to BF, then one more
  AfterEFBF,  // 80 to BD
  AfterF0,    // 90 to BF, then two more
  AfterF4,    // 80 to 8F, then two more
  Rejected,
};

uint8_t Step(uint8_t state, uint8_t byte) {
  const auto in = [byte](uint8_t low, uint8_t high) { return byte >= low && byte <= high; };
  switch (state) {
    case Between:
      if (byte >= 0x20 && byte < 0x80) return Between;
      if (byte == '\t' || byte == '\n' || byte == '\r') return Between;
      if (in(0xC2, 0xDF)) return Tail1;
      if (byte == 0xE0) return AfterE0;
      if (byte == 0xED) return AfterED;
      if (byte == 0xEF) return AfterEF;
      if (in(0xE1, 0xEE)) return Tail2;
      if (byte == 0xF0) return AfterF0;
      if (in(0xF1, 0xF3)) return Tail3;
      if (byte == 0xF4) return AfterF4;
      return Rejected;
    case Tail1:
      return in(0x80, 0xBF) ? Between : Rejected;
    case Tail2:
      return in(0x80, 0xBF) ? Tail1 : Rejected;
    case Tail3:
      return in(0x80, 0xBF) ? Tail2 : Rejected;
    case AfterE0:
      return in(0xA0, 0xBF) ? Tail1 : Rejected;
    case AfterED:
      return in(0x80, 0x9F) ? Tail1 : Rejected;
    case AfterEF:
      return byte == 0xBF ? AfterEFBF : in(0x80, 0xBE) ? Tail1 : Rejected;
    case AfterEFBF:
      return in(0x80, 0xBD) ? Between : Rejected;
    case AfterF0:
      return in(0x90, 0xBF) ? Tail2 : Rejected;
    case AfterF4:
      return in(0x80, 0x8F) ? Tail2 : Rejected;
    default:
      return Rejected;
  }
}

constexpr uint64_t TopBits = 0x8080808080808080;

// Whether all eight bytes of the word lie from 0x20 to 0x7F: printable ASCII. A byte below 0x20
// borrows in the subtraction (the lowest such byte sets its own top bit, since no lower byte
// borrows from it); one of 0x80 or more has its top bit set already.
bool IsPrintableAscii(uint64_t word) {
  constexpr uint64_t Spaces = 0x2020202020202020;
  return (((word - Spaces) | word) & TopBits) == 0;
}

bool IsAllowedAscii(uint8_t byte) {
  return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

XmlTextStream::XmlTextStream(FileDescriptor file)
    : file_(std::move(file)), raw_(new char[RawSize]) {}

size_t XmlTextStream::Refuse() {
  invalid_ = true;
  ended_ = true;
  return 0;
}

bool XmlTextStream::ReadRaw() {
  if (ended_) return false;
  if (rawBegin_ > 0) {
    std::memmove(raw_.get(), raw_.get() + rawBegin_, rawEnd_ - rawBegin_);
    rawEnd_ -= rawBegin_;
    rawBegin_ = 0;
  }
  ssize_t got = ReadFully(file_.Get(), raw_.get() + rawEnd_, RawSize - rawEnd_);
  if (got <= 0) {
    ended_ = true;
    failed_ = got < 0;
    return false;
  }
  rawEnd_ += static_cast<size_t>(got);
  return true;
}

void XmlTextStream::DetectEncoding() {
  while (rawEnd_ < 4 && ReadRaw()) {
  }
  auto starts = [&](const char* prefix, size_t size) {
    return rawEnd_ >= size && std::memcmp(raw_.get(), prefix, size) == 0;
  };
  if (starts("\xEF\xBB\xBF", 3)) {
    encoding_ = Encoding::Utf8;
    rawBegin_ = 3;
  } else if (starts("\xFF\xFE", 2)) {
    encoding_ = Encoding::Utf16Le;
    rawBegin_ = 2;
  } else if (starts("\xFE\xFF", 2)) {
    encoding_ = Encoding::Utf16Be;
    rawBegin_ = 2;
  } else if (starts("<\0?\0", 4)) {
    encoding_ = Encoding::Utf16Le;
  } else if (starts("\0<\0?", 4)) {
    encoding_ = Encoding::Utf16Be;
  } else {
    encoding_ = Encoding::Utf8;
  }
}

size_t XmlTextStream::Read(char* text, size_t capacity) {
  if (encoding_ == Encoding::Unknown) DetectEncoding();
  return encoding_ == Encoding::Utf8 ? ReadUtf8(text, capacity) : ConvertUtf16(text, capacity);
}

size_t XmlTextStream::ReadUtf8(char* text, size_t capacity) {
  size_t count;
  if (rawBegin_ < rawEnd_) {
    // The bytes read while telling the encoding come first.
    count = std::min(capacity, rawEnd_ - rawBegin_);
    std::memcpy(text, raw_.get() + rawBegin_, count);
    rawBegin_ += count;
  } else {
    ssize_t got = ended_ ? 0 : ReadFully(file_.Get(), text, capacity);
    if (got <= 0) {
      ended_ = true;
      failed_ = failed_ || got < 0;
      // A file that ends inside a character.
      if (!failed_ && !invalid_ && utf8State_ != Between) return Refuse();
      return 0;
    }
    count = static_cast<size_t>(got);
  }
  return CheckUtf8(text, count) ? count : Refuse();
}

bool XmlTextStream::CheckUtf8(const char* text, size_t size) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  uint8_t state = utf8State_;
  size_t i = 0;
  while (i < size) {
    if (state == Between) {
      // Most of a log is ASCII, and most of that printable: eight bytes at a time, those with
      // line ends and tabs among them a byte at a time, but without leaving the ASCII path.
      uint64_t word;
      while (size - i >= sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        if (!IsPrintableAscii(word)) {
          if ((word & TopBits) != 0) break;
          for (size_t k = 0; k < sizeof word; ++k) {
            if (!IsAllowedAscii(bytes[i + k])) return false;
          }
        }
        i += sizeof word;
      }
      if (i == size) break;
    }
    state = Step(state, bytes[i++]);
    if (state == Rejected) return false;
  }
  utf8State_ = state;
  return true;
}

size_t XmlTextStream::ConvertUtf16(char* text, size_t capacity) {
  const bool little = encoding_ == Encoding::Utf16Le;
  char* out = text;
  // Room for one more character of four bytes.
  char* const last = text + capacity - 4;
  while (out == text) {
    if (rawEnd_ - rawBegin_ < 2 && !ReadRaw()) {
      // A high surrogate without its low half, or half a code unit, at the end of the file.
      if (!failed_ && !invalid_ && (pendingHigh_ != 0 || rawBegin_ != rawEnd_)) return Refuse();
      return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw_.get());
    while (rawEnd_ - rawBegin_ >= 2 && out <= last) {
      uint32_t unit = little ? bytes[rawBegin_] | bytes[rawBegin_ + 1] << 8
                             : bytes[rawBegin_] << 8 | bytes[rawBegin_ + 1];
      rawBegin_ += 2;
      if (pendingHigh_ != 0) {
        if (!IsLow(unit)) return Refuse();
        out = PutUtf8(out, 0x10000 + ((pendingHigh_ - 0xD800u) << 10) + (unit - 0xDC00));
        pendingHigh_ = 0;
      } else if (IsHigh(unit)) {
        pendingHigh_ = static_cast<char16_t>(unit);
      } else if (IsLow(unit) || !IsXmlCharUnit(unit)) {
        return Refuse();
      } else {
        out = PutUtf8(out, unit);
      }
    }
  }
  return static_cast<size_t>(out - text);
}

}  // namespace zandrel::posix
