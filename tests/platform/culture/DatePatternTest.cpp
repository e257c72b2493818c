/*
 * Tests the date pattern helpers: DateSeparatorOf and TimeSeparatorOf find the separator that a
 * culture's pattern uses, and TokenizeDatePattern splits a pattern into field, literal and
 * separator tokens. The separator helpers return / or : when the pattern has no such literal or
 * cannot be read. The tokenizer throws InvalidDataError on malformed input.
 */
#include <gtest/gtest.h>

#include "platform/culture/DatePattern.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/Utf.h"

namespace zandrel {
namespace {

struct Case {
  std::u16string_view pattern;
  std::u16string_view separator;
};

TEST(DatePatternTest, DateSeparatorIsTheLiteralBetweenTheFirstTwoDateFields) {
  // The separator is the literal text between the first two date fields, with quotes and escapes
  // resolved, so yyyy'年'M'月'd'日' gives 年 and yyyy. MM. dd. keeps the space. Adjacent fields in
  // yyyyMMdd give empty text, and dddd or an empty pattern gives /.
  const Case cases[] = {
      {u"MM/dd/yyyy", u"/"},
      {u"M/d/yyyy", u"/"},
      {u"d.M.yyyy", u"."},
      {u"yyyy-MM-dd", u"-"},
      {u"yyyy. MM. dd.", u". "},
      {u"yyyy'年'M'月'd'日'", u"年"},
      {u"d\u200F\\/M\u200F\\/yyyy", u"\u200F/"},
      {u"ddd dd.MM.yyyy", u"."},
      {u"gg yyyy/MM/dd", u"/"},
      {u"yyyyMMdd", u""},
      {u"dddd", u"/"},
      {u"", u"/"},
      // Patterns that cannot be read give the invariant separator.
      {u"M/d/yyyy'", u"/"},
      {u"d.M.yyyy'", u"/"},
      {u"d.M.yyyy \"x", u"/"},
      {u"yyyy-MM-dd\\", u"/"},
      {u"yyyy-MM-dd '\\", u"/"},
      {u"dd.MM.yyyy%", u"/"},
      {u"dd.MM.yyyy%'", u"/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(DateSeparatorOf(c.pattern)), Utf16ToUtf8(c.separator))
        << Utf16ToUtf8(c.pattern);
  }
}

TEST(DatePatternTest, TimeSeparatorIsTheLiteralAfterTheHour) {
  // Quoted text and the spaces around it form one literal, so HH 'h' mm gives ' h '. An escaped
  // letter such as \h counts as a literal too.
  const Case cases[] = {
      {u"HH:mm:ss", u":"},
      {u"h:mm:ss tt", u":"},
      {u"tt h:mm:ss", u":"},
      {u"H.mm.ss", u"."},
      {u"HH 'h' mm 'min' ss 's'", u" h "},
      {u"HH\\hmm", u"h"},
      {u"mm:ss HH", u":"},
      {u"", u":"},
      // Patterns that cannot be read give the invariant separator.
      {u"H.mm.ss\\", u":"},
      {u"H.mm.ss '", u":"},
      {u"HH 'h' mm%%", u":"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(TimeSeparatorOf(c.pattern)), Utf16ToUtf8(c.separator))
        << Utf16ToUtf8(c.pattern);
  }
}

TEST(DatePatternTest, Tokens) {
  using Kind = DatePatternToken::Kind;
  // Field tokens carry the letter and its repeat count. Adjacent literal pieces merge into one
  // token, so the quoted, escaped and plain pieces before %d become (x'"%). % starts a new field,
  // so %ddd splits into d and dd. K does not merge, so KK gives two K fields.
  auto field = [](char16_t letter, int count) {
    return DatePatternToken{Kind::Field, letter, count, u""};
  };
  auto literal = [](std::u16string text) { return DatePatternToken{Kind::Literal, 0, 0, text}; };
  const std::vector<DatePatternToken> expected = {
      field(u'y', 4), DatePatternToken{Kind::DateSeparator, 0, 0, u""},
      field(u'M', 1), literal(u"(x'\"%)"),
      field(u'd', 1), field(u'd', 2),
      field(u'K', 1), field(u'K', 1),
      literal(u" "),  DatePatternToken{Kind::TimeSeparator, 0, 0, u""},
      literal(u"Tq"),
  };
  EXPECT_EQ(TokenizeDatePattern(u"yyyy/M('x\\''\"\\\"\"\\%)%dddKK :Tq"), expected);
  // Empty quotes give no token at all. An unclosed quote throws, and so does a % followed by a
  // quote character.
  EXPECT_TRUE(TokenizeDatePattern(u"''").empty());
  EXPECT_THROW(TokenizeDatePattern(u"'unclosed"), InvalidDataError);
  EXPECT_THROW(TokenizeDatePattern(u"dd%'"), InvalidDataError);
}

}  // namespace
}  // namespace zandrel
