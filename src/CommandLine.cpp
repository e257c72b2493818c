#include "CommandLine.h"

namespace zandrel {

namespace {

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

bool IsAsciiLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

bool MatchesOption(std::u16string_view argument, std::u16string_view option) {
  if (argument.size() != option.size()) return false;
  for (size_t i = 0; i < option.size(); ++i) {
    const char16_t a = argument[i];
    const char16_t o = option[i];
    if (a == o) continue;
    if (!IsAsciiLetter(o) || !IsAsciiLetter(a) || AsciiLower(a) != AsciiLower(o)) return false;
  }
  return true;
}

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
