#include "platform/console/Console.h"

#include <algorithm>
#include <array>

#include "platform/os/WindowsError.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {

namespace {

bool IsNoHandle(ConsoleHandle handle) {
  return handle == 0 || handle == ConsoleApi::InvalidHandle;
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

Console::Console(ConsoleApi& api) : api_(api) {}

void Console::WriteLine(std::u16string_view text) {
  Write(text);
}

void Console::WriteEmptyLine() {
  Write({});
}

// Works like a stream writer with a 256-character buffer that flushes after every call: the
// buffer is encoded and written each time it is full and more text follows, and once more at
// the end. Every call ends with CR LF.
void Console::Write(std::u16string_view text) {
  if (!OpenOutput()) return;
  std::array<char16_t, OutputBufferChars> buffer;
  size_t used = 0;
  // A high surrogate that ends one chunk is encoded with the low surrogate that starts the
  // next, so a pair split by the buffer stays one character.
  char16_t heldHighSurrogate = 0;
  auto put = [&](std::u16string_view piece) {
    while (!piece.empty()) {
      if (used == buffer.size()) {
        Emit({buffer.data(), used}, heldHighSurrogate);
        used = 0;
      }
      const size_t n = std::min(buffer.size() - used, piece.size());
      std::copy_n(piece.begin(), n, buffer.begin() + used);
      used += n;
      piece.remove_prefix(n);
    }
  };
  put(text);
  put(u"\r\n");
  Emit({buffer.data(), used}, heldHighSurrogate);
}

bool Console::OpenOutput() {
  if (!outputOpened_) {
    outputOpened_ = true;
    const ConsoleHandle handle = api_.GetStdHandle(ConsoleApi::StdOutputHandle);
    if (IsNoHandle(handle)) return false;
    // A handle that cannot take a zero-length write cannot take any: treat it as absent.
    const char probe = 0;
    uint32_t written = 0;
    if (!api_.WriteFile(handle, &probe, 0, &written)) return false;
    output_ = handle;
    outputCodePage_ = api_.GetConsoleOutputCP();
  }
  return output_ != 0;
}

void Console::Emit(std::u16string_view chars, char16_t& heldHighSurrogate) {
  std::u16string chunk;
  if (heldHighSurrogate != 0) chunk.push_back(heldHighSurrogate);
  chunk.append(chars);
  heldHighSurrogate = 0;
  if (!chunk.empty() && IsHighSurrogate(chunk.back())) {
    heldHighSurrogate = chunk.back();
    chunk.pop_back();
  }
  if (chunk.empty()) return;
  const std::string bytes = Encode(chunk);
  if (bytes.empty()) return;
  uint32_t written = 0;
  if (api_.WriteFile(output_, bytes.data(), static_cast<uint32_t>(bytes.size()), &written)) {
    return;
  }
  const uint32_t error = api_.GetLastError();
  // Whoever read our output has gone; the text has nowhere to go.
  if (error == WindowsError::BrokenPipe || error == WindowsError::NoData ||
      error == WindowsError::PipeNotConnected) {
    return;
  }
  throw IoError("Writing to standard output failed", error);
}

std::string Console::Encode(std::u16string_view chars) {
  if (outputCodePage_ == ConsoleApi::Utf8CodePage) return Utf16ToUtf8(chars);
  // No code page takes more than a few bytes per UTF-16 unit, escapes included.
  std::string bytes(chars.size() * 8 + 16, '\0');
  const int length =
      api_.WideCharToMultiByte(outputCodePage_, 0, chars.data(), static_cast<int>(chars.size()),
                               bytes.data(), static_cast<int>(bytes.size()));
  if (length <= 0) throw IoError("Encoding the output text failed", api_.GetLastError());
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

void Console::SetForegroundColor(int color) {
  if (color < 0 || color > 15) {
    throw OutOfRangeError("The console colour " + std::to_string(color) +
                          " is outside the range 0 to 15");
  }
  const ConsoleHandle output = api_.GetStdHandle(ConsoleApi::StdOutputHandle);
  if (output == ConsoleApi::InvalidHandle) return;
  const std::optional<uint16_t> attributes = ReadAttributes(output);
  if (!attributes) return;
  // The result is ignored: on redirected output the call fails and nothing changes.
  api_.SetConsoleTextAttribute(output, static_cast<uint16_t>((*attributes & 0xFFF0) | color));
}

void Console::ResetColor() {
  const ConsoleHandle output = api_.GetStdHandle(ConsoleApi::StdOutputHandle);
  if (output == ConsoleApi::InvalidHandle) return;
  if (!defaultColors_ && !ReadAttributes(output)) return;
  api_.SetConsoleTextAttribute(output, *defaultColors_);
}

// Output may be redirected while standard error or input is still the console, so those are
// asked as well. The first attribute read is the colours to restore.
std::optional<uint16_t> Console::ReadAttributes(ConsoleHandle output) {
  uint16_t attributes = 0;
  if (!api_.GetConsoleScreenBufferInfo(output, &attributes) &&
      !api_.GetConsoleScreenBufferInfo(api_.GetStdHandle(ConsoleApi::StdErrorHandle),
                                       &attributes) &&
      !api_.GetConsoleScreenBufferInfo(api_.GetStdHandle(ConsoleApi::StdInputHandle),
                                       &attributes)) {
    const uint32_t error = api_.GetLastError();
    // No console at all: colours are simply not available.
    if (error == WindowsError::InvalidHandle) return std::nullopt;
    throw IoError("Reading the console colours failed", error);
  }
  if (!defaultColors_) defaultColors_ = static_cast<uint8_t>(attributes & 0xFF);
  return attributes;
}

// CR and LF are single bytes that never occur inside a multi-byte character of a console code
// page, so the line end is found in the bytes, and the text, which nobody reads, is dropped as
// the scan passes it: endless input without a line end is read in one block of memory.
bool Console::ReadLine() {
  if (!OpenInput()) return false;
  bool readText = false;
  while (true) {
    if (inputPosition_ == inputLength_ && !FillInput()) return readText;
    if (lineFeedAfterCr_) {
      lineFeedAfterCr_ = false;
      if (inputBuffer_[inputPosition_] == '\n') {
        ++inputPosition_;
        continue;
      }
    }
    const char* const begin = inputBuffer_.data() + inputPosition_;
    const char* const end = inputBuffer_.data() + inputLength_;
    const char* const lineEnd =
        std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
    inputPosition_ = static_cast<size_t>(lineEnd - inputBuffer_.data());
    if (lineEnd == end) {
      readText = true;
      continue;
    }
    ++inputPosition_;
    // The line ends at the CR. A LF already read goes with it; one not yet read is not waited
    // for, but dropped if it is the next byte to come, so CR LF stays one line end.
    if (*lineEnd == '\r') {
      if (inputPosition_ == inputLength_) {
        lineFeedAfterCr_ = true;
      } else if (inputBuffer_[inputPosition_] == '\n') {
        ++inputPosition_;
      }
    }
    return true;
  }
}

bool Console::OpenInput() {
  if (!inputOpened_) {
    inputOpened_ = true;
    const ConsoleHandle handle = api_.GetStdHandle(ConsoleApi::StdInputHandle);
    if (IsNoHandle(handle)) return false;
    input_ = handle;
  }
  return input_ != 0;
}

// Replaces the consumed block with the next one; false at the end of input.
bool Console::FillInput() {
  inputPosition_ = 0;
  inputLength_ = 0;
  uint32_t read = 0;
  if (!api_.ReadFile(input_, inputBuffer_.data(), InputBufferBytes, &read)) {
    const uint32_t error = api_.GetLastError();
    if (error != WindowsError::BrokenPipe && error != WindowsError::NoData) {
      throw IoError("Reading from standard input failed", error);
    }
    read = 0;
  }
  inputLength_ = std::min(read, InputBufferBytes);
  return inputLength_ != 0;
}

}  // namespace zandrel
