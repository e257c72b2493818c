/*
 * Plays a Windows console for tests. Each ConsoleApi call is first recorded as text, then counted
 * by Fails against the failure scripts, then answered from the scripted state. The other calls
 * accept a handle only while it is one of the standard-handle values, so SetStdHandle decides both
 * how handles are named in the record and where writes and reads go. Bytes written to standard
 * output go to both the output and the transcript; standard error has its own string.
 */
#include "fakes/FakeConsoleApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/WindowsError.h"
#include "platform/runtime/Utf.h"

namespace zandrel {

namespace {

// Gives at least `digits` upper-case hex digits and more when the value needs them, so Hex(0x10B,
// 2) gives "10B"; 16 chars hold any 32-bit value.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Copies a conversion's result out as the Windows conversions do: the size alone for a size
// query, 0 and 122 for too small an output.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& result, Unit* out, int outSize, uint32_t& lastError) {
  // For a 5-unit result: outSize 0 gives 5 and leaves `out` untouched, outSize 3 gives 0, and
  // outSize 5 or more copies 5 units with no terminator added.
  const int length = static_cast<int>(result.size());
  if (outSize == 0) return length;
  if (length > outSize) {
    lastError = WindowsError::InsufficientBuffer;
    return 0;
  }
  std::copy(result.begin(), result.end(), out);
  return length;
}

}  // namespace

// Standard input gets a screen-buffer entry that carries an error, so its attribute calls fail
// with InvalidHandle. Output and error keep the default 0x07.
FakeConsoleApi::FakeConsoleApi() {
  stdHandles_[StdInputHandle] = InputHandle;
  stdHandles_[StdOutputHandle] = OutputHandle;
  stdHandles_[StdErrorHandle] = ErrorHandle;
  screenBuffers_[OutputHandle] = {};
  screenBuffers_[ErrorHandle] = {};
  screenBuffers_[InputHandle] = {0, WindowsError::InvalidHandle};
}

void FakeConsoleApi::SetStdHandle(int32_t which, ConsoleHandle handle) {
  stdHandles_[which] = handle;
}

void FakeConsoleApi::SetOutputCodePage(uint32_t codePage) {
  outputCodePage_ = codePage;
}

void FakeConsoleApi::SetAttributes(ConsoleHandle handle, uint16_t attributes) {
  // Also clears an error set by FailAttributes or RedirectOutput. The handle still has to be a
  // standard handle for the attribute calls to use it.
  screenBuffers_[handle] = {attributes, 0};
}

void FakeConsoleApi::FailAttributes(ConsoleHandle handle, uint32_t error) {
  screenBuffers_[handle] = {0, error};
}

void FakeConsoleApi::RedirectOutput() {
  FailAttributes(OutputHandle, WindowsError::InvalidHandle);
}

void FakeConsoleApi::SetInput(std::string bytes) {
  input_.clear();
  // An empty text adds no piece, so the first read already gives the end.
  if (!bytes.empty()) input_.push_back(std::move(bytes));
}

void FakeConsoleApi::SetInputPieces(const std::vector<std::string>& pieces) {
  input_.clear();
  for (const std::string& piece : pieces) {
    // Empty pieces are dropped because reading one gives 0 bytes, which callers take as the end of
    // input before the later pieces.
    if (!piece.empty()) input_.push_back(piece);
  }
}

void FakeConsoleApi::FailCall(Call call, uint32_t error) {
  FailFromNthCall(call, 1, error);
}

void FakeConsoleApi::FailNthCall(Call call, int n, uint32_t error) {
  failures_[call].push_back({n, n, error});
}

void FakeConsoleApi::FailFromNthCall(Call call, int n, uint32_t error) {
  failures_[call].push_back({n, 0, error});
}

void FakeConsoleApi::FailWrites(uint32_t error) {
  failedWriteError_ = error;
}

std::string FakeConsoleApi::Output() const {
  return output_;
}

std::string FakeConsoleApi::Transcript() const {
  return transcript_;
}

std::string FakeConsoleApi::ErrorOutput() const {
  return errorOutput_;
}

std::vector<uint32_t> FakeConsoleApi::WriteSizes() const {
  return writeSizes_;
}

int FakeConsoleApi::CallCount(Call call) const {
  const auto found = counts_.find(call);
  return found == counts_.end() ? 0 : found->second;
}

bool FakeConsoleApi::Fails(Call call) {
  // The call is counted before the scripts are looked at, so successful calls count too, and n in
  // FailNthCall is the call's position among all calls of its kind.
  const int n = ++counts_[call];
  const auto found = failures_.find(call);
  if (found == failures_.end()) return false;
  // The latest matching script wins.
  for (auto failure = found->second.rbegin(); failure != found->second.rend(); ++failure) {
    // Example: FailFromNthCall(WriteFile, 2, 232) and then FailNthCall(WriteFile, 3, 112). Call 1
    // succeeds, call 3 fails with 112, and calls 2, 4 and later fail with 232.
    if (n >= failure->from && (failure->to == 0 || n <= failure->to)) {
      lastError_ = failure->error;
      return true;
    }
  }
  return false;
}

std::string FakeConsoleApi::HandleName(ConsoleHandle handle) const {
  // stdout is tested before stderr, so a handle set as both is named stdout. The constructor made
  // all three entries, so at() finds them.
  if (handle == 0 || handle == InvalidHandle) return std::to_string(handle);
  if (handle == stdHandles_.at(StdOutputHandle)) return "stdout";
  if (handle == stdHandles_.at(StdErrorHandle)) return "stderr";
  if (handle == stdHandles_.at(StdInputHandle)) return "stdin";
  return std::to_string(handle);
}

bool FakeConsoleApi::IsKnown(ConsoleHandle handle) const {
  // A screen-buffer entry alone does not make a handle usable; it must currently be the value of
  // some standard handle.
  if (handle == 0 || handle == InvalidHandle) return false;
  return std::any_of(stdHandles_.begin(), stdHandles_.end(),
                     [&](const auto& entry) { return entry.second == handle; });
}

void FakeConsoleApi::Record(std::string call) {
  if (sequence_ != nullptr) sequence_->Add("Console", call);
  calls_.push_back(std::move(call));
}

ConsoleHandle FakeConsoleApi::GetStdHandle(int32_t which) {
  Record("GetStdHandle(" + std::to_string(which) + ")");
  // Error 0: the process has no such handle, which GetStdHandle tells by NULL.
  if (Fails(Call::GetStdHandle)) return lastError_ == 0 ? 0 : InvalidHandle;
  // Any id the map does not hold fails with InvalidHandle as the last error.
  const auto found = stdHandles_.find(which);
  if (found == stdHandles_.end()) {
    lastError_ = WindowsError::InvalidHandle;
    return InvalidHandle;
  }
  return found->second;
}

uint32_t FakeConsoleApi::GetConsoleOutputCP() {
  Record("GetConsoleOutputCP()");
  return Fails(Call::GetConsoleOutputCP) ? 0 : outputCodePage_;
}

int FakeConsoleApi::WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text,
                                        int length, char* out, int outSize) {
  Record("WideCharToMultiByte(" + std::to_string(codePage) + ", " + std::to_string(flags) + ", " +
         std::to_string(length) + ")");
  if (Fails(Call::WideCharToMultiByte)) return 0;
  // -1: the text ends at its NUL, which is converted too.
  const std::u16string_view units =
      length < 0 ? std::u16string_view(text, std::char_traits<char16_t>::length(text) + 1)
                 : std::u16string_view(text, static_cast<size_t>(length));
  // With length -1 the NUL is converted too, so u"ab" gives 3 bytes and a result of 3.
  std::string bytes;
  if (codePage == Utf8CodePage) {
    bytes = Utf16ToUtf8(units);
  } else {
    for (char16_t unit : units) bytes.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  }
  return Deliver(bytes, out, outSize, lastError_);
}

bool FakeConsoleApi::WriteFile(ConsoleHandle handle, const void* bytes, uint32_t size,
                               uint32_t* written) {
  Record("WriteFile(" + HandleName(handle) + ", " + std::to_string(size) + ")");
  *written = 0;
  // A handle that is both stdout and stderr counts as output. The size is logged before the
  // failure scripts run, so failed writes still appear in WriteSizes.
  const bool toOutput = IsKnown(handle) && handle == stdHandles_[StdOutputHandle];
  const bool toError = IsKnown(handle) && handle == stdHandles_[StdErrorHandle];
  if (toOutput) writeSizes_.push_back(size);
  if (Fails(Call::WriteFile)) return false;
  if (!toOutput && !toError) {
    lastError_ = WindowsError::InvalidHandle;
    return false;
  }
  if (size > 0 && failedWriteError_ != 0) {
    lastError_ = failedWriteError_;
    return false;
  }
  const std::string_view text(static_cast<const char*>(bytes), size);
  // Attribute markers appear only in the transcript, and standard error never reaches it.
  if (toOutput) {
    output_.append(text);
    transcript_.append(text);
  } else {
    errorOutput_.append(text);
  }
  *written = size;
  return true;
}

bool FakeConsoleApi::ReadFile(ConsoleHandle handle, void* buffer, uint32_t size, uint32_t* read) {
  Record("ReadFile(" + HandleName(handle) + ", " + std::to_string(size) + ")");
  *read = 0;
  if (Fails(Call::ReadFile)) return false;
  if (!IsKnown(handle) || handle != stdHandles_[StdInputHandle]) {
    lastError_ = WindowsError::InvalidHandle;
    return false;
  }
  // With no pieces left, every read succeeds with 0 bytes, which is the end of input.
  if (input_.empty()) return true;
  std::string& piece = input_.front();
  // Reads take from the front piece only. With "hello" and size 3 the first read gives "hel", the
  // next gives "lo", and only then does the following piece start.
  const size_t n = std::min<size_t>(size, piece.size());
  std::memcpy(buffer, piece.data(), n);
  piece.erase(0, n);
  if (piece.empty()) input_.pop_front();
  *read = static_cast<uint32_t>(n);
  return true;
}

bool FakeConsoleApi::GetConsoleScreenBufferInfo(ConsoleHandle handle, uint16_t* attributes) {
  Record("GetConsoleScreenBufferInfo(" + HandleName(handle) + ")");
  if (Fails(Call::GetConsoleScreenBufferInfo)) return false;
  const auto found = screenBuffers_.find(handle);
  if (!IsKnown(handle) || found == screenBuffers_.end()) {
    lastError_ = WindowsError::InvalidHandle;
    return false;
  }
  if (found->second.error != 0) {
    lastError_ = found->second.error;
    return false;
  }
  *attributes = found->second.attributes;
  return true;
}

bool FakeConsoleApi::SetConsoleTextAttribute(ConsoleHandle handle, uint16_t attributes) {
  Record("SetConsoleTextAttribute(" + HandleName(handle) + ", 0x" + Hex(attributes, 2) + ")");
  if (Fails(Call::SetConsoleTextAttribute)) return false;
  const auto found = screenBuffers_.find(handle);
  if (!IsKnown(handle) || found == screenBuffers_.end()) {
    lastError_ = WindowsError::InvalidHandle;
    return false;
  }
  if (found->second.error != 0) {
    lastError_ = found->second.error;
    return false;
  }
  found->second.attributes = attributes;
  if (handle == stdHandles_[StdOutputHandle]) {
    // Only the low byte is shown, so attributes 0x10B give "[attr 0B]" here while the call record
    // shows 0x10B.
    transcript_ += "[attr " + Hex(attributes & 0xFF, 2) + "]";
  }
  return true;
}

uint32_t FakeConsoleApi::GetLastError() {
  Record("GetLastError()");
  return lastError_;
}

}  // namespace zandrel
