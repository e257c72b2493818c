/*
 * Turns the argument list into run options in one pass: each option only ever sets its flag, and
 * each argument that reads as a number replaces the day count.
 */
#include "CommandLine.h"

namespace zandrel {

RunOptions ScanArguments(const std::vector<std::u16string>& arguments, const CultureInfo& culture) {
  RunOptions options;
  for (const std::u16string& argument : arguments) {
    if (MatchesOption(argument, u"--help") || MatchesOption(argument, u"-h")) {
      options.HelpRequested = true;
    } else if (MatchesOption(argument, u"--csv")) {
      options.CsvRequested = true;
    } else if (MatchesOption(argument, u"--json")) {
      options.JsonRequested = true;
    } else if (auto days = culture.ParseInt32(argument)) {
      options.Days = *days;
    }
  }
  return options;
}

}  // namespace zandrel
