/*
 * Runs Program::Main against fakes for the console, locale, event log, accounts and identity, and
 * checks its output, exit codes and console reads. Exit code 0 ends a help page or report. Access
 * denied and log-not-found errors give 1, with the message written in colour on standard output.
 * Other failures give 2, with the message on standard error. Only the table format waits for
 * Enter; CSV, JSON and help runs with a format option never read a line. The fixture also checks
 * that every event log handle and account buffer is released, with the query handle closed last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Program.h"
#include "fakes/FakeAccountApi.h"
#include "fakes/FakeConsoleApi.h"
#include "fakes/FakeEventLogApi.h"
#include "fakes/FakeLocaleApi.h"
#include "logon_source/FileTime.h"

namespace zandrel {
namespace {

class FakeIdentityApi : public IdentityApi {
 public:
  VersionMetadata ReadVersionMetadata() override {
    // Fixed metadata produces the "Zandrel Ver.26.6.13.0" and "Ostrelle" lines in the expected
    // texts.
    return {u"Zandrel", std::array<uint16_t, 4>{26, 6, 13, 0}, u"Ostrelle"};
  }
};

uint64_t FileTime(int y, int mo, int d, int h, int mi, int s) {
  // Converts UTC parts to a FILETIME count of 100 ns ticks since FileTimeOriginTicks.
  return static_cast<uint64_t>(
      DateTime::FromParts(y, mo, d, h, mi, s, 0, DateTimeKind::Utc).Ticks() - FileTimeOriginTicks);
}

const char kHelp[] =
    "Zandrel Ver.26.6.13.0\r\nCompany: Ostrelle\r\n\r\nUsage:\r\nZandrel.exe [days] [options]\r\n"
    "\r\nArguments:\r\n[days] Number of past days to retrieve (default: 30)\r\n\r\nOptions:\r\n"
    "--csv Output results in CSV format\r\n--json Output results in JSON format\r\n"
    "-h, --help Show this help message\r\n";

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    // A fixed +09:00 offset turns 08:02:11 UTC into 17:02:11 local in every expected text.
    locale.offsetAt = FakeLocaleApi::FixedOffset(9 * 60);
    accounts.AddAccount(u"S-1-5-21-1-2-3-1001", u"DESK-01", u"user01");
  }

  int Run(std::vector<std::u16string> arguments) {
    const PlatformApis apis{console, locale, eventLog, accounts, identity};
    return Program::Main(arguments, apis);
  }

  // Every handle and buffer was released once, and the query handle last of all.
  void ExpectAllReleased() {
    EXPECT_TRUE(eventLog.Leaks().empty());
    EXPECT_TRUE(eventLog.problems.empty());
    EXPECT_TRUE(accounts.Leaks().empty());
    // The close order is checked only when a query was opened.
    if (eventLog.CountCalls("EvtQuery") > 0 && !eventLog.calls.empty()) {
      EXPECT_EQ(eventLog.calls.back(), "EvtClose(query1)");
    }
  }

  FakeConsoleApi console;
  FakeLocaleApi locale;
  FakeEventLogApi eventLog;
  FakeAccountApi accounts;
  FakeIdentityApi identity;
};

TEST_F(ProgramTest, HelpPageTouchesNothingElse) {
  for (const auto& arguments : std::vector<std::vector<std::u16string>>{
           {u"--help"}, {u"-H"}, {u"7", u"--help"}, {u"--json", u"-h"}, {u"-h", u"abc", u"5"}}) {
    FakeConsoleApi out;
    const PlatformApis apis{out, locale, eventLog, accounts, identity};
    EXPECT_EQ(Program::Main(arguments, apis), 0);
    EXPECT_EQ(out.Transcript(), kHelp);
    EXPECT_EQ(out.ReadFileCalls(), 0);
  }
  // A help page queries no events and never reads the clock.
  EXPECT_EQ(eventLog.calls.size(), 0u);
  EXPECT_EQ(locale.utcNowCalls, 0);
}

TEST_F(ProgramTest, CsvRunQueriesTheWindowAndReleasesTheQueryLast) {
  // Events 7001 and 7002 appear as Logon and Logoff, and the 4101 event is left out of the output.
  eventLog.AddEvents({{FileTime(2025, 3, 14, 8, 2, 11), 7001, u"S-1-5-21-1-2-3-1001"},
                      {FileTime(2025, 3, 14, 8, 30, 0), 4101, u"S-1-5-21-1-2-3-1001"},
                      {FileTime(2025, 3, 14, 17, 45, 30), 7002, u"S-1-5-21-1-2-3-1001"},
                      {FileTime(2025, 3, 14, 18, 0, 0), 7002, u"S-1-5-21-9-9-9-500"}});
  EXPECT_EQ(Run({u"--csv", u"7"}), 0);
  // The 583-minute duration is 17:45:30 minus 08:02:11, which is 9 h 43 min 19 s. The unresolved
  // SID is printed as is, with an empty duration.
  EXPECT_EQ(console.Transcript(),
            "Time,Action,UserName,DurationMinutes\r\n"
            "2025-03-14 17:02:11,Logon,\"DESK-01\\user01\",\r\n"
            "2025-03-15 02:45:30,Logoff,\"DESK-01\\user01\",583\r\n"
            "2025-03-15 03:00:00,Logoff,\"S-1-5-21-9-9-9-500\",\r\n");
  EXPECT_EQ(console.ReadFileCalls(), 0);
  const std::string& open = eventLog.calls.front();
  // The query names the System channel with a NULL session and passes a QueryList with flags 1.
  EXPECT_EQ(open.rfind("EvtQuery(NULL, System, <QueryList>", 0), 0u) << open;
  EXPECT_EQ(open.substr(open.size() - 16), "</QueryList>, 1)") << open;
  // Now is 2025-03-14 17:40 local; seven days back is the 7th.
  EXPECT_NE(eventLog.lastQueryText.find(u"[@SystemTime>='2025-03-07T00:00:00.000Z']"),
            std::u16string::npos);
  ExpectAllReleased();
}

TEST_F(ProgramTest, JsonWinsOverCsvAndTheTableReadsOneLine) {
  eventLog.AddEvents({{FileTime(2025, 3, 14, 8, 2, 11), 7001, u"S-1-5-21-1-2-3-1001"}});
  // The option names ignore case, and --json takes precedence even when --csv comes first.
  EXPECT_EQ(Run({u"--csv", u"--JSON"}), 0);
  EXPECT_EQ(console.Transcript(),
            "[\r\n  {\r\n    \"Time\": \"2025-03-14T17:02:11+09:00\",\r\n"
            "    \"Action\": \"Logon\",\r\n    \"UserName\": \"DESK-01\\\\user01\",\r\n"
            "    \"DurationMinutes\": null\r\n  }\r\n]\r\n");
  EXPECT_EQ(console.ReadFileCalls(), 0);
  ExpectAllReleased();

  FakeConsoleApi table;
  FakeEventLogApi log;
  log.AddEvents({{FileTime(2025, 3, 14, 8, 2, 11), 7001, u"S-1-5-21-1-2-3-1001"}});
  const PlatformApis apis{table, locale, log, accounts, identity};
  // With no arguments, the run uses the table format. Rows are written in attribute 0B before a
  // reset to 07, and the company, version and Enter prompt follow, so exactly one line is read.
  EXPECT_EQ(Program::Main({}, apis), 0);
  EXPECT_EQ(table.Transcript(),
            "[attr 0B]03/14(Fri) 17:02\tLogon \tDESK-01\\user01\r\n[attr 07]"
            "\r\nOstrelle\r\nZandrel Ver.26.6.13.0\r\nPress Enter to exit.\r\n");
  EXPECT_EQ(table.ReadFileCalls(), 1);
}

// Holds the failing call, its Windows error code, the arguments, the expected message and the
// expected number of line reads.
struct ReportedCase {
  const char* name;
  FakeEventLogApi::Call call;
  uint32_t error;
  std::vector<std::u16string> arguments;
  const char* line;
  int reads;
};

TEST_F(ProgramTest, ReportsAccessDeniedAndLogNotFoundWhereverTheyArise) {
  const ReportedCase cases[] = {
      {"denied at open, table",
       FakeEventLogApi::Call::EvtQuery,
       5,
       {},
       "Error: Access denied. Please run as Administrator.",
       1},
      {"denied at open, csv",
       FakeEventLogApi::Call::EvtQuery,
       5,
       {u"--csv"},
       "Error: Access denied. Please run as Administrator.",
       0},
      {"not found at open, json",
       FakeEventLogApi::Call::EvtQuery,
       15007,
       {u"--json"},
       "Error: The specified event log was not found.",
       0},
      {"not found while reading, table",
       FakeEventLogApi::Call::EvtNext,
       2,
       {},
       "Error: The specified event log was not found.",
       1},
      {"denied while rendering, csv",
       FakeEventLogApi::Call::EvtRenderFill,
       5,
       {u"--csv"},
       "Error: Access denied. Please run as Administrator.",
       0},
  };
  for (const ReportedCase& c : cases) {
    FakeConsoleApi out;
    FakeEventLogApi log;
    log.AddEvents({{FileTime(2025, 3, 14, 8, 2, 11), 7001, u"S-1-5-21-1-2-3-1001"}});
    log.FailNthCall(c.call, 1, c.error);
    const PlatformApis apis{out, locale, log, accounts, identity};
    EXPECT_EQ(Program::Main(c.arguments, apis), 1) << c.name;
    // These errors are written in attribute 0C on standard output, and the table format still
    // waits for Enter.
    EXPECT_EQ(out.Transcript(), std::string("[attr 0C]") + c.line + "\r\n[attr 07]") << c.name;
    EXPECT_EQ(out.ReadFileCalls(), c.reads) << c.name;
    EXPECT_TRUE(out.ErrorOutput().empty()) << c.name;
    EXPECT_TRUE(log.Leaks().empty()) << c.name;
    EXPECT_TRUE(log.problems.empty()) << c.name;
  }
}

TEST_F(ProgramTest, AccessDeniedInTheMiddleDropsTheRowsAlreadyRead) {
  // 65 events, which alternate between logon and logoff, so the run reaches a second EvtNext call.
  for (int i = 0; i < 65; ++i) {
    eventLog.AddEvents({{FileTime(2025, 3, 14, 8, 0, i % 60), static_cast<uint16_t>(7001 + i % 2),
                         u"S-1-5-21-1-2-3-1001"}});
  }
  // The second EvtNext call is denied, so no row read before it may appear in the output.
  eventLog.FailNthCall(FakeEventLogApi::Call::EvtNext, 2, 5);
  EXPECT_EQ(Run({u"--csv"}), 1);
  EXPECT_EQ(console.Transcript(),
            "[attr 0C]Error: Access denied. Please run as Administrator.\r\n[attr 07]");
  ExpectAllReleased();
}

TEST_F(ProgramTest, OtherFailuresGoToStandardErrorWithExitCode2) {
  struct Case {
    const char* name;
    std::vector<std::u16string> arguments;
    bool queryFails;
    uint32_t queryError;
    const char* error;
    int reads;
  };
  const Case cases[] = {
      {"invalid data at open, table",
       {},
       true,
       13,
       "Error: EvtQuery failed (Windows error 13)\r\n",
       1},
      {"stub query, csv", {u"--csv"}, true, 0, "Error: EvtQuery failed (Windows error 0)\r\n", 0},
      {"no window",
       {u"-2147483648", u"--json"},
       false,
       0,
       "Error: The day count -2147483648 leaves no date between 0001-01-01 and 9999-12-31 to "
       "start from\r\n",
       0},
  };
  for (const Case& c : cases) {
    FakeConsoleApi out;
    FakeEventLogApi log;
    if (c.queryFails) log.FailNthCall(FakeEventLogApi::Call::EvtQuery, 1, c.queryError);
    const PlatformApis apis{out, locale, log, accounts, identity};
    EXPECT_EQ(Program::Main(c.arguments, apis), 2) << c.name;
    EXPECT_EQ(out.Output(), "") << c.name;
    EXPECT_EQ(out.ErrorOutput(), c.error) << c.name;
    EXPECT_EQ(out.ReadFileCalls(), c.reads) << c.name;
    EXPECT_TRUE(log.Leaks().empty()) << c.name;
    EXPECT_EQ(log.CountCalls("EvtQuery"), c.queryFails ? 1 : 0) << c.name;
  }
}

// The user's formats serve only their separators: formats that cannot be read give "/" and ":".
TEST_F(ProgramTest, UserFormatsThatCannotBeReadStopNoRun) {
  // The short date lacks a closing quote, and the long time ends with a bare backslash.
  CultureData data;
  data.name = u"en-US";
  data.shortDatePattern = u"M.d.yyyy'";    // an unclosed quote
  data.longTimePattern = u"h.mm.ss tt\\";  // a trailing backslash
  locale.culture = data;
  eventLog.AddEvents({{FileTime(2025, 3, 14, 8, 2, 11), 7001, u"S-1-5-21-1-2-3-1001"}});
  EXPECT_EQ(Run({u"-h"}), 0);
  EXPECT_EQ(console.Transcript(), kHelp);

  FakeConsoleApi table;
  const PlatformApis apis{table, locale, eventLog, accounts, identity};
  // The table still prints 03/14 and 17:02 with "/" and ":", and the unreadable patterns cause no
  // failure.
  EXPECT_EQ(Program::Main({u"7"}, apis), 0);
  EXPECT_EQ(table.Transcript(),
            "[attr 0B]03/14(Fri) 17:02\tLogon \tDESK-01\\user01\r\n[attr 07]"
            "\r\nOstrelle\r\nZandrel Ver.26.6.13.0\r\nPress Enter to exit.\r\n");
  ExpectAllReleased();
}

TEST_F(ProgramTest, AConsoleFailureEndsTheRunWithExitCode2) {
  console.FailNthCall(FakeConsoleApi::Call::WriteFile, 2, 112);  // after the opening check
  // The write failure ends the run with exit code 2 and its Windows error on standard error, and
  // every handle is still released.
  EXPECT_EQ(Run({u"--csv"}), 2);
  EXPECT_EQ(console.ErrorOutput(),
            "Error: Writing to standard output failed (Windows error 112)\r\n");
  ExpectAllReleased();
}

TEST_F(ProgramTest, AConsoleFailureOnTheHelpPageReadsALineOnlyWithoutAFormatOption) {
  for (const auto& [arguments, reads] : std::vector<std::pair<std::vector<std::u16string>, int>>{
           {{u"--help"}, 1}, {{u"--json", u"-h"}, 0}, {{u"-h", u"--csv"}, 0}}) {
    FakeConsoleApi out;
    out.FailNthCall(FakeConsoleApi::Call::WriteFile, 2, 112);
    const PlatformApis apis{out, locale, eventLog, accounts, identity};
    EXPECT_EQ(Program::Main(arguments, apis), 2);
    EXPECT_EQ(out.ReadFileCalls(), reads);
  }
  // None of these runs reaches the event log.
  EXPECT_EQ(eventLog.calls.size(), 0u);
}

}  // namespace
}  // namespace zandrel
