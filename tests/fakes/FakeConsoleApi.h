#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "fakes/CallSequence.h"
#include "platform/os/ConsoleApi.h"

namespace zandrel {

// A scripted console for tests. Out of the box it behaves like an interactive console:
//   - GetStdHandle gives InputHandle (-10), OutputHandle (-11) and ErrorHandle (-12);
//   - the output code page is 65001;
//   - standard output and standard error are screen buffers with the attribute 0x07, so
//     GetConsoleScreenBufferInfo reports it and SetConsoleTextAttribute changes it; standard
//     input is not a screen buffer (both calls fail with 6), as on Windows;
//   - standard input is empty (ReadFile gives 0 bytes: end of input);
//   - every other call succeeds. Calls on a handle the fake does not know (0, -1, ...) fail
//     with 6.
// Code page 65001 converts as UTF-8. Any other code page converts one UTF-16 unit to one byte:
// units below 0x100 as that byte, the rest as '?'. The conversion honours the size query (null
// output, size 0) and fails with 122 when the output is too small.
//
// Every call is recorded in order as text, see Calls(). A failing call sets the last error.
class FakeConsoleApi : public ConsoleApi {
 public:
  static constexpr ConsoleHandle InputHandle = 3;
  static constexpr ConsoleHandle OutputHandle = 7;
  static constexpr ConsoleHandle ErrorHandle = 11;

  // The calls that can be made to fail.
  enum class Call {
    GetStdHandle,
    GetConsoleOutputCP,
    WideCharToMultiByte,
    WriteFile,
    ReadFile,
    GetConsoleScreenBufferInfo,
    SetConsoleTextAttribute,
  };

  FakeConsoleApi();

  // --- Scripting -------------------------------------------------------------------------

  // What GetStdHandle(which) gives, e.g. SetStdHandle(StdOutputHandle, 0) or
  // SetStdHandle(StdInputHandle, InvalidHandle).
  void SetStdHandle(int32_t which, ConsoleHandle handle);
  void SetOutputCodePage(uint32_t codePage);

  // Makes the handle a screen buffer with these attributes.
  void SetAttributes(ConsoleHandle handle, uint16_t attributes);
  // GetConsoleScreenBufferInfo and SetConsoleTextAttribute on the handle fail with the error.
  void FailAttributes(ConsoleHandle handle, uint32_t error);
  // Standard output redirected to a file: its attribute calls fail with 6 (standard error
  // stays the console).
  void RedirectOutput();

  // Standard input holds these bytes; each ReadFile takes as many as fit, then 0 (the end).
  void SetInput(std::string bytes);
  // Each ReadFile takes at most the next of these pieces, then 0 (the end).
  void SetInputPieces(const std::vector<std::string>& pieces);

  // Every call of that kind fails with the error. A failing GetStdHandle gives -1
  // (INVALID_HANDLE_VALUE), or 0 (no such handle) when the error is 0; GetConsoleOutputCP
  // gives 0.
  void FailCall(Call call, uint32_t error);
  // Only the n-th call of that kind (counting from 1 since construction) fails.
  void FailNthCall(Call call, int n, uint32_t error);
  // The n-th call of that kind and all later ones fail.
  void FailFromNthCall(Call call, int n, uint32_t error);
  // Every call from now on is appended to the sequence as well, as "Console." and its text.
  void RecordInto(CallSequence& sequence) { sequence_ = &sequence; }
  // Every WriteFile of at least one byte fails, so the zero-length check at the opening of
  // the output still passes: how a closed pipe (232) or a full disk (112) shows.
  void FailWrites(uint32_t error);

  // --- Inspection ------------------------------------------------------------------------

  // All bytes written to standard output, in order.
  std::string Output() const;
  // The standard output bytes with every successful SetConsoleTextAttribute on standard
  // output shown inline as "[attr XX]", XX the low byte in two upper-case hex digits; e.g.
  // "[attr 0B]Logon\r\n[attr 07]".
  std::string Transcript() const;
  // All bytes written to standard error, in order.
  std::string ErrorOutput() const;
  // Every call in order, e.g. "GetStdHandle(-11)", "GetConsoleOutputCP()",
  // "WideCharToMultiByte(1252, 0, 7)" (code page, flags, length in units, -1 as given),
  // "WriteFile(stdout, 12)", "ReadFile(stdin, 4096)",
  // "GetConsoleScreenBufferInfo(stderr)", "SetConsoleTextAttribute(stdout, 0x1B)",
  // "GetLastError()". The three standard handles are named stdin, stdout and stderr, any
  // other handle by its number.
  const std::vector<std::string>& Calls() const { return calls_; }
  // The sizes of the WriteFile calls on standard output in order, the zero-length check at
  // the opening included.
  std::vector<uint32_t> WriteSizes() const;
  int ReadFileCalls() const { return CallCount(Call::ReadFile); }
  int CallCount(Call call) const;

  // --- ConsoleApi --------------------------------------------------------------------------
  ConsoleHandle GetStdHandle(int32_t which) override;
  uint32_t GetConsoleOutputCP() override;
  int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text, int length,
                          char* out, int outSize) override;
  bool WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                 uint32_t* written) override;
  bool ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) override;
  bool GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) override;
  bool SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) override;
  uint32_t GetLastError() override;

 private:
  struct Failure {
    int from;
    int to;  // inclusive; 0 for no end
    uint32_t error;
  };
  // A screen buffer's attributes, or the error its attribute calls fail with.
  struct ScreenBuffer {
    uint16_t attributes = 0x07;
    uint32_t error = 0;
  };

  // Counts the call and tells whether it is scripted to fail (then the last error is set).
  bool Fails(Call call);
  std::string HandleName(ConsoleHandle handle) const;
  bool IsKnown(ConsoleHandle handle) const;
  void Record(std::string call);

  std::map<int32_t, ConsoleHandle> stdHandles_;
  uint32_t outputCodePage_ = Utf8CodePage;
  std::map<ConsoleHandle, ScreenBuffer> screenBuffers_;
  std::deque<std::string> input_;
  std::map<Call, std::vector<Failure>> failures_;
  std::map<Call, int> counts_;
  uint32_t failedWriteError_ = 0;
  uint32_t lastError_ = 0;

  std::vector<std::string> calls_;
  std::string transcript_;
  std::string output_;
  std::string errorOutput_;
  std::vector<uint32_t> writeSizes_;
  CallSequence* sequence_ = nullptr;
};

}  // namespace zandrel
