/*
 * Each getter passes its key to Get, which asks the program-wide text lookup for that key under
 * the current UI culture name. A key found in no reachable set comes back as an empty string
 * rather than failing.
 */
#include "Resources/AppStrings.h"

#include "Resources/TextLookup.h"

namespace zandrel {
namespace {

// The culture name is read anew on every call, so a change of UI culture between two getters takes
// effect at once.
std::u16string Get(std::u16string_view key, const LocaleServices& locale) {
  // Every set holds every key, so a missing text cannot happen with the sets we ship.
  return TextLookup::Program().GetString(key, locale.CurrentUICultureName()).value_or(u"");
}

}  // namespace

std::u16string AppStrings::HelpUsage(const LocaleServices& l) {
  return Get(u"HelpUsage", l);
}
// The text holds a {0} placeholder, which WriteHelp fills with the program name.
std::u16string AppStrings::HelpUsageCmd(const LocaleServices& l) {
  return Get(u"HelpUsageCmd", l);
}
std::u16string AppStrings::HelpArguments(const LocaleServices& l) {
  return Get(u"HelpArguments", l);
}
std::u16string AppStrings::HelpArgDays(const LocaleServices& l) {
  return Get(u"HelpArgDays", l);
}
std::u16string AppStrings::HelpOptions(const LocaleServices& l) {
  return Get(u"HelpOptions", l);
}
std::u16string AppStrings::HelpOptCsv(const LocaleServices& l) {
  return Get(u"HelpOptCsv", l);
}
std::u16string AppStrings::HelpOptJson(const LocaleServices& l) {
  return Get(u"HelpOptJson", l);
}
std::u16string AppStrings::HelpOptHelp(const LocaleServices& l) {
  return Get(u"HelpOptHelp", l);
}
// The shipped texts begin with their own error label, and ReportFailure writes them unchanged.
std::u16string AppStrings::ErrorAccessDenied(const LocaleServices& l) {
  return Get(u"ErrorAccessDenied", l);
}
std::u16string AppStrings::ErrorLogNotFound(const LocaleServices& l) {
  return Get(u"ErrorLogNotFound", l);
}
std::u16string AppStrings::PressEnterToExit(const LocaleServices& l) {
  return Get(u"PressEnterToExit", l);
}

}  // namespace zandrel
