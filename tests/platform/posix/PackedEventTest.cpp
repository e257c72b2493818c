/*
 * Tests PackedEvent, which PackedEventBuilder fills with system values given to Start and user
 * values added one at a time as UTF-8 text, and which Finish seals. A finished event reports, per
 * context, how many values it holds and how many bytes its render needs. Render writes into the
 * caller's buffer an EvtVariant array followed by each value's out-of-line data, and the variants
 * point into that data. A restarted builder leaves the events it made before unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logon_source/EventLogApi.h"
#include "platform/posix/PackedEvent.h"

namespace zandrel::posix {
namespace {

using ::testing::ElementsAre;
using Context = PackedEvent::Context;

// A numeric value: only type and number are set, so the render must carry the number in the
// variant itself.
LoggedValue Number(uint32_t type, uint64_t number) {
  LoggedValue value;
  value.type = type;
  value.number = number;
  return value;
}

LoggedValue Text(std::u16string text) {
  LoggedValue value;
  value.type = EvtVarTypeString;
  value.text = std::move(text);
  return value;
}

// A value whose payload is raw bytes, which the render copies into its data area after the
// variants.
LoggedValue Bytes(uint32_t type, std::vector<uint8_t> bytes) {
  LoggedValue value;
  value.type = type;
  value.bytes = std::move(bytes);
  return value;
}

// Sixteen bytes for the GUID value and twelve for the SID value; the checks compare the rendered
// data with them byte for byte.
const std::vector<uint8_t> Guid = {0x83, 0xb3, 0xe9, 0xdb, 0xf3, 0x7c, 0x31, 0x43,
                                   0x91, 0xcc, 0xa3, 0xcb, 0x16, 0xa3, 0xb5, 0x38};
const std::vector<uint8_t> LocalSystem = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

// A render into a buffer of the size the event reports, filled with 0xEE first.
struct Rendered {
  // Using uint64_t words rounds the size up to a multiple of 8 and aligns the buffer for
  // EvtVariant. The 0xEE fill exposes any byte that Render leaves unwritten, which is what gives
  // the zero checks below their meaning.
  explicit Rendered(const PackedEvent& event, Context context)
      : storage((event.RenderedSize(context) + 7) / 8, 0xEEEEEEEEEEEEEEEEu),
        count(event.Count(context)) {
    event.Render(context, storage.data());
  }
  const EvtVariant& operator[](size_t i) const {
    return reinterpret_cast<const EvtVariant*>(storage.data())[i];
  }
  const uint8_t* At(size_t offset) const {
    return reinterpret_cast<const uint8_t*>(storage.data()) + offset;
  }
  std::vector<uint64_t> storage;
  size_t count;
};

TEST(PackedEventTest, RendersEveryKindOfValueInTheLayoutOfEvtRender) {
  PackedEventBuilder builder;
  // A default LoggedValue renders as an EvtVarTypeNull variant with a zero payload.
  builder.Start(std::vector<LoggedValue>{
      Text(u"Ab"), Bytes(EvtVarTypeGuid, Guid), Number(EvtVarTypeUInt16, 7001), LoggedValue{},
      Bytes(EvtVarTypeSid, LocalSystem), Number(EvtVarTypeFileTime, 134399809315327044u),
      Number(EvtVarTypeByte, 255), Number(EvtVarTypeUInt32, UINT32_MAX),
      Number(EvtVarTypeHexInt64, 0xa000000000000000u), Number(EvtVarTypeUInt64, UINT64_MAX)});
  const std::string large(200000, 'x');
  for (const std::string& text :
       {std::string("S-1-5-21-7-8-9-1001"), std::string("\xC3\xA9\xF0\x9F\x98\x80\xFF"),
        std::string(), large}) {
    // Each text is UTF-8; the first, a SID text, comes out as a SID variant and the others as
    // strings.
    builder.AddUserValue(text);
  }
  const PackedEvent event = builder.Finish();

  // The variants, then each value's data at a multiple of 8 bytes: "Ab" and its terminator in 8,
  // the GUID in 16, the SID's 12 bytes in 16.
  ASSERT_EQ(event.Count(Context::System), 10u);
  // Each variant takes 16 bytes, since the first value's data starts at 160, so the total is 10 ×
  // 16 + 8 + 16 + 16 = 200 bytes.
  ASSERT_EQ(event.RenderedSize(Context::System), 10 * sizeof(EvtVariant) + 8 + 16 + 16);
  const Rendered system(event, Context::System);
  std::vector<uint32_t> types;
  for (size_t i = 0; i < system.count; ++i) types.push_back(system[i].type);
  EXPECT_THAT(types, ElementsAre(EvtVarTypeString, EvtVarTypeGuid, EvtVarTypeUInt16, EvtVarTypeNull,
                                 EvtVarTypeSid, EvtVarTypeFileTime, EvtVarTypeByte,
                                 EvtVarTypeUInt32, EvtVarTypeHexInt64, EvtVarTypeUInt64));
  // The data follows the variant array in value order: the string at 160, the GUID at 160 + 8 =
  // 168, and the SID at 168 + 16 = 184.
  EXPECT_EQ(static_cast<const void*>(system[0].stringVal), system.At(160));
  EXPECT_EQ(std::u16string(system[0].stringVal), u"Ab");
  EXPECT_EQ(system[1].guidVal, system.At(168));
  EXPECT_EQ(std::vector<uint8_t>(system[1].guidVal, system[1].guidVal + 16), Guid);
  EXPECT_EQ(system[2].uint64Val, 7001u);  // the rest of the union stays zero
  EXPECT_EQ(system[3].uint64Val, 0u);
  EXPECT_EQ(system[4].sidVal, system.At(184));
  EXPECT_EQ(std::vector<uint8_t>(system[4].sidVal, system[4].sidVal + 12), LocalSystem);
  EXPECT_EQ(system[5].fileTimeVal, 134399809315327044u);
  EXPECT_EQ(system[6].uint64Val, 255u);
  EXPECT_EQ(system[7].uint64Val, UINT32_MAX);
  EXPECT_EQ(system[8].uint64Val, 0xa000000000000000u);
  EXPECT_EQ(system[9].uint64Val, UINT64_MAX);
  for (size_t i = 0; i < system.count; ++i) EXPECT_EQ(system[i].count, 0u) << i;

  // A SID of 28 bytes in 32; "é", the surrogate pair of U+1F600 and U+FFFD for the stray byte
  // with their terminator in 16; the empty string's terminator in 8; the large one in 400,008.
  ASSERT_EQ(event.Count(Context::User), 4u);
  // Four variants end at 64. The SID then spans 64 to 96, the string 96 to 112 and the empty
  // string 112 to 120. The large text from 120 takes 200,000 × 2 + 2 = 400,002 bytes, rounded up
  // to 400,008.
  ASSERT_EQ(event.RenderedSize(Context::User), 4 * sizeof(EvtVariant) + 32 + 16 + 8 + 400008);
  const Rendered user(event, Context::User);
  EXPECT_EQ(user[0].type, EvtVarTypeSid);
  EXPECT_EQ(user[0].sidVal, user.At(64));
  // The SID text has five sub-authorities, 21, 7, 8, 9 and 1001, giving 8 + 5 × 4 = 28 bytes.
  EXPECT_EQ(user[0].sidVal[1], 5);  // sub-authorities
  EXPECT_EQ(user[1].type, EvtVarTypeString);
  EXPECT_EQ(static_cast<const void*>(user[1].stringVal), user.At(96));
  EXPECT_EQ(std::u16string(user[1].stringVal), u"\u00E9\U0001F600\uFFFD");
  EXPECT_EQ(static_cast<const void*>(user[2].stringVal), user.At(112));
  EXPECT_EQ(std::u16string(user[2].stringVal), u"");
  EXPECT_EQ(static_cast<const void*>(user[3].stringVal), user.At(120));
  EXPECT_EQ(std::u16string(user[3].stringVal), std::u16string(large.size(), u'x'));
}

TEST(PackedEventTest, HoldsAnEventAtAboutTheSizeOfItsText) {
  PackedEventBuilder builder;
  std::vector<LoggedValue> system(18);
  system[0] = Text(u"Microsoft-Windows-Winlogon");
  system[2] = Number(EvtVarTypeUInt16, 7001);
  system[8] = Number(EvtVarTypeFileTime, 134399809315327044u);
  system[9] = Number(EvtVarTypeUInt64, 48212);
  // 2 << 20 is 2,097,152 bytes of text.
  const std::string large(2 << 20, 'x');
  builder.Start(system);
  builder.AddUserValue("1");
  builder.AddUserValue("S-1-5-21-1-2-3-1001");
  builder.AddUserValue(large);
  const PackedEvent big = builder.Finish();
  // A packed event stays within 256 bytes of its text's size, so it cannot be holding the text as
  // UTF-16, which would take twice as many bytes.
  EXPECT_GE(big.Size(), large.size());
  EXPECT_LE(big.Size(), large.size() + 256);
  // Rendered, the large value takes twice its text.
  EXPECT_GE(big.RenderedSize(Context::User), 2 * large.size());

  // The builder starts afresh, and what it packed before stays as it was.
  builder.Start(system);
  builder.AddUserValue("2");
  const PackedEvent small = builder.Finish();
  EXPECT_LE(small.Size(), 256u);
  // Rendering the first event after the second was built shows that the restart left the first
  // event's contents intact.
  const Rendered first(big, Context::User);
  const Rendered second(small, Context::User);
  ASSERT_EQ(first.count, 3u);
  ASSERT_EQ(second.count, 1u);
  EXPECT_EQ(std::u16string(first[0].stringVal), u"1");
  EXPECT_EQ(std::u16string(first[2].stringVal).size(), large.size());
  EXPECT_EQ(std::u16string(second[0].stringVal), u"2");
}

}  // namespace
}  // namespace zandrel::posix
