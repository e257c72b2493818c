/*
 * Checks SessionEvent, a value row of a time, an optional action, an optional user name and
 * optional duration minutes. ToString writes the members in a culture-dependent form and throws
 * InsufficientStackError when the stack runs low. Equality compares ticks, exact texts and
 * duration, and ignores the DateTime kind. It also requires both sides to be exactly SessionEvent.
 * GetHashCode folds a type seed and each member in a fixed order.
 */
#include <gtest/gtest.h>

#include <typeindex>

#include "fakes/TestCultures.h"
#include "logon_source/LogonRecord.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/TextHash.h"
#include "platform/runtime/ThreadWithStack.h"
#include "report/SessionEvent.h"

namespace zandrel {
namespace {

// The last whole second of the year plus its largest fraction. ToString drops the fraction, so the
// text shows 23:59:58.
const int64_t kTicks =
    DateTime::FromParts(2024, 12, 31, 23, 59, 58, 9999999, DateTimeKind::Unspecified).Ticks();

// Local time with a nine-hour offset. Time() must give back these same ticks with the Local kind.
DateTime Local(int64_t ticks) {
  return DateTime::Local(ticks, 9 * DateTime::TicksPerHour);
}

// A row type derived from SessionEvent; its copies go through the protected copy constructor.
class ExtendedRow : public SessionEvent {
 public:
  using SessionEvent::SessionEvent;
  ExtendedRow(const ExtendedRow&) = default;
};

TEST(SessionEventTest, KeepsItsMembers) {
  const SessionEvent row(Local(kTicks), u"Logoff", u"HOST\\Alice", 42);
  EXPECT_EQ(row.Time().Ticks(), kTicks);
  EXPECT_EQ(row.Time().Kind(), DateTimeKind::Local);
  EXPECT_EQ(row.Action(), u"Logoff");
  EXPECT_EQ(row.UserName(), u"HOST\\Alice");
  EXPECT_EQ(row.DurationMinutes(), 42);
}

TEST(SessionEventTest, TextForm) {
  struct Case {
    const CultureInfo& culture;
    std::optional<std::u16string> action;
    std::optional<std::u16string> userName;
    std::optional<int32_t> duration;
    std::u16string expected;
  };
  // An absent member prints as nothing after its equals sign. The culture picks the date order and
  // separators, and MinusSignCulture writes the smallest int32 with U+2212 instead of a hyphen.
  const Case cases[] = {
      {CultureInfo::Invariant(), u"Logon", u"HOST\\Alice", std::nullopt,
       u"SessionEvent { Time = 12/31/2024 23:59:58, Action = Logon, UserName = HOST\\Alice, "
       u"DurationMinutes =  }"},
      {CultureInfo::Invariant(), u"Logoff", u"HOST\\Alice", 0,
       u"SessionEvent { Time = 12/31/2024 23:59:58, Action = Logoff, UserName = HOST\\Alice, "
       u"DurationMinutes = 0 }"},
      {JapanLike(), u"Logoff", u"HOST\\\u7530\u4e2d", 1234567,
       u"SessionEvent { Time = 2024/12/31 23:59:58, Action = Logoff, UserName = "
       u"HOST\\\u7530\u4e2d, DurationMinutes = 1234567 }"},
      {JapanLike(), u"Logoff", u"S-1-5-18", -1,
       u"SessionEvent { Time = 2024/12/31 23:59:58, Action = Logoff, UserName = S-1-5-18, "
       u"DurationMinutes = -1 }"},
      {MinusSignCulture(), u"Logoff", u"HOST\\Alice", -2147483647 - 1,
       u"SessionEvent { Time = 2024-12-31 23:59:58, Action = Logoff, UserName = HOST\\Alice, "
       u"DurationMinutes = \u22122147483648 }"},
      {MinusSignCulture(), std::nullopt, std::nullopt, std::nullopt,
       u"SessionEvent { Time = 2024-12-31 23:59:58, Action = , UserName = , "
       u"DurationMinutes =  }"},
  };
  for (const Case& c : cases) {
    const SessionEvent row(Local(kTicks), c.action, c.userName, c.duration);
    EXPECT_EQ(row.ToString(c.culture), c.expected);
  }
}

TEST(SessionEventTest, TextFormFailsWhenTheStackRunsLow) {
  const SessionEvent row(Local(kTicks), u"Logon", u"HOST\\Alice", std::nullopt);
  using zandrel::testing::RunWithStackLeft;
  std::u16string text;
  // With 112 KiB of stack left the call throws before text is assigned, so text stays empty. The
  // same call succeeds with 144 KiB.
  EXPECT_THROW(RunWithStackLeft(112 * 1024, [&] { text = row.ToString(CultureInfo::Invariant()); }),
               InsufficientStackError);
  EXPECT_EQ(text, u"");
  EXPECT_NO_THROW(
      RunWithStackLeft(144 * 1024, [&] { text = row.ToString(CultureInfo::Invariant()); }));
  EXPECT_NE(text, u"");
}

TEST(SessionEventTest, ValueEqualityAndHash) {
  struct Member {
    DateTime time;
    std::optional<std::u16string> action;
    std::optional<std::u16string> userName;
    std::optional<int32_t> duration;
  };
  struct Case {
    const char* what;
    Member a;
    Member b;
    bool equal;
    bool sameHash;
  };
  const DateTime t = Local(kTicks);
  // An absent duration and a zero duration are unequal yet share a hash, so the hash alone cannot
  // separate them. Texts compare case-sensitively, and an absent action differs from an empty one
  // in both equality and hash.
  const Case cases[] = {
      {"same members",
       {t, u"Logoff", u"HOST\\Alice", 5},
       {t, u"Logoff", u"HOST\\Alice", 5},
       true,
       true},
      {"kinds ignored",
       {t, u"Logon", u"A", {}},
       {DateTime(kTicks, DateTimeKind::Utc), u"Logon", u"A", {}},
       true,
       true},
      {"all absent", {t, {}, {}, {}}, {t, {}, {}, {}}, true, true},
      {"absent and 0 duration", {t, u"Logoff", u"A", {}}, {t, u"Logoff", u"A", 0}, false, true},
      {"other duration", {t, u"Logoff", u"A", 5}, {t, u"Logoff", u"A", -5}, false, false},
      {"one tick apart",
       {t, u"Logon", u"A", {}},
       {Local(kTicks - 1), u"Logon", u"A", {}},
       false,
       false},
      {"user letter case",
       {t, u"Logon", u"HOST\\Alice", {}},
       {t, u"Logon", u"HOST\\ALICE", {}},
       false,
       false},
      {"action letter case", {t, u"Logon", u"A", {}}, {t, u"logon", u"A", {}}, false, false},
      {"action and user swapped", {t, u"A", u"B", {}}, {t, u"B", u"A", {}}, false, false},
      {"absent and empty action", {t, {}, u"A", {}}, {t, u"", u"A", {}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SessionEvent a(c.a.time, c.a.action, c.a.userName, c.a.duration);
    const SessionEvent b(c.b.time, c.b.action, c.b.userName, c.b.duration);
    // Every way of comparing must agree: Equals in both directions, Equals through the Object
    // base, operator==, and std::hash against GetHashCode.
    EXPECT_EQ(a.Equals(&b), c.equal);
    EXPECT_EQ(b.Equals(&a), c.equal);
    EXPECT_EQ(a.Equals(static_cast<const Object*>(&b)), c.equal);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a.GetHashCode() == b.GetHashCode(), c.sameHash);
    EXPECT_EQ(std::hash<SessionEvent>{}(a) == std::hash<SessionEvent>{}(b), c.sameHash);
  }
}

TEST(SessionEventTest, SelfNoneOtherTypesAndCopies) {
  const SessionEvent row(Local(kTicks), u"Logon", u"HOST\\Alice", std::nullopt);
  EXPECT_TRUE(row.Equals(&row));
  // Null pointers of either static type compare unequal instead of failing.
  EXPECT_FALSE(row.Equals(static_cast<const SessionEvent*>(nullptr)));
  EXPECT_FALSE(row.Equals(static_cast<const Object*>(nullptr)));

  const LogonRecord record(Local(kTicks), 7001, u"HOST\\Alice");
  // An object of another type with the same time and user is never equal to the row.
  EXPECT_FALSE(row.Equals(static_cast<const Object*>(&record)));

  const ExtendedRow extended(Local(kTicks), u"Logon", u"HOST\\Alice", std::nullopt);
  // A derived row with identical members is unequal in both directions, so equality depends on the
  // exact dynamic type.
  EXPECT_FALSE(row.Equals(&extended));
  EXPECT_FALSE(extended.Equals(&row));

  const ExtendedRow source(Local(kTicks), u"Logoff", u"HOST\\Alice", -3);
  // Copying through the protected copy constructor keeps every member, the Local kind and the
  // hash.
  const ExtendedRow copy(source);
  EXPECT_TRUE(copy == source);
  EXPECT_EQ(copy.GetHashCode(), source.GetHashCode());
  EXPECT_EQ(copy.Time().Kind(), DateTimeKind::Local);
  EXPECT_EQ(copy.Action(), u"Logoff");
  EXPECT_EQ(copy.UserName(), u"HOST\\Alice");
  EXPECT_EQ(copy.DurationMinutes(), -3);
}

TEST(SessionEventTest, HashCombinesTypeTimeActionUserAndDurationInOrder) {
  const int64_t ticks = 0x0123'4567'89AB'CDEFll;  // both halves matter
  const SessionEvent row(DateTime(ticks, DateTimeKind::Local), u"Logoff", u"HOST\\Alice", -7);
  const uint32_t m = 0xA5555529u;
  // The expected hash is rebuilt by hand. It starts from the type's hash, then for each member
  // multiplies by m and adds a value. Ticks add their low and high 32-bit halves XORed, texts add
  // their TextHash, and the duration adds its value as uint32. This pins the member order.
  uint32_t h = static_cast<uint32_t>(std::type_index(typeid(SessionEvent)).hash_code());
  h = h * m + (static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
  h = h * m + static_cast<uint32_t>(TextHash(u"Logoff"));
  h = h * m + static_cast<uint32_t>(TextHash(u"HOST\\Alice"));
  h = h * m + static_cast<uint32_t>(-7);
  EXPECT_EQ(row.GetHashCode(), static_cast<int32_t>(h));
}

}  // namespace
}  // namespace zandrel
