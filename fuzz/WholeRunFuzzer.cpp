// The whole run of the Linux program over any System.xml, in each output form, as the stand-in
// serves it (only the console is scripted, to see both streams): the run ends with exit code 0
// and its output form whole, 1 with the red line alone, or 2 with nothing on standard output and
// one "Error:" line on standard error. The JSON text parses; the three forms agree on how the
// run ends, but for a date that the culture's calendar cannot write. No output holds a C0
// control but tab, CR and LF, whatever the log holds: an escape sequence cannot get through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "EventLogFolder.h"
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "Program.h"
#include "ProgramIdentity.h"
#include "Resources/AppStrings.h"
#include "fakes/FakeConsoleApi.h"
#include "platform/culture/LocaleServices.h"
#include "platform/posix/BuildIdentityApi.h"
#include "platform/posix/PosixAccountApi.h"
#include "platform/posix/PosixEventLogApi.h"
#include "platform/posix/PosixLocaleApi.h"
#include "platform/runtime/Utf.h"
#include "report/json/StrictJsonParser.h"

namespace zandrel::fuzz {
namespace {

struct Culture {
  const char* lang;
  // Whether its calendar writes every date of the log's range, 1601 to 9999.
  bool wholeRange;
};

constexpr Culture Cultures[] = {
    {"en_US.UTF-8", true},
    {"ja_JP.UTF-8", true},
    {"C", true},
    {"th_TH.UTF-8@calendar=buddhist", true},
    {"ko_KR.UTF-8@calendar=dangi", true},
    {"fa_IR.UTF-8@calendar=persian", true},
    {"ar_SA.UTF-8@calendar=islamic", true},
    {"ja_JP.UTF-8@calendar=japanese", false},
    {"zh_TW.UTF-8@calendar=roc", false},
    {"ar_SA.UTF-8@calendar=islamic-umalqura", false},
    {"he_IL.UTF-8@calendar=hebrew", false},
};

constexpr const char* Zones[] = {
    "UTC",           "Asia/Tokyo", "America/New_York", "Europe/Amsterdam", "Australia/Lord_Howe",
    "Asia/Kathmandu"};

constexpr const char16_t* Days[] = {u"700000", u"30", u"-1", u"3652059"};

struct Run {
  int exitCode;
  std::string output;
  std::string transcript;
  std::string error;
};

Run RunProgram(const std::vector<std::u16string>& arguments) {
  FakeConsoleApi console;
  PosixLocaleApi locale;
  PosixEventLogApi eventLog;
  PosixAccountApi accounts;
  BuildIdentityApi identity;
  const int exitCode =
      Program::Main(arguments, PlatformApis{console, locale, eventLog, accounts, identity});
  return Run{exitCode, console.Output(), console.Transcript(), console.ErrorOutput()};
}

bool IsRedLine(const Run& run) {
  PosixLocaleApi api;
  const LocaleServices locale(api);
  for (const std::u16string& text :
       {AppStrings::ErrorAccessDenied(locale), AppStrings::ErrorLogNotFound(locale)}) {
    const std::string line = Utf16ToUtf8(text) + "\r\n";
    if (run.output == line && run.transcript == "[attr 0C]" + line + "[attr 07]") return true;
  }
  return false;
}

void CheckJson(const std::string& output) {
  Require(output.ends_with("\r\n"), "the JSON text is one line");
  for (char c : output) Require(static_cast<unsigned char>(c) < 0x80, "the JSON text is ASCII");
  const jsontest::JsonValue document =
      jsontest::StrictJsonParser::Parse(std::string_view(output).substr(0, output.size() - 2));
  Require(document.kind == jsontest::JsonValue::Kind::Array, "the JSON text is an array");
  using Kind = jsontest::JsonValue::Kind;
  for (const jsontest::JsonValue& row : document.elements) {
    Require(row.kind == Kind::Object && row.members.size() == 4 && row.members[0].name == u"Time" &&
                row.members[1].name == u"Action" && row.members[2].name == u"UserName" &&
                row.members[3].name == u"DurationMinutes",
            "a row has its four members in order");
    const jsontest::JsonValue& action = row[u"Action"];
    const jsontest::JsonValue& duration = row[u"DurationMinutes"];
    Require(row[u"Time"].kind == Kind::String && row[u"UserName"].kind == Kind::String,
            "a row has a time and a user name");
    Require((action.text == u"Logon" && duration.kind == Kind::Null) ||
                (action.text == u"Logoff" &&
                 (duration.kind == Kind::Null || duration.kind == Kind::Number)),
            "a row is a logon, or a logoff with or without its stay");
  }
}

void Check(const Run& run, OutputForm form) {
  Require(run.exitCode >= 0 && run.exitCode <= 2, "the exit code is 0, 1 or 2");
  if (run.exitCode == 1) {
    Require(IsRedLine(run) && run.error.empty(), "exit code 1 comes with the red line alone");
    return;
  }
  if (run.exitCode == 2) {
    Require(run.output.empty(), "exit code 2 writes nothing on standard output");
    Require(run.error.starts_with("Error: ") && run.error.ends_with("\r\n") &&
                run.error.find_first_of("\r\n") == run.error.size() - 2,
            "exit code 2 writes one Error: line on standard error");
    return;
  }
  Require(run.error.empty(), "a run that succeeds writes nothing on standard error");
  for (char c : run.output) {
    const auto byte = static_cast<unsigned char>(c);
    Require(byte >= 0x20 || c == '\t' || c == '\r' || c == '\n',
            "the output holds no C0 control but tab, CR and LF");
  }
  switch (form) {
    case OutputForm::Json:
      CheckJson(run.output);
      break;
    case OutputForm::Csv:
      Require(run.output.starts_with("Time,Action,UserName,DurationMinutes\r\n") &&
                  run.output.ends_with("\r\n"),
              "the CSV text has its header and whole lines");
      break;
    case OutputForm::Table: {
      BuildIdentityApi api;
      const ProgramIdentity identity = ProgramIdentity::FromMetadata(api.ReadVersionMetadata());
      const std::string footer = Utf16ToUtf8(u"\r\n" + identity.Company + u"\r\n" + identity.Name +
                                             u" Ver." + identity.Version + u"\r\n");
      Require(run.output.find(footer) != std::string::npos && run.output.ends_with("\r\n"),
              "the table ends with its footer and prompt");
      break;
    }
  }
}

}  // namespace
}  // namespace zandrel::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
  zandrel::fuzz::EventLogFolder::Instance().Write("accounts.tsv",
                                                  "S-1-5-21-1-2-3-1001\tDESK-01\tuser01\t1\n"
                                                  "S-1-5-21-1-2-3-1002\t\tguest\t1\n");
  return 0;
}

// The input: the culture, the zone and the day count to choose, then the System.xml.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zandrel;
  using zandrel::fuzz::Require;
  fuzz::FuzzInput input(data, size);
  const fuzz::Culture& culture = fuzz::Cultures[input.Byte() % std::size(fuzz::Cultures)];
  setenv("LANG", culture.lang, 1);
  setenv("TZ", fuzz::Zones[input.Byte() % std::size(fuzz::Zones)], 1);
  const std::u16string days = fuzz::Days[input.Byte() % std::size(fuzz::Days)];
  fuzz::EventLogFolder::Instance().Write("System.xml", input.RestAsBytes());

  const fuzz::Run json = fuzz::RunProgram({days, u"--json"});
  fuzz::Check(json, OutputForm::Json);
  const fuzz::Run csv = fuzz::RunProgram({u"--csv", days});
  fuzz::Check(csv, OutputForm::Csv);
  const fuzz::Run table = fuzz::RunProgram({days});
  fuzz::Check(table, OutputForm::Table);
  Require(csv.exitCode == table.exitCode && csv.error == table.error,
          "the table and the CSV text end the run alike");
  // The JSON text does not depend on the culture; only a date beyond the calendar fails the
  // other two.
  Require((json.exitCode == csv.exitCode && json.error == csv.error) ||
              (!culture.wholeRange && json.exitCode == 0 && csv.exitCode == 2),
          "the output form does not change how the run ends");
  return 0;
}
