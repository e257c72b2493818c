/*
 * Tests that XmlTextStream turns a UTF-8 or UTF-16 file into UTF-8 text, handed out by Read in
 * pieces no larger than asked. It must stop at the first text XML does not allow and set Invalid,
 * and keep Failed for read errors. Each case is written to a temporary file and read once for each
 * size in Capacities, so multibyte characters and faults fall at every position of a piece.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/TempEventLogDirectory.h"
#include "platform/posix/XmlTextStream.h"

namespace zandrel::posix {
namespace {

// What the stream gives for a file, read to its end in pieces of one size.
struct Streamed {
  // The text gathered from every Read call, in order.
  std::string text;
  // Read from the stream once reading has stopped.
  bool invalid = false;
  bool failed = false;
};

// Piece sizes from the least the stream takes on, so that characters of every length start and
// end at every place of a piece, to the reader's first buffer.
const size_t Capacities[] = {4, 5, 6, 7, 8, 9, 15, 16, 17, 1 << 16};

class XmlTextStreamTest : public ::testing::Test {
 protected:
  // Reading stops once Read returns 0, as it does at end of file and after a fault.
  Streamed Read(const std::string& bytes, size_t capacity) {
    directory_.Write("text.xml", bytes);
    XmlTextStream stream(FileDescriptor(open((directory_.Path() / "text.xml").c_str(), O_RDONLY)));
    Streamed streamed;
    std::vector<char> piece(capacity);
    while (size_t got = stream.Read(piece.data(), capacity)) {
      EXPECT_LE(got, capacity);
      streamed.text.append(piece.data(), got);
    }
    streamed.invalid = stream.Invalid();
    streamed.failed = stream.Failed();
    return streamed;
  }

  posix_test::TempEventLogDirectory directory_;
};

// Builds the bytes of the given code units in either byte order, with or without a leading mark;
// for example u'<' in little-endian order gives 3C 00.
std::string Utf16(const std::u16string& units, bool little, bool mark) {
  std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char16_t unit : units) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST_F(XmlTextStreamTest, GivesTextThatXmlAllowsWholeWhateverThePieces) {
  // Each character at the edges of XML's Char and of the UTF-8 forms' lengths.
  const std::u16string edges =
      u"\t\n\r \x7F\x80\x85\x7FF\x800\xD7FF\xE000\xFEFF\xFFFD\U00010000\U0001F511\U0010FFFF";
  // The same characters encoded by hand, so the expected text does not rest on the converter under
  // test.
  const std::string edgesUtf8 =
      "\t\n\r \x7F\xC2\x80\xC2\x85\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBB\xBF"
      "\xEF\xBF\xBD\xF0\x90\x80\x80\xF0\x9F\x94\x91\xF4\x8F\xBF\xBF";
  // U+FEFF sits inside the text here and must come through as a character, not be dropped as a
  // byte-order mark.
  const std::string text = "<a>" + edgesUtf8 + "x" + edgesUtf8 + "</a>";
  const std::u16string units = u"<a>" + edges + u"x" + edges + u"</a>";
  // Without a byte-order mark the stream must find UTF-16 from the declaration, and the
  // declaration stays in the output.
  const std::string declared = "<?xml?>" + text;
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // A leading mark is dropped from the output, while a declaration is kept.
  const Case cases[] = {
      {"UTF-8", text, text},
      {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF" + text, text},
      {"UTF-16 LE after a byte-order mark", Utf16(units, true, true), text},
      {"UTF-16 BE after a byte-order mark", Utf16(units, false, true), text},
      {"UTF-16 LE from its declaration", Utf16(u"<?xml?>" + units, true, false), declared},
      {"UTF-16 BE from its declaration", Utf16(u"<?xml?>" + units, false, false), declared},
  };
  for (const Case& c : cases) {
    for (size_t capacity : Capacities) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(capacity));
      Streamed streamed = Read(c.bytes, capacity);
      EXPECT_FALSE(streamed.invalid);
      EXPECT_FALSE(streamed.failed);
      EXPECT_EQ(streamed.text, c.text);
    }
  }
}

// Every case must end as Invalid, not Failed, whatever the piece size.
TEST_F(XmlTextStreamTest, TextThatXmlDoesNotAllowEndsTheTextAsInvalid) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Built one unit at a time because a u"" literal cannot hold an unpaired surrogate.
  const std::u16string high(1, 0xD800), low(1, 0xDC00);
  const Case cases[] = {
      {"a Latin-1 letter", "<a>Jos\xE9</a>"},
      {"a continuation byte alone", "<a>\x80</a>"},
      {"a lead byte without its continuation", "<a>\xC3x</a>"},
      {"a lead byte that only overlong forms take", "<a>\xC1\xBF</a>"},
      {"an overlong form of three bytes", "<a>\xE0\x9F\xBF</a>"},
      {"an overlong form of four bytes", "<a>\xF0\x8F\xBF\xBF</a>"},
      {"an encoded surrogate", "<a>\xED\xA0\x80</a>"},
      {"a code point above U+10FFFF", "<a>\xF4\x90\x80\x80</a>"},
      {"a lead byte above F4", "<a>\xF5\x80\x80\x80</a>"},
      {"the byte FF", "<a>\xFF</a>"},
      {"a sequence cut by the end of the file", "<a>\xF0\x9F\x94"},
      {"a lead byte at the end of the file", "<a>\xE4"},
      {"NUL", std::string("<a>\0</a>", 8)},
      {"ESC", "<a>\x1B]0;title\x07</a>"},
      {"the last C0 control", "<a>\x1F</a>"},
      {"U+FFFE", "<a>\xEF\xBF\xBE</a>"},
      {"U+FFFF", "<a>\xEF\xBF\xBF</a>"},
      {"U+FFFE after a byte-order mark", "\xEF\xBB\xBF<a>\xEF\xBF\xBE</a>"},
      {"UTF-16 ESC", Utf16(u"<a>\x1B</a>", true, true)},
      {"UTF-16 NUL", Utf16(std::u16string(u"<a>\0</a>", 8), false, true)},
      {"UTF-16 U+FFFF", Utf16(u"<a>\xFFFF</a>", true, true)},
      {"UTF-16 high surrogate alone", Utf16(u"<a>" + high + u"x</a>", true, true)},
      {"UTF-16 low surrogate alone", Utf16(u"<a>" + low + u"</a>", false, true)},
      {"UTF-16 surrogates in the wrong order", Utf16(u"<a>" + low + high + u"</a>", true, true)},
      {"UTF-16 high surrogate at the end of the file", Utf16(u"<a>" + high, true, true)},
      {"UTF-16 half a code unit at the end of the file", Utf16(u"<a>x", true, true) + "<"},
  };
  for (const Case& c : cases) {
    for (size_t capacity : Capacities) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(capacity));
      Streamed streamed = Read(c.bytes, capacity);
      EXPECT_TRUE(streamed.invalid);
      EXPECT_FALSE(streamed.failed);
      // Nothing of what follows the fault is given.
      EXPECT_EQ(streamed.text.find("</a>"), std::string::npos);
    }
  }
}

TEST_F(XmlTextStreamTest, AFailedReadIsAFailureNotInvalidText) {
  // Opening the directory itself succeeds, but reading it fails, which gives a read error rather
  // than bad text.
  XmlTextStream stream(FileDescriptor(open(directory_.Path().c_str(), O_RDONLY)));
  char piece[16];
  // A failed read also returns 0, as at end of file, so only Failed tells the two apart.
  EXPECT_EQ(stream.Read(piece, sizeof piece), 0u);
  EXPECT_TRUE(stream.Failed());
  EXPECT_FALSE(stream.Invalid());
}

}  // namespace
}  // namespace zandrel::posix
