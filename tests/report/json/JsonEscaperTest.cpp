#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "report/json/JsonEscaper.h"

namespace zandrel {
namespace {

// Starts from an empty string because Escape appends rather than replaces.
std::string Escape(std::u16string_view text) {
  std::string out;
  JsonEscaper::Default().Escape(text, out);
  return out;
}

struct EscapeCase {
  const char* label;
  std::u16string text;
  std::string escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.label;
}

class JsonEscaperTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscaperTable, WritesTheCharacterAsTheTableSays) {
  EXPECT_EQ(Escape(GetParam().text), GetParam().escaped);
}

// A surrogate is judged by its neighbour. In TwoHighSurrogates the first high surrogate is
// followed by another high one and is replaced, while the second pairs with the low surrogate
// after it.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, JsonEscaperTable,
    ::testing::Values(
        EscapeCase{"PrintableAsciiItself", u" !#$%()*,-./09:;=?@AZ[]^_az{|}~",
                   " !#$%()*,-./09:;=?@AZ[]^_az{|}~"},
        EscapeCase{"Backspace", u"\b", "\\b"}, EscapeCase{"Tab", u"\t", "\\t"},
        EscapeCase{"LineFeed", u"\n", "\\n"}, EscapeCase{"FormFeed", u"\f", "\\f"},
        EscapeCase{"CarriageReturn", u"\r", "\\r"}, EscapeCase{"Backslash", u"\\", "\\\\"},
        EscapeCase{"QuotationMark", u"\"", "\\u0022"}, EscapeCase{"Ampersand", u"&", "\\u0026"},
        EscapeCase{"Apostrophe", u"'", "\\u0027"}, EscapeCase{"PlusSign", u"+", "\\u002B"},
        EscapeCase{"LessThan", u"<", "\\u003C"}, EscapeCase{"GreaterThan", u">", "\\u003E"},
        EscapeCase{"GraveAccent", u"`", "\\u0060"}, EscapeCase{"SolidusUnescaped", u"/", "/"},
        EscapeCase{"Nul", std::u16string(1, u'\0'), "\\u0000"},
        EscapeCase{"OtherControls", u"\x01\x07\x0B\x0E\x1F", "\\u0001\\u0007\\u000B\\u000E\\u001F"},
        EscapeCase{"Delete", u"\x7F", "\\u007F"},
        EscapeCase{"C1Control", u"\x80\x9F", "\\u0080\\u009F"},
        EscapeCase{"LatinSmallEWithAcute", u"\u00E9", "\\u00E9"},
        EscapeCase{"Hiragana", u"\u3042", "\\u3042"},
        EscapeCase{"UpperCaseHex", u"\uABCD\uFFFF", "\\uABCD\\uFFFF"},
        EscapeCase{"SurrogatePairAsTwoEscapes", u"\U0001F600", "\\uD83D\\uDE00"},
        EscapeCase{"LoneHighSurrogateInside",
                   u"a\xD83D"
                   u"b",
                   "a\\uFFFDb"},
        EscapeCase{"LoneHighSurrogateAtEnd", u"a\xD83D", "a\\uFFFD"},
        EscapeCase{"LoneLowSurrogate", u"\xDE00z", "\\uFFFDz"},
        EscapeCase{"TwoHighSurrogates", u"\xD83D\xD83D\xDE00", "\\uFFFD\\uD83D\\uDE00"},
        EscapeCase{"Empty", u"", ""},
        EscapeCase{"DomainAndAccount", u"DESK-01\\user01", "DESK-01\\\\user01"},
        EscapeCase{"SecurityIdentifierUnchanged", u"S-1-5-21-1004336348-1177238915-682003330-512",
                   "S-1-5-21-1004336348-1177238915-682003330-512"},
        EscapeCase{"MixedKeepsOrder", u"a\"b\u00E9c\n", "a\\u0022b\\u00E9c\\n"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.label; });

// The existing content stays, and the escaped text follows it.
TEST(JsonEscaper, AppendsToWhatIsThere) {
  std::string out = "x";
  JsonEscaper::Default().Escape(u"<y>", out);
  EXPECT_EQ(out, "x\\u003Cy\\u003E");
}

}  // namespace
}  // namespace zandrel
