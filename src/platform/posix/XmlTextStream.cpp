#include "platform/posix/XmlTextStream.h"

#include <cerrno>
#include <cstring>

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

}  // namespace

XmlTextStream::XmlTextStream(FileDescriptor file)
    : file_(std::move(file)), raw_(new char[RawSize]) {}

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
  if (encoding_ != Encoding::Utf8) return ConvertUtf16(text, capacity);
  // The bytes read while telling the encoding come first.
  if (rawBegin_ < rawEnd_) {
    size_t count = std::min(capacity, rawEnd_ - rawBegin_);
    std::memcpy(text, raw_.get() + rawBegin_, count);
    rawBegin_ += count;
    return count;
  }
  if (ended_) return 0;
  ssize_t got = ReadFully(file_.Get(), text, capacity);
  if (got <= 0) {
    ended_ = true;
    failed_ = got < 0;
    return 0;
  }
  return static_cast<size_t>(got);
}

size_t XmlTextStream::ConvertUtf16(char* text, size_t capacity) {
  const bool little = encoding_ == Encoding::Utf16Le;
  char* out = text;
  // Room for one more character: a pending high surrogate with a letter of three bytes.
  char* const last = text + capacity - 6;
  for (;;) {
    if (rawEnd_ - rawBegin_ < 2 && !ReadRaw()) break;
    if (rawEnd_ - rawBegin_ < 2) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw_.get());
    while (rawEnd_ - rawBegin_ >= 2 && out <= last) {
      uint32_t unit = little ? bytes[rawBegin_] | bytes[rawBegin_ + 1] << 8
                             : bytes[rawBegin_] << 8 | bytes[rawBegin_ + 1];
      rawBegin_ += 2;
      if (pendingHigh_ != 0) {
        char16_t high = std::exchange(pendingHigh_, 0);
        if (IsLow(unit)) {
          out = PutUtf8(out, 0x10000 + ((high - 0xD800u) << 10) + (unit - 0xDC00));
          continue;
        }
        out = PutUtf8(out, 0xFFFD);
      }
      if (IsHigh(unit)) {
        pendingHigh_ = static_cast<char16_t>(unit);
      } else {
        out = PutUtf8(out, IsLow(unit) ? 0xFFFD : unit);
      }
    }
    if (out > last || out > text) break;
  }
  if (out == text && pendingHigh_ != 0 && rawEnd_ - rawBegin_ < 2 && ended_) {
    // The file ends on a high surrogate (or a stray last byte after it).
    pendingHigh_ = 0;
    out = PutUtf8(out, 0xFFFD);
  }
  return static_cast<size_t>(out - text);
}

}  // namespace zandrel::posix
