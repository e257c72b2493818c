/*
 * Checks DecodeUserValue, which turns one EvtVariant into an EventValue: the type code picks how
 * the bits held in the variant, or the data behind its pointer, are read. The result holds an
 * alternative such as a signed or unsigned 64-bit number, UTF-16 text, a SecurityIdentifier, a
 * DateTime or an array, or nothing, and ToText gives the text most expectations compare. InPlace
 * builds variants whose value sits in the variant itself, and Pointing builds variants that reach
 * it through a pointer. Impossible values throw OutOfRangeError, and type codes without a
 * conversion throw InvalidDataError.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fakes/FakeSid.h"
#include "logon_source/FileTime.h"
#include "logon_source/UserValueDecoding.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

// The variant is zero-initialised first, so the bits above a narrow value stay zero.
EvtVariant InPlace(uint32_t type, uint64_t bits, uint32_t count = 0) {
  EvtVariant variant{};
  variant.uint64Val = bits;
  variant.count = count;
  variant.type = type;
  return variant;
}

// Count is the number of elements for arrays and of bytes for binary values; it is left at 0
// elsewhere.
EvtVariant Pointing(uint32_t type, const void* data, uint32_t count = 0) {
  EvtVariant variant{};
  variant.pointerVal = data;
  variant.count = count;
  variant.type = type;
  return variant;
}

std::string Text(const EvtVariant& variant) {
  return Utf16ToUtf8(DecodeUserValue(variant).ToText());
}

TEST(UserValueDecodingTest, NoneTextAndSecurityIdentifier) {
  EXPECT_TRUE(DecodeUserValue(InPlace(EvtVarTypeNull, 0)).IsNone());
  const char16_t text[] = u"S-1-5-18 as text";
  EventValue value = DecodeUserValue(Pointing(EvtVarTypeString, text));
  ASSERT_TRUE(std::holds_alternative<std::u16string>(value.value));
  // The text is compared with the original, not just its length.
  EXPECT_EQ(std::get<std::u16string>(value.value), text);
  // A NULL text is the empty text, a NULL SID is none.
  value = DecodeUserValue(Pointing(EvtVarTypeString, nullptr));
  ASSERT_TRUE(std::holds_alternative<std::u16string>(value.value));
  EXPECT_EQ(value.ToText(), u"");
  EXPECT_TRUE(DecodeUserValue(Pointing(EvtVarTypeSid, nullptr)).IsNone());

  // A sub-authority of 4294967295 shows that a SID read through the pointer also prints as
  // unsigned.
  const std::vector<uint8_t> sid = MakeSidBytes(1, 5, {21, 4294967295u, 1001});
  value = DecodeUserValue(Pointing(EvtVarTypeSid, sid.data()));
  ASSERT_TRUE(std::holds_alternative<SecurityIdentifier>(value.value));
  EXPECT_EQ(std::get<SecurityIdentifier>(value.value).Bytes(), sid);
  EXPECT_EQ(value.ToText(), u"S-1-5-21-4294967295-1001");
}

TEST(UserValueDecodingTest, SecurityIdentifierOfAnotherRevisionOrTooLongFails) {
  const std::vector<uint8_t> revision0 = MakeSidBytes(0, 5, {18});
  const std::vector<uint8_t> sixteen = MakeSidBytes(1, 5, std::vector<uint32_t>(16, 1));
  // Revision 0 fails like any revision other than 1, and the OutOfRangeError from the SID check
  // passes through DecodeUserValue unchanged.
  EXPECT_THROW(DecodeUserValue(Pointing(EvtVarTypeSid, revision0.data())), OutOfRangeError);
  EXPECT_THROW(DecodeUserValue(Pointing(EvtVarTypeSid, sixteen.data())), OutOfRangeError);
}

TEST(UserValueDecodingTest, NumbersAndOtherTypedValues) {
  double real = 2.5;
  uint64_t realBits;
  // The bit pattern of 2.5 goes into uint64Val, so the decoder has to read those same bits back as
  // a double.
  std::memcpy(&realBits, &real, 8);
  float single = -0.5f;
  uint32_t singleBits;
  std::memcpy(&singleBits, &single, 4);
  const uint8_t guid[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                            0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  // The fields are year, month, day of week, day, hour, minute, second and millisecond; the day of
  // week does not appear in the text.
  const uint16_t systemTime[8] = {2024, 2, 4, 29, 23, 59, 58, 999};  // Thursday 29 Feb
  const uint8_t binary[3] = {0x00, 0x7F, 0xFF};
  // A file time is a UTC tick count minus FileTimeOriginTicks, so decoding has to add the origin
  // back; the last part, 2, shows up as the seventh fractional digit.
  const uint64_t fileTime = static_cast<uint64_t>(
      DateTime::FromParts(2025, 3, 14, 8, 40, 1, 2, DateTimeKind::Utc).Ticks() -
      FileTimeOriginTicks);

  struct Row {
    EvtVariant variant;
    std::string text;
  };
  // Narrow integer types use only their own low bits, sign-extended for the signed ones, so 0x8000
  // as Int16 gives -32768. Hex types still print as unsigned decimals, and Booleans print as True
  // and False. File times end in Z and system times do not, and binary values give two lowercase
  // hex digits per byte.
  const Row rows[] = {
      {InPlace(EvtVarTypeSByte, 0xFF), "-1"},
      {InPlace(EvtVarTypeByte, 0xFF), "255"},
      {InPlace(EvtVarTypeInt16, 0x8000), "-32768"},
      {InPlace(EvtVarTypeUInt16, 0xFFFF), "65535"},
      {InPlace(EvtVarTypeInt32, 0xFFFFFFFF), "-1"},
      {InPlace(EvtVarTypeUInt32, 0xFFFFFFFF), "4294967295"},
      {InPlace(EvtVarTypeInt64, 0x8000000000000000), "-9223372036854775808"},
      {InPlace(EvtVarTypeUInt64, 0xFFFFFFFFFFFFFFFF), "18446744073709551615"},
      {InPlace(EvtVarTypeSizeT, 42), "42"},
      {InPlace(EvtVarTypeHexInt32, 0xFFFFFFFF), "4294967295"},
      {InPlace(EvtVarTypeHexInt64, 0x10), "16"},
      {InPlace(EvtVarTypeDouble, realBits), "2.5"},
      {InPlace(EvtVarTypeSingle, singleBits), "-0.5"},
      {InPlace(EvtVarTypeBoolean, 1), "True"},
      {InPlace(EvtVarTypeBoolean, 0), "False"},
      {InPlace(EvtVarTypeFileTime, fileTime), "2025-03-14T08:40:01.0000002Z"},
      {Pointing(EvtVarTypeGuid, guid), "12345678-9abc-def0-0123-456789abcdef"},
      {Pointing(EvtVarTypeSysTime, systemTime), "2024-02-29T23:59:58.9990000"},
      {Pointing(EvtVarTypeBinary, binary, 3), "007fff"},
      {Pointing(EvtVarTypeBinary, binary, 0), ""},
  };
  for (const Row& row : rows) {
    // The expected text names the failing row in the test output.
    SCOPED_TRACE(row.text);
    const EventValue value = DecodeUserValue(row.variant);
    EXPECT_FALSE(value.IsNone());
    EXPECT_EQ(Utf16ToUtf8(value.ToText()), row.text);
  }
  // Signed types of any width widen to the int64_t alternative, and unsigned ones to uint64_t.
  EXPECT_EQ(std::get<int64_t>(DecodeUserValue(InPlace(EvtVarTypeInt16, 0xFFFE)).value), -2);
  EXPECT_EQ(std::get<uint64_t>(DecodeUserValue(InPlace(EvtVarTypeUInt16, 0xFFFE)).value), 65534u);
  EXPECT_EQ(std::get<DateTime>(DecodeUserValue(InPlace(EvtVarTypeFileTime, fileTime)).value).Kind(),
            DateTimeKind::Utc);
  // A NULL pointer holds no value.
  EXPECT_TRUE(DecodeUserValue(Pointing(EvtVarTypeGuid, nullptr)).IsNone());
  // A NULL pointer gives none even with a byte count of 4, so the count alone does not make a
  // value.
  EXPECT_TRUE(DecodeUserValue(Pointing(EvtVarTypeBinary, nullptr, 4)).IsNone());
}

TEST(UserValueDecodingTest, Arrays) {
  const uint16_t numbers[3] = {1, 65535, 7};
  // An array is the element type with EvtVarTypeArray set; the pointer leads to count elements,
  // and ToText joins their texts with a comma and a space.
  EXPECT_EQ(Text(Pointing(EvtVarTypeUInt16 | EvtVarTypeArray, numbers, 3)), "1, 65535, 7");
  const int32_t signedNumbers[2] = {-5, 6};
  EXPECT_EQ(Text(Pointing(EvtVarTypeInt32 | EvtVarTypeArray, signedNumbers, 2)), "-5, 6");
  // A NULL element of a text array stays an element and shows as empty text, so the array still
  // holds three.
  const char16_t* texts[3] = {u"a", nullptr, u"c"};
  const EventValue value = DecodeUserValue(Pointing(EvtVarTypeString | EvtVarTypeArray, texts, 3));
  ASSERT_TRUE(std::holds_alternative<EventValue::Array>(value.value));
  EXPECT_EQ(std::get<EventValue::Array>(value.value).size(), 3u);
  EXPECT_EQ(Utf16ToUtf8(value.ToText()), "a, , c");
  const std::vector<uint8_t> sid = MakeSidBytes(1, 5, {18});
  // A SID array holds pointers to SIDs, not the SIDs themselves.
  const uint8_t* sids[2] = {sid.data(), sid.data()};
  EXPECT_EQ(Text(Pointing(EvtVarTypeSid | EvtVarTypeArray, sids, 2)), "S-1-5-18, S-1-5-18");
  // Count 0 gives an empty array with empty text, while a NULL pointer with a nonzero count gives
  // none.
  EXPECT_EQ(Text(Pointing(EvtVarTypeUInt32 | EvtVarTypeArray, numbers, 0)), "");
  EXPECT_TRUE(DecodeUserValue(Pointing(EvtVarTypeUInt32 | EvtVarTypeArray, nullptr, 2)).IsNone());
}

TEST(UserValueDecodingTest, ImpossibleDatesAreOutOfRange) {
  // 29 February 2023 does not exist, since 2023 is not a leap year; each other row puts one field
  // just past its range.
  const uint16_t february30[8] = {2023, 2, 0, 29, 0, 0, 0, 0};
  const uint16_t hour24[8] = {2023, 1, 0, 1, 24, 0, 0, 0};
  const uint16_t millisecond1000[8] = {2023, 1, 0, 1, 0, 0, 0, 1000};
  const uint16_t month13[8] = {2023, 13, 0, 1, 0, 0, 0, 0};
  const uint16_t year0[8] = {0, 1, 0, 1, 0, 0, 0, 0};
  for (const uint16_t* fields : {february30, hour24, millisecond1000, month13, year0}) {
    EXPECT_THROW(DecodeUserValue(Pointing(EvtVarTypeSysTime, fields)), OutOfRangeError);
  }
  // MaxFileTime is the largest file time accepted; one tick more throws.
  EXPECT_THROW(DecodeUserValue(InPlace(EvtVarTypeFileTime, MaxFileTime + 1)), OutOfRangeError);
  EXPECT_NO_THROW(DecodeUserValue(InPlace(EvtVarTypeFileTime, MaxFileTime)));
}

TEST(UserValueDecodingTest, TypesNotConvertedAreInvalidData) {
  const char ansi[] = "ansi";
  // These types have no conversion: ANSI text, event handles, XML, the unnamed code 22,
  // EvtVarTypeMask used as a type, and arrays of binary, null or ANSI elements. All of them report
  // InvalidDataError rather than OutOfRangeError.
  for (const EvtVariant& variant :
       {Pointing(EvtVarTypeAnsiString, ansi), InPlace(EvtVarTypeEvtHandle, 1),
        InPlace(EvtVarTypeEvtXml, 0), InPlace(22, 0), InPlace(EvtVarTypeMask, 0),
        Pointing(EvtVarTypeBinary | EvtVarTypeArray, ansi, 1),
        Pointing(EvtVarTypeNull | EvtVarTypeArray, ansi, 1),
        Pointing(EvtVarTypeAnsiString | EvtVarTypeArray, ansi, 1)}) {
    // The numeric type code names the failing variant in the test output.
    SCOPED_TRACE(variant.type);
    EXPECT_THROW(DecodeUserValue(variant), InvalidDataError);
  }
}

}  // namespace
}  // namespace zandrel
