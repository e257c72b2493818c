#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/TextHash.h"

namespace zandrel {
namespace {

TEST(TextHashTest, AbsentIsZeroAndPresentTextHashesItsCodeUnits) {
  EXPECT_EQ(OptionalTextHash(std::nullopt), 0);
  EXPECT_EQ(OptionalTextHash(u"HOST\\Alice"), TextHash(u"HOST\\Alice"));
  EXPECT_EQ(TextHash(u"HOST\\Alice"), TextHash(std::u16string(u"HOST\\") + u"Alice"));
}

TEST(TextHashTest, EveryCodeUnitAndTheLengthCount) {
  // Differences in the first and the last word, in a code unit's high byte, in the length
  // alone (a trailing NUL) and in letter case.
  const std::u16string texts[] = {
      std::u16string(),
      std::u16string(1, u'\0'),
      u"a",
      u"A",
      u"abc",
      u"abcd",
      u"abcde",
      u"abcdefgh",
      u"abcdefgi",
      u"bbcdefgh",
      u"\u0141",
      u"\u0041\u0001",
      u"\u0141\u0001",
      u"HOST\\Alice",
      u"HOST\\alice",
      u"S-1-5-21-1-2-3-1001",
      u"S-1-5-21-1-2-3-1002",
  };
  std::set<int32_t> hashes;
  for (const auto& text : texts) hashes.insert(TextHash(text));
  EXPECT_EQ(hashes.size(), std::size(texts));
}

}  // namespace
}  // namespace zandrel
