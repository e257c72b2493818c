// The whole program over the scripted fakes on a small good log, once as it is and then once
// for every failure that a platform call of the good run can give: the n-th call of each kind,
// for every n up to the good run's count, with each error code its contract names and one it
// does not. Then once more for the calls made only on the way out of a failure (the red
// report, the error line, the reads after them, the releases): each such call of a failing
// run, failed in turn in a second run. Every run must end by the rules:
//   - exit 0 with the good run's output, or with exactly what the program's own rules give
//     for a failure it absorbs (a name that stays the SID's text, a culture, zone or version
//     block that falls back, a colour or a write that is dropped);
//   - exit 1 only for access denied or log not found: the red line and nothing else;
//   - exit 2 with the one "Error: " line the rules word for the failure on standard error and
//     nothing on standard output, except where the output itself is what failed (what went out
//     before the failing write stays) or the failing call comes after the output is complete
//     (the closing read of the table);
//   - the query's window as the rules give it, whatever the zone call answered;
//   - every handle, policy and buffer given back, as the fakes see it, and in order across all
//     of them: the query opened before the first batch and released after the output or the
//     report and its read, each handle and buffer after its last use, and at most one render
//     context of each kind made.
// The output a failure should give is worked out here from the log and the rules, not by the
// program's own code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Program.h"
#include "fakes/CallSequence.h"
#include "fakes/FakeAccountApi.h"
#include "fakes/FakeConsoleApi.h"
#include "fakes/FakeEventLogApi.h"
#include "fakes/FakeLocaleApi.h"
#include "logon_source/FileTime.h"
#include "platform/culture/DateTime.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

// --- The good log --------------------------------------------------------------------------

constexpr char16_t kAlice[] = u"S-1-5-21-1-2-3-1001";
constexpr char16_t kBob[] = u"S-1-5-21-1-2-3-1002";
constexpr char16_t kUnmapped[] = u"S-1-5-21-9-9-9-500";  // LSA cannot name it

struct LogEvent {
  int64_t utcSeconds;  // since 2025-03-01 00:00 UTC
  uint16_t id;
  const char16_t* sid;
};

constexpr int64_t At(int day, int hour, int minute, int second) {
  return (((day - 1) * 24 + hour) * 60 + minute) * 60 + second;
}

// The zone is nine hours ahead of UTC: the first event is on the local 11th, the last two on
// the 12th, so the table has a day change.
const LogEvent kLog[] = {
    {At(10, 23, 30, 0), 7001, kAlice}, {At(11, 0, 15, 0), 7001, kBob},
    {At(11, 8, 45, 30), 7002, kAlice}, {At(11, 9, 0, 0), 7002, kUnmapped},
    {At(11, 10, 5, 0), 7002, kBob},    {At(12, 0, 2, 11), 7001, kAlice},
    {At(12, 3, 10, 0), 7002, kAlice},
};
constexpr int kZoneMinutes = 9 * 60;

std::string MappedName(const char16_t* sid) {
  if (std::u16string_view(sid) == kAlice) return "DESK-01\\alice";
  if (std::u16string_view(sid) == kBob) return "DESK-01\\bob";
  return Utf16ToUtf8(sid);
}

// Now is 2025-03-14 20:00 UTC, already the 15th in the zone: the query window starts at
// midnight UTC of the local date 30 days back, 2025-02-13. A zone offset that cannot be read
// takes now as UTC, the 14th, and the window starts a day earlier.
constexpr int kNowHourUtc = 20;
const std::string kWindowStart = "2025-02-13";
const std::string kWindowStartFromUtc = "2025-02-12";

// The structured query the rules give for a window that starts on that day.
std::string QueryText(const std::string& day) {
  return "<QueryList>\r\n"
         "  <Query Id=\"0\" Path=\"System\">\r\n"
         "    <Select Path=\"System\">\r\n"
         "      *[System[Provider[@Name='Microsoft-Windows-Winlogon'] and (EventID=7001 or "
         "EventID=7002) and TimeCreated[@SystemTime>='" +
         day +
         "T00:00:00.000Z']]]\r\n"
         "    </Select>\r\n"
         "  </Query>\r\n"
         "</QueryList>";
}

// A Finnish-like culture: "." for both separators and Finnish day names, so that falling
// back to the invariant culture shows in the table and in the CSV form.
CultureData UserCulture() {
  CultureData data;
  data.name = u"fi-FI";
  data.shortDatePattern = u"d.M.yyyy";
  data.longTimePattern = u"H.mm.ss";
  data.abbreviatedDayNames = {u"su", u"ma", u"ti", u"ke", u"to", u"pe", u"la"};
  return data;
}

// --- One run -------------------------------------------------------------------------------

// The three forms, and the table once more on a console whose code page is not UTF-8, so
// that the conversion of the output is a call of the run as well.
enum class Form { Table, Csv, Json, AnsiTable };
constexpr std::array kForms = {Form::Table, Form::Csv, Form::Json, Form::AnsiTable};

const char* NameOf(Form form) {
  switch (form) {
    case Form::Table:
      return "Table";
    case Form::Csv:
      return "Csv";
    case Form::Json:
      return "Json";
    case Form::AnsiTable:
      return "AnsiTable";
  }
  return "?";
}

void PrintTo(Form form, std::ostream* out) {
  *out << NameOf(form);
}

bool IsTable(Form form) {
  return form == Form::Table || form == Form::AnsiTable;
}

// The version block as the build writes it; one that cannot be read gives nothing of it.
class FakeIdentityApi : public IdentityApi {
 public:
  void FailNthCall(int n) { failures_.insert(n); }
  void RecordInto(CallSequence& sequence) { sequence_ = &sequence; }

  VersionMetadata ReadVersionMetadata() override {
    if (sequence_ != nullptr) sequence_->Add("Identity", "ReadVersionMetadata()");
    if (failures_.contains(++calls_)) return {};
    return {u"Zandrel", std::array<uint16_t, 4>{26, 6, 13, 0}, u"Ostrelle"};
  }

 private:
  std::set<int> failures_;
  int calls_ = 0;
  CallSequence* sequence_ = nullptr;
};

struct ProgramRun {
  explicit ProgramRun(Form form) : form(form) {
    console.RecordInto(sequence);
    locale.RecordInto(sequence);
    eventLog.RecordInto(sequence);
    accounts.RecordInto(sequence);
    identity.RecordInto(sequence);
    if (form == Form::AnsiTable) console.SetOutputCodePage(1252);
    console.SetInput("\r\n");
    locale.culture = UserCulture();
    locale.uiLanguage = u"ja-JP";
    locale.offsetAt = FakeLocaleApi::FixedOffset(kZoneMinutes);
    locale.utcNow =
        DateTime::FromParts(2025, 3, 14, kNowHourUtc, 0, 0, 0, DateTimeKind::Utc).Ticks();
    const int64_t march1 = DateTime::FromParts(2025, 3, 1, 0, 0, 0, 0, DateTimeKind::Utc).Ticks();
    for (const LogEvent& e : kLog) {
      const int64_t ticks = march1 + e.utcSeconds * DateTime::TicksPerSecond;
      eventLog.AddEvents({{static_cast<uint64_t>(ticks - FileTimeOriginTicks), e.id, e.sid}});
    }
    accounts.AddAccount(kAlice, u"DESK-01", u"alice");
    accounts.AddAccount(kBob, u"DESK-01", u"bob");
  }

  void Go() {
    std::vector<std::u16string> arguments;
    if (form == Form::Csv) arguments = {u"--csv"};
    if (form == Form::Json) arguments = {u"--json"};
    const PlatformApis apis{console, locale, eventLog, accounts, identity};
    exitCode = Program::Main(arguments, apis);
  }

  Form form;
  // Every call of the five fakes, in the order made.
  CallSequence sequence;
  FakeConsoleApi console;
  FakeLocaleApi locale;
  FakeEventLogApi eventLog;
  FakeAccountApi accounts;
  FakeIdentityApi identity;
  int exitCode = -1;
};

// --- The calls swept -----------------------------------------------------------------------

enum class Api { EventLog, Accounts, Console, Locale, Identity };

const char* NameOf(Api api) {
  switch (api) {
    case Api::EventLog:
      return "EventLog";
    case Api::Accounts:
      return "Accounts";
    case Api::Console:
      return "Console";
    case Api::Locale:
      return "Locale";
    case Api::Identity:
      return "Identity";
  }
  return "?";
}

struct SweptCall {
  Api api;
  const char* name;  // as the fake records it
  int call;          // the fake's Call
  std::vector<uint32_t> codes;

  // "Api.Name", as KindOf names a call of the run's sequence.
  std::string Kind() const { return std::string(NameOf(api)) + "." + name; }
};

// The failure table's codes (access denied, log not found, invalid data, cancelled, reading
// failure, provider disabled) and 31, which it does not name.
const std::vector<uint32_t> kEventLogCodes = {5,     2,    3,    15002, 15007, 15027, 15028, 13,
                                              15005, 1223, 1818, 15011, 15012, 15037, 31};

std::vector<uint32_t> With(std::vector<uint32_t> codes, uint32_t more) {
  codes.push_back(more);
  return codes;
}

template <typename Call>
SweptCall Swept(Api api, const char* name, Call call, std::vector<uint32_t> codes) {
  return {api, name, static_cast<int>(call), std::move(codes)};
}

std::vector<SweptCall> SweptCalls(Form form) {
  using E = FakeEventLogApi::Call;
  using A = FakeAccountApi::Call;
  using C = FakeConsoleApi::Call;
  using L = FakeLocaleApi::Call;
  std::vector<SweptCall> calls = {
      Swept(Api::EventLog, "EvtQuery", E::EvtQuery, kEventLogCodes),
      // 259 ends the results.
      Swept(Api::EventLog, "EvtNext", E::EvtNext, With(kEventLogCodes, 259)),
      Swept(Api::EventLog, "EvtCreateRenderContext", E::EvtCreateRenderContext, kEventLogCodes),
      // 122 is the size call's expected answer, not a failure.
      Swept(Api::EventLog, "EvtRenderSize", E::EvtRenderSize, kEventLogCodes),
      Swept(Api::EventLog, "EvtRenderFill", E::EvtRenderFill, With(kEventLogCodes, 122)),
      Swept(Api::EventLog, "EvtClose", E::EvtClose, {6, 31}),
      Swept(Api::EventLog, "LocalAlloc", E::LocalAlloc, {8, 87}),
      Swept(Api::EventLog, "LocalFree", E::LocalFree, {6}),
      Swept(Api::Accounts, "ConvertStringSidToSidW", A::ConvertStringSidToSidW, {1337, 8, 87}),
      Swept(Api::Accounts, "LsaOpenPolicy", A::LsaOpenPolicy,
            {0xC0000022, 0xC0000017, 0xC000009A, 0xC0000001}),
      Swept(Api::Accounts, "LsaLookupSids", A::LsaLookupSids,
            {0x107, 0xC0000073, 0xC0000017, 0xC000009A, 0xC0000022, 0xC0000001}),
      Swept(Api::Accounts, "LsaFreeMemory", A::LsaFreeMemory, {0xC0000008}),
      Swept(Api::Accounts, "LsaClose", A::LsaClose, {0xC0000008}),
      Swept(Api::Accounts, "LocalFree", A::LocalFree, {6}),
      // 0: no such handle (NULL); 6 and 5: INVALID_HANDLE_VALUE.
      Swept(Api::Console, "GetStdHandle", C::GetStdHandle, {6, 0, 5}),
      Swept(Api::Console, "GetConsoleOutputCP", C::GetConsoleOutputCP, {0}),
      // 109, 232 and 233: the pipe is closed; 112: the disk is full.
      Swept(Api::Console, "WriteFile", C::WriteFile, {109, 232, 233, 112}),
      Swept(Api::Locale, "UserCulture", L::UserCulture, {0}),
      Swept(Api::Locale, "UtcOffsetAt", L::UtcOffsetAt, {0}),
      // 0: the version block cannot be read.
      Swept(Api::Identity, "ReadVersionMetadata", 0, {0}),
  };
  if (IsTable(form)) {
    calls.push_back(Swept(Api::Console, "ReadFile", C::ReadFile, {109, 232, 5}));
    calls.push_back(
        Swept(Api::Console, "GetConsoleScreenBufferInfo", C::GetConsoleScreenBufferInfo, {6, 5}));
    calls.push_back(
        Swept(Api::Console, "SetConsoleTextAttribute", C::SetConsoleTextAttribute, {6, 5}));
    calls.push_back(Swept(Api::Locale, "PreferredUiLanguage", L::PreferredUiLanguage, {0}));
  }
  if (form == Form::AnsiTable) {
    calls.push_back(Swept(Api::Console, "WideCharToMultiByte", C::WideCharToMultiByte, {87, 1113}));
  }
  return calls;
}

// Calls that have no failure to give: the last error, the translation of a status, the clock.
const std::set<std::string> kCannotFail = {"Console.GetLastError", "Accounts.LsaNtStatusToWinError",
                                           "Locale.UtcNowTicks"};

// Every call that can be failed, whatever the form: the table on a console whose code page is
// not UTF-8 makes all of them.
const std::vector<SweptCall>& AllSweptCalls() {
  static const std::vector<SweptCall> calls = SweptCalls(Form::AnsiTable);
  return calls;
}

const SweptCall* SweptCallOfKind(const std::string& kind) {
  for (const SweptCall& c : AllSweptCalls()) {
    if (c.Kind() == kind) return &c;
  }
  return nullptr;
}

// The kind of a call of the run's sequence, "Api.Name", with EvtRender split into the size
// call (NULL buffer) and the fill call, as the fake counts them.
std::string KindOf(const std::string& entry) {
  std::string kind = entry.substr(0, entry.find('('));
  if (kind == "EventLog.EvtRender") {
    kind += entry.ends_with(", NULL)") ? "Size" : "Fill";
  }
  return kind;
}

// A call's arguments as its fake wrote them.
std::vector<std::string> ArgumentsOf(const std::string& entry) {
  std::vector<std::string> arguments;
  const size_t open = entry.find('(');
  if (open == std::string::npos || !entry.ends_with(")")) return arguments;
  const std::string list = entry.substr(open + 1, entry.size() - open - 2);
  for (size_t begin = 0; begin <= list.size();) {
    const size_t end = std::min(list.find(", ", begin), list.size());
    arguments.push_back(list.substr(begin, end - begin));
    begin = end + 2;
  }
  return arguments;
}

int CountOf(const ProgramRun& run, const SweptCall& c) {
  const std::string kind = c.Kind();
  return static_cast<int>(std::count_if(run.sequence.Entries().begin(),
                                        run.sequence.Entries().end(),
                                        [&](const std::string& e) { return KindOf(e) == kind; }));
}

void Fail(ProgramRun& run, const SweptCall& c, int n, uint32_t code) {
  switch (c.api) {
    case Api::Identity:
      run.identity.FailNthCall(n);
      break;
    case Api::EventLog:
      run.eventLog.FailNthCall(static_cast<FakeEventLogApi::Call>(c.call), n, code);
      break;
    case Api::Accounts:
      run.accounts.FailNthCall(static_cast<FakeAccountApi::Call>(c.call), n, code);
      break;
    case Api::Console:
      run.console.FailNthCall(static_cast<FakeConsoleApi::Call>(c.call), n, code);
      break;
    case Api::Locale:
      run.locale.FailNthCall(static_cast<FakeLocaleApi::Call>(c.call), n);
      break;
  }
}

// The calls a run made, as "Api.Name".
std::set<std::string> CallsMade(const ProgramRun& run) {
  std::set<std::string> made;
  for (const std::string& entry : run.sequence.Entries()) made.insert(KindOf(entry));
  return made;
}

// --- What the rules give -------------------------------------------------------------------

// How a run that absorbs a failure differs from the good run.
struct Absorbed {
  bool invariantCulture = false;  // the user's culture could not be read
  bool englishTexts = false;      // the user-interface language could not be read
  int utcEvent = -1;              // this event's time could not be made local: shown as UTC
  int sidTextEvent = -1;          // this event's account lookup failed: the SID's text
  bool noEvents = false;          // the log ended at once
  bool noVersionBlock = false;    // the program's version block could not be read
};

std::string Two(int64_t value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

struct Row {
  int64_t localSeconds;  // since 2025-03-01 00:00 local time
  int offsetMinutes;
  bool logon;
  std::string user;
  std::optional<int64_t> minutes;
};

// The rows of the log: local times, names, and each logoff paired with the same name's latest
// logon by real time, in whole minutes.
std::vector<Row> RowsOf(const Absorbed& a) {
  std::vector<Row> rows;
  if (a.noEvents) return rows;
  std::map<std::string, int64_t> open;
  for (int i = 0; i < static_cast<int>(std::size(kLog)); ++i) {
    const LogEvent& e = kLog[i];
    Row row;
    row.offsetMinutes = i == a.utcEvent ? 0 : kZoneMinutes;
    row.localSeconds = e.utcSeconds + row.offsetMinutes * 60;
    row.logon = e.id == 7001;
    row.user = i == a.sidTextEvent ? Utf16ToUtf8(e.sid) : MappedName(e.sid);
    if (row.logon) {
      open[row.user] = e.utcSeconds;
    } else if (auto found = open.find(row.user); found != open.end()) {
      row.minutes = (e.utcSeconds - found->second) / 60;
      open.erase(found);
    }
    rows.push_back(row);
  }
  return rows;
}

struct Local {
  int64_t day, hour, minute, second, dayOfWeek;  // March; 0 = Sunday
};

Local LocalOf(int64_t seconds) {
  const int64_t day = 1 + seconds / 86400;
  // 2025-03-01 was a Saturday.
  return {day, seconds % 86400 / 3600, seconds % 3600 / 60, seconds % 60, (6 + day - 1) % 7};
}

std::string Text(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

std::string TableOf(const Absorbed& a) {
  const std::string dateSeparator = a.invariantCulture ? "/" : ".";
  const std::string timeSeparator = a.invariantCulture ? ":" : ".";
  const CultureData days = a.invariantCulture ? CultureData{} : UserCulture();
  std::string out;
  int64_t previousDay = -1;
  for (const Row& row : RowsOf(a)) {
    const Local t = LocalOf(row.localSeconds);
    if (previousDay != -1 && previousDay != t.day) out += "\r\n";
    previousDay = t.day;
    out += row.logon ? "[attr 0B]" : "[attr 0F]";
    out += "03" + dateSeparator + Two(t.day) + "(" + Text(days.abbreviatedDayNames[t.dayOfWeek]) +
           ") " + Two(t.hour) + timeSeparator + Two(t.minute) + "\t" +
           (row.logon ? "Logon " : "Logoff") + "\t" + row.user;
    if (row.minutes) {
      out += "\t" + std::to_string(*row.minutes / 60) + "h " + Two(*row.minutes % 60) + "m";
    }
    out += "\r\n[attr 07]";
  }
  // Without its version block the program names itself with the version 1.0.0.0.
  out += std::string("\r\nOstrelle\r\nZandrel Ver.") +
         (a.noVersionBlock ? "1.0.0.0" : "26.6.13.0") + "\r\n";
  out += a.englishTexts ? "Press Enter to exit." : Text(u"Enter キーを押すと終了します。");
  return out + "\r\n";
}

std::string CsvOf(const Absorbed& a) {
  const std::string timeSeparator = a.invariantCulture ? ":" : ".";
  std::string out = "Time,Action,UserName,DurationMinutes\r\n";
  for (const Row& row : RowsOf(a)) {
    const Local t = LocalOf(row.localSeconds);
    out += "2025-03-" + Two(t.day) + " " + Two(t.hour) + timeSeparator + Two(t.minute) +
           timeSeparator + Two(t.second) + "," + (row.logon ? "Logon" : "Logoff") + ",\"" +
           row.user + "\"," + (row.minutes ? std::to_string(*row.minutes) : "") + "\r\n";
  }
  return out;
}

std::string JsonOf(const Absorbed& a) {
  const std::vector<Row> rows = RowsOf(a);
  if (rows.empty()) return "[]\r\n";
  std::string out = "[\r\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Local t = LocalOf(row.localSeconds);
    std::string user;
    for (char c : row.user) user += c == '\\' ? std::string("\\\\") : std::string(1, c);
    out +=
        "  {\r\n    \"Time\": \"2025-03-" + Two(t.day) + "T" + Two(t.hour) + ":" + Two(t.minute) +
        ":" + Two(t.second) + "+" + Two(row.offsetMinutes / 60) + ":" +
        Two(row.offsetMinutes % 60) + "\",\r\n    \"Action\": \"" +
        (row.logon ? "Logon" : "Logoff") + "\",\r\n    \"UserName\": \"" + user +
        "\",\r\n    \"DurationMinutes\": " + (row.minutes ? std::to_string(*row.minutes) : "null") +
        "\r\n  }" + (i + 1 < rows.size() ? "," : "") + "\r\n";
  }
  return out + "]\r\n";
}

// UTF-8 text as the fake console writes it in a code page other than UTF-8: each UTF-16 unit
// below 0x100 as that byte, any other as '?'.
std::string SingleBytes(const std::string& utf8) {
  std::string bytes;
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    bytes.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  }
  return bytes;
}

std::string InCodePage(Form form, const std::string& utf8) {
  return form == Form::AnsiTable ? SingleBytes(utf8) : utf8;
}

struct Outcome {
  int exitCode = 0;
  // Standard output with the colour changes, as FakeConsoleApi::Transcript shows them.
  std::string transcript;
  // Standard error: for exit code 2 the one "Error: " line, whole, or nothing where that line
  // itself could not be written.
  std::string errorLine;
  // ReadFile calls: the table's closing read, the read after a red report or an error line.
  int reads = 0;
  // The day the query's window starts.
  std::string windowStart = kWindowStart;
};

// What the table form reads: one line at the end of the run, whichever way it ends.
int ReadsOf(Form form) {
  return IsTable(form) ? 1 : 0;
}

Outcome Output(Form form, const Absorbed& a) {
  switch (form) {
    case Form::Csv:
      return {0, CsvOf(a), "", 0};
    case Form::Json:
      return {0, JsonOf(a), "", 0};
    case Form::Table:
    case Form::AnsiTable:
      return {0, InCodePage(form, TableOf(a)), "", 1};
  }
  return {};
}

// The line on standard error for a failure with a Windows error code.
std::string ErrorLine(const std::string& what, uint32_t code) {
  return "Error: " + what + " (Windows error " + std::to_string(code) + ")\r\n";
}

// What a failing event-log call is called in its error line.
std::string FailedCallWords(const std::string& name) {
  if (name == "EvtRenderSize" || name == "EvtRenderFill") return "EvtRender failed";
  return name + " failed";
}

// A failure of the event log: access denied and log not found are reported in red, in the
// user-interface language (English when that cannot be read); every other code ends the run
// with exit code 2 and the failing call's line.
Outcome EventLogFailure(Form form, const std::string& name, uint32_t code, bool english = false) {
  std::u16string_view line;
  if (code == 5) {
    line = english ? u"Error: Access denied. Please run as Administrator."
                   : u"エラー: アクセスが拒否されました。管理者として実行してください。";
  } else if (code == 2 || code == 3 || code == 15002 || code == 15007 || code == 15027 ||
             code == 15028) {
    line = english ? u"Error: The specified event log was not found."
                   : u"エラー: 指定されたイベントログが見つかりませんでした。";
  } else {
    return {2, "", ErrorLine(FailedCallWords(name), code), ReadsOf(form)};
  }
  return {1, "[attr 0C]" + InCodePage(form, Text(line)) + "\r\n[attr 07]", "", ReadsOf(form)};
}

// What the good run's console showed, piece by piece, each with the index of the call that
// made it in the good run's call list: the bytes of each write to standard output, and each
// colour change.
struct Piece {
  size_t call;
  bool isWrite;
  std::string text;
};

std::vector<Piece> PiecesOf(const FakeConsoleApi& console) {
  std::vector<Piece> pieces;
  const std::string output = console.Output();
  size_t used = 0;
  const std::vector<std::string>& calls = console.Calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    if (call.starts_with("WriteFile(stdout, ")) {
      const size_t size = std::stoul(call.substr(18));
      if (size == 0) continue;
      pieces.push_back({i, true, output.substr(used, size)});
      used += size;
    } else if (call.starts_with("SetConsoleTextAttribute(stdout, 0x")) {
      pieces.push_back({i, false, "[attr " + call.substr(34, 2) + "]"});
    }
  }
  return pieces;
}

template <typename Keep>
std::string Join(const std::vector<Piece>& pieces, Keep keep) {
  std::string text;
  for (const Piece& piece : pieces) {
    if (keep(piece)) text += piece.text;
  }
  return text;
}

// The index in the good run's console calls of the n-th call named so.
size_t NthConsoleCall(const FakeConsoleApi& good, const std::string& name, int n) {
  const std::vector<std::string>& calls = good.Calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].starts_with(name + "(") && --n == 0) return i;
  }
  ADD_FAILURE() << "the good run has no such call";
  return calls.size();
}

// What a console call's failure gives in a run that otherwise goes as `base` went, with the
// outcome `was`: the good run, or a run that failed before.
Outcome ConsoleFailure(const ProgramRun& base, const Outcome& was, const std::string& name, int n,
                       uint32_t code) {
  const std::vector<Piece> pieces = PiecesOf(base.console);
  const std::vector<std::string>& calls = base.console.Calls();
  const size_t at = NthConsoleCall(base.console, name, n);
  const std::string& call = calls[at];
  const auto all = [](const Piece&) { return true; };
  const auto colours = [](const Piece& p) { return !p.isWrite; };
  const auto before = [at](const Piece& p) { return p.call < at; };
  const auto notThis = [at](const Piece& p) { return p.call != at; };
  // Drops the colour change that the failing call was to make or to read the colours for.
  auto nextColour = [at, dropped = false](const Piece& p) mutable {
    if (dropped || p.isWrite || p.call < at) return true;
    dropped = true;
    return false;
  };
  const bool pipeClosed = code == 109 || code == 232 || code == 233;
  auto showing = [&](std::string transcript) {
    Outcome outcome = was;
    outcome.transcript = std::move(transcript);
    return outcome;
  };
  auto failing = [&](std::string transcript, const std::string& what, int reads) {
    Outcome outcome = was;
    outcome.exitCode = 2;
    outcome.transcript = std::move(transcript);
    outcome.errorLine = ErrorLine(what, code);
    outcome.reads = reads;
    return outcome;
  };

  // The error line and what follows it: its calls start at the standard-error handle, the last
  // one asked for in a run that ends with exit code 2. A failure there loses the line (there is
  // nowhere left to tell of it) or the read after it; the run ends with exit code 2 all the same.
  size_t errorLine = calls.size();
  if (was.exitCode == 2) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == "GetStdHandle(-12)") errorLine = i;
    }
  }
  if (at >= errorLine) {
    Outcome outcome = was;
    if (call == "GetStdHandle(-10)") {
      outcome.reads = 0;
    } else if (name == "GetStdHandle" || name == "WideCharToMultiByte" || name == "WriteFile") {
      outcome.errorLine = "";
    }
    // A code page that cannot be read (0) writes the English line's bytes alike; a read that
    // fails after the line ends the run as it would have ended.
    return outcome;
  }

  if (name == "GetStdHandle") {
    if (call == "GetStdHandle(-10)") {  // no input: nothing to wait for
      Outcome outcome = was;
      outcome.reads = 0;
      return outcome;
    }
    // Standard output opens at the first write: without it every write is dropped.
    if (calls[at + 1] == "WriteFile(stdout, 0)") return showing(Join(pieces, colours));
    // A colour call without the output handle, or without standard error's to read the colours
    // from, does nothing.
    return showing(Join(pieces, nextColour));
  }
  if (name == "WriteFile") {
    // A handle that refuses the opening zero-length write is treated as absent.
    if (call == "WriteFile(stdout, 0)") return showing(Join(pieces, colours));
    if (pipeClosed) return showing(Join(pieces, notThis));
    return failing(Join(pieces, before), "Writing to standard output failed", ReadsOf(base.form));
  }
  if (name == "WideCharToMultiByte") {
    return failing(Join(pieces, before), "Encoding the output text failed", ReadsOf(base.form));
  }
  if (name == "ReadFile") {
    if (code == 109 || code == 232) return was;  // the end of input
    // The line is read once more after the error line.
    return failing(Join(pieces, all), "Reading from standard input failed", 2);
  }
  if (name == "SetConsoleTextAttribute") return showing(Join(pieces, notThis));
  if (name == "GetConsoleScreenBufferInfo") {
    if (call == "GetConsoleScreenBufferInfo(stdout)") return was;  // standard error answers
    // Standard error's answered for standard output's; standard input is no screen buffer.
    return showing(Join(pieces, nextColour));
  }
  if (name == "GetConsoleOutputCP") {
    // Code page 0, the system's ANSI code page, which the fake writes one byte a unit, as it
    // writes 1252.
    if (base.form == Form::AnsiTable) return was;
    std::string text;
    for (const Piece& p : pieces) text += p.isWrite ? SingleBytes(p.text) : p.text;
    return showing(text);
  }
  ADD_FAILURE() << "no rule for " << name;
  return {};
}

Outcome Expected(const ProgramRun& good, const SweptCall& c, int n, uint32_t code) {
  const Form form = good.form;
  const std::string name = c.name;
  const Outcome same = Output(form, {});
  switch (c.api) {
    case Api::EventLog:
      if (name == "EvtClose" || name == "LocalFree") return same;  // nothing left to do
      if (name == "LocalAlloc") return {2, "", "Error: Out of memory\r\n", ReadsOf(form)};
      if (name == "EvtNext" && code == 259) return Output(form, {.noEvents = n == 1});
      return EventLogFailure(form, name, code);
    case Api::Accounts:
      // Each event has its own lookup: the n-th conversion, policy or lookup is event n's.
      if (name == "ConvertStringSidToSidW" || name == "LsaOpenPolicy" || name == "LsaLookupSids") {
        return Output(form, {.sidTextEvent = n - 1});
      }
      return same;  // a release that fails: nothing left to do
    case Api::Console:
      return ConsoleFailure(good, same, name, n, code);
    case Api::Locale:
      if (name == "UserCulture") return Output(form, {.invariantCulture = true});
      if (name == "PreferredUiLanguage") return Output(form, {.englishTexts = true});
      if (name == "UtcOffsetAt") {
        if (n > 1) return Output(form, {.utcEvent = n - 2});
        // The first offset is now's, which only places the query window.
        Outcome outcome = same;
        outcome.windowStart = kWindowStartFromUtc;
        return outcome;
      }
      break;
    case Api::Identity:
      return Output(form, {.noVersionBlock = true});
  }
  ADD_FAILURE() << "no rule for " << name;
  return {};
}

// --- Checks --------------------------------------------------------------------------------

void ExpectReleased(const ProgramRun& run) {
  EXPECT_THAT(run.eventLog.Leaks(), ::testing::IsEmpty());
  EXPECT_THAT(run.eventLog.problems, ::testing::IsEmpty());
  EXPECT_THAT(run.accounts.Leaks(), ::testing::IsEmpty());
  EXPECT_THAT(run.accounts.problems, ::testing::IsEmpty());
  // The query, once opened, is the last thing of the event log released.
  const std::vector<std::string>& calls = run.eventLog.calls;
  if (std::find(calls.begin(), calls.end(), "EvtClose(query1)") != calls.end()) {
    EXPECT_EQ(calls.back(), "EvtClose(query1)");
  }
}

// The releasing calls, each with what it releases as its one argument.
const std::set<std::string> kReleases = {"EventLog.EvtClose", "EventLog.LocalFree",
                                         "Accounts.LsaClose", "Accounts.LsaFreeMemory",
                                         "Accounts.LocalFree"};

// The order of the whole run, across the fakes.
void ExpectOrder(const ProgramRun& run) {
  const std::vector<std::string>& calls = run.sequence.Entries();
  const auto first = [&](std::string_view prefix) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].starts_with(prefix)) return i;
    }
    return calls.size();
  };
  const size_t query = first("EventLog.EvtQuery(");
  const size_t firstBatch = first("EventLog.EvtNext(");
  if (firstBatch < calls.size()) {
    EXPECT_LT(query, firstBatch) << "call " << firstBatch << ", " << calls[firstBatch]
                                 << ", asks for the first batch before the query is opened";
  }

  // The query is released after the output and, in table form, the closing read; after a red
  // report and its read. An error line, and the read after it, come after the release.
  size_t errorLine = calls.size();
  if (run.exitCode == 2) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == "Console.GetStdHandle(-12)") errorLine = i;
    }
  }
  size_t lastOfOutput = calls.size();
  for (size_t i = 0; i < errorLine; ++i) {
    if (calls[i].starts_with("Console.")) lastOfOutput = i;
  }
  const size_t released = first("EventLog.EvtClose(query1)");
  if (released < calls.size() && lastOfOutput < calls.size()) {
    EXPECT_GT(released, lastOfOutput)
        << "the query is released at call " << released << ", before call " << lastOfOutput << ", "
        << calls[lastOfOutput]
        << ": it must be released last, after the output and its closing read, or after the "
           "report and its read";
  }

  // No call names a handle or a buffer after its release.
  std::map<std::string, size_t> releasedAt;  // "EventLog.event3": the index of its release
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string api = calls[i].substr(0, calls[i].find('.'));
    const std::vector<std::string> arguments = ArgumentsOf(calls[i]);
    for (const std::string& argument : arguments) {
      const auto found = releasedAt.find(api + "." + argument);
      if (found != releasedAt.end()) {
        ADD_FAILURE() << "call " << i << ", " << calls[i] << ", uses " << argument
                      << " after its release at call " << found->second << ", "
                      << calls[found->second];
      }
    }
    if (kReleases.contains(calls[i].substr(0, calls[i].find('('))) && arguments.size() == 1 &&
        arguments[0] != "NULL" && arguments[0] != "unknown") {
      releasedAt.emplace(api + "." + arguments[0], i);
    }
  }
}

void ExpectOutcome(const ProgramRun& run, const Outcome& expected) {
  EXPECT_EQ(run.exitCode, expected.exitCode) << "the exit code";
  EXPECT_EQ(run.console.Transcript(), expected.transcript) << "standard output";
  EXPECT_EQ(run.console.ErrorOutput(), expected.errorLine) << "the line on standard error";
  EXPECT_EQ(run.console.ReadFileCalls(), expected.reads) << "the lines read";
  EXPECT_EQ(Text(run.eventLog.lastQueryText), QueryText(expected.windowStart))
      << "the query's window";
  ExpectReleased(run);
  ExpectOrder(run);
}

// --- The tests -----------------------------------------------------------------------------

const std::string kTable =
    "[attr 0B]03.11(ti) 08.30\tLogon \tDESK-01\\alice\r\n[attr 07]"
    "[attr 0B]03.11(ti) 09.15\tLogon \tDESK-01\\bob\r\n[attr 07]"
    "[attr 0F]03.11(ti) 17.45\tLogoff\tDESK-01\\alice\t9h 15m\r\n[attr 07]"
    "[attr 0F]03.11(ti) 18.00\tLogoff\tS-1-5-21-9-9-9-500\r\n[attr 07]"
    "[attr 0F]03.11(ti) 19.05\tLogoff\tDESK-01\\bob\t9h 50m\r\n[attr 07]"
    "\r\n"
    "[attr 0B]03.12(ke) 09.02\tLogon \tDESK-01\\alice\r\n[attr 07]"
    "[attr 0F]03.12(ke) 12.10\tLogoff\tDESK-01\\alice\t3h 07m\r\n[attr 07]"
    "\r\nOstrelle\r\nZandrel Ver.26.6.13.0\r\n"
    "Enter \xE3\x82\xAD\xE3\x83\xBC\xE3\x82\x92\xE6\x8A\xBC\xE3\x81\x99\xE3\x81\xA8\xE7\xB5\x82"
    "\xE4\xBA\x86\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\r\n";

const std::string kCsv =
    "Time,Action,UserName,DurationMinutes\r\n"
    "2025-03-11 08.30.00,Logon,\"DESK-01\\alice\",\r\n"
    "2025-03-11 09.15.00,Logon,\"DESK-01\\bob\",\r\n"
    "2025-03-11 17.45.30,Logoff,\"DESK-01\\alice\",555\r\n"
    "2025-03-11 18.00.00,Logoff,\"S-1-5-21-9-9-9-500\",\r\n"
    "2025-03-11 19.05.00,Logoff,\"DESK-01\\bob\",590\r\n"
    "2025-03-12 09.02.11,Logon,\"DESK-01\\alice\",\r\n"
    "2025-03-12 12.10.00,Logoff,\"DESK-01\\alice\",187\r\n";

std::string JsonRow(const char* time, const char* action, const char* user, const char* minutes) {
  return std::string("  {\r\n    \"Time\": \"") + time + "\",\r\n    \"Action\": \"" + action +
         "\",\r\n    \"UserName\": \"" + user + "\",\r\n    \"DurationMinutes\": " + minutes +
         "\r\n  }";
}

const std::string kJson =
    "[\r\n" + JsonRow("2025-03-11T08:30:00+09:00", "Logon", "DESK-01\\\\alice", "null") + ",\r\n" +
    JsonRow("2025-03-11T09:15:00+09:00", "Logon", "DESK-01\\\\bob", "null") + ",\r\n" +
    JsonRow("2025-03-11T17:45:30+09:00", "Logoff", "DESK-01\\\\alice", "555") + ",\r\n" +
    JsonRow("2025-03-11T18:00:00+09:00", "Logoff", "S-1-5-21-9-9-9-500", "null") + ",\r\n" +
    JsonRow("2025-03-11T19:05:00+09:00", "Logoff", "DESK-01\\\\bob", "590") + ",\r\n" +
    JsonRow("2025-03-12T09:02:11+09:00", "Logon", "DESK-01\\\\alice", "null") + ",\r\n" +
    JsonRow("2025-03-12T12:10:00+09:00", "Logoff", "DESK-01\\\\alice", "187") + "\r\n]\r\n";

std::string GoodOutput(Form form) {
  switch (form) {
    case Form::Table:
      return kTable;
    case Form::Csv:
      return kCsv;
    case Form::Json:
      return kJson;
    case Form::AnsiTable:
      return SingleBytes(kTable);
  }
  return "";
}

// The good runs write what they should, release everything, and the rules above work out
// the same output for them; every call they make is swept or has no failure to give.
TEST(FaultSweepGoodRun, WritesTheLogAndEveryCallItMakesIsSwept) {
  for (Form form : kForms) {
    SCOPED_TRACE(NameOf(form));
    ProgramRun good(form);
    good.Go();
    ExpectOutcome(good, {0, GoodOutput(form), "", ReadsOf(form)});
    EXPECT_EQ(Output(form, {}).transcript, GoodOutput(form));

    std::set<std::string> swept;
    for (const SweptCall& c : SweptCalls(form)) {
      swept.insert(std::string(NameOf(c.api)) + "." + c.name);
      EXPECT_GT(CountOf(good, c), 0) << c.name << " is not a call of this run";
    }
    for (const std::string& call : CallsMade(good)) {
      EXPECT_TRUE(swept.contains(call) || kCannotFail.contains(call)) << call << " is not swept";
    }
  }
}

// Windows errors in decimal, NTSTATUS values in hexadecimal.
std::string CodeText(uint32_t code) {
  if (code <= 0xFFFF) return std::to_string(code);
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", code);
  return text;
}

void PrintTo(const SweptCall& c, std::ostream* out) {
  *out << c.Kind();
}

// Whether the good run of that form makes the call.
bool Makes(Form form, const SweptCall& c) {
  const std::vector<SweptCall> calls = SweptCalls(form);
  return std::any_of(calls.begin(), calls.end(),
                     [&](const SweptCall& made) { return made.Kind() == c.Kind(); });
}

class FaultSweep : public ::testing::TestWithParam<SweptCall> {};

// Fails the n-th call for every n the good run of each form reaches, with every code. The
// cases go by call rather than by call and form: each case is a process of its own under
// ctest, and the checked build takes a good part of a second to start one.
TEST_P(FaultSweep, EveryFailureEndsByTheRules) {
  const SweptCall& call = GetParam();
  for (Form form : kForms) {
    if (!Makes(form, call)) continue;
    ProgramRun good(form);
    good.Go();
    const int count = CountOf(good, call);
    ASSERT_GT(count, 0) << NameOf(form) << ": the good run makes no such call";
    for (int n = 1; n <= count; ++n) {
      for (uint32_t code : call.codes) {
        SCOPED_TRACE(std::string(NameOf(form)) + ": " + call.name + " call " + std::to_string(n) +
                     " of " + std::to_string(count) + " fails with " + CodeText(code));
        ProgramRun run(form);
        Fail(run, call, n, code);
        run.Go();
        ExpectOutcome(run, Expected(good, call, n, code));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, FaultSweep, ::testing::ValuesIn(AllSweptCalls()),
                         [](const ::testing::TestParamInfo<SweptCall>& info) {
                           return std::string(NameOf(info.param.api)) + "_" + info.param.name;
                         });

// --- After a failure ----------------------------------------------------------------------

// A failure of the sweep above, with what it gives.
struct FirstFailure {
  SweptCall call;
  int n;
  uint32_t code;
  Outcome outcome;
};

// For each call of the good run, one failure for each exit code its failures give: the latest
// call of the run that gives it, with the first code that does. Others of the same call and
// outcome take the same way out.
std::vector<FirstFailure> FirstFailures(const ProgramRun& good) {
  std::vector<FirstFailure> chosen;
  for (const SweptCall& c : SweptCalls(good.form)) {
    std::set<int> exitCodes;
    for (int n = CountOf(good, c); n >= 1; --n) {
      for (uint32_t code : c.codes) {
        Outcome outcome = Expected(good, c, n, code);
        if (exitCodes.insert(outcome.exitCode).second) chosen.push_back({c, n, code, outcome});
      }
    }
  }
  return chosen;
}

// A call of a run's sequence that can be failed: its kind, and which call of that kind it is.
struct CallAt {
  const SweptCall* call;
  int n;
  size_t index;  // in the sequence
};

// What a call is, for telling where two runs part: its kind and what it acts on.
std::string ShapeOf(const std::string& entry) {
  const std::vector<std::string> arguments = ArgumentsOf(entry);
  return KindOf(entry) + "(" + (arguments.empty() ? "" : arguments[0]);
}

// The calls of the failed run that lie on its way out of the failure. After a failure that ends
// the run (exit code 1 or 2) that is every call after it; after one the run absorbs, the calls
// after it that the good run does not make (the longest common subsequence of the two runs'
// calls after it tells them apart). The two runs are the same up to the failing call.
std::vector<CallAt> FailurePath(const ProgramRun& good, const ProgramRun& failed,
                                const FirstFailure& first) {
  const std::vector<std::string>& calls = failed.sequence.Entries();
  const std::vector<std::string>& goodCalls = good.sequence.Entries();
  std::map<std::string, int> counts;
  size_t failing = calls.size();
  std::vector<CallAt> path;
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string kind = KindOf(calls[i]);
    const int n = ++counts[kind];
    if (failing == calls.size()) {
      if (kind == first.call.Kind() && n == first.n) failing = i;
      continue;
    }
    const SweptCall* swept = SweptCallOfKind(kind);
    EXPECT_TRUE(swept != nullptr || kCannotFail.contains(kind))
        << calls[i] << " on the way out of the failure is not swept";
    if (swept != nullptr) path.push_back({swept, n, i});
  }
  EXPECT_LT(failing, calls.size()) << "the failed run makes no such call";
  if (first.outcome.exitCode != 0 || path.empty()) return path;

  // The good run's calls after the same point, matched with the failed run's.
  const size_t from = failing + 1;
  std::vector<std::string> shapes, goodShapes;
  for (size_t i = from; i < calls.size(); ++i) shapes.push_back(ShapeOf(calls[i]));
  for (size_t j = from; j < goodCalls.size(); ++j) goodShapes.push_back(ShapeOf(goodCalls[j]));
  const size_t rows = shapes.size();
  const size_t columns = goodShapes.size();
  std::vector<std::vector<int>> common(rows + 1, std::vector<int>(columns + 1, 0));
  for (size_t i = rows; i-- > 0;) {
    for (size_t j = columns; j-- > 0;) {
      common[i][j] = shapes[i] == goodShapes[j] ? common[i + 1][j + 1] + 1
                                                : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::set<size_t> matched;
  for (size_t i = 0, j = 0; i < rows && j < columns;) {
    if (shapes[i] == goodShapes[j]) {
      matched.insert(from + i);
      ++i;
      ++j;
    } else if (common[i + 1][j] >= common[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  std::erase_if(path, [&](const CallAt& at) { return matched.contains(at.index); });
  return path;
}

// What a second failure, on the way out of the first, gives.
Outcome AfterFailure(const ProgramRun& failed, const FirstFailure& first, const SweptCall& second,
                     int n, uint32_t code) {
  const Outcome& was = first.outcome;
  const std::string name = second.name;
  switch (second.api) {
    case Api::EventLog:
    case Api::Accounts:
      // A release that fails: nothing left to do.
      if (name == "EvtClose" || name == "LocalFree" || name == "LsaClose" ||
          name == "LsaFreeMemory") {
        return was;
      }
      break;
    case Api::Console:
      return ConsoleFailure(failed, was, name, n, code);
    case Api::Locale:
      // The red report may be the run's first text in the user-interface language.
      if (name == "PreferredUiLanguage" && was.exitCode == 1) {
        Outcome outcome = EventLogFailure(failed.form, first.call.name, first.code, true);
        outcome.windowStart = was.windowStart;
        return outcome;
      }
      break;
    case Api::Identity:
      break;
  }
  ADD_FAILURE() << "no rule for " << name << " after a failure";
  return {};
}

class FaultSweepAfterFailure : public ::testing::TestWithParam<Form> {};

// Each first failure's way out (the red report with its colours, its text and its read; the
// error line; the read after it; the releases on the way) fails once more, at each of its calls
// with each code.
TEST_P(FaultSweepAfterFailure, EveryFailureOnTheWayOutEndsByTheRules) {
  const Form form = GetParam();
  ProgramRun good(form);
  good.Go();
  // Many first failures leave by the same report or the same error line: a console or locale
  // call on a way out that showed the same, failed the same way, is run once.
  std::set<std::string> swept;
  for (const FirstFailure& first : FirstFailures(good)) {
    const std::string firstText = std::string(NameOf(form)) + ": " + first.call.name + " call " +
                                  std::to_string(first.n) + " fails with " + CodeText(first.code);
    ProgramRun failed(form);
    Fail(failed, first.call, first.n, first.code);
    failed.Go();
    {
      SCOPED_TRACE(firstText);
      ExpectOutcome(failed, first.outcome);
    }
    const std::vector<CallAt> path = FailurePath(good, failed, first);
    // A run that ends by a failure has a way out: at least a report or an error line.
    if (first.outcome.exitCode != 0) {
      EXPECT_FALSE(path.empty()) << firstText;
    }
    for (const CallAt& at : path) {
      const std::string wayOut = std::to_string(first.outcome.exitCode) + first.outcome.transcript +
                                 "\n" + failed.sequence.Entries()[at.index] + " #" +
                                 std::to_string(at.n);
      if ((at.call->api == Api::Console || at.call->api == Api::Locale) &&
          !swept.insert(wayOut).second) {
        continue;
      }
      for (uint32_t code : at.call->codes) {
        SCOPED_TRACE(firstText + ", then " + at.call->name + " call " + std::to_string(at.n) +
                     " fails with " + CodeText(code));
        ProgramRun run(form);
        Fail(run, first.call, first.n, first.code);
        Fail(run, *at.call, at.n, code);
        run.Go();
        ExpectOutcome(run, AfterFailure(failed, first, *at.call, at.n, code));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FaultSweepAfterFailure, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           return std::string(NameOf(info.param));
                         });

}  // namespace
}  // namespace zandrel
