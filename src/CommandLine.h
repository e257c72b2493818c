#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
// nothing else folded.
bool MatchesOption(std::u16string_view argument, std::u16string_view option);

// Examines every argument in order: options set their flags, anything else that reads as a
// number in the culture replaces the day count, the rest is ignored without a message.
RunOptions ScanArguments(const std::vector<std::u16string>& arguments, const CultureInfo& culture);

}  // namespace zandrel
