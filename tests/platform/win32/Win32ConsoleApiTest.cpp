/*
 * Tests the Win32 console adapter against real Windows handles: temporary files, an anonymous pipe
 * and redirected standard handles. TempFile gives each test a scratch file that Windows deletes
 * once its handle closes. ToConsoleHandle reinterprets a HANDLE as the adapter's handle type, so
 * the same value reaches the real calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/console/Console.h"
#include "platform/win32/Win32ConsoleApi.h"

namespace zandrel {
namespace {

ConsoleHandle ToConsoleHandle(HANDLE handle) {
  return reinterpret_cast<ConsoleHandle>(handle);
}

// A scratch file, deleted when the handle closes.
class TempFile {
 public:
  TempFile() {
    wchar_t directory[MAX_PATH];
    wchar_t path[MAX_PATH];
    EXPECT_NE(::GetTempPathW(MAX_PATH, directory), 0u);
    // With 0 as the unique number, GetTempFileNameW creates the file itself. CREATE_ALWAYS then
    // reopens that file with delete-on-close and no sharing.
    EXPECT_NE(::GetTempFileNameW(directory, L"zcn", 0, path), 0u);
    handle_ = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
  }
  ~TempFile() { ::CloseHandle(handle_); }
  HANDLE Handle() const { return handle_; }
  // Writes leave the file pointer at the end, so every read of what was written must rewind first.
  void Rewind() const { ::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN); }
  std::string Contents() const {
    Rewind();
    std::string bytes;
    char buffer[512];
    DWORD n = 0;
    // The loop stops on a failed read or on a successful read of 0 bytes, which marks the end of
    // the file.
    while (::ReadFile(handle_, buffer, sizeof buffer, &n, nullptr) && n > 0)
      bytes.append(buffer, n);
    return bytes;
  }

 private:
  HANDLE handle_;
};

TEST(Win32ConsoleApiTest, WritesAndReadsAFile) {
  Win32ConsoleApi api;
  TempFile file;
  uint32_t count = 0;
  ASSERT_TRUE(api.WriteFile(ToConsoleHandle(file.Handle()), "abc\r\n", 5, &count));
  EXPECT_EQ(count, 5u);
  file.Rewind();
  char buffer[16];
  ASSERT_TRUE(api.ReadFile(ToConsoleHandle(file.Handle()), buffer, sizeof buffer, &count));
  EXPECT_EQ(std::string(buffer, count), "abc\r\n");
  // A second read after the whole content succeeds with 0 bytes, which is how the adapter signals
  // end of file.
  ASSERT_TRUE(api.ReadFile(ToConsoleHandle(file.Handle()), buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);  // the end of the file
}

TEST(Win32ConsoleApiTest, AFileIsNoScreenBuffer) {
  Win32ConsoleApi api;
  TempFile file;
  uint16_t attributes = 0;
  // A disk file is not a console screen buffer, so the query fails and the last error is checked.
  EXPECT_FALSE(api.GetConsoleScreenBufferInfo(ToConsoleHandle(file.Handle()), &attributes));
  EXPECT_EQ(api.GetLastError(), 6u);
  EXPECT_FALSE(api.SetConsoleTextAttribute(ToConsoleHandle(file.Handle()), 0x0C));
  // The failed attribute change must not leave any bytes in the file.
  EXPECT_EQ(file.Contents(), "");
}

TEST(Win32ConsoleApiTest, WritingToAPipeNobodyReadsFailsAsAClosedPipe) {
  Win32ConsoleApi api;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  ::CloseHandle(readEnd);
  uint32_t count = 0;
  EXPECT_FALSE(api.WriteFile(ToConsoleHandle(writeEnd), "x", 1, &count));
  // Windows can report a write to an abandoned pipe under more than one pipe error, so any of
  // these three codes is accepted.
  EXPECT_THAT(api.GetLastError(), ::testing::AnyOf(109u, 232u, 233u));
  ::CloseHandle(writeEnd);
}

TEST(Win32ConsoleApiTest, ConvertsThroughTheSystemCodePage) {
  Win32ConsoleApi api;
  const std::u16string text = u"\u00E9\u20AC\U0001F600";
  char bytes[32];
  // Four UTF-16 units: the first two characters take one unit each, and the last is a surrogate
  // pair. In UTF-8 they become 2 + 3 + 4 = 9 bytes. A null buffer with size 0 asks only for that
  // count.
  EXPECT_EQ(api.WideCharToMultiByte(65001, 0, text.data(), 4, nullptr, 0), 9);
  ASSERT_EQ(api.WideCharToMultiByte(65001, 0, text.data(), 4, bytes, sizeof bytes), 9);
  EXPECT_EQ(std::string(bytes, 9), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // Only the first two units are converted under code page 1252, and each becomes one byte.
  ASSERT_EQ(api.WideCharToMultiByte(1252, 0, text.data(), 2, bytes, sizeof bytes), 2);
  EXPECT_EQ(std::string(bytes, 2), "\xE9\x80");
}

// The console over the real calls, with standard input and output on files.
TEST(Win32ConsoleApiTest, ConsoleRunsOverFiles) {
  TempFile in;
  TempFile out;
  DWORD n = 0;
  ASSERT_TRUE(::WriteFile(in.Handle(), "yes\r\nno", 7, &n, nullptr));
  in.Rewind();
  const HANDLE savedIn = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE savedOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetStdHandle(STD_INPUT_HANDLE, in.Handle());
  ::SetStdHandle(STD_OUTPUT_HANDLE, out.Handle());
  bool first = false, second = false, third = true;
  {
    Win32ConsoleApi api;
    Console console(api);
    console.SetForegroundColor(11);
    console.WriteLine(std::u16string(300, u'x'));
    console.ResetColor();
    first = console.ReadLine();
    second = console.ReadLine();
    // The input "yes\r\nno" gives two lines; the last has no line end. A third ReadLine finds end
    // of input and returns false.
    third = console.ReadLine();
  }
  ::SetStdHandle(STD_INPUT_HANDLE, savedIn);
  ::SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_FALSE(third);
  EXPECT_EQ(out.Contents(), std::string(300, 'x') + "\r\n");
}

}  // namespace
}  // namespace zandrel
