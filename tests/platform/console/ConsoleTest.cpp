/*
 * Drives Console through FakeConsoleApi, which records each API call as text, the bytes written,
 * the sizes of the WriteFile calls and the attribute changes, and can fail chosen calls with
 * Windows error codes. The tests fix the order of calls Console makes. The first write opens
 * output with the handle and a zero-length WriteFile, the output code page is read once, and each
 * line goes out with CR LF in 256-character buffers. Attribute reads fall back from standard
 * output to standard error to standard input, and standard input is read in 4096-byte blocks split
 * at CR, LF or CR LF. The tests also fix which errors end output or input quietly and which throw
 * IoError with their code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeConsoleApi.h"
#include "platform/console/Console.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Call = FakeConsoleApi::Call;

class ConsoleTest : public ::testing::Test {
 protected:
  FakeConsoleApi api_;
  // api_ must stay declared before console_, because members are built in declaration order and
  // console_ is built from api_.
  Console console_{api_};
};

// --- Encoding ------------------------------------------------------------------------------

TEST_F(ConsoleTest, WritesUtf8WithoutByteOrderMarkAndWithCrLf) {
  // No byte order mark is written. U+1F600 goes out as one four-byte sequence, and each unpaired
  // surrogate becomes the replacement character EF BF BD.
  console_.WriteLine(u"Zeit \u00E4 \u65E5\u672C \U0001F600");
  console_.WriteEmptyLine();
  console_.WriteLine(u"x\xD800y\xDC00");  // unpaired surrogates
  EXPECT_EQ(api_.Output(),
            "Zeit \xC3\xA4 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\r\n"
            "\r\n"
            "x\xEF\xBF\xBDy\xEF\xBF\xBD\r\n");
}

TEST_F(ConsoleTest, OpensOutputAtFirstWriteAndReadsCodePageOnce) {
  api_.SetOutputCodePage(1252);
  // At code page 1252 the three characters plus CR LF convert as five units into five bytes, with
  // U+20AC coming out as ?.
  console_.WriteLine(u"a\u00E9\u20AC");
  api_.SetOutputCodePage(65001);  // read once: a later change is not seen
  console_.WriteLine(u"\u00E9");
  EXPECT_EQ(api_.Output(), "a\xE9?\r\n\xE9\r\n");
  // The handle and the zero-length check come before the code page is read, and only the first
  // line reads it.
  EXPECT_THAT(api_.Calls(),
              ElementsAre("GetStdHandle(-11)", "WriteFile(stdout, 0)", "GetConsoleOutputCP()",
                          "WideCharToMultiByte(1252, 0, 5)", "WriteFile(stdout, 5)",
                          "WideCharToMultiByte(1252, 0, 3)", "WriteFile(stdout, 3)"));
}

TEST_F(ConsoleTest, FailedConversionThrowsIoError) {
  api_.SetOutputCodePage(1252);
  // Code 87 from the conversion reaches the IoError unchanged.
  api_.FailCall(Call::WideCharToMultiByte, 87);
  try {
    console_.WriteLine(u"a");
    FAIL() << "no IoError";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code(), 87u);
  }
}

// --- The 256-character buffer ----------------------------------------------------------------

struct ChunkCase {
  size_t length;
  // Byte counts of each WriteFile call in order.
  std::vector<uint32_t> writes;  // the opening zero-length check first
};

class ConsoleChunkTest : public ConsoleTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ConsoleChunkTest, WritesEachFullBufferThenTheRest) {
  const std::u16string line(GetParam().length, u'x');
  console_.WriteLine(line);
  EXPECT_THAT(api_.WriteSizes(), ElementsAreArray(GetParam().writes));
  EXPECT_EQ(api_.Output(), std::string(GetParam().length, 'x') + "\r\n");
}

// Each line plus CR LF is cut into 256-byte writes. 254 characters fill one buffer exactly (256),
// 255 spill one byte (256, 1), and 600 give 602 bytes as 256, 256 and 90. An empty line still
// writes CR LF.
INSTANTIATE_TEST_SUITE_P(Lengths, ConsoleChunkTest,
                         ::testing::Values(ChunkCase{0, {0, 2}}, ChunkCase{254, {0, 256}},
                                           ChunkCase{255, {0, 256, 1}}, ChunkCase{256, {0, 256, 2}},
                                           ChunkCase{300, {0, 256, 46}},
                                           ChunkCase{600, {0, 256, 256, 90}}),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) {
                           // Parameter names may hold only letters, digits and underscores, hence
                           // the plain length.
                           return "Length" + std::to_string(info.param.length);
                         });

TEST_F(ConsoleTest, SurrogatePairAcrossTheBufferBoundaryStaysOneCharacter) {
  std::u16string line(255, u'a');
  line += u"\U0001F600";  // the high surrogate is the 256th unit
  console_.WriteLine(line);
  // Sending 256 units would split the pair, so the buffer is written after 255, and the pair goes
  // out with CR LF in the next write: 4 UTF-8 bytes plus 2 makes 6.
  EXPECT_THAT(api_.WriteSizes(), ElementsAre(0u, 255u, 6u));
  EXPECT_EQ(api_.Output(), std::string(255, 'a') + "\xF0\x9F\x98\x80\r\n");
}

TEST_F(ConsoleTest, SurrogatePairAcrossTheBufferBoundaryReachesTheCodePageWhole) {
  api_.SetOutputCodePage(932);
  std::u16string line(255, u'a');
  line += u"\U0001F600";
  console_.WriteLine(line);
  EXPECT_THAT(api_.Calls(), ::testing::Contains("WideCharToMultiByte(932, 0, 255)"));
  // The second conversion gets 4 units, the pair and CR LF, so the code page never sees half a
  // pair.
  EXPECT_THAT(api_.Calls(), ::testing::Contains("WideCharToMultiByte(932, 0, 4)"));
  EXPECT_EQ(api_.Output(), std::string(255, 'a') + "??\r\n");
}

// --- Colours ---------------------------------------------------------------------------------

struct ColorCase {
  uint16_t found;
  int color;
  uint16_t set;
  uint16_t reset;
};

class ConsoleColorTest : public ConsoleTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ConsoleColorTest, ReplacesOnlyTheForegroundAndRestoresTheLowByte) {
  api_.SetAttributes(FakeConsoleApi::OutputHandle, GetParam().found);
  console_.SetForegroundColor(GetParam().color);
  console_.ResetColor();
  char set[16];
  char reset[16];
  std::snprintf(set, sizeof set, "0x%02X", GetParam().set);
  std::snprintf(reset, sizeof reset, "0x%02X", GetParam().reset);
  // The set reads the attribute once; the reset asks for the handle again but reuses the stored
  // value without reading.
  EXPECT_THAT(
      api_.Calls(),
      ElementsAre("GetStdHandle(-11)", "GetConsoleScreenBufferInfo(stdout)",
                  std::string("SetConsoleTextAttribute(stdout, ") + set + ")", "GetStdHandle(-11)",
                  std::string("SetConsoleTextAttribute(stdout, ") + reset + ")"));
}

// The low four bits of the attribute found are replaced by the colour, so 0x1F with 12 gives 0x1C.
// Reset restores only the low byte read first, so 0x80F7 is set to 0x80F0 and reset to 0xF7, its
// high byte gone.
INSTANTIATE_TEST_SUITE_P(Attributes, ConsoleColorTest,
                         ::testing::Values(ColorCase{0x07, 11, 0x0B, 0x07},
                                           ColorCase{0x1F, 12, 0x1C, 0x1F},
                                           ColorCase{0x70, 15, 0x7F, 0x70},
                                           ColorCase{0x80F7, 0, 0x80F0, 0xF7},
                                           ColorCase{0xC42E, 9, 0xC429, 0x2E}),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "Attribute0x%02XColour%d",
                                         info.param.found, info.param.color);
                           return std::string(name);
                         });

TEST_F(ConsoleTest, DefaultsComeFromTheFirstSuccessfulRead) {
  console_.SetForegroundColor(11);
  console_.WriteLine(u"Logon");
  console_.SetForegroundColor(12);  // reads 0x0B now
  console_.ResetColor();
  // The first set reads the starting attribute and keeps it as the default. The second set reads
  // 0x0B, but reset still goes back to the first value, 07.
  EXPECT_EQ(api_.Transcript(), "[attr 0B]Logon\r\n[attr 0C][attr 07]");
}

TEST_F(ConsoleTest, ResetBeforeAnySetReadsTheAttributeFirst) {
  api_.SetAttributes(FakeConsoleApi::OutputHandle, 0x4E);
  // With no set before it, the first reset reads the attribute and sets it back unchanged; the
  // second reuses the stored value without reading.
  console_.ResetColor();
  console_.ResetColor();
  EXPECT_THAT(api_.Calls(),
              ElementsAre("GetStdHandle(-11)", "GetConsoleScreenBufferInfo(stdout)",
                          "SetConsoleTextAttribute(stdout, 0x4E)", "GetStdHandle(-11)",
                          "SetConsoleTextAttribute(stdout, 0x4E)"));
}

TEST_F(ConsoleTest, RedirectedOutputReadsStandardErrorAndChangesNothing) {
  api_.RedirectOutput();
  api_.SetAttributes(FakeConsoleApi::ErrorHandle, 0x1E);
  console_.SetForegroundColor(11);
  console_.WriteLine(u"Logon");
  console_.ResetColor();
  // Standard output gives no attribute, so standard error's 0x1E becomes the default, and the set
  // still goes to standard output as 0x1B. The transcript shows only the text.
  EXPECT_EQ(api_.Transcript(), "Logon\r\n");
  EXPECT_THAT(
      std::vector<std::string>(api_.Calls().begin(), api_.Calls().begin() + 5),
      ElementsAre("GetStdHandle(-11)", "GetConsoleScreenBufferInfo(stdout)", "GetStdHandle(-12)",
                  "GetConsoleScreenBufferInfo(stderr)", "SetConsoleTextAttribute(stdout, 0x1B)"));
  EXPECT_EQ(api_.Calls().back(), "SetConsoleTextAttribute(stdout, 0x1E)");
}

TEST_F(ConsoleTest, FallsBackToStandardInputLast) {
  api_.FailAttributes(FakeConsoleApi::OutputHandle, 6);
  api_.FailAttributes(FakeConsoleApi::ErrorHandle, 6);
  api_.SetAttributes(FakeConsoleApi::InputHandle, 0x2A);
  console_.SetForegroundColor(11);
  console_.ResetColor();
  // Error 6 from standard output and standard error moves the read on to standard input; its 0x2A
  // gives a set of 0x2B and a reset to 0x2A.
  EXPECT_THAT(
      api_.Calls(),
      ElementsAre("GetStdHandle(-11)", "GetConsoleScreenBufferInfo(stdout)", "GetStdHandle(-12)",
                  "GetConsoleScreenBufferInfo(stderr)", "GetStdHandle(-10)",
                  "GetConsoleScreenBufferInfo(stdin)", "SetConsoleTextAttribute(stdout, 0x2B)",
                  "GetStdHandle(-11)", "SetConsoleTextAttribute(stdout, 0x2A)"));
}

TEST_F(ConsoleTest, NoConsoleAtAllMakesColourCallsDoNothing) {
  api_.FailAttributes(FakeConsoleApi::OutputHandle, 6);
  api_.FailAttributes(FakeConsoleApi::ErrorHandle, 6);
  console_.SetForegroundColor(12);
  console_.ResetColor();
  console_.SetForegroundColor(12);
  // When no attribute can be read, the colour calls neither throw nor set anything, also when they
  // are repeated.
  for (const std::string& call : api_.Calls()) {
    EXPECT_THAT(call, ::testing::Not(HasSubstr("SetConsoleTextAttribute")));
  }
  EXPECT_EQ(api_.Transcript(), "");
}

TEST_F(ConsoleTest, OutputHandleMinusOneMakesColourCallsDoNothing) {
  api_.SetStdHandle(ConsoleApi::StdOutputHandle, ConsoleApi::InvalidHandle);
  console_.SetForegroundColor(12);
  console_.ResetColor();
  // An invalid output handle ends each colour call right after GetStdHandle; the handle is asked
  // for again at every call.
  EXPECT_THAT(api_.Calls(), ElementsAre("GetStdHandle(-11)", "GetStdHandle(-11)"));
}

TEST_F(ConsoleTest, AnotherAttributeReadErrorThrowsIoError) {
  api_.FailAttributes(FakeConsoleApi::OutputHandle, 6);
  api_.FailAttributes(FakeConsoleApi::ErrorHandle, 6);
  api_.FailAttributes(FakeConsoleApi::InputHandle, 5);  // the last error is the one reported
  // The unary plus turns each capture-less lambda into a function pointer, so both fit in one
  // initializer list.
  for (const auto& call :
       {+[](Console& c) { c.SetForegroundColor(11); }, +[](Console& c) { c.ResetColor(); }}) {
    try {
      call(console_);
      ADD_FAILURE() << "no IoError";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code(), 5u);
    }
  }
}

TEST_F(ConsoleTest, ColourOutsideZeroToFifteenIsRefusedBeforeAnyCall) {
  EXPECT_THROW(console_.SetForegroundColor(16), OutOfRangeError);
  EXPECT_THROW(console_.SetForegroundColor(-1), OutOfRangeError);
  // The range is checked before any call, so not even the handle is fetched.
  EXPECT_TRUE(api_.Calls().empty());
}

// --- Output failures -------------------------------------------------------------------------

// Names a case by the Windows error it fails with.
std::string ErrorName(const ::testing::TestParamInfo<uint32_t>& info) {
  switch (info.param) {
    case 5:
      return "AccessDenied5";
    case 6:
      return "InvalidHandle6";
    case 109:
      return "BrokenPipe109";
    case 112:
      return "DiskFull112";
    case 232:
      return "NoData232";
    case 233:
      return "PipeNotConnected233";
    case 1117:
      return "IoDevice1117";
  }
  // Codes without a name still give a valid test name.
  return "Error" + std::to_string(info.param);
}

class ConsoleClosedPipeTest : public ConsoleTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ConsoleClosedPipeTest, DropsTheTextSilently) {
  // The zero-length check runs once, then each three-letter line plus CR LF is still tried as five
  // bytes; the failure is dropped each time and never remembered.
  api_.FailWrites(GetParam());
  EXPECT_NO_THROW(console_.WriteLine(u"one"));
  EXPECT_NO_THROW(console_.WriteLine(u"two"));
  EXPECT_EQ(api_.Output(), "");
  EXPECT_THAT(api_.WriteSizes(), ElementsAre(0u, 5u, 5u));  // each write is still tried
}

// Broken pipe, no data and pipe not connected all count as the reader having gone.
INSTANTIATE_TEST_SUITE_P(Errors, ConsoleClosedPipeTest, ::testing::Values(109u, 232u, 233u),
                         ErrorName);

TEST_F(ConsoleTest, PipeClosedInTheMiddleOfALongLineDropsTheRest) {
  api_.FailFromNthCall(Call::WriteFile, 3, 232);  // the check, the first chunk, then closed
  console_.WriteLine(std::u16string(300, u'x'));
  // The first 256 bytes are kept; the other 46 are lost without an exception.
  EXPECT_EQ(api_.Output(), std::string(256, 'x'));
}

class ConsoleWriteErrorTest : public ConsoleTest, public ::testing::WithParamInterface<uint32_t> {};

// These errors throw IoError with the code and a message naming standard output.
TEST_P(ConsoleWriteErrorTest, OtherWriteErrorsThrowIoErrorWithTheCode) {
  api_.FailWrites(GetParam());
  try {
    console_.WriteLine(u"one");
    FAIL() << "no IoError";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code(), GetParam());
    EXPECT_THAT(error.what(), HasSubstr("Writing to standard output failed"));
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, ConsoleWriteErrorTest, ::testing::Values(5u, 6u, 112u, 1117u),
                         ErrorName);

struct MissingOutputCase {
  ConsoleHandle handle;
  bool checkFails;
  std::vector<std::string> calls;
};

class ConsoleMissingOutputTest : public ConsoleTest,
                                 public ::testing::WithParamInterface<MissingOutputCase> {};

// A null or invalid handle, or a failing zero-length check, marks output as absent once; later
// writes, even a 300-character line, make no calls. Code 5 is dropped here, though it throws from
// a later write.
TEST_P(ConsoleMissingOutputTest, DropsEveryWriteWithoutFurtherCalls) {
  api_.SetStdHandle(ConsoleApi::StdOutputHandle, GetParam().handle);
  if (GetParam().checkFails) api_.FailNthCall(Call::WriteFile, 1, 5);
  EXPECT_NO_THROW(console_.WriteLine(u"one"));
  EXPECT_NO_THROW(console_.WriteEmptyLine());
  EXPECT_NO_THROW(console_.WriteLine(std::u16string(300, u'x')));
  EXPECT_EQ(api_.Output(), "");
  EXPECT_THAT(api_.Calls(), ElementsAreArray(GetParam().calls));
}

INSTANTIATE_TEST_SUITE_P(
    Handles, ConsoleMissingOutputTest,
    ::testing::Values(MissingOutputCase{0, false, {"GetStdHandle(-11)"}},
                      MissingOutputCase{ConsoleApi::InvalidHandle, false, {"GetStdHandle(-11)"}},
                      MissingOutputCase{FakeConsoleApi::OutputHandle,
                                        true,
                                        {"GetStdHandle(-11)", "WriteFile(stdout, 0)"}}),
    [](const ::testing::TestParamInfo<MissingOutputCase>& info) -> std::string {
      if (info.param.checkFails) return "OpeningZeroLengthWriteFails";
      if (info.param.handle == 0) return "NullHandle";
      if (info.param.handle == ConsoleApi::InvalidHandle) return "InvalidHandle";
      return "Handle" + std::to_string(info.param.handle);
    });

// --- Reading ---------------------------------------------------------------------------------

// Reads lines until the end of input and counts them; the text itself is dropped.
int CountLines(Console& console) {
  int lines = 0;
  while (lines < 10 && console.ReadLine()) ++lines;
  return lines;
}

struct ReadCase {
  std::vector<std::string> pieces;  // what the successive ReadFile calls give
  int lines;                        // lines read before the end of input
};

class ConsoleReadTest : public ConsoleTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConsoleReadTest, SplitsLinesAtCrLfOrLoneCrOrLoneLf) {
  api_.SetInputPieces(GetParam().pieces);
  EXPECT_EQ(CountLines(console_), GetParam().lines);
  // One more ReadLine after the end still returns false.
  EXPECT_FALSE(console_.ReadLine());
}

// Names a read case by its input: letters and digits as they are, CR LF, CR and LF as CrLf, Cr
// and Lf, a space as a mere break, other bytes in hex, and "Then" between ReadFile results.
std::string ReadCaseName(const ::testing::TestParamInfo<ReadCase>& info) {
  // Names spell the input out, so {"ab", "c\r", "\nd"} becomes ab_Then_c_Cr_Then_Lf_d.
  const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  const auto isHex = [&](char c) { return !isWord(c) && c != '\r' && c != '\n' && c != ' '; };
  std::string name;
  const auto add = [&name](const std::string& word) { name += (name.empty() ? "" : "_") + word; };
  const std::vector<std::string>& pieces = info.param.pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) add("Then");
    const std::string& piece = pieces[i];
    for (size_t at = 0; at < piece.size();) {
      // compare looks only at what is left of the piece, so a CR ending a piece is a lone Cr even
      // when the next piece starts with LF.
      if (piece.compare(at, 2, "\r\n") == 0) {
        add("CrLf");
        at += 2;
      } else if (piece[at] == '\r' || piece[at] == '\n') {
        add(piece[at] == '\r' ? "Cr" : "Lf");
        ++at;
      } else if (piece[at] == ' ') {
        ++at;
      } else if (isWord(piece[at])) {
        const size_t start = at;
        while (at < piece.size() && isWord(piece[at])) ++at;
        add(piece.substr(start, at - start));
      } else {
        // Each other byte becomes xNN, and a run of them forms one word.
        std::string bytes;
        for (; at < piece.size() && isHex(piece[at]); ++at) {
          char hex[4];
          std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(piece[at]));
          bytes += hex;
        }
        add(bytes);
      }
    }
  }
  return name.empty() ? "NoInput" : name;
}

// "a\rb\r\n\r\nc\n\n" gives a, b, an empty line, c and another empty line, five in all; "\n\r" is
// two empty lines. In {"x\r", "\n", "\n"} the first LF completes x's CR LF and the second ends an
// empty line.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConsoleReadTest,
    ::testing::Values(ReadCase{{}, 0}, ReadCase{{"\r\n"}, 1}, ReadCase{{"abc\r\ndef\n"}, 2},
                      ReadCase{{"a\rb\r\n\r\nc\n\n"}, 5}, ReadCase{{"no newline"}, 1},
                      ReadCase{{"\r"}, 1}, ReadCase{{"\n\r"}, 2},
                      ReadCase{{"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\r\n"}, 1},
                      // A line, a CR LF and a character split over several ReadFile results.
                      ReadCase{{"ab", "c\r", "\nd"}, 2}, ReadCase{{"x\r", "y"}, 2},
                      // A LF read after the CR that ended a line belongs to it; only one does.
                      ReadCase{{"x\r", "\n", "\n"}, 2}, ReadCase{{"x\r", "\r\n"}, 2},
                      ReadCase{{"\xE6\x97", "\xA5\n"}, 1}),
    ReadCaseName);

// The line ends at a CR without another ReadFile to see whether a LF follows: the writer may
// send nothing more for a long time.
TEST_F(ConsoleTest, LineEndsAtACrWithoutWaitingForALineFeed) {
  // The first line ends at the CR of the first result. The LF that starts the second result
  // completes that CR LF and is skipped, so y ends at the next CR. The last LF likewise belongs to
  // y, and then the input ends.
  api_.SetInputPieces({"x\r", "\ny\r", "\n"});
  EXPECT_TRUE(console_.ReadLine());
  EXPECT_EQ(api_.ReadFileCalls(), 1);
  EXPECT_TRUE(console_.ReadLine());
  EXPECT_EQ(api_.ReadFileCalls(), 2);
  EXPECT_FALSE(console_.ReadLine());
}

// A read consumes its line and its line end, no more: the next read starts after them without
// asking for more input.
TEST_F(ConsoleTest, KeepsTheBytesAfterALineForTheNextRead) {
  // Both lines arrive in one ReadFile and the second comes from the kept bytes; only finding the
  // end of input needs another call.
  api_.SetInput("one\r\ntwo\r\n");
  EXPECT_TRUE(console_.ReadLine());
  EXPECT_EQ(api_.ReadFileCalls(), 1);
  EXPECT_TRUE(console_.ReadLine());
  EXPECT_EQ(api_.ReadFileCalls(), 1);
  EXPECT_FALSE(console_.ReadLine());
  EXPECT_EQ(api_.ReadFileCalls(), 2);
}

// The line end is found in the bytes: no code page is read and nothing is decoded.
TEST_F(ConsoleTest, ReadsInBlocksOf4096BytesWithoutDecoding) {
  // The 5000 bytes before the LF take two 4096-byte reads, and no code page read or conversion
  // appears among the calls.
  api_.SetInput(std::string(5000, '\xE9') + "\nz");
  EXPECT_TRUE(console_.ReadLine());
  EXPECT_THAT(api_.Calls(),
              ElementsAre("GetStdHandle(-10)", "ReadFile(stdin, 4096)", "ReadFile(stdin, 4096)"));
  // The last line ends at the end of input; each later read asks once more.
  EXPECT_TRUE(console_.ReadLine());
  // z came from the kept bytes, but finding where it ends needed a third read that returned
  // nothing.
  EXPECT_EQ(api_.ReadFileCalls(), 3);
  EXPECT_FALSE(console_.ReadLine());
  EXPECT_EQ(api_.ReadFileCalls(), 4);
}

// Standard input that never ends a line (a link to /dev/zero): every block is read into the
// same 4096 bytes and dropped there, so memory stays at one block however much comes.
class EndlessConsole : public FakeConsoleApi {
 public:
  // 64 MiB is 16384 full blocks; one more read returning 0 ends the input, hence the expected call
  // count.
  static constexpr uint64_t Total = uint64_t{64} << 20;

  bool ReadFile(ConsoleHandle, void* buffer, uint32_t size, uint32_t* read) override {
    ++calls;
    buffers.insert(buffer);
    largestRequest = std::max(largestRequest, size);
    // The zeros served contain no CR or LF, so no line ends until Total is reached and reads
    // return 0.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size, Total - served));
    std::memset(buffer, 0, n);
    served += n;
    *read = n;
    return true;
  }

  uint64_t served = 0;
  int calls = 0;
  std::set<const void*> buffers;
  uint32_t largestRequest = 0;
};

TEST(ConsoleEndlessInputTest, InputWithoutALineEndIsReadThroughOneBlock) {
  EndlessConsole api;
  Console console(api);
  EXPECT_TRUE(console.ReadLine());
  EXPECT_EQ(api.served, EndlessConsole::Total);
  EXPECT_EQ(api.calls, static_cast<int>(EndlessConsole::Total / 4096) + 1);
  // A single buffer address shows that every block reuses the same memory.
  EXPECT_EQ(api.buffers.size(), 1u);
  EXPECT_EQ(api.largestRequest, 4096u);
  EXPECT_FALSE(console.ReadLine());
}

TEST_F(ConsoleTest, MissingInputGivesNothingAtOnce) {
  // Null and invalid input handles both make ReadLine return false without a ReadFile, and the
  // handle is asked for only once across both reads.
  for (ConsoleHandle handle : {ConsoleHandle{0}, ConsoleApi::InvalidHandle}) {
    FakeConsoleApi api;
    api.SetStdHandle(ConsoleApi::StdInputHandle, handle);
    api.SetInput("line\n");
    Console console(api);
    EXPECT_FALSE(console.ReadLine());
    EXPECT_FALSE(console.ReadLine());
    EXPECT_THAT(api.Calls(), ElementsAre("GetStdHandle(-10)"));
  }
}

class ConsoleReadEndTest : public ConsoleTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ConsoleReadEndTest, ClosedPipeIsTheEndOfInput) {
  api_.SetInput("last");
  // The first ReadFile gives "last" with no line end, so a second ReadFile is needed to find the
  // end; its failure still lets the line be returned, and the next ReadLine gives false.
  api_.FailNthCall(Call::ReadFile, 2, GetParam());
  EXPECT_TRUE(console_.ReadLine());
  EXPECT_FALSE(console_.ReadLine());
}

INSTANTIATE_TEST_SUITE_P(Errors, ConsoleReadEndTest, ::testing::Values(109u, 232u), ErrorName);

TEST_F(ConsoleTest, OtherReadErrorsThrowIoErrorWithTheCode) {
  // Any other read error, here 5, throws IoError with the code and a message naming standard
  // input.
  api_.FailCall(Call::ReadFile, 5);
  try {
    console_.ReadLine();
    FAIL() << "no IoError";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code(), 5u);
    EXPECT_THAT(error.what(), HasSubstr("Reading from standard input failed"));
  }
}

}  // namespace
}  // namespace zandrel
