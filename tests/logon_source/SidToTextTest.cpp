/*
 * Checks that SecurityIdentifier reads SID bytes built by MakeSidBytes and that SidText prints
 * them as S, the revision, the authority and each sub-authority joined by dashes, all as unsigned
 * decimals. It also checks that only revision 1 with at most 15 sub-authorities passes:
 * IsAcceptable returns false for the others, and FromBytes throws OutOfRangeError for them.
 */
#include <gtest/gtest.h>

#include "fakes/FakeSid.h"
#include "logon_source/SidToText.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

// Builds revision-1 SID bytes, reads them back through FromBytes and converts the UTF-16 text to
// UTF-8, so expectations can be plain strings.
std::string TextOf(uint64_t authority, const std::vector<uint32_t>& subs) {
  const std::vector<uint8_t> bytes = MakeSidBytes(1, authority, subs);
  return Utf16ToUtf8(SidText(SecurityIdentifier::FromBytes(bytes.data())));
}

TEST(SidToTextTest, WritesTheAuthorityAndUnsignedSubAuthorities) {
  EXPECT_EQ(TextOf(5, {18}), "S-1-5-18");
  EXPECT_EQ(TextOf(1, {0}), "S-1-1-0");
  EXPECT_EQ(TextOf(5, {}), "S-1-5");
  EXPECT_EQ(TextOf(5, {21, 3623811015, 3361044348, 30300820, 1013}),
            "S-1-5-21-3623811015-3361044348-30300820-1013");
  // Sub-authorities are unsigned 32-bit numbers, never negative.
  EXPECT_EQ(TextOf(5, {0x80000000u, 0xFFFFFFFFu}), "S-1-5-2147483648-4294967295");
  // The authority is the whole 48-bit big-endian value, also beyond 32 bits.
  EXPECT_EQ(TextOf(0x100000000ull, {1}), "S-1-4294967296-1");
  EXPECT_EQ(TextOf(0xFFFFFFFFFFFFull, {1}), "S-1-281474976710655-1");
  // The six authority bytes 01 02 03 04 05 06 read big-endian make 0x010203040506, printed whole
  // as one decimal number.
  EXPECT_EQ(TextOf(0x010203040506ull, {}), "S-1-1108152157446");
  // Fifteen sub-authorities, the most accepted, still print in full.
  EXPECT_EQ(TextOf(5, std::vector<uint32_t>(15, 7)), "S-1-5-7-7-7-7-7-7-7-7-7-7-7-7-7-7-7");
}

TEST(SidToTextTest, AcceptsOnlyRevisionOneWithAtMost15SubAuthorities) {
  const std::vector<uint8_t> revision2 = MakeSidBytes(2, 5, {18});
  const std::vector<uint8_t> sixteen = MakeSidBytes(1, 5, std::vector<uint32_t>(16, 1));
  const std::vector<uint8_t> fifteen = MakeSidBytes(1, 5, std::vector<uint32_t>(15, 1));
  EXPECT_FALSE(SecurityIdentifier::IsAcceptable(revision2.data()));
  EXPECT_FALSE(SecurityIdentifier::IsAcceptable(sixteen.data()));
  EXPECT_TRUE(SecurityIdentifier::IsAcceptable(fifteen.data()));
  EXPECT_THROW(SecurityIdentifier::FromBytes(revision2.data()), OutOfRangeError);
  EXPECT_THROW(SecurityIdentifier::FromBytes(sixteen.data()), OutOfRangeError);
  // A valid SID keeps its bytes: Bytes() gives back exactly the input built by MakeSidBytes.
  EXPECT_EQ(SecurityIdentifier::FromBytes(fifteen.data()).Bytes(), fifteen);
}

}  // namespace
}  // namespace zandrel
