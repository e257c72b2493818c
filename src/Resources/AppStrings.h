#pragma once

#include <string>

#include "platform/culture/LocaleServices.h"

namespace zandrel {

// The catalogue's user-facing texts. Each getter looks its key up in the user-interface
// culture of that moment; the catalogue never remembers a culture.
class AppStrings {
 public:
  static std::u16string HelpUsage(const LocaleServices& locale);
  static std::u16string HelpUsageCmd(const LocaleServices& locale);
  static std::u16string HelpArguments(const LocaleServices& locale);
  static std::u16string HelpArgDays(const LocaleServices& locale);
  static std::u16string HelpOptions(const LocaleServices& locale);
  static std::u16string HelpOptCsv(const LocaleServices& locale);
  static std::u16string HelpOptJson(const LocaleServices& locale);
  static std::u16string HelpOptHelp(const LocaleServices& locale);
  static std::u16string ErrorAccessDenied(const LocaleServices& locale);
  static std::u16string ErrorLogNotFound(const LocaleServices& locale);
  static std::u16string PressEnterToExit(const LocaleServices& locale);
};

}  // namespace zandrel
