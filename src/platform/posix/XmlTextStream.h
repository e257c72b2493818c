#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/posix/FileDescriptor.h"

namespace zandrel::posix {

// An XML file's text as UTF-8, read piece by piece. The encoding is told by the first bytes as
// XML tells it: a UTF-8 or UTF-16 byte-order mark, or "<?" written in UTF-16 without one;
// anything else is read as UTF-8. UTF-16 text is converted as it is read; a UTF-8 byte-order mark
// is dropped. Only characters that XML allows pass: text that is not of its encoding (a byte
// sequence that is not UTF-8, an unpaired surrogate, half a UTF-16 code unit at the end) or that
// holds a character outside XML's Char (a C0 control other than tab, line feed and carriage
// return, U+FFFE, U+FFFF) ends the text, and Invalid() tells it.
class XmlTextStream {
 public:
  explicit XmlTextStream(FileDescriptor file);

  // Reads up to `capacity` bytes of text (at least 4) into `text`; 0 at the end of the file,
  // after a failed read, which Failed() then tells, and at text that XML does not allow, which
  // Invalid() then tells. A piece may end inside a character of several bytes; the next one
  // goes on with it.
  size_t Read(char* text, size_t capacity);
  bool Failed() const { return failed_; }
  bool Invalid() const { return invalid_; }

 private:
  enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };

  // Fills the raw buffer's free space from the file; false when nothing more came.
  bool ReadRaw();
  void DetectEncoding();
  size_t ReadUtf8(char* text, size_t capacity);
  size_t ConvertUtf16(char* text, size_t capacity);
  // Checks a piece of UTF-8 text, going on from where the last piece ended; false when it holds
  // what XML does not allow.
  bool CheckUtf8(const char* text, size_t size);
  // Ends the text as invalid; gives 0, the length of what is read.
  size_t Refuse();

  FileDescriptor file_;
  Encoding encoding_ = Encoding::Unknown;
  bool ended_ = false;  // at the end of the file, after a failed read, or after invalid text
  bool failed_ = false;
  bool invalid_ = false;
  // Bytes read but not yet converted (UTF-16 only, and the first bytes while the encoding is
  // being told).
  std::unique_ptr<char[]> raw_;
  size_t rawBegin_ = 0;
  size_t rawEnd_ = 0;
  char16_t pendingHigh_ = 0;  // a high surrogate waiting for its low half
  uint8_t utf8State_ = 0;     // where the UTF-8 check stands: 0 between characters
};

}  // namespace zandrel::posix
