/*
 * Defines the neutral text set under the empty culture name. It is the set the program's lookup
 * probe returns when asked for an empty name.
 */
#include "Resources/TextSet.h"

namespace zandrel {

const TextSet& NeutralTextSet() {
  // Built once on the first call and returned by reference from then on. It holds all eleven keys
  // AppStrings asks for; the error texts start with "Error: " and HelpUsageCmd keeps its {0}
  // placeholder.
  static const TextSet set(
      u"", {
               {u"ErrorAccessDenied", u"Error: Access denied. Please run as Administrator."},
               {u"ErrorLogNotFound", u"Error: The specified event log was not found."},
               {u"HelpArgDays", u"[days] Number of past days to retrieve (default: 30)"},
               {u"HelpArguments", u"Arguments:"},
               {u"HelpOptCsv", u"--csv Output results in CSV format"},
               {u"HelpOptHelp", u"-h, --help Show this help message"},
               {u"HelpOptions", u"Options:"},
               {u"HelpOptJson", u"--json Output results in JSON format"},
               {u"HelpUsage", u"Usage:"},
               {u"HelpUsageCmd", u"{0}.exe [days] [options]"},
               {u"PressEnterToExit", u"Press Enter to exit."},
           });
  return set;
}

}  // namespace zandrel
