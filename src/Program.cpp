/*
 * Runs one invocation. Main reads the program identity and scans the arguments, then writes the
 * help page or hands over to RunReport. RunReport builds the query text, opens the System log,
 * reads and pairs the logon records into rows, and writes the rows in the chosen form. Access
 * denied and log not found are caught in RunReport, shown in red on standard output, and end with
 * exit code 1. Any other std::exception that reaches Main becomes one "Error:" line on standard
 * error and exit code 2. In table form both failure paths then wait for a line of input.
 */
#include "Program.h"

#include <exception>
#include <new>
#include <optional>

#include "CommandLine.h"
#include "CsvOutput.h"
#include "JsonOutput.h"
#include "ProgramIdentity.h"
#include "Resources/AppStrings.h"
#include "TableOutput.h"
#include "logon_source/EventLogFailure.h"
#include "logon_source/GetLogonEvents.h"
#include "logon_source/LogonQuery.h"
#include "platform/console/Console.h"
#include "platform/console/ErrorOutput.h"
#include "platform/culture/LocaleServices.h"
#include "platform/runtime/Utf.h"
#include "report/QueryWindow.h"
#include "report/SessionPairing.h"

namespace zandrel {

namespace {

// Replaces every "{0}" with value. The search resumes after the inserted text, so a value that
// itself holds "{0}" is not expanded again; "{0}.exe" with "Zandrel" gives "Zandrel.exe".
std::u16string Fill(std::u16string text, std::u16string_view value) {
  const std::u16string_view placeholder = u"{0}";
  for (size_t at = text.find(placeholder); at != std::u16string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

void WriteHelp(Console& console, const LocaleServices& locale, const ProgramIdentity& identity) {
  console.WriteLine(identity.Name + u" Ver." + identity.Version);
  console.WriteLine(u"Company: " + identity.Company);
  console.WriteEmptyLine();
  console.WriteLine(AppStrings::HelpUsage(locale));
  console.WriteLine(Fill(AppStrings::HelpUsageCmd(locale), identity.Name));
  console.WriteEmptyLine();
  console.WriteLine(AppStrings::HelpArguments(locale));
  console.WriteLine(AppStrings::HelpArgDays(locale));
  console.WriteEmptyLine();
  console.WriteLine(AppStrings::HelpOptions(locale));
  console.WriteLine(AppStrings::HelpOptCsv(locale));
  console.WriteLine(AppStrings::HelpOptJson(locale));
  console.WriteLine(AppStrings::HelpOptHelp(locale));
}

// Access denied and log not found: the catalogue's text in red on standard output.
void ReportFailure(Console& console, const std::u16string& text, OutputForm form) {
  // The colour is reset right after the one line, so the wait for input that may follow uses the
  // default colour.
  console.SetForegroundColor(12);
  console.WriteLine(text);
  console.ResetColor();
  // Only the table form waits for input; CSV and JSON runs end without reading.
  if (form == OutputForm::Table) console.ReadLine();
}

// Reads the log and pairs every record as it arrives; the sequence is finished as soon as
// reading ends, whichever way it ends.
SessionEventList ReadAndPair(LogonQuery& query, AccountApi& accounts) {
  PairingState state;
  LogonEventSequence events = GetLogonEvents(query, accounts);
  LogonEventSequence& reader = events.Begin();
  try {
    while (reader.MoveNext()) PairRecord(state, *reader.Current());
  } catch (...) {
    reader.Dispose();
    throw;
  }
  reader.Dispose();
  return std::move(state.Rows);
}

int RunReport(const RunOptions& options, const PlatformApis& apis, Console& console,
              const LocaleServices& locale, const ProgramIdentity& identity) {
  // Taken before the try so the handlers below know whether to wait for input.
  const OutputForm form = options.Form();
  // Owned from its opening to the end of the run, and released last on every path.
  std::optional<LogonQuery> query;
  try {
    const std::u16string text = BuildLogonQuery(options.Days, locale.LocalNow());
    // Emplaced only after the query text is built, so a throw while building it leaves nothing to
    // release.
    query.emplace(LogonQuery::Open(apis.EventLog, locale, u"System", text));
    const SessionEventList rows = ReadAndPair(*query, apis.Accounts);
    switch (form) {
      case OutputForm::Json:
        WriteJson(console, &rows);
        break;
      case OutputForm::Csv:
        WriteCsv(console, locale.CurrentCulture(), rows);
        break;
      case OutputForm::Table:
        WriteTable(console, locale.CurrentCulture(), locale, rows, identity);
        break;
    }
    query->Release();
    return ExitSuccess;
  } catch (const AccessDeniedError&) {
    ReportFailure(console, AppStrings::ErrorAccessDenied(locale), form);
  } catch (const LogNotFoundError&) {
    ReportFailure(console, AppStrings::ErrorLogNotFound(locale), form);
  }
  if (query) query->Release();
  return ExitReportedFailure;
}

}  // namespace

int Program::Main(const std::vector<std::u16string>& arguments, const PlatformApis& apis) {
  Console console(apis.Console);
  LocaleServices locale(apis.Locale);
  // Stays Table until the arguments are scanned, so a failure while reading the identity still
  // ends with the wait for input.
  OutputForm form = OutputForm::Table;
  std::string failure;
  try {
    const ProgramIdentity identity =
        ProgramIdentity::FromMetadata(apis.Identity.ReadVersionMetadata());
    const RunOptions options = ScanArguments(arguments, locale.CurrentCulture());
    form = options.Form();
    if (options.HelpRequested) {
      WriteHelp(console, locale, identity);
      // The help page needs no log, so no query is built or opened.
      return ExitSuccess;
    }
    return RunReport(options, apis, console, locale, identity);
  } catch (const std::bad_alloc&) {
    failure = "Out of memory";
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // Written to standard error through the raw console interface rather than through the Console
  // wrapper.
  WriteErrorLine(apis.Console, u"Error: " + Utf8ToUtf16(failure));
  if (form == OutputForm::Table) {
    try {
      console.ReadLine();
    } catch (const std::exception&) {
      // The console itself may be what failed; the run ends all the same.
    }
  }
  return ExitOtherFailure;
}

}  // namespace zandrel
