// The process entry: hands the arguments, as UTF-16, and the operating system's interfaces
// to the main flow.
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Program.h"
#include "platform/os/EmergencyConsole.h"
#include "platform/os/SystemPlatform.h"
#include "platform/runtime/Utf.h"

namespace {

// Setting up the platform and converting the arguments come before the main flow can report a
// failure, so memory running out there is told here, in the same line and with the same exit
// code; in the table form the run waits for Enter after it, as the main flow does.
template <typename Unit, typename Convert>
int Run(int argc, const Unit* const* argv, Convert convert) {
  try {
    zandrel::SystemPlatform platform;
    std::vector<std::u16string> arguments;
    arguments.reserve(argc > 1 ? static_cast<size_t>(argc - 1) : 0);
    for (int i = 1; i < argc; ++i) arguments.push_back(convert(argv[i]));
    return zandrel::Program::Main(arguments, platform.Apis());
  } catch (const std::bad_alloc&) {
    zandrel::EmergencyConsole::WriteError("Error: Out of memory\r\n");
    if (zandrel::LeavesTableForm(argc, argv)) zandrel::EmergencyConsole::ReadLine();
    return zandrel::ExitOtherFailure;
  }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  return Run(argc, argv, [](const wchar_t* argument) {
    return std::u16string(reinterpret_cast<const char16_t*>(argument));
  });
}
#else
int main(int argc, char** argv) {
  return Run(argc, argv, [](const char* argument) { return zandrel::Utf8ToUtf16(argument); });
}
#endif
