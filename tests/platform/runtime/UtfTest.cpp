#include <gtest/gtest.h>

#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

TEST(UtfTest, DecodesUtf8ReplacingEachMaximalBrokenPrefixOnce) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE3\x81\x82", u"\u3042"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xE0\x80", u"\uFFFD\uFFFD"},            // overlong: the lead alone is the broken prefix
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE3\x81", u"\uFFFD"},                            // cut short at the end
      {"\xE3\x81"
       "a",
       u"\uFFFDa"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},
      {"\x80", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text);
    // Counted and written into a buffer of that length, the same units.
    ASSERT_EQ(Utf16Length(c.bytes), c.text.size());
    std::u16string written(c.text.size() + 1, u'#');
    EXPECT_EQ(Utf8ToUtf16(c.bytes, written.data()), written.data() + c.text.size());
    EXPECT_EQ(written, c.text + u"#");
    // Only the broken ones need a replacement.
    EXPECT_EQ(IsUtf8(c.bytes), c.text.find(u'\uFFFD') == std::u16string::npos);
  }
}

TEST(UtfTest, EncodesUtf16WithUnpairedSurrogatesReplaced) {
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u3042\U0001F600"), "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83D') + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDE00')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zandrel
