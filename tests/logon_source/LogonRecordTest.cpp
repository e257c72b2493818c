/*
 * Tests LogonRecord, a value holding a DateTime, an event id and an optional user name. They cover
 * its members, its culture-dependent text form, its refusal to format when the stack is short, and
 * its equality and hash. Equality compares ticks, id and name exactly, ignores DateTime kind and
 * offset, and is false across distinct dynamic types, even a derived one. The hash test rebuilds
 * the expected value step by step so the order and mixing of the members are pinned down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "fakes/TestCultures.h"
#include "logon_source/LogonRecord.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/TextHash.h"
#include "platform/runtime/ThreadWithStack.h"
#include "report/SessionEvent.h"

namespace zandrel {
namespace {

// 2024-01-05 08:03:09.1234567 in ticks; the text forms show only whole seconds.
const int64_t kTicks =
    DateTime::FromParts(2024, 1, 5, 8, 3, 9, 1234567, DateTimeKind::Unspecified).Ticks();

// Wraps ticks as a local time 9 hours ahead of UTC; the ticks themselves are not shifted.
DateTime Local(int64_t ticks) {
  return DateTime::Local(ticks, 9 * DateTime::TicksPerHour);
}

// Adds nothing, so any inequality with a LogonRecord can only come from the dynamic type.
class DerivedLogonRecord : public LogonRecord {
 public:
  using LogonRecord::LogonRecord;
};

TEST(LogonRecordTest, KeepsItsMembers) {
  const LogonRecord record(Local(kTicks), 7002, u"HOST\\Alice");
  EXPECT_EQ(record.Time().Ticks(), kTicks);
  EXPECT_EQ(record.Time().Kind(), DateTimeKind::Local);
  EXPECT_EQ(record.Time().UtcOffsetTicks(), 9 * DateTime::TicksPerHour);
  EXPECT_EQ(record.EventId(), 7002);
  EXPECT_EQ(record.UserName(), u"HOST\\Alice");
}

TEST(LogonRecordTest, TextForm) {
  struct Case {
    const CultureInfo& culture;
    int32_t eventId;
    std::optional<std::u16string> userName;
    std::u16string expected;
  };
  // Date order, hour padding and the minus sign follow the culture. For example, MinusSignCulture
  // prints −7001 with U+2212, while JapanLike prints the minimum int32 with an ASCII hyphen. An
  // absent name and an empty name both print as nothing after "UserName = ".
  const Case cases[] = {
      {CultureInfo::Invariant(), 7001, u"HOST\\Alice",
       u"LogonRecord { Time = 01/05/2024 08:03:09, EventId = 7001, UserName = HOST\\Alice }"},
      {JapanLike(), 7002, u"HOST\\\u7530\u4e2d",
       u"LogonRecord { Time = 2024/01/05 8:03:09, EventId = 7002, UserName = HOST\\\u7530\u4e2d }"},
      {MinusSignCulture(), 7001, u"S-1-5-21-1-2-3-1001",
       u"LogonRecord { Time = 2024-01-05 08:03:09, EventId = 7001, UserName = "
       u"S-1-5-21-1-2-3-1001 }"},
      {MinusSignCulture(), -7001, u"",
       u"LogonRecord { Time = 2024-01-05 08:03:09, EventId = \u22127001, UserName =  }"},
      {JapanLike(), -2147483647 - 1, std::nullopt,
       u"LogonRecord { Time = 2024/01/05 8:03:09, EventId = -2147483648, UserName =  }"},
      {CultureInfo::Invariant(), 2147483647, u"x",
       u"LogonRecord { Time = 01/05/2024 08:03:09, EventId = 2147483647, UserName = x }"},
  };
  for (const Case& c : cases) {
    const LogonRecord record(Local(kTicks), c.eventId, c.userName);
    EXPECT_EQ(record.ToString(c.culture), c.expected);
  }
}

TEST(LogonRecordTest, TextFormFailsWhenTheStackRunsLow) {
  const LogonRecord record(Local(kTicks), 7001, u"HOST\\Alice");
  using zandrel::testing::RunWithStackLeft;
  std::u16string text;
  // With 112 KiB of stack left, ToString throws before assigning, so text stays empty; 144 KiB is
  // enough.
  EXPECT_THROW(
      RunWithStackLeft(112 * 1024, [&] { text = record.ToString(CultureInfo::Invariant()); }),
      InsufficientStackError);
  EXPECT_EQ(text, u"");
  EXPECT_NO_THROW(
      RunWithStackLeft(144 * 1024, [&] { text = record.ToString(CultureInfo::Invariant()); }));
  EXPECT_NE(text, u"");
}

TEST(LogonRecordTest, ValueEqualityAndHash) {
  struct Case {
    const char* what;
    LogonRecord a;
    LogonRecord b;
    bool equal;
  };
  // Each case runs in both directions, through the Object overload and through both operators, so
  // equality must be symmetric.
  const Case cases[] = {
      {"same members",
       {Local(kTicks), 7001, u"HOST\\Alice"},
       {Local(kTicks), 7001, u"HOST\\Alice"},
       true},
      {"kinds and offsets ignored",
       {Local(kTicks), 7001, u"HOST\\Alice"},
       {DateTime(kTicks, DateTimeKind::Utc), 7001, u"HOST\\Alice"},
       true},
      {"unspecified kind",
       {DateTime(kTicks, DateTimeKind::Unspecified), 7001, u"A"},
       {DateTime::Local(kTicks, -5 * DateTime::TicksPerHour), 7001, u"A"},
       true},
      {"both names absent",
       {Local(kTicks), 7001, std::nullopt},
       {Local(kTicks), 7001, std::nullopt},
       true},
      {"one tick apart",
       {Local(kTicks), 7001, u"HOST\\Alice"},
       {Local(kTicks + 1), 7001, u"HOST\\Alice"},
       false},
      {"other identifier",
       {Local(kTicks), 7001, u"HOST\\Alice"},
       {Local(kTicks), 7002, u"HOST\\Alice"},
       false},
      {"letter case",
       {Local(kTicks), 7001, u"HOST\\Alice"},
       {Local(kTicks), 7001, u"HOST\\alice"},
       false},
      {"absent and empty name",
       {Local(kTicks), 7001, std::nullopt},
       {Local(kTicks), 7001, u""},
       false},
      {"trailing space", {Local(kTicks), 7001, u"A"}, {Local(kTicks), 7001, u"A "}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a.Equals(&c.b), c.equal);
    EXPECT_EQ(c.b.Equals(&c.a), c.equal);
    EXPECT_EQ(c.a.Equals(static_cast<const Object*>(&c.b)), c.equal);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    // Equal records must hash alike through both GetHashCode and std::hash.
    if (c.equal) {
      EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
      EXPECT_EQ(std::hash<LogonRecord>{}(c.a), std::hash<LogonRecord>{}(c.b));
    } else {
      // Not guaranteed in general, but these values differ in a single member.
      EXPECT_NE(c.a.GetHashCode(), c.b.GetHashCode());
    }
  }
}

TEST(LogonRecordTest, SelfNoneAndOtherTypes) {
  const LogonRecord record(Local(kTicks), 7001, u"HOST\\Alice");
  EXPECT_TRUE(record.Equals(&record));
  EXPECT_TRUE(record.Equals(static_cast<const Object*>(&record)));
  // A null pointer compares unequal through either overload instead of being dereferenced.
  EXPECT_FALSE(record.Equals(static_cast<const LogonRecord*>(nullptr)));
  EXPECT_FALSE(record.Equals(static_cast<const Object*>(nullptr)));

  const SessionEvent row(Local(kTicks), u"Logon", u"HOST\\Alice", std::nullopt);
  // Records of an unrelated type are unequal in both directions.
  EXPECT_FALSE(record.Equals(static_cast<const Object*>(&row)));
  EXPECT_FALSE(row.Equals(static_cast<const Object*>(&record)));

  const DerivedLogonRecord derived(Local(kTicks), 7001, u"HOST\\Alice");
  // A derived object with the same members is unequal to the base in both directions, but two
  // derived objects compare equal.
  EXPECT_FALSE(record.Equals(&derived));
  EXPECT_FALSE(derived.Equals(&record));
  EXPECT_FALSE(record == derived);
  EXPECT_TRUE(derived.Equals(static_cast<const Object*>(&derived)));
  const DerivedLogonRecord derivedTwin(Local(kTicks), 7001, u"HOST\\Alice");
  EXPECT_TRUE(derived == derivedTwin);
}

TEST(LogonRecordTest, HashCombinesTypeTimeIdentifierAndNameInOrder) {
  // The low and high halves are XORed: 0x89ABCDEF ^ 0x01234567 = 0x88888888, so changing either
  // half changes the hash.
  const int64_t ticks = 0x0123'4567'89AB'CDEFll;  // both halves matter
  const LogonRecord record(DateTime(ticks, DateTimeKind::Local), -7002, u"HOST\\Alice");
  const uint32_t m = 0xA5555529u;
  // The hash is seeded with the type's hash, then for each member multiplied by m and the member's
  // 32-bit value added. The id -7002 enters as 4294960294.
  uint32_t h = static_cast<uint32_t>(std::type_index(typeid(LogonRecord)).hash_code());
  h = h * m + (static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
  h = h * m + static_cast<uint32_t>(-7002);
  h = h * m + static_cast<uint32_t>(TextHash(u"HOST\\Alice"));
  EXPECT_EQ(record.GetHashCode(), static_cast<int32_t>(h));

  const LogonRecord unnamed(DateTime(ticks, DateTimeKind::Local), -7002, std::nullopt);
  uint32_t u = static_cast<uint32_t>(std::type_index(typeid(LogonRecord)).hash_code());
  u = u * m + (static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
  // An absent name contributes 0, so the last step only multiplies by m.
  u = (u * m + static_cast<uint32_t>(-7002)) * m;
  EXPECT_EQ(unnamed.GetHashCode(), static_cast<int32_t>(u));
}

}  // namespace
}  // namespace zandrel
