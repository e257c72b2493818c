/*
 * Tests PosixConsoleApi, the POSIX side of the ConsoleApi calls, against real pipes,
 * pseudo-terminals and /dev/full, and then the Console class running on top of it. Handles are
 * made from descriptors with PosixConsoleApi::HandleOf, and each failure is checked through
 * GetLastError, which reports Windows-style numeric codes. Some tests fork or point descriptors 0
 * and 1 elsewhere with dup2, so they save the originals first and put them back after the objects
 * using them have gone out of scope. Tests that need a pseudo-terminal or /dev/full skip when the
 * system has none.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/console/Console.h"
#include "platform/posix/PosixConsoleApi.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

// Both ends of a pipe, closed at the end of the test.
class Pipe {
 public:
  // A failed pipe() leaves both ends at -1, and Close skips those.
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }
  // Closes this process's write end first, because read() reports end of file only once every
  // writer is closed; otherwise the loop would block for ever. It then collects everything up to
  // that end, 256 bytes per read.
  std::string ReadAll() {
    CloseWrite();
    std::string bytes;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    return bytes;
  }

 private:
  // Resets to -1, so a second close, such as CloseRead() followed by the destructor, leaves the
  // descriptor number alone.
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST(PosixConsoleApiTest, StandardHandlesAreTheDescriptorsClearOfZeroAndMinusOne) {
  PosixConsoleApi api;
  EXPECT_EQ(api.GetStdHandle(ConsoleApi::StdInputHandle), PosixConsoleApi::HandleOf(0));
  EXPECT_EQ(api.GetStdHandle(ConsoleApi::StdOutputHandle), PosixConsoleApi::HandleOf(1));
  EXPECT_EQ(api.GetStdHandle(ConsoleApi::StdErrorHandle), PosixConsoleApi::HandleOf(2));
  // The handle for descriptor 0 must differ from 0, so standard input is never taken for a null
  // handle.
  EXPECT_NE(PosixConsoleApi::HandleOf(0), 0);
  EXPECT_EQ(api.GetConsoleOutputCP(), 65001u);
}

TEST(PosixConsoleApiTest, WritingToAPipeNobodyReadsGivesError232AndTheProcessLives) {
  PosixConsoleApi api;
  Pipe pipe;
  pipe.CloseRead();
  // Starts at 99 so the last check shows WriteFile sets the count to 0 on failure.
  uint32_t written = 99;
  // With no reader left, a write normally raises SIGPIPE, whose default action ends the process;
  // the test running on past this call shows WriteFile keeps that from happening.
  EXPECT_FALSE(api.WriteFile(PosixConsoleApi::HandleOf(pipe.WriteEnd()), "x", 1, &written));
  EXPECT_EQ(api.GetLastError(), 232u);
  EXPECT_EQ(written, 0u);
}

TEST(PosixConsoleApiTest, WritesEverythingItIsGiven) {
  PosixConsoleApi api;
  Pipe pipe;
  const std::string bytes(200000, 'q');  // more than a pipe holds: the reader drains it
  std::string received;
  // The child writes while the parent reads; a single process would block as soon as the pipe
  // filled.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pipe.CloseRead();
    uint32_t written = 0;
    const bool ok = api.WriteFile(PosixConsoleApi::HandleOf(pipe.WriteEnd()), bytes.data(),
                                  static_cast<uint32_t>(bytes.size()), &written);
    // _Exit skips destructors and atexit handlers, so the child's copy of the test framework
    // reports nothing. The exit status alone carries the result, 0 only when every byte was
    // written.
    std::_Exit(ok && written == bytes.size() ? 0 : 1);
  }
  // ReadAll closes the parent's write end, so end of file arrives once the child exits.
  received = pipe.ReadAll();
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(received, bytes);
}

TEST(PosixConsoleApiTest, RedirectedOutputIsNoScreenBuffer) {
  PosixConsoleApi api;
  Pipe pipe;
  const ConsoleHandle handle = PosixConsoleApi::HandleOf(pipe.WriteEnd());
  uint16_t attributes = 0;
  EXPECT_FALSE(api.GetConsoleScreenBufferInfo(handle, &attributes));
  EXPECT_EQ(api.GetLastError(), 6u);
  EXPECT_FALSE(api.SetConsoleTextAttribute(handle, 0x0C));
  EXPECT_EQ(api.GetLastError(), 6u);
  // Setting a colour on a non-terminal put no escape sequence into the stream.
  EXPECT_EQ(pipe.ReadAll(), "");
}

TEST(PosixConsoleApiTest, TerminalShowsTheForegroundAsAnsiColour) {
  // A pseudo-terminal pair: what is written to the terminal end can be read back from the master.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  PosixConsoleApi api;
  const ConsoleHandle handle = PosixConsoleApi::HandleOf(terminal);
  uint16_t attributes = 0;
  ASSERT_TRUE(api.GetConsoleScreenBufferInfo(handle, &attributes));
  EXPECT_EQ(attributes, 0x07);
  // Each attribute becomes one sequence of the expected string, in order. For example, 0x0B gives
  // 96m, 0x0C gives 91m, 0x00 gives 30m and 0x07 gives 39m, while 0x1E gives 93m, so its upper
  // four bits leave no mark.
  for (uint16_t attribute : {0x0B, 0x0C, 0x0F, 0x00, 0x01, 0x06, 0x08, 0x1E, 0x07}) {
    ASSERT_TRUE(api.SetConsoleTextAttribute(handle, attribute));
  }
  ASSERT_TRUE(api.GetConsoleScreenBufferInfo(handle, &attributes));
  EXPECT_EQ(attributes, 0x07);
  const std::string expected =
      "\x1b[96m\x1b[91m\x1b[97m\x1b[30m\x1b[34m\x1b[33m\x1b[90m\x1b[93m\x1b[39m";
  std::string shown;
  char buffer[256];
  // A read from the master may return only part of what was written, so reading goes on until the
  // expected length is reached; a failed read ends the loop and the comparison reports it.
  while (shown.size() < expected.size()) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, n);
  }
  EXPECT_EQ(shown, expected);
  ::close(terminal);
  ::close(master);
}

TEST(PosixConsoleApiTest, ReadsAPipeToItsEnd) {
  PosixConsoleApi api;
  Pipe pipe;
  ASSERT_EQ(::write(pipe.WriteEnd(), "abc", 3), 3);
  pipe.CloseWrite();
  char buffer[16];
  uint32_t read = 0;
  ASSERT_TRUE(api.ReadFile(PosixConsoleApi::HandleOf(pipe.ReadEnd()), buffer, 16, &read));
  EXPECT_EQ(std::string(buffer, read), "abc");
  // At end of file ReadFile succeeds with zero bytes rather than failing.
  ASSERT_TRUE(api.ReadFile(PosixConsoleApi::HandleOf(pipe.ReadEnd()), buffer, 16, &read));
  EXPECT_EQ(read, 0u);
}

TEST(PosixConsoleApiTest, ClosedOrWrongDescriptorsFail) {
  PosixConsoleApi api;
  Pipe pipe;
  char byte = 0;
  uint32_t count = 0;
  // The read end takes no writes, not even a zero-length one; the write end gives no reads.
  EXPECT_FALSE(api.WriteFile(PosixConsoleApi::HandleOf(pipe.ReadEnd()), &byte, 0, &count));
  EXPECT_EQ(api.GetLastError(), 5u);
  EXPECT_FALSE(api.ReadFile(PosixConsoleApi::HandleOf(pipe.WriteEnd()), &byte, 1, &count));
  EXPECT_EQ(api.GetLastError(), 5u);
  // The handle is made while the descriptor is open and used after it is closed.
  const ConsoleHandle closed = PosixConsoleApi::HandleOf(pipe.ReadEnd());
  pipe.CloseRead();
  EXPECT_FALSE(api.ReadFile(closed, &byte, 1, &count));
  EXPECT_EQ(api.GetLastError(), 6u);
  EXPECT_FALSE(api.WriteFile(closed, &byte, 0, &count));
  EXPECT_EQ(api.GetLastError(), 6u);
  // Handle 0 belongs to no descriptor, as the first test shows, so it fails the same way a closed
  // one does.
  EXPECT_FALSE(api.WriteFile(0, &byte, 1, &count));
  EXPECT_EQ(api.GetLastError(), 6u);
}

// As on Windows, a zero-length write to a handle that may be written succeeds and reaches
// nothing, even where the device would refuse it: the real write then meets the refusal.
TEST(PosixConsoleApiTest, ZeroLengthWriteSucceedsOnAFullDevice) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  PosixConsoleApi api;
  const ConsoleHandle handle = PosixConsoleApi::HandleOf(full);
  // Starts at 99 so the check below shows the count is set to 0.
  uint32_t written = 99;
  EXPECT_TRUE(api.WriteFile(handle, "", 0, &written));
  EXPECT_EQ(written, 0u);
  // The device's refusal only shows on a write that carries data.
  EXPECT_FALSE(api.WriteFile(handle, "x", 1, &written));
  EXPECT_EQ(api.GetLastError(), 112u);
  ::close(full);
}

// Whether a descriptor is a terminal is asked once, not for every colour call of every row:
// what the descriptor number stands for later is not seen.
TEST(PosixConsoleApiTest, LearnsOnceWhetherADescriptorIsATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  Pipe pipe;
  // A duplicate of the pipe's write end gives a descriptor number that dup2 can later point at the
  // terminal without touching the Pipe's own ends.
  const int fd = ::dup(pipe.WriteEnd());
  ASSERT_GE(fd, 0);
  PosixConsoleApi api;
  const ConsoleHandle handle = PosixConsoleApi::HandleOf(fd);
  uint16_t attributes = 0;
  EXPECT_FALSE(api.GetConsoleScreenBufferInfo(handle, &attributes));
  EXPECT_EQ(api.GetLastError(), 6u);
  ::dup2(terminal, fd);
  // The same api still treats fd as no terminal, although it now is one.
  EXPECT_FALSE(api.GetConsoleScreenBufferInfo(handle, &attributes));
  EXPECT_FALSE(api.SetConsoleTextAttribute(handle, 0x0C));
  EXPECT_EQ(api.GetLastError(), 6u);
  // A new stand-in learns anew.
  PosixConsoleApi later;
  EXPECT_TRUE(later.GetConsoleScreenBufferInfo(handle, &attributes));
  ::close(fd);
  ::close(terminal);
  ::close(master);
}

// Standard output on a full device: the output opens, and the first line fails with the
// device's error instead of being dropped.
TEST(PosixConsoleApiTest, ConsoleOnAFullDeviceFailsTheFirstLine) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  // Descriptor 1 is saved so it can be put back; otherwise the test's own output would go on to
  // /dev/full.
  const int savedOut = ::dup(1);
  ::dup2(full, 1);
  std::optional<uint32_t> error;
  {
    // Inner scope: the api and the console are gone before descriptor 1 is restored.
    PosixConsoleApi api;
    Console console(api);
    try {
      console.WriteLine(u"x");
    } catch (const IoError& e) {
      error = e.Code();
    }
  }
  ::dup2(savedOut, 1);
  ::close(savedOut);
  ::close(full);
  EXPECT_EQ(error, 112u);
}

// The console over the real calls, with standard input and output on pipes.
TEST(PosixConsoleApiTest, ConsoleRunsOverPipes) {
  Pipe in;
  Pipe out;
  // The second line has no line ending, so the second ReadLine still returns it and only the third
  // meets end of file.
  ASSERT_EQ(::write(in.WriteEnd(), "yes\r\nno", 7), 7);
  in.CloseWrite();
  const int savedIn = ::dup(0);
  const int savedOut = ::dup(1);
  ::dup2(in.ReadEnd(), 0);
  ::dup2(out.WriteEnd(), 1);
  // third starts as true, so a false result proves that ReadLine returned it.
  bool first = false, second = false, third = true;
  {
    PosixConsoleApi api;
    Console console(api);
    // On a pipe the colour calls write nothing, so the output holds only the line. Each é becomes
    // the UTF-8 bytes C3 A9, and WriteLine ends the line with CR LF.
    console.SetForegroundColor(11);
    console.WriteLine(u"\u00E9t\u00E9");
    console.ResetColor();
    first = console.ReadLine();
    second = console.ReadLine();
    third = console.ReadLine();
  }
  ::dup2(savedIn, 0);
  ::dup2(savedOut, 1);
  ::close(savedIn);
  ::close(savedOut);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_FALSE(third);
  EXPECT_EQ(out.ReadAll(), "\xC3\xA9t\xC3\xA9\r\n");
}

}  // namespace
}  // namespace zandrel
