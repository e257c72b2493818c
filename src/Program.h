#pragma once

#include <string>
#include <vector>

#include "logon_source/AccountApi.h"
#include "logon_source/EventLogApi.h"
#include "platform/os/ConsoleApi.h"
#include "platform/os/IdentityApi.h"
#include "platform/os/LocaleApi.h"

namespace zandrel {

// The operating-system interfaces one run uses.
struct PlatformApis {
  ConsoleApi& Console;
  LocaleApi& Locale;
  EventLogApi& EventLog;
  AccountApi& Accounts;
  IdentityApi& Identity;
};

// Exit codes of a run.
enum ExitCode : int {
  ExitSuccess = 0,
  // Access denied or log not found, reported on standard output.
  ExitReportedFailure = 1,
  // Any other failure, told in one "Error: ..." line on standard error.
  ExitOtherFailure = 2,
};

// The whole run: identity, arguments, then the help page or the report.
class Program {
 public:
  // `arguments` are those after the program's own name, as UTF-16 texts.
  static int Main(const std::vector<std::u16string>& arguments, const PlatformApis& apis);
};

}  // namespace zandrel
