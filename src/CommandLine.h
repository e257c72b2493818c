#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/culture/CultureInfo.h"

namespace zandrel {

enum class OutputForm { Table, Csv, Json };

// What the command line asks for.
struct RunOptions {
  int32_t Days = 30;
  bool HelpRequested = false;
  bool CsvRequested = false;
  bool JsonRequested = false;

  OutputForm Form() const {
    return JsonRequested ? OutputForm::Json : CsvRequested ? OutputForm::Csv : OutputForm::Table;
  }
};

// True when the argument is the option text, with ASCII letters matched in either case and
// nothing else folded. The argument's code units may be of any width: the options are ASCII, so
// a unit outside it never matches.
template <typename Unit>
bool MatchesOption(std::basic_string_view<Unit> argument, std::u16string_view option) {
  if (argument.size() != option.size()) return false;
  for (size_t i = 0; i < option.size(); ++i) {
    const auto a = static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(argument[i]));
    const char32_t o = option[i];
    const bool letter = (o >= U'A' && o <= U'Z') || (o >= U'a' && o <= U'z');
    if (a != o && !(letter && (a | 0x20) == (o | 0x20))) return false;
  }
  return true;
}

inline bool MatchesOption(std::u16string_view argument, std::u16string_view option) {
  return MatchesOption<char16_t>(argument, option);
}

// Whether the process's own arguments, not yet converted, leave the table form chosen: none asks
// for CSV or JSON. For a failure before the arguments could be converted.
template <typename Unit>
bool LeavesTableForm(int count, const Unit* const* arguments) {
  for (int i = 1; i < count; ++i) {
    const std::basic_string_view<Unit> argument(arguments[i]);
    if (MatchesOption(argument, u"--csv") || MatchesOption(argument, u"--json")) return false;
  }
  return true;
}

// Examines every argument in order: options set their flags, anything else that reads as a
// number in the culture replaces the day count, the rest is ignored without a message.
RunOptions ScanArguments(const std::vector<std::u16string>& arguments, const CultureInfo& culture);

}  // namespace zandrel
