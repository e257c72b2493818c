/*
 * Feeds LogonRecords one at a time through PairRecord into a PairingState, then checks the Rows it
 * appended and the OpenLogons map left behind. Identifier 7001 appends a Logon row with no
 * duration and stores the user's logon time, replacing any earlier one. Identifier 7002 appends a
 * Logoff row whose duration comes from that user's open logon, which is then removed; with no open
 * logon the duration is absent. Other identifiers change nothing. Users match by exact text, and
 * rows keep the order in which records arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "report/SessionPairing.h"

namespace zandrel {
namespace {

constexpr int64_t kSecond = DateTime::TicksPerSecond;
constexpr int64_t kMinute = DateTime::TicksPerMinute;
constexpr int64_t kHour = DateTime::TicksPerHour;

// Base wall-clock time. At adds ticks to it, and Rows reports ticks relative to it, so negative
// values mean earlier than the base.
const int64_t kBase =
    DateTime::FromParts(2024, 6, 3, 9, 0, 0, 0, DateTimeKind::Unspecified).Ticks();

// A local time `ticks` after the base, on a clock 9 hours ahead of UTC.
DateTime At(int64_t ticks) {
  return DateTime::Local(kBase + ticks, 9 * kHour);
}

struct Row {
  std::u16string action;
  std::u16string userName;
  std::optional<int32_t> duration;
  int64_t ticks;

  friend bool operator==(const Row&, const Row&) = default;
  friend void PrintTo(const Row& row, std::ostream* os) {
    *os << ::testing::PrintToString(row.action) << " " << ::testing::PrintToString(row.userName)
        << " " << ::testing::PrintToString(row.duration) << " @" << row.ticks;
  }
};

// Flattens the state rows for comparison. It relies on every pairing row having an action and a
// user name, since value() throws otherwise.
std::vector<Row> Rows(const PairingState& state) {
  std::vector<Row> rows;
  for (const auto& row : state.Rows) {
    rows.push_back({row->Action().value(), row->UserName().value(), row->DurationMinutes(),
                    row->Time().Ticks() - kBase});
  }
  return rows;
}

// Map iteration order is not relied on, so users are sorted before comparison.
std::vector<std::u16string> OpenUsers(const PairingState& state) {
  std::vector<std::u16string> users;
  for (const auto& [user, time] : state.OpenLogons) users.push_back(user);
  std::sort(users.begin(), users.end());
  return users;
}

struct Scenario {
  const char* what;
  std::vector<LogonRecord> records;
  std::vector<Row> rows;
  std::vector<std::u16string> open;  // sorted
};

const std::u16string kAlice = u"HOST\\Alice";
const std::u16string kBob = u"HOST\\Bob";
const std::u16string kBobSid = u"S-1-5-21-1004336348-1177238915-682003330-1001";

TEST(SessionPairingTest, Scenarios) {
  // In "second logon replaces the first" the duration is 60 minutes, counted from the 10-minute
  // logon rather than the first one. In "other identifiers", 7002 + 65536 is not read as 7002, so
  // Alice's logon stays open until the 45-minute logoff.
  const Scenario scenarios[] = {
      {"no records", {}, {}, {}},
      {"logon then logoff",
       {{At(0), 7001, kAlice}, {At(90 * kMinute), 7002, kAlice}},
       {{u"Logon", kAlice, {}, 0}, {u"Logoff", kAlice, 90, 90 * kMinute}},
       {}},
      {"logoff without logon",
       {{At(0), 7001, kBob}, {At(5 * kMinute), 7002, kAlice}},
       {{u"Logon", kBob, {}, 0}, {u"Logoff", kAlice, {}, 5 * kMinute}},
       {kBob}},
      {"second logon replaces the first",
       {{At(0), 7001, kAlice}, {At(10 * kMinute), 7001, kAlice}, {At(70 * kMinute), 7002, kAlice}},
       {{u"Logon", kAlice, {}, 0},
        {u"Logon", kAlice, {}, 10 * kMinute},
        {u"Logoff", kAlice, 60, 70 * kMinute}},
       {}},
      {"second logoff finds no logon",
       {{At(0), 7001, kAlice}, {At(30 * kMinute), 7002, kAlice}, {At(40 * kMinute), 7002, kAlice}},
       {{u"Logon", kAlice, {}, 0},
        {u"Logoff", kAlice, 30, 30 * kMinute},
        {u"Logoff", kAlice, {}, 40 * kMinute}},
       {}},
      {"letter case makes another user",
       {{At(0), 7001, kAlice}, {At(30 * kMinute), 7002, u"HOST\\alice"}},
       {{u"Logon", kAlice, {}, 0}, {u"Logoff", u"HOST\\alice", {}, 30 * kMinute}},
       {kAlice}},
      {"identifier text pairs only with the same text",
       {{At(0), 7001, kBobSid},
        {At(1 * kMinute), 7002, kBob},
        {At(2 * kMinute), 7001, kBob},
        {At(20 * kMinute), 7002, kBobSid}},
       {{u"Logon", kBobSid, {}, 0},
        {u"Logoff", kBob, {}, 1 * kMinute},
        {u"Logon", kBob, {}, 2 * kMinute},
        {u"Logoff", kBobSid, 20, 20 * kMinute}},
       {kBob}},
      {"other identifiers give no row and leave the map",
       {{At(0), 7001, kAlice},
        {At(1 * kMinute), 7003, kAlice},
        {At(2 * kMinute), 0, kAlice},
        {At(3 * kMinute), -7002, kAlice},
        {At(4 * kMinute), 4624, kBob},
        {At(5 * kMinute), 7002 + 65536, kAlice},
        {At(45 * kMinute), 7002, kAlice}},
       {{u"Logon", kAlice, {}, 0}, {u"Logoff", kAlice, 45, 45 * kMinute}},
       {}},
      {"rows keep the order handed over",
       {{At(60 * kMinute), 7001, kBob},
        {At(0), 7001, kAlice},
        {At(30 * kMinute), 7002, kBob},
        {At(-10 * kMinute), 7002, kAlice}},
       {{u"Logon", kBob, {}, 60 * kMinute},
        {u"Logon", kAlice, {}, 0},
        {u"Logoff", kBob, -30, 30 * kMinute},
        {u"Logoff", kAlice, -10, -10 * kMinute}},
       {}},
      {"a user still signed in",
       {{At(0), 7001, kAlice}, {At(1 * kMinute), 7001, kBob}, {At(2 * kMinute), 7002, kBob}},
       {{u"Logon", kAlice, {}, 0},
        {u"Logon", kBob, {}, 1 * kMinute},
        {u"Logoff", kBob, 1, 2 * kMinute}},
       {kAlice}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    PairingState state;
    // Records go in the listed order with no sorting. That is why a logoff earlier than its logon
    // gives a negative duration, such as -30 for Bob.
    for (const LogonRecord& record : s.records) PairRecord(state, record);
    EXPECT_EQ(Rows(state), s.rows);
    EXPECT_EQ(OpenUsers(state), s.open);
  }
}

TEST(SessionPairingTest, RowsCarryTheRecordsTimeWhole) {
  PairingState state;
  // The record's time has an offset of -4 hours. The row must carry its ticks, Local kind and
  // offset unchanged.
  const DateTime logoff = DateTime::Local(kBase, -4 * kHour);
  PairRecord(state, LogonRecord(logoff, 7002, kAlice));
  ASSERT_EQ(state.Rows.size(), 1u);
  EXPECT_EQ(state.Rows[0]->Time().Ticks(), kBase);
  EXPECT_EQ(state.Rows[0]->Time().Kind(), DateTimeKind::Local);
  EXPECT_EQ(state.Rows[0]->Time().UtcOffsetTicks(), -4 * kHour);
}

// Minutes of the logoff row for a logon and a logoff of one user.
std::optional<int32_t> Duration(const DateTime& logon, const DateTime& logoff) {
  PairingState state;
  PairRecord(state, LogonRecord(logon, 7001, kAlice));
  PairRecord(state, LogonRecord(logoff, 7002, kAlice));
  // Rows[1] is the logoff row, because the logon row is appended first.
  return state.Rows[1]->DurationMinutes();
}

TEST(SessionPairingTest, DurationInWholeMinutesOfRealTime) {
  struct Case {
    const char* what;
    DateTime logon;
    DateTime logoff;
    int32_t minutes;
  };
  const int64_t kMaxMinutes = 2147483647;
  // mid sits halfway through the tick range, so about 2^31 minutes on either side still fits in a
  // DateTime.
  const DateTime mid = DateTime::Local(DateTime::MaxTicks / 2, 0);
  // 2024-03-31 and 2024-10-27: Central European daylight saving starts and ends at 01:00 UTC.
  const auto cet = [](int month, int day, int hour, int minute, int offsetHours) {
    return DateTime::Local(
        DateTime::FromParts(2024, month, day, hour, minute, 0, 0, DateTimeKind::Unspecified)
            .Ticks(),
        offsetHours * kHour);
  };
  // Duration is the real-time difference, truncated toward zero to whole minutes and clamped to
  // int32. So -90 s gives -1, -30 s gives 0, and anything past plus or minus 2^31 minutes stops at
  // the limit. Offsets count as well: 09:00 at +9 is 00:00 UTC and 09:00 at -5 is 14:00 UTC, so
  // the result is 840.
  const Case cases[] = {
      {"same instant", At(0), At(0), 0},
      {"one hour", At(0), At(kHour), 60},
      {"a tick short of an hour", At(0), At(kHour - 1), 59},
      {"59.9 minutes", At(0), At(59 * kMinute + 54 * kSecond), 59},
      {"90 s earlier", At(0), At(-90 * kSecond), -1},
      {"30 s earlier", At(0), At(-30 * kSecond), 0},
      {"a tick earlier", At(0), At(-1), 0},
      {"largest whole", mid, mid.AddTicks(kMaxMinutes * kMinute), 2147483647},
      {"one minute past the largest", mid, mid.AddTicks((kMaxMinutes + 1) * kMinute), 2147483647},
      {"smallest whole", mid, mid.AddTicks(-(kMaxMinutes + 1) * kMinute), -2147483647 - 1},
      {"a part minute below the smallest", mid,
       mid.AddTicks(-(kMaxMinutes + 1) * kMinute - 30 * kSecond), -2147483647 - 1},
      {"a minute below the smallest", mid, mid.AddTicks(-(kMaxMinutes + 2) * kMinute),
       -2147483647 - 1},
      {"whole range forwards", DateTime::Local(DateTime::MinTicks, 0),
       DateTime::Local(DateTime::MaxTicks, 0), 2147483647},
      {"whole range backwards", DateTime::Local(DateTime::MaxTicks, 0),
       DateTime::Local(DateTime::MinTicks, 0), -2147483647 - 1},
      {"one real hour across spring-forward", cet(3, 31, 1, 30, 1), cet(3, 31, 3, 30, 2), 60},
      {"105 real minutes across fall-back", cet(10, 27, 2, 0, 2), cet(10, 27, 2, 45, 1), 105},
      {"same wall clock, other offset", DateTime::Local(kBase, 9 * kHour),
       DateTime::Local(kBase, -5 * kHour), 14 * 60},
      {"UTC and local of one instant", DateTime(kBase, DateTimeKind::Utc),
       DateTime::Local(kBase + 2 * kHour, 2 * kHour), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Duration(c.logon, c.logoff), c.minutes);
  }
}

}  // namespace
}  // namespace zandrel
