// The process entry: hands the arguments, as UTF-16, and the operating system's interfaces
// to the main flow.
#include <string>
#include <vector>

#include "Program.h"
#include "platform/os/SystemPlatform.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  zandrel::SystemPlatform platform;
  return zandrel::Program::Main(arguments, platform.Apis());
}
#else
#include "platform/runtime/Utf.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(zandrel::Utf8ToUtf16(argv[i]));
  zandrel::SystemPlatform platform;
  return zandrel::Program::Main(arguments, platform.Apis());
}
#endif
