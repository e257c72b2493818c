// Writes a seeded System log for the benchmark: a raw export (events one after another, one a
// line without indentation as wevtutil writes them, UTF-8) whose Winlogon logons and logoffs of
// 50 users lie among other providers' events, with the accounts.tsv that names the users and a
// file `rows` with the number of Winlogon events (the rows every output form must give).
//
//   generate EVENTS WINLOGON_PERCENT SEED YYYY-MM-DD DIR [--reversed]
//
// The events fall in the 29 days before the given day (UTC), so a window of 31 days counted
// from that day or the next holds them all in any time zone. The same arguments give the same
// bytes. With --reversed the same events are written newest first, as Get-WinEvent and
// `wevtutil qe /rd:true` list them.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Times are counted in 100 ns ticks from 1970-01-01 UTC, because main builds the end of the window
// as DaysFromCivil(...) * TicksPerDay. So a second is ten million ticks, and Time prints those as
// seven fractional digits.
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
// LogWriter is given first = end - 29 days and last = end, so every event time falls in the 29
// days before midnight UTC of the given day.
constexpr int WindowDays = 29;
constexpr const char* Computer = "TS-01";

// splitmix64: small, and the same stream on every platform and library.
class Random {
 public:
  // The seed is the whole state. The same seed therefore gives the same stream, and with the same
  // other arguments the same file bytes.
  explicit Random(uint64_t seed) : state_(seed) {}
  // Each call adds a fixed constant to the state and mixes the sum. All arithmetic is on uint64_t,
  // so it wraps modulo 2^64 as the language defines.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  // Gives a value in [0, bound) by remainder, so bound must not be zero. System clamps its slot
  // width to at least 1 for this, and the other callers pass fixed positive sizes.
  uint64_t Below(uint64_t bound) { return Next() % bound; }

 private:
  uint64_t state_;
};

// signedIn and session carry state from one Winlogon call to the next. They record whether the
// user's last event was a logon, and which session number a later logoff reports.
struct User {
  std::string sid;
  std::string domain;
  std::string name;
  bool signedIn = false;
  uint32_t session = 0;
};

// The index fixes the account. Indices 0 to 39 are domain accounts whose SIDs end in 1107 to 1146.
// Indices 40 to 49 are local accounts on TS-01 ending in 1001 to 1010. Other's log-cleared case
// draws only from these last ten.
std::vector<User> MakeUsers() {
  // Mostly domain accounts, some local ones; a few names outside ASCII.
  static const char* const names[50] = {
      "a.novak",   "b.keller",   "c.dubois",   "d.rossi",  "e.lindqvist", "f.moreau",
      "g.schmidt", "h.tanaka",   "i.kowalski", "j.müller", "k.jensen",    "l.fischer",
      "m.garcia",  "n.petrov",   "o.yilmaz",   "p.santos", "q.bauer",     "r.novotná",
      "s.weber",   "t.nakamura", "u.brown",    "v.horvat", "w.wagner",    "x.ferreira",
      "y.kim",     "z.costa",    "佐藤",       "鈴木",     "ł.wójcik",    "ö.şahin",
      "a.berger",  "b.hoffmann", "c.lopez",    "d.martin", "e.nilsson",   "f.leroy",
      "g.vogel",   "h.suzuki",   "i.popescu",  "j.nowak",  "backup",      "scanner",
      "k.meyer",   "l.ricci",    "m.dupont",   "n.olsen",  "o.becker",    "p.almeida",
      "kiosk",     "admin"};
  std::vector<User> users;
  for (int i = 0; i < 50; ++i) {
    User user;
    if (i < 40) {
      // For example, i = 0 gives a SID ending -1107 and i = 39 one ending -1146.
      user.sid = "S-1-5-21-3961425087-1254066301-2048713265-" + std::to_string(1107 + i);
      user.domain = "OSTRELLE";
    } else {
      // For example, i = 40 gives a SID ending -1001 and i = 49 one ending -1010.
      user.sid = "S-1-5-21-1045372810-2911680034-3730981156-" + std::to_string(1001 + i - 40);
      user.domain = "TS-01";
    }
    user.name = names[i];
    users.push_back(std::move(user));
  }
  return users;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so the leap day falls at its end. January and February belong
  // to the year before. For 1970-01-01 this gives y = 1969.
  y -= m <= 2;
  // Subtracting 399 first makes the truncating division round down for negative years: y = -1
  // gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months March to February map to 0 to 11, and (153 * mp + 2) / 5 is the number of days before
  // that month. March gives 0, April 31, and February (mp 11) 337. For 1970-01-01, mp is 10, so
  // doy is 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 719468 makes 1970-01-01 day 0. That date has era 4 and day-of-era 135080, and 4 *
  // 146097 + 135080 is exactly 719468.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// This is the inverse of DaysFromCivil, and Time calls it with tick / TicksPerDay. Tracing z = 0:
// doe 135080, yoe 369, doy 306, mp 10, which gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days within the era are taken out before dividing by 365. This keeps the last day of a
  // 400-year era (doe 146096) in year 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February come after December in the March-based year, so they belong to the next
  // civil year.
  y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Text collects in buffer_ and reaches the file only through Flush. Flush runs from EndEvent once
// the buffer holds Chunk bytes, and from Close. The destructor only closes the file, so the
// buffered tail is written only if Close was called.
class Writer {
 public:
  // Binary mode writes each "\n" as one byte, with no CR LF translation on Windows.
  explicit Writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot write " + path);
    buffer_.reserve(Chunk + 4096);
  }
  ~Writer() {
    if (file_) std::fclose(file_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Writer& operator<<(std::string_view text) {
    buffer_ += text;
    return *this;
  }
  Writer& operator<<(char c) {
    buffer_ += c;
    return *this;
  }
  // Writes an unsigned value in decimal. Twenty-four characters hold the 20 digits of any
  // uint64_t. Callers wrap values as uint64_t{...} or pass uint32_t to reach this overload.
  template <std::unsigned_integral Number>
  Writer& operator<<(Number number) {
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    return *this;
  }
  // Writes exactly width digits, padded with zeros and dropping higher digits. For example, (7, 2)
  // gives "07". The width must be at most 24.
  void Digits(uint64_t number, int width) {
    char digits[24];
    for (int i = width - 1; i >= 0; --i, number /= 10)
      digits[i] = static_cast<char>('0' + number % 10);
    buffer_.append(digits, width);
  }
  // Writes width lower-case hex digits, most significant first. For example, (0x2a, 2) gives "2a".
  void Hex(uint64_t number, int width) {
    static constexpr char hex[] = "0123456789abcdef";
    for (int i = width - 1; i >= 0; --i) buffer_ += hex[(number >> (4 * i)) & 15];
  }
  // Flushes whole events only, so the buffer never reallocates.
  // Bytes of the file so far, written or buffered.
  uint64_t Offset() const { return written_ + buffer_.size(); }
  // Flush runs only here and in Close, and callers invoke this after a whole event. So each write
  // to the file ends on an event boundary, and the buffer may pass Chunk by up to one event.
  void EndEvent() {
    if (buffer_.size() >= Chunk) Flush();
  }
  // Returns the total bytes written. main uses it as the end of the last event and prints it.
  // Setting file_ to null stops the destructor from closing the file again.
  uint64_t Close() {
    Flush();
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) throw std::runtime_error("cannot finish writing the log");
    return written_;
  }

 private:
  static constexpr size_t Chunk = 1 << 20;
  // A short write throws before written_ grows, so written_ counts only bytes that reached the
  // file.
  void Flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      throw std::runtime_error("cannot write the log");
    }
    written_ += buffer_.size();
    buffer_.clear();
  }
  std::FILE* file_;
  std::string buffer_;
  uint64_t written_ = 0;
};

// Holds the shared Writer and Random. Winlogon and Other call System first, then append their data
// and the closing tag through out(). main calls System once per event, events times, so index_
// runs 0 to events - 1 and the slots tile the span.
class LogWriter {
 public:
  LogWriter(Writer& out, Random& random, int64_t firstTick, int64_t lastTick, uint64_t events)
      : out_(out),
        random_(random),
        first_(firstTick),
        span_(lastTick - firstTick),
        events_(events) {}

  // The System part up to the event's data; each event gets a time in its own slot of the span.
  // Returns the event's time.
  int64_t System(std::string_view provider, std::string_view guid, std::string_view sourceName,
                 uint32_t id, uint32_t qualifiers, uint32_t version, uint32_t level, uint32_t task,
                 std::string_view keywords, bool activity, uint32_t processId,
                 std::string_view userId) {
    // The span is cut into events equal slots. The 128-bit product is needed because 29 days is
    // about 2.5e13 ticks, and times an index near a million that passes the int64 range. For
    // example, with 4 events, slot i starts at first + span * i / 4.
    const int64_t slotStart =
        first_ + static_cast<int64_t>(static_cast<__int128>(span_) * index_ / events_);
    const int64_t slotEnd =
        first_ + static_cast<int64_t>(static_cast<__int128>(span_) * (index_ + 1) / events_);
    // The time is uniform within the slot, so times rise with file order. When events exceed the
    // span's ticks a slot can be empty, and the max(1, ...) keeps Below's bound nonzero.
    const int64_t tick = slotStart + static_cast<int64_t>(random_.Below(static_cast<uint64_t>(
                                         std::max<int64_t>(1, slotEnd - slotStart))));
    ++index_;

    out_ << "<Event xmlns=\"http://schemas.microsoft.com/win/2004/08/events/event\">"
            "<System>"
            "<Provider Name=\""
         << provider << '"';
    // An empty GUID or source name leaves that attribute out entirely, as for the EventLog events.
    if (!guid.empty()) out_ << " Guid=\"{" << guid << "}\"";
    if (!sourceName.empty()) out_ << " EventSourceName=\"" << sourceName << '"';
    out_ << " /><EventID";
    // Qualifiers appears only when nonzero.
    if (qualifiers) out_ << " Qualifiers=\"" << qualifiers << '"';
    out_ << ">" << id << "</EventID><Version>" << version << "</Version><Level>" << level
         << "</Level><Task>" << task << "</Task><Opcode>0</Opcode><Keywords>" << keywords
         << "</Keywords><TimeCreated SystemTime=\"";
    Time(tick, true);
    // The counter is incremented before it is written, so the first event gets 481201. Record IDs
    // rise in generation order, and --reversed turns them into falling order.
    out_ << "\" /><EventRecordID>" << ++record_ << "</EventRecordID><Correlation";
    if (activity) {
      out_ << " ActivityID=\"{";
      Guid();
      out_ << "}\"";
    }
    // ThreadID is 4 * (100 to 2499), a multiple of 4 from 400 to 9996.
    out_ << " /><Execution ProcessID=\"" << processId << "\" ThreadID=\""
         << (4 * (100 + random_.Below(2400))) << "\" /><Channel>System</Channel>"
         << "<Computer>" << Computer << "</Computer><Security";
    // An empty userId leaves the Security element without a UserID attribute.
    if (!userId.empty()) out_ << " UserID=\"" << userId << '"';
    out_ << " /></System>";
    return tick;
  }

  // Event times have nine fractional digits (to 100 ns, then "00"), as Windows writes them.
  void Time(int64_t tick, bool eventTime = false) {
    const int64_t days = tick / TicksPerDay;
    int64_t rest = tick % TicksPerDay;
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    out_.Digits(static_cast<uint64_t>(year), 4);
    out_ << "-";
    out_.Digits(month, 2);
    out_ << "-";
    out_.Digits(day, 2);
    out_ << "T";
    out_.Digits(static_cast<uint64_t>(rest / (3600 * TicksPerSecond)), 2);
    rest %= 3600 * TicksPerSecond;
    out_ << ":";
    out_.Digits(static_cast<uint64_t>(rest / (60 * TicksPerSecond)), 2);
    rest %= 60 * TicksPerSecond;
    out_ << ":";
    out_.Digits(static_cast<uint64_t>(rest / TicksPerSecond), 2);
    out_ << ".";
    out_.Digits(static_cast<uint64_t>(rest % TicksPerSecond), 7);
    out_ << (eventTime ? "00Z" : "Z");
  }

  // Prints 128 random bits in the 8-4-4-4-12 grouping: the upper and lower halves of high, then
  // the top 16 and bottom 48 bits of low.
  void Guid() {
    const uint64_t high = random_.Next();
    const uint64_t low = random_.Next();
    out_.Hex(high >> 32, 8);
    out_ << "-";
    out_.Hex(high >> 16 & 0xffff, 4);
    out_ << "-";
    out_.Hex(high & 0xffff, 4);
    out_ << "-";
    out_.Hex(low >> 48, 4);
    out_ << "-";
    out_.Hex(low & 0xffffffffffff, 12);
  }

  Writer& out() { return out_; }
  Random& random() { return random_; }

 private:
  Writer& out_;
  Random& random_;
  int64_t first_;
  int64_t span_;
  uint64_t events_;
  uint64_t index_ = 0;
  // The first event written gets record ID 481201.
  uint64_t record_ = 481'200;
};

constexpr std::string_view WinlogonGuid = "dbe9b383-7cf3-4331-91cc-a3cb16a3b538";
constexpr std::string_view ScmGuid = "555908d1-a6d7-4695-8e1e-26931d2012f4";
constexpr std::string_view KernelGeneralGuid = "a68ca8b7-004f-d7b6-a698-07e2de0f1f5d";
constexpr std::string_view EventlogGuid = "fc65ddd8-d6ef-4962-83d5-6e5cfe9ce148";
constexpr std::string_view DcomGuid = "1b562e86-b7aa-4131-badc-b6f3a001407e";

// Each row pairs a display name, used in param1, with a key name that goes into Binary and param4.
const char* const Services[][2] = {
    {"Windows Update", "wuauserv"},
    {"Background Intelligent Transfer Service", "BITS"},
    {"Windows Modules Installer", "TrustedInstaller"},
    {"Microsoft Defender Antivirus Service", "WinDefend"},
    {"Remote Desktop Services UserMode Port Redirector", "UmRdpService"},
    {"Print Spooler", "Spooler"},
    {"Windows Error Reporting Service", "WerSvc"},
    {"Device Setup Manager", "DsmSvc"},
    {"Software Protection", "sppsvc"},
    {"Windows Search", "WSearch"},
};

// The array's size N comes from its type, so any fixed array can be passed without a count.
template <size_t N>
const char* Pick(Random& random, const char* const (&choices)[N]) {
  return choices[random.Below(N)];
}

// The value is written verbatim, with no escaping.
void Data(Writer& out, std::string_view name, std::string_view value) {
  out << "<Data Name=\"" << name << "\">" << value << "</Data>";
}

// Only this function writes the 7001 and 7002 events that main counts as rows. nextSession is
// shared by all users, so each logon gets a new number, and a logoff reports the session of that
// user's last logon.
void Winlogon(LogWriter& log, std::vector<User>& users, uint32_t& nextSession) {
  Random& random = log.random();
  User& user = users[random.Below(users.size())];
  // Mostly alternating, now and then a logon or logoff without its partner.
  bool logon = !user.signedIn;
  // In 3 draws out of 100 the choice flips. A signed-in user then logs on again with a new
  // session. A signed-out user logs off and reports the old session, or 0 if it never logged on.
  if (random.Below(100) < 3) logon = !logon;
  if (logon) user.session = nextSession++;
  user.signedIn = logon;
  // Task follows the ID: 1101 with 7001, 1102 with 7002.
  log.System("Microsoft-Windows-Winlogon", WinlogonGuid, "", logon ? 7001 : 7002, 0, 0, 4,
             logon ? 1101 : 1102, "0x2000000000000000", true, 1190, "S-1-5-18");
  Writer& out = log.out();
  out << "<EventData><Data Name=\"TSId\">" << user.session << "</Data>"
      << "<Data Name=\"UserSid\">" << user.sid << "</Data></EventData></Event>\n";
}

void Other(LogWriter& log, const std::vector<User>& users) {
  Random& random = log.random();
  Writer& out = log.out();
  // kind picks the event by range: below 40 gives 7036, 40 to 47 gives 7040, 48 and 49 give SCM
  // 7001, 50 to 55 give 4101, 56 to 59 give 6000, 60 to 65 give 6005/6006, 66 to 70 give 6013, 71
  // to 76 give Kernel-General 1, 77 to 92 give 16, 93 and 94 give 104, and the rest give DCOM.
  const uint64_t kind = random.Below(100);
  // The service is drawn on every call, whichever kind was chosen, so each call to Other takes
  // this draw from the shared stream.
  const auto& service = Services[random.Below(std::size(Services))];
  if (kind < 40) {
    static const char* const states[] = {"running", "stopped"};
    log.System("Service Control Manager", ScmGuid, "Service Control Manager", 7036, 16384, 0, 4, 0,
               "0x8080000000000000", false, 1078, "");
    out << "<EventData>";
    Data(out, "param1", service[0]);
    Data(out, "param2", Pick(random, states));
    out << "<Binary>";
    // Each character of the lower-cased key name becomes two hex digits plus "00", followed by
    // "0N000000" with N from 1 to 4. For example, "BITS" with N = 2 gives
    // 620069007400730002000000.
    for (const char* c = service[1]; *c; ++c) {
      out.Hex(static_cast<unsigned char>(std::tolower(*c)), 2);
      out << "00";
    }
    out << "0" << uint64_t{1 + random.Below(4)} << "000000</Binary></EventData></Event>\n";
  } else if (kind < 48) {
    static const char* const starts[] = {"auto start", "demand start", "disabled"};
    log.System("Service Control Manager", ScmGuid, "Service Control Manager", 7040, 16384, 0, 4, 0,
               "0x8080000000000000", false, 1078, users[random.Below(users.size())].sid);
    out << "<EventData>";
    Data(out, "param1", service[0]);
    Data(out, "param2", Pick(random, starts));
    Data(out, "param3", Pick(random, starts));
    Data(out, "param4", service[1]);
    out << "</EventData></Event>\n";
  } else if (kind < 50) {
    // Event 7001 of another provider: the query must not take it for a logon.
    log.System("Service Control Manager", ScmGuid, "Service Control Manager", 7001, 49152, 0, 2, 0,
               "0x8080000000000000", false, 1078, "");
    out << "<EventData>";
    Data(out, "param1", service[0]);
    Data(out, "param2", Services[random.Below(std::size(Services))][0]);
    Data(out, "param3", "%%1068");
    out << "</EventData></Event>\n";
  } else if (kind < 56) {
    // These Winlogon events carry IDs 4101 and 6000, not 7001 or 7002, so they are not rows.
    log.System("Microsoft-Windows-Winlogon", WinlogonGuid, "", 4101, 0, 0, 4, 0, "0x80000000000000",
               false, 1190, "S-1-5-18");
    out << "<EventData></EventData></Event>\n";
  } else if (kind < 60) {
    static const char* const subscribers[] = {"SessionEnv", "TermServ", "GPClient", "Profiles"};
    log.System("Microsoft-Windows-Winlogon", WinlogonGuid, "", 6000, 0, 0, 3, 0, "0x80000000000000",
               false, 1190, "S-1-5-18");
    out << "<EventData><Data>" << Pick(random, subscribers) << "</Data></EventData></Event>\n";
  } else if (kind < 66) {
    // 6005 and 6006 are equally likely.
    log.System("EventLog", "", "", random.Below(2) ? 6005 : 6006, 32768, 0, 4, 0,
               "0x80000000000000", false, 0, "");
    out << "<EventData></EventData></Event>\n";
  } else if (kind < 71) {
    log.System("EventLog", "", "", 6013, 32768, 0, 4, 0, "0x80000000000000", false, 0, "");
    out << "<EventData><Data></Data><Data></Data><Data></Data>"
        << "<Data></Data><Data>" << uint64_t{1000 + random.Below(2'000'000)}
        << "</Data><Data>60</Data><Data>60 W. Europe Standard Time</Data>"
        << "</EventData></Event>\n";
  } else if (kind < 77) {
    // The clock set by the time service, a little forward or back.
    const int64_t tick = log.System("Microsoft-Windows-Kernel-General", KernelGeneralGuid, "", 1, 0,
                                    2, 4, 5, "0x8000000000000010", false, 4, "S-1-5-19");
    out << "<EventData><Data Name=\"NewTime\">";
    log.Time(tick);
    out << "</Data><Data Name=\"OldTime\">";
    // OldTime is NewTime shifted by -10,000,000 to +9,999,999 ticks, less than a second either
    // way. Printed without eventTime, both times have seven fractional digits.
    log.Time(tick + static_cast<int64_t>(random.Below(20'000'000)) - 10'000'000);
    out << "</Data><Data Name=\"Reason\">2</Data></EventData></Event>\n";
  } else if (kind < 93) {
    const User& user = users[random.Below(users.size())];
    const std::string hive = "\\??\\C:\\Users\\" + user.name + "\\ntuser.dat";
    log.System("Microsoft-Windows-Kernel-General", KernelGeneralGuid, "", 16, 0, 1, 4, 0,
               "0x8000000000000000", false, 4, "S-1-5-18");
    out << "<EventData>";
    // hive.size() counts UTF-8 bytes, so a name outside ASCII gives a length larger than its
    // character count.
    Data(out, "HiveNameLength", std::to_string(hive.size()));
    Data(out, "HiveName", hive);
    Data(out, "KeysUpdated", std::to_string(random.Below(400)));
    Data(out, "DirtyPages", std::to_string(random.Below(120)));
    out << "</EventData></Event>\n";
  } else if (kind < 95) {
    // A log cleared: its values are in UserData, under another namespace.
    const User& user = users[40 + random.Below(10)];
    static const char* const channels[] = {"Application", "Security", "Setup"};
    log.System("Microsoft-Windows-Eventlog", EventlogGuid, "", 104, 0, 0, 4, 104,
               "0x8000000000000000", false, 1432, user.sid);
    out << "<UserData>"
           "<LogFileCleared "
           "xmlns=\"http://manifests.microsoft.com/win/2004/08/windows/eventlog\">"
           "<SubjectUserName>"
        << user.name << "</SubjectUserName><SubjectDomainName>" << user.domain
        << "</SubjectDomainName><Channel>" << Pick(random, channels)
        << "</Channel><BackupPath></BackupPath></LogFileCleared>"
           "</UserData></Event>\n";
  } else {
    const User& user = users[random.Below(users.size())];
    log.System("Microsoft-Windows-DistributedCOM", DcomGuid, "DCOM", 10016, 0, 0, 3, 0,
               "0x8080000000000000", false, 912, user.sid);
    out << "<EventData>";
    Data(out, "param1", "application-specific");
    Data(out, "param2", "Local");
    Data(out, "param3", "Activation");
    Data(out, "param4", "{2593F8B9-4EAF-457C-B68A-50F6B8EA6B54}");
    Data(out, "param5", "{15C20B67-12E7-4BB6-92BB-7AFF07997402}");
    Data(out, "param6", user.domain);
    Data(out, "param7", user.name);
    Data(out, "param8", user.sid);
    Data(out, "param9", "LocalHost (Using LRPC)");
    out << "</EventData></Event>\n";
  }
}

// The whole argument must be decimal digits that fit in 64 bits. An empty string, a sign, trailing
// text or an overflow throws with the given name.
uint64_t Number(const char* text, const char* what) {
  uint64_t value = 0;
  const char* end = text + std::strlen(text);
  auto [ptr, error] = std::from_chars(text, end, value);
  if (error != std::errc() || ptr != end) throw std::runtime_error(std::string("bad ") + what);
  return value;
}

// Writing through Writer and Close makes a failed write or close throw, not pass silently.
void WriteText(const std::string& path, const std::string& text) {
  Writer out(path);
  out << text;
  out.Close();
}

}  // namespace

// Writes the events of the file, which start at the offsets given (in order), in reverse order;
// anything after the last one stays at the end.
void WriteReversed(const std::string& from, const std::vector<uint64_t>& starts, uint64_t end,
                   const std::string& to) {
  // Each event runs from its start to the next start, and the last one runs to end. Each is read
  // back by seeking and written in reverse order, with its trailing newline. An empty starts list
  // gives an empty file.
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot read " + from);
  Writer out(to);
  std::string event;
  // The test i-- > 0 counts from size - 1 down to 0 without wrapping below zero.
  for (size_t i = starts.size(); i-- > 0;) {
    event.resize(static_cast<size_t>((i + 1 < starts.size() ? starts[i + 1] : end) - starts[i]));
    if (fseeko(in, static_cast<off_t>(starts[i]), SEEK_SET) != 0 ||
        std::fread(event.data(), 1, event.size(), in) != event.size()) {
      std::fclose(in);
      throw std::runtime_error("cannot read " + from);
    }
    out << event;
    // Ending each event here keeps every flush on an event boundary, as during generation.
    out.EndEvent();
  }
  std::fclose(in);
  out.Close();
}

int main(int argc, char** argv) {
  try {
    // --reversed is recognised only as the sixth argument. Any other seventh argument falls
    // through to the usage message.
    const bool reversed = argc == 7 && std::strcmp(argv[6], "--reversed") == 0;
    if (argc != 6 && !reversed) {
      std::fputs("usage: generate EVENTS WINLOGON_PERCENT SEED YYYY-MM-DD DIR [--reversed]\n",
                 stderr);
      return 2;
    }
    const uint64_t events = Number(argv[1], "event count");
    const uint64_t percent = Number(argv[2], "percentage");
    Random random(Number(argv[3], "seed"));
    int year = 0;
    unsigned month = 0, day = 0;
    // A zero event count or a percentage above 100 is rejected. The date is read as up to four
    // year digits and two each for month and day.
    if (events == 0 || percent > 100 ||
        std::sscanf(argv[4], "%4d-%2u-%2u", &year, &month, &day) != 3) {
      throw std::runtime_error("bad arguments");
    }
    const std::string dir = argv[5];

    std::vector<User> users = MakeUsers();
    std::string accounts = "# The 50 users of the benchmark's System log.\n";
    for (const User& user : users)
      accounts += user.sid + '\t' + user.domain + '\t' + user.name + "\t1\n";
    WriteText(dir + "/accounts.tsv", accounts);

    // This is midnight UTC starting the given day; for example, 1970-01-02 gives 1 * TicksPerDay.
    const int64_t end = DaysFromCivil(year, month, day) * TicksPerDay;
    // The log is written under a .part name and renamed only when complete.
    Writer out(dir + "/System.xml.part");
    LogWriter log(out, random, end - WindowDays * TicksPerDay, end, events);
    uint64_t rows = 0;
    uint32_t nextSession = 1;
    std::vector<uint64_t> starts;  // of each event, for a reversed copy
    for (uint64_t i = 0; i < events; ++i) {
      if (reversed) starts.push_back(out.Offset());
      // The percentage is compared out of 10,000. For example, 25 selects draws 0 to 2499, about a
      // quarter of events, and 100 selects every draw.
      if (random.Below(10'000) < percent * 100) {
        Winlogon(log, users, nextSession);
        ++rows;
      } else {
        Other(log, users);
      }
      out.EndEvent();
    }
    // bytes is the size of the oldest-first file. The reversed copy holds the same events, so it
    // has the same size.
    const uint64_t bytes = out.Close();
    if (reversed) {
      // The reversed copy replaces the .part file, so the final rename below works the same in
      // both modes.
      WriteReversed(dir + "/System.xml.part", starts, bytes, dir + "/System.xml.reversed");
      if (std::rename((dir + "/System.xml.reversed").c_str(), (dir + "/System.xml.part").c_str()) !=
          0) {
        throw std::runtime_error("cannot rename the reversed log into place");
      }
    }
    // rows counts Winlogon calls, which means every 7001 and 7002 Winlogon event. The SCM 7001
    // events are not counted.
    WriteText(dir + "/rows", std::to_string(rows) + "\n");
    // The log appears whole or not at all, so an interrupted run is never taken for a cached one.
    if (std::rename((dir + "/System.xml.part").c_str(), (dir + "/System.xml").c_str()) != 0) {
      throw std::runtime_error("cannot rename the log into place");
    }
    std::printf("%s/System.xml: %llu events%s, %llu of them Winlogon, %llu bytes\n", dir.c_str(),
                static_cast<unsigned long long>(events), reversed ? " newest first" : "",
                static_cast<unsigned long long>(rows), static_cast<unsigned long long>(bytes));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generate: %s\n", e.what());
    return 1;
  }
}
